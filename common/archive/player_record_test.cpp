/*
 * Checks the byte layout of the player record and of the shorter index record, then the file
 * access built on them. The record tests encode a struct, compare the bytes with literals and
 * decode them again, so an error made the same way in both directions still shows. The file tests
 * build their own archive files in a fresh TempDir and pass its path to the code under test.
 */
#include "common/archive/player_record.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "common/archive/cp866.h"
#include "common/archive/pair_test_support.h"
#include "common/archive/player_archive.h"
#include "common/archive/temp_dir.h"

namespace archive {
namespace {

using namespace archive::literals;
using Slice = std::vector<std::uint8_t>;

// The caller must keep at + n within the record, as the iterators are not checked.
Slice At(const PlayerRecordBytes& b, std::size_t at, std::size_t n) {
  return Slice(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
}

// The whole record is compared, so a default that turns non-zero in a field not listed here fails
// the test too.
TEST(PlayerRecord, ANewPlayerHasTheCardDefaults) {
  PlayerRecordBytes b = EncodePlayerRecord(NewPlayer(12));
  PlayerRecordBytes expected{};
  auto put = [&expected](std::size_t at, Slice bytes) {
    std::copy(bytes.begin(), bytes.end(), expected.begin() + static_cast<long>(at));
  };
  // Number 12 with its low byte first, then status 4 and city code 1.
  put(0, {12, 0, 4, 1});
  put(4, {5, 0x8F, 0xE3, 0xE1, 0xE2, 0xAE});          // "Пусто"
  put(88, {0x6C, 0x07, 1, 0, 1, 0, 0xBC, 0x07});      // 1900, 1, 1, 1980
  put(177, {6, 0x82, 0xEB, 0xE1, 0xE8, 0xA5, 0xA5});  // "Высшее"
  // The first byte is the exponent with a bias of 129, the last holds the sign bit and the top of
  // the mantissa: 0x83 gives 2^2 and 0x20 gives 1.25, so 4 * 1.25 = 5.0.
  put(428, {0x83, 0, 0, 0, 0, 0x20});                 // rank 5.0
  EXPECT_EQ(b, expected);
  EXPECT_TRUE(NewPlayer(1).IsEmptySlot());
}

TEST(PlayerRecord, EveryFieldSitsAtItsOffsetAndReadsBack) {
  PlayerRecord p = NewPlayer(1001);
  p.status = 6;
  p.city_code = 100;
  p.surname = "S";
  p.patronymic = "P";
  p.first_name = "F";
  p.initials_surname = "F.S";
  p.birth_year = 2100;
  p.birth_month = 12;
  p.birth_day = 31;
  p.first_year_of_play = 1999;
  p.family = "fam";
  // Ten two-byte results start at offset 157, so the last one, 999, sits at 157 + 9 * 2 = 175.
  // Checking both ends covers the spacing between them.
  p.tournament_results = {1, 2, 3, 4, 5, 6, 7, 8, 9, 999};
  p.education = "edu";
  p.work = "w";
  p.address = "a";
  p.home_phone = 9999999;
  p.work_phone = 1;
  p.rank = -2.5L;
  p.prize_points = 300;
  p.master_points_total = -7;
  p.ebl_points = 9999;
  p.rating = 0x1234;
  p.national_figures = {-1, 2, 3};
  p.rating_points = {10, 20, 30, 40};
  p.away_master_points = 32500;
  p.reserved_458 = 0xAB;
  p.rating_tournament_count = 250;
  p.fee = 999;
  p.female = true;
  p.master_points_before = 5;
  p.master_points_of_year = 6;
  p.national_marker = ' ';
  p.local_master_points = 7;
  p.reserved_470 = {1, 2, 3, 4, 5, 6};
  PlayerRecordBytes b = EncodePlayerRecord(p);
  struct Field {
    std::size_t at;
    Slice bytes;
  } fields[] = {
      {0, {0xE9, 0x03, 6, 100, 1, 'S'}},
      {25, {1, 'P'}},
      {46, {1, 'F'}},
      {67, {3, 'F', '.', 'S'}},
      {88, {0x34, 0x08, 12, 0, 31, 0, 0xCF, 0x07}},
      {96, {3, 'f'}},
      {157, {1, 0}},
      {175, {0xE7, 0x03}},
      {177, {3, 'e'}},
      {258, {1, 'w'}},
      {339, {1, 'a'}},
      {420, {0x7F, 0x96, 0x98, 0x00, 1, 0, 0, 0}},
      {428, {0x82, 0, 0, 0, 0, 0xA0}},
      {434, {0x2C, 0x01, 0xF9, 0xFF, 0x0F, 0x27, 0x34, 0x12}},
      {442, {0xFF, 0xFF, 2, 0, 3, 0}},
      {448, {10, 0, 20, 0, 30, 0, 40, 0}},
      {456, {0xF4, 0x7E, 0xAB, 250}},
      {460, {0xE7, 0x03, 1, 5, 0, 6, 0, ' ', 7, 0}},
      {470, {1, 2, 3, 4, 5, 6}},
  };
  for (const Field& f : fields) EXPECT_EQ(At(b, f.at, f.bytes.size()), f.bytes) << "offset " << f.at;
  EXPECT_EQ(DecodePlayerRecord(b), p);
  EXPECT_EQ(p.SexCode(), 2);
  // The last field ends at 470 + 6 = 476, so 475 bytes are one short and must be refused, not read
  // in part.
  EXPECT_THROW(DecodePlayerRecord(Slice(475)), std::invalid_argument);
}

TEST(AlphaIndexRecord, LayoutAndRoundTrip) {
  PlayerRecord p = NewPlayer(0x0203);
  p.surname = "Sur";
  p.patronymic = "Pat";
  p.first_name = "Fi";
  p.city_code = 42;
  AlphaIndexRecord r = IndexRecordOf(p);
  AlphaIndexRecordBytes b = EncodeAlphaIndexRecord(r);
  EXPECT_EQ(b[0], 3);
  EXPECT_EQ(b[1], 2);
  // Each name is a length byte with room for 20 characters, which puts the three at 2, 23 and 44
  // and the city code at 65.
  EXPECT_EQ((Slice{b[2], b[3], b[23], b[24], b[44], b[45], b[65]}), (Slice{3, 'S', 3, 'P', 2, 'F', 42}));
  EXPECT_EQ(DecodeAlphaIndexRecord(b), r);
  EXPECT_EQ(EncodeAlphaIndexRecord({}), AlphaIndexRecordBytes{});  // the dummy record 0
}

TEST(PlayerArchiveReader, FindsOnlyRecordsOfTheArchive) {
  TempDir dir;
  EXPECT_FALSE(PlayerArchiveReader(dir.path()).present());
  EXPECT_FALSE(PlayerArchiveReader(dir.path()).Find(1).has_value());
  testing::WritePlayers(dir.path(), {testing::Player(1, "A", 2.0L), testing::Player(2, "B")});
  // The reader must find the archive under an upper-case name as well.
  std::filesystem::rename(dir / "kvam.arx", dir / "KVAM.ARX");
  PlayerArchiveReader reader(dir.path());
  EXPECT_EQ(reader.players(), 2);
  EXPECT_EQ(reader.Find(1)->rank, 2.0L);
  EXPECT_EQ(reader.Find(2)->surname, "B");
  EXPECT_FALSE(reader.Find(0).has_value());
  EXPECT_FALSE(reader.Find(3).has_value());
  EXPECT_FALSE(reader.Find(-1).has_value());
}

TEST(CityIndex, HoldsTheLastReadRecordThenThePlayersOfTheCity) {
  TempDir dir;
  std::vector<std::uint8_t> index;
  auto add = [&index](const AlphaIndexRecord& r) {
    AlphaIndexRecordBytes b = EncodeAlphaIndexRecord(r);
    index.insert(index.end(), b.begin(), b.end());
  };
  add({0, "", "", "", 7});  // the dummy record 0 is never an entry, whatever its city
  add({5, "A", "", "", 7});
  add({6, "B", "", "", 1});
  add({2, "C", "", "", 7});
  RewriteFile(dir / "ABC.ARX", index);
  AlphaIndexRecord last{6, "B", "", "", 1};
  // Only the two players of city 7 are counted, not the leading record, which comes from city 1
  // here. The file therefore holds one record more than the result says.
  EXPECT_EQ(WriteCityIndex(dir.path(), last, 7), 2u);
  std::vector<std::uint8_t> city = ReadWholeFile(dir / "City.tmp");
  ASSERT_EQ(city.size(), 3 * kAlphaIndexRecordSize);
  EXPECT_EQ(DecodeAlphaIndexRecord(std::span(city).subspan(0, 66)), last);
  // Index order is kept: 5 comes before 2, so the entries are not sorted by number.
  EXPECT_EQ(DecodeAlphaIndexRecord(std::span(city).subspan(66, 66)).number, 5);
  EXPECT_EQ(DecodeAlphaIndexRecord(std::span(city).subspan(132, 66)).number, 2);
}

}  // namespace
}  // namespace archive
