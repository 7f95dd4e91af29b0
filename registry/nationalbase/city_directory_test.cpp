/*
 * Runs StoreCity against real files in a temporary directory and checks both the reloaded
 * CityDirectory and the bytes on disk, for an addition, a renaming and a full directory.
 */
#include "registry/nationalbase/city_directory.h"

#include <gtest/gtest.h>

#include "common/archive/pair_test_support.h"
#include "common/archive/temp_dir.h"

namespace registry {
namespace {

// Russia is record 0 and does not count, so two cities are there and code 0 becomes 2 + 1 = 3; the
// longest names have six letters, hence three blanks after Ufa.
TEST(StoreCity, ANewCityTakesTheCodeAboveTheLastAndIsPadded) {
  archive::TempDir dir;
  archive::testing::WriteCities(dir.path(), {"Russia", "Moskva", "Tver"});
  archive::CityDirectory cities = archive::LoadCityDirectory(dir.path());
  EXPECT_EQ(StoreCity(dir.path(), cities, 0, "Ufa", "U"), 3);
  EXPECT_EQ(cities.count, 3);
  EXPECT_EQ(cities.names[3], "Ufa   ");
  EXPECT_EQ(archive::DecodeCityRecord(archive::TypedFile::OpenReadOnly(dir / "City.arx", 28).Read(3)),
            (archive::CityRecord{"Ufa   ", "U"}));
  EXPECT_EQ(cities.chooser.front().name, "Moskva");
  EXPECT_FALSE(StoreCity(dir.path(), cities, 0, "", "x").has_value());
  EXPECT_EQ(cities.count, 3);
}

TEST(StoreCity, RenamingToALongerNamePadsEveryNameAfterTheReload) {
  archive::TempDir dir;
  archive::testing::WriteCities(dir.path(), {"Russia", "Moskva", "Tver"});
  archive::CityDirectory cities = archive::LoadCityDirectory(dir.path());
  // The new name has 13 characters and is now the longest; the other names get their padding from
  // the reload, as StoreCity changes record 2 alone.
  EXPECT_EQ(StoreCity(dir.path(), cities, 2, "Tver-na-Volge", "Tv"), 2);
  EXPECT_EQ(cities.longest_name, 13u);
  EXPECT_EQ(cities.names[1], "Moskva       ");
  EXPECT_EQ(cities.names[0], "Russia       ");
  EXPECT_EQ(cities.short_names[2], "Tv  ");
}

TEST(StoreCity, AHundredAndFirstCityIsRefusedAndTheFileStays) {
  archive::TempDir dir;
  std::vector<std::uint8_t> bytes;
  // Codes 0 to 100 make 101 records but 100 cities, which is a full directory.
  for (int code = 0; code <= 100; ++code) {
    archive::CityRecordBytes b = archive::EncodeCityRecord({"C" + std::to_string(code), ""});
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  archive::RewriteFile(dir / "City.arx", bytes);
  archive::CityDirectory cities = archive::LoadCityDirectory(dir.path());
  EXPECT_FALSE(CanAddCity(cities));
  EXPECT_FALSE(StoreCity(dir.path(), cities, 0, "New", "N").has_value());
  EXPECT_EQ(archive::ReadWholeFile(dir / "City.arx"), bytes);
  EXPECT_EQ(StoreCity(dir.path(), cities, 100, "Last", "L"), 100);  // renaming still works
}

}  // namespace
}  // namespace registry
