// Feeds arbitrary bytes as the national base "kvam.dbf" and as a text file
// for the browser: the base is read or refused, never read past; the line
// store keeps at most 64000 lines of at most 255 characters, and a search
// finds only what is there.
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/archive/typed_file.h"
#include "registry/browser/line_store.h"
#include "registry/nationalbase/national_base.h"

namespace {

const std::filesystem::path& ScratchDir() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path d = "/tmp/bridge-fuzz-national-" + std::to_string(::getpid());
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

void CheckBase(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path path = ScratchDir() / "kvam.dbf";
  archive::RewriteFile(path, std::vector<std::uint8_t>(data, data + size));
  registry::NationalBase base = registry::ReadNationalBase(path);
  if (!base.error.empty() && !base.players.empty()) __builtin_trap();
  for (const auto& national : base.players) {
    if (national.player.surname.size() != 15 || national.player.first_name.size() != 15) __builtin_trap();
    if (national.city_key.size() > 20) __builtin_trap();
  }
}

void CheckText(std::string_view text) {
  registry::LineStore store = registry::LineStore::FromText(text);
  if (store.size() > registry::kMaxBrowserLines) __builtin_trap();
  for (std::size_t n = 1; n <= store.size(); ++n)
    if (store.Line(n).size() > registry::kMaxBrowserLineLength) __builtin_trap();
  std::string_view needle = text.substr(0, std::min<std::size_t>(text.size(), 3));
  for (bool ignore_case : {false, true}) {
    auto found = registry::FindText(store, needle, ignore_case, 1);
    if (found && found->column + needle.size() > store.Line(found->line).size()) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckBase(data, size);
  CheckText(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
