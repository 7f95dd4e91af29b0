#pragma once
// The classification of the league's players: the table of 15-byte entries
// built from the player archive or from a classification file, its seven
// orders, and the printed list. No screen.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/archive/city_record.h"
#include "common/archive/player_record.h"
#include "registry/players/program_state.h"

namespace registry {

enum class ClassifyMode { kFull, kUpdate, kView };

inline constexpr int kSortKinds = 7;

// The settings of the list, kept for the whole run in the program state.
using ClassificationSettings = ClassSelection;

bool AgeSelectionActive(const ClassificationSettings& s);
bool PlaySelectionActive(const ClassificationSettings& s);
bool FiltersNeeded(const ClassificationSettings& s);

// "По разряду           " ... "За учетный период" for kinds 1..7.
std::string_view SortKindName(int kind);
// The sort kinds of the five rows of the small window of the sort and the
// update: 1, 3, 5, 6, 7.
int SortKindOfRow(int row);
// "Class.arx" for kinds 1..4, "Classr.arx", "Classb.arx", "Classy.arx".
std::string_view ClassificationFile(int kind);
// " по разряду ...         " ...: the key named at the foot while sorting.
std::string_view SortingKeyName(int kind);

// ClassEntryFromPlayer: the entry of the player buffer.
archive::ClassRecord ClassEntryFromPlayer(const archive::PlayerRecord& player);

// SortClassification: the order of the kind, stable. Kind 1: rank x 10
// ascending, then prize points descending, then total master points
// descending; 2 prize points, 3 total master points, 4 EBL points,
// 5 rating (unsigned), 6 master points of the year, 7 away master points of
// the year, each descending. The result is that of repeated passes of
// adjacent exchanges, key after key, in n log n.
void SortClassification(std::span<archive::ClassRecord> entries, int kind);

// Whether the list prints an entry of the kind.
bool ListTakes(const archive::ClassRecord& entry, int kind);

// The players of the archive by number (record 0 first); the surname of
// record 0 is not looked at.
using PlayersByNumber = std::vector<archive::PlayerRecord>;

// The table of a run. file holds the records of the classification file,
// or nothing when it had to be created. It is read from the archive when
// the file is new or empty or the mode is full (empty slots and records
// numbered 0 left out); otherwise from the file, each entry refreshed from
// its player in mode update and dropped by the filters in mode view. An
// entry whose player is not in the archive is kept as it stands, and the
// filters of the view drop it.
std::vector<archive::ClassRecord> CollectClassification(ClassifyMode mode, const ClassificationSettings& settings,
                                                        const Date& today, const PlayersByNumber& players,
                                                        const std::optional<std::vector<archive::ClassRecord>>& file);

// Entries whose rank x 10 is 50 or less.
int RankedCount(std::span<const archive::ClassRecord> entries);

std::vector<archive::ClassRecord> DecodeClassFile(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> EncodeClassFile(std::span<const archive::ClassRecord> entries);

// The printed list of the table (CP866 lines): the headers, the groups of
// kind 1, the columns the settings ask for and the status legend. The
// entries are printed in the order of the sort kind (stably), whatever
// their order in the table.
std::vector<std::string> ClassificationList(std::span<const archive::ClassRecord> entries,
                                            const ClassificationSettings& settings, const Date& today,
                                            const PlayersByNumber& players, const archive::CityDirectory& cities);

// "Для указанной выборки список пуст !"
std::string_view EmptySelectionMessage();

}  // namespace registry
