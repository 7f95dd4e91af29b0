#pragma once
// The league's national member base "kvam.dbf" (a dBase table of 21 fields,
// records of 114 bytes with the deletion flag) turned into player records:
// a new player archive, the text file "kvamnew.txt", and the city slices
// "Kvam<code>.Arx" cut from the archive. No screen.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/archive/city_record.h"
#include "common/archive/player_record.h"

namespace registry {

inline constexpr std::string_view kNationalBaseFile = "kvam.dbf";
inline constexpr std::string_view kNationalTextFile = "kvamnew.txt";
// One line: the name of the home city, whose players the archive keeps
// under the numbers 1-999 (without it, city 1 of the directory).
inline constexpr std::string_view kHomeCityFile = "HomeCity.def";
inline constexpr int kHomeCitySlots = 999;
inline constexpr int kFirstNationalNumber = 1001;

// The city key: the characters of a city name whose code is above that of
// "<" (the letters: blanks, digits, points and hyphens go), at most 20.
std::string CityKey(std::string_view name);

struct NationalPlayer {
  archive::PlayerRecord player;  // the fields the base gives, over NewPlayer
  std::string city_key;
  std::string city_name;  // the city field without its padding
  // The number fields that did not read as a number, or lay outside their
  // field's range, each as "<field> \"<text>\"" (CP866): they keep the value
  // of a new card.
  std::vector<std::string> unread;
};

struct NationalBase {
  std::vector<NationalPlayer> players;  // in file order
  std::string error;                    // CP866; empty when the file was read
};

// The fields of the players that could not be read, one text per field:
// "запись <n>: <field> \"<text>\"", n counted from 1 in file order.
std::vector<std::string> UnreadFields(const std::vector<NationalPlayer>& base);

// The city code of each national player from the directory: the city whose
// name gives the player's city key; a player of no city of the directory
// keeps code 1. Returns the city names found in no city, each once, in
// file order.
std::vector<std::string> AssignCityCodes(std::vector<NationalPlayer>& base, const archive::CityDirectory& cities);

// The widths the base's header must give, field by field.
const std::vector<int>& NationalFieldWidths();

// The national player of one raw record (deletion flag first, then the
// fields). A blank number field, one that does not read as a number and one
// outside the range of its field in the player record take the value of a
// new card; the last two are noted in unread. The bytes of the names stay
// as they are (CP866).
NationalPlayer NationalPlayerOf(std::string_view record);

// Reads the base with shapelib. A header whose fields do not have the
// widths of NationalFieldWidths is refused with error set.
NationalBase ReadNationalBase(const std::filesystem::path& path);

// The key of the home city: of the name in HomeCity.def, else of city 1.
std::string HomeCityKey(const std::filesystem::path& dir, const archive::CityDirectory& cities);

// The records of a new kvam.arx: record 0 and the home-city slots 1..999,
// then (with write_national) every national player outside the home city
// numbered from 1001, record 1000 an empty slot between them. A home slot
// that holds a player in `old` (the archive being replaced) keeps him byte
// for byte: only the empty slots are written empty.
std::vector<archive::PlayerRecordBytes> NewArchiveRecords(const std::vector<NationalPlayer>& base,
                                                          std::string_view home_key, bool write_national,
                                                          std::span<const archive::PlayerRecordBytes> old = {});

// The home-city players of `old` (slots 1..999 that are not empty).
int HomePlayersOf(std::span<const archive::PlayerRecordBytes> old);

// The name under which a creation keeps the archive it replaces: the first
// of "kvamold1.arx", "kvamold2.arx", ... that is not in dir.
std::string ArchiveBackupName(const std::filesystem::path& dir);

// The lines of kvamnew.txt: the national players outside the home city.
std::vector<std::string> NationalTextLines(const std::vector<NationalPlayer>& base, std::string_view home_key);

struct SliceProgress {
  std::function<void(int done, int total)> step;  // every 10 records
  std::function<bool()> escape;                   // asked with the step: true when Esc was pressed
};

struct SliceResult {
  int players = 0;       // records written after record 0
  bool aborted = false;  // Esc: the slice is left as it was
};

// MakeCitySlice: the players of the city (empty slots left out), in
// archive order, renumbered
// from 1 as records 1.. of its slice; record 0 and the records beyond the
// new count of a slice that was there stay. One atomic write at the end.
SliceResult MakeCitySlice(const std::filesystem::path& dir, int city, const SliceProgress& progress = {});

}  // namespace registry
