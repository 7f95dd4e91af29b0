#pragma once
// The text lists of the player archive: the alphabetical list, the list of
// fees and the status legend under them. Lines are CP866 without line ends.

#include <filesystem>
#include <string>
#include <vector>

#include "common/archive/city_record.h"
#include "common/archive/player_record.h"
#include "registry/players/program_state.h"

namespace registry {

// "Расшифровка статуса игроков" and one line for each status 1..6.
std::vector<std::string> StatusLegend();

// The players of the alphabetical selection in index order: abc.arx for the
// whole country (city 0), else City.tmp, written anew when it was last
// written for another city (city_index_city follows). Index entries that
// point outside the archive are left out.
std::vector<archive::PlayerRecord> PlayersOfSelection(const std::filesystem::path& dir, int city, int& city_index_city);

// The alphabetical list of the players given (in index order) for city (0 =
// the whole country), with the columns switched on; the status legend and
// an empty line end it.
std::vector<std::string> AlphabeticalList(const std::vector<archive::PlayerRecord>& players,
                                          const archive::CityDirectory& cities, const AlphaListColumns& columns,
                                          int city);

enum class FeeListMode { kPaidOnly, kAllMembers };

// Whether the fee list takes a player: a fee paid, or in the list of all
// members a status of 0 to 3.
bool FeeListTakes(const archive::PlayerRecord& player, FeeListMode mode);

// "Money" + the city code (a leading "0" below 10) + ".Lst".
std::string FeeListFileName(int city);

struct FeeList {
  std::vector<std::string> lines;
  long total = 0;
  int listed = 0;
};
FeeList MakeFeeList(const std::vector<archive::PlayerRecord>& players, std::string_view city_name, FeeListMode mode,
                    const Date& today);

}  // namespace registry
