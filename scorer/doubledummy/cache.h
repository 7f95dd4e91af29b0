#pragma once
// The analysis of a session's deals kept beside the session in
// "analysis." + session number text, so that the site is published again
// without solving again. The file names the deals it was made from by a
// key over their PBN text and the solver's version; deals that changed (or
// another solver) make it stale, and it is solved and written anew.
//
//   dds 2.9.0 key 9f3c0a1b2c3d4e5f
//   <board> <20 tricks, strains S H D C NT, declarers N E S W> <par score> <contracts>
//           then per contract: <level> <strain> <seats> <overtricks> <undertricks>

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scorer/deals/deal.h"
#include "scorer/doubledummy/analysis.h"

namespace doubledummy {

std::string AnalysisFileName(std::string_view extension);  // "analysis." + extension

// The key of a set of deals: their PBN text and the solver's version.
std::string AnalysisKey(std::span<const deals::Deal> deals);

std::string EncodeAnalysis(std::string_view key, std::span<const BoardAnalysis> boards);
// The boards of a cache text made under the key; nothing when the key is
// another or the text is damaged.
std::optional<std::vector<BoardAnalysis>> DecodeAnalysis(std::string_view text, std::string_view key);

struct SessionAnalysis {
  std::vector<BoardAnalysis> boards;  // in the order of the deals
  bool solved = false;                // false when the cache served
};

// The analysis of the deals of the session in dir: from the cache when it is
// the deals', else solved and the cache rewritten atomically.
SessionAnalysis AnalyseSession(const std::filesystem::path& dir, std::string_view extension,
                               std::span<const deals::Deal> deals);

}  // namespace doubledummy
