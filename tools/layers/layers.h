#pragma once
// The layers of the tree: which folder's sources may include which other
// folder's headers. Dependencies run one way, down; the pure rules never
// reach the screen kit. One table, read by the check over the sources.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace layers {

struct Layer {
  std::string_view folder;                // relative to the top of the tree
  bool pure = false;                      // no screen kit, no link to it
  std::vector<std::string_view> allowed;  // folders it may include, besides itself
};

// Every folder of sources, from the bottom up.
const std::vector<Layer>& Layers();

struct Violation {
  std::string file;      // relative path of the including source
  std::string included;  // the header it includes, or the offending line
  std::string why;
};

// The quoted includes of a source text.
std::vector<std::string> QuotedIncludes(std::string_view text);

// The faults of one source: file is its path relative to the top of the
// tree, text its contents.
std::vector<Violation> CheckSource(std::span<const Layer> table, std::string_view file, std::string_view text);

// The faults of one CMakeLists.txt: a pure folder that links the screen kit.
std::vector<Violation> CheckCMakeLists(std::span<const Layer> table, std::string_view file, std::string_view text);

// Every source and CMakeLists.txt under the top folders of the tree; a
// folder of sources missing from the table is a fault too.
std::vector<Violation> CheckTree(std::span<const Layer> table, const std::filesystem::path& top);

}  // namespace layers
