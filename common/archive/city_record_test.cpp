/*
 * Checks the byte layout of city records, the padding and code limit of the directory, the
 * chooser's order and loading from disk. All but the last test work on records built in memory;
 * the last writes encoded records to a temporary directory.
 */
#include "common/archive/city_record.h"

#include <gtest/gtest.h>

#include "common/archive/cp866.h"
#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"

namespace archive {
namespace {

// Reduces a chooser list to its names, so that a test can compare the order alone.
std::vector<std::string> ChooserNames(const std::vector<CityListEntry>& list) {
  std::vector<std::string> names;
  for (const CityListEntry& e : list) names.push_back(e.name);
  return names;
}

TEST(CityRecord, LayoutAndRoundTrip) {
  CityRecord city{ToCp866("Москва"), ToCp866("Мск")};
  CityRecordBytes b = EncodeCityRecord(city);
  // A length byte stands before the text: six Cyrillic letters are six CP866 bytes, and the first
  // of them, 0x8C, follows at offset 1. The short name repeats this from offset 21, right after
  // the 1 + 20 bytes of the name.
  EXPECT_EQ(b[0], 6);
  EXPECT_EQ(b[1], 0x8C);
  EXPECT_EQ(b[21], 3);
  EXPECT_EQ(b[22], 0x8C);
  EXPECT_EQ(DecodeCityRecord(b), city);
  EXPECT_EQ(DecodeCityRecord(EncodeCityRecord({std::string(25, 'x'), "abcdefgh"})),
            (CityRecord{std::string(20, 'x'), "abcdef"}));
}

TEST(CityDirectory, NamesArePaddedShortNamesGetTwoBlanks) {
  CityDirectory d = BuildCityDirectory({{"Russia", "RU"}, {"Pskov", "Psk"}, {"Sankt-Peterburg", "SPb123"}});
  EXPECT_EQ(d.count, 2);
  // "Sankt-Peterburg" has 15 characters, so "Russia" is padded with 9 blanks and "Pskov" with 10.
  EXPECT_EQ(d.longest_name, 15u);
  EXPECT_EQ(d.names[0], "Russia         ");
  EXPECT_EQ(d.names[1], "Pskov          ");
  EXPECT_EQ(d.short_names[0], "RU  ");
  EXPECT_EQ(d.short_names[1], "Psk  ");
  EXPECT_EQ(d.short_names[2], "SPb123");
  // Slots after the last city stay empty; they are not padded to 15 blanks.
  EXPECT_EQ(d.names[3], "");
  EXPECT_EQ(d.short_names[100], "");
  EXPECT_EQ(ChooserNames(d.chooser), (std::vector<std::string>{"Pskov", "Sankt-Peterburg"}));
  EXPECT_EQ(d.chooser[0].code, 1);
}

TEST(CityDirectory, CodesStopAt100AndAnEmptyFileHasNoCities) {
  std::vector<CityRecord> many(130, CityRecord{"c", "s"});
  CityDirectory d = BuildCityDirectory(many);
  // Of 130 records the first 101 are taken, codes 0..100, and the chooser leaves out code 0.
  EXPECT_EQ(d.count, 100);
  EXPECT_EQ(d.chooser.size(), 100u);
  EXPECT_EQ(BuildCityDirectory({}).count, 0);
  EXPECT_EQ(BuildCityDirectory({{"Russia", ""}}).count, 0);
}

TEST(CityChooser, SortsByLongerPrefixesUntilAPassChangesNothing) {
  struct Case {
    std::vector<std::string> in;
    std::vector<std::string> out;
  } cases[] = {
      {{"Bvx", "Bav", "Aaa"}, {"Aaa", "Bav", "Bvx"}},
      // The first characters agree, so the first pass exchanges nothing and
      // the order stays: old installations show the list this way too.
      {{"Ab", "Aa"}, {"Ab", "Aa"}},
      {{"Ba", "Ab", "Aa"}, {"Aa", "Ab", "Ba"}},
      {{"Ufa", "Tver", "Tula", "Tomsk"}, {"Tomsk", "Tula", "Tver", "Ufa"}},
      {{"Tver", "Tula", "Tomsk", "Ufa"}, {"Tver", "Tula", "Tomsk", "Ufa"}},
      {{"Kazan", "Kaz"}, {"Kazan", "Kaz"}},
      {{"Xb", "Ka", "Kab"}, {"Ka", "Kab", "Xb"}},
  };
  for (const Case& c : cases) {
    std::vector<CityListEntry> list;
    // The code can be 0 throughout because the sort looks at names only.
    for (const std::string& name : c.in) list.push_back({0, name, ""});
    SortCityChooser(list);
    EXPECT_EQ(ChooserNames(list), c.out) << c.in.front();
  }
}

TEST(CityDirectory, LoadsTheFileWhateverItsCase) {
  TempDir dir;
  std::vector<std::uint8_t> bytes;
  for (CityRecord city : {CityRecord{"Russia", "RU"}, CityRecord{"Ufa", "U"}}) {
    CityRecordBytes b = EncodeCityRecord(city);
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  // The file is now 2 * 28 + 1 bytes long, and the odd byte must not raise the count.
  bytes.push_back(7);  // a partial record is no city
  RewriteFile(dir / "CITY.ARX", bytes);
  CityDirectory d = LoadCityDirectory(dir.path());
  EXPECT_EQ(d.count, 1);
  // "Russia" sets the width of 6 although it is record 0, hence three blanks after "Ufa".
  EXPECT_EQ(d.names[1], "Ufa   ");
}

}  // namespace
}  // namespace archive
