/*
 * Turns fixed-size city records into strings and back, and builds from them the lookup tables and
 * the chooser list. LoadCityDirectory reads and decodes the records in index order and hands them
 * to BuildCityDirectory, which pads the names and has SortCityChooser order the list. A record's
 * position is its city code, so the records must stay in file order until the codes are given out.
 */
#include "common/archive/city_record.h"

#include <algorithm>

#include "common/archive/cp866.h"
#include "common/archive/fields.h"
#include "common/archive/file_names.h"
#include "common/archive/typed_file.h"

namespace archive {
namespace {

constexpr std::size_t kNameAt = kCityLayout.Offset("name");
constexpr std::size_t kShortNameAt = kCityLayout.Offset("short_name");
constexpr std::size_t kShortNameWidth = 6;

std::string Prefix(const std::string& text, std::size_t length) { return text.substr(0, length); }

// Alphabetical order (Ё with Е), a shorter text before a longer one with
// its beginning.
bool ByteLess(const std::string& a, const std::string& b) { return AlphabeticalLess(a, b); }

// One exchange sort by the first length characters; true when it exchanged.
bool ExchangeSortByPrefix(std::vector<CityListEntry>& list, std::size_t length) {
  bool any = false;
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (std::size_t i = 1; i < list.size(); ++i) {
      // The strict comparison leaves neighbours with equal prefixes alone, which keeps their order
      // and lets the passes end.
      if (ByteLess(Prefix(list[i].name, length), Prefix(list[i - 1].name, length))) {
        std::swap(list[i], list[i - 1]);
        swapped = any = true;
      }
    }
  }
  return any;
}

}  // namespace

CityRecordBytes EncodeCityRecord(const CityRecord& record) {
  CityRecordBytes b{};
  PutString(b, kNameAt, 20, record.name);
  PutString(b, kShortNameAt, 6, record.short_name);
  return b;
}

CityRecord DecodeCityRecord(std::span<const std::uint8_t> b) {
  RequireRecordSize(b, kCityRecordSize, "city record");
  return {GetString(b, kNameAt, 20), GetString(b, kShortNameAt, 6)};
}

// BA, AB, AA becomes AB, AA, BA by one character and AA, AB, BA by two. AB, AA alone stays as it
// is: the first pass exchanges nothing, so the second character is not looked at.
void SortCityChooser(std::vector<CityListEntry>& list) {
  std::size_t longest = 0;
  for (const auto& entry : list) longest = std::max(longest, entry.name.size());
  // Past the longest name every prefix is the whole name, so the loop ends.
  for (std::size_t length = 1; length <= longest + 1; ++length) {
    if (!ExchangeSortByPrefix(list, length)) break;
  }
}

CityDirectory BuildCityDirectory(const std::vector<CityRecord>& records) {
  CityDirectory dir;
  std::size_t taken = std::min<std::size_t>(records.size(), kMaxCityCode + 1);
  // Record 0 is not counted: 5 records give 4, and none give 0 rather than -1.
  dir.count = taken == 0 ? 0 : static_cast<int>(taken) - 1;
  for (std::size_t code = 0; code < taken; ++code) {
    const CityRecord& city = records[code];
    dir.names[code] = city.name;
    // "AB" becomes "AB" and two blanks, "ABCDE" gets one blank, and six characters stay as they
    // are.
    dir.short_names[code] = Prefix(city.short_name + "  ", kShortNameWidth);
    dir.longest_name = std::max(dir.longest_name, city.name.size());
    if (code >= 1) dir.chooser.push_back({static_cast<int>(code), city.name, city.short_name});
  }
  // A second loop, since the longest name is known only after the first. The chooser has its own
  // copies, which stay unpadded.
  for (std::size_t code = 0; code < taken; ++code) dir.names[code].resize(dir.longest_name, ' ');
  SortCityChooser(dir.chooser);
  return dir;
}

CityDirectory LoadCityDirectory(const std::filesystem::path& dir) {
  TypedFile file = TypedFile::OpenReadOnly(ResolveFile(dir, kCityDirectoryFile), kCityRecordSize);
  std::size_t count = std::min<std::size_t>(file.Count(), kMaxCityCode + 1);
  std::vector<CityRecord> records;
  records.reserve(count);
  for (std::size_t k = 0; k < count; ++k) records.push_back(DecodeCityRecord(file.Read(k)));
  return BuildCityDirectory(records);
}

}  // namespace archive
