#pragma once
// Reading the alphabetical index of the player archive ("abc.arx") and its
// one-city copy ("City.tmp") for the player look-up of the pair screen.

#include <filesystem>
#include <string_view>
#include <vector>

#include "common/archive/player_record.h"

namespace archive {

// Records 1.. of an index file of dir (abc.arx or City.tmp, found whatever
// the case of the name); record 0 is not a player. A missing file is empty.
std::vector<AlphaIndexRecord> ReadPlayerIndex(const std::filesystem::path& dir, std::string_view name);

}  // namespace archive
