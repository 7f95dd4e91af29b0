#pragma once
// The city directory "City.arx": records of 28 bytes, the record index is
// the city code (0 = the whole country), codes run up to 100.
//
//    0 string[20] city name
//   21 string[6]  short name

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/archive/record_layout.h"

namespace archive {

inline constexpr std::size_t kCityRecordSize = 28;
inline constexpr int kMaxCityCode = 100;
inline constexpr std::string_view kCityDirectoryFile = "City.arx";

inline constexpr FieldSpec kCityFields[] = {
    {"name", 0, FieldKind::kString, 1, 20},
    {"short_name", 21, FieldKind::kString, 1, 6},
};
inline constexpr RecordLayout kCityLayout{"city directory", kCityRecordSize, kCityFields};

struct CityRecord {
  std::string name;        // CP866, string[20]
  std::string short_name;  // string[6]
  bool operator==(const CityRecord&) const = default;
};

using CityRecordBytes = std::array<std::uint8_t, kCityRecordSize>;
CityRecordBytes EncodeCityRecord(const CityRecord& record);
CityRecord DecodeCityRecord(std::span<const std::uint8_t> bytes);

struct CityListEntry {
  int code = 0;
  std::string name;
  std::string short_name;
  bool operator==(const CityListEntry&) const = default;
};

// The city directory as the lookups use it.
struct CityDirectory {
  int count = 0;  // cities 1..count; records beyond code 100 are not taken
  std::size_t longest_name = 0;
  // By code 0..100: the name padded with blanks to the longest name, and the
  // short name followed by two blanks, cut to 6; empty after the last city.
  std::array<std::string, kMaxCityCode + 1> names;
  std::array<std::string, kMaxCityCode + 1> short_names;
  // Cities 1..count in the order of the city chooser.
  std::vector<CityListEntry> chooser;
};

CityDirectory BuildCityDirectory(const std::vector<CityRecord>& records);
// Reads City.arx (found whatever its case) in dir; throws RunTimeError when
// it cannot be read.
CityDirectory LoadCityDirectory(const std::filesystem::path& dir);

// The chooser's order: exchange-sorted by the first character, then by the
// first two, and so on, stopping after the first prefix length whose pass
// made no exchange at all. Names that agree that far keep their order.
void SortCityChooser(std::vector<CityListEntry>& list);

}  // namespace archive
