#pragma once
// Preparation of a working directory for a new installation of the scorer:
// the city directory "City.arx" (which nothing else in the scorer creates),
// the default title "Title.def", the printer destination "Printer.def", the
// instructions "readme.028" and the registry's "readme.012", and an empty
// player archive. Files already there are kept, apart from the
// instructions, which are always brought up to date.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/archive/player_record.h"

namespace scorer::install {

// The instructions in UTF-8, LF line ends, pages of 16 lines.
std::string_view InstructionTextUtf8();
// The same text as the viewer reads it: CP866 with CR LF.
std::string InstructionFileBytes();
// The registry's instructions "readme.012", UTF-8 and as the file holds them.
std::string_view RegistryInstructionTextUtf8();
std::string RegistryInstructionFileBytes();

struct City {
  const char* name;        // UTF-8
  const char* short_name;  // UTF-8, at most 6 characters
};
// Record 0 names the whole country; the cities follow as codes 1, 2, ...
const std::vector<City>& StandardCities();

// The players of the demo's player archive, numbered 1, 2, ... in order.
std::vector<archive::PlayerRecord> DemoPlayers();
struct Options {
  std::string title_utf8 = "г. Москва";
  // Also a congress of one preliminary session, a small player archive
  // "kvam.arx" with its index "abc.arx", and a pair archive of sixteen named
  // pairs from a few cities seeded into two lines, with its lists.
  bool demo = false;
};

// Returns the names of the files written.
std::vector<std::string> PrepareWorkingDirectory(const std::filesystem::path& dir, const Options& options);

}  // namespace scorer::install
