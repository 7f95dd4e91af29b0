/*
 * Checks the pair table against real archive files in a temporary directory. Most tests write an
 * archive with the support helpers, load it, change a table entry or the file, save, and then
 * compare bytes or load again. They cover short, empty and overfull files, and what a save must
 * take from the disk instead of the table.
 */
#include "common/archive/pair_table.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/archive/cp866.h"
#include "common/archive/pair_files.h"
#include "common/archive/pair_test_support.h"
#include "common/archive/temp_dir.h"

namespace archive {
namespace {

using namespace archive::literals;
using namespace archive::testing;

// The congress number is 100 + k, so a test cannot mistake it for the record position k.
std::vector<PairRecord> NumberedPairs(int n) {
  std::vector<PairRecord> pairs;
  for (int k = 1; k <= n; ++k) pairs.push_back(Pair(static_cast<std::int16_t>(100 + k), "P" + std::to_string(k)));
  return pairs;
}

// GoogleTest builds the fixture anew for each test, so each one starts with its own directory and
// a blank table.
class PairTableTest : public ::testing::Test {
 protected:
  TempDir dir;
  CongressPairTable table;
};

TEST_F(PairTableTest, LoadsHeaderPairsAndNumbersAndBlanksTheRest) {
  WriteArchive(dir.path(), {Pair(101, "A"), Pair(0, "C")}, Header(true, "Cup"));
  // Leftovers from earlier use, set before the load to show that it resets them.
  table.entries[5].name1 = "stale";
  table.working_values[1] = 7.0L;
  table.flags[1] = 1;
  PairTableLoad load = LoadPairTable(dir.path(), table);
  EXPECT_EQ(load.count, 2);
  EXPECT_FALSE(load.overflow());
  EXPECT_TRUE(table.imps());
  EXPECT_EQ(table.title(), "Cup");
  EXPECT_EQ(table.entries[1].name1, "A");
  EXPECT_EQ(table.congress_numbers[1], 101);
  // The number comes from the record even when it is 0, while slots past the last pair get their
  // own index.
  EXPECT_EQ(table.congress_numbers[2], 0);
  EXPECT_EQ(table.entries[5], FreshPairRecord(5));
  EXPECT_EQ(table.congress_numbers[168], 168);
  EXPECT_EQ(table.working_values[1], kPairWorkingValueReset);
  EXPECT_EQ(table.flags[1], 0);
}

TEST_F(PairTableTest, APartialRecordAtTheEndIsNoPair) {
  WriteArchive(dir.path(), NumberedPairs(2));
  std::ofstream(dir / "congrp.arx", std::ios::binary | std::ios::app) << std::string(50, 'x');
  EXPECT_EQ(LoadPairTable(dir.path(), table).count, 2);
}

TEST_F(PairTableTest, HeaderOnlyOrEmptyFileHasNoPairs) {
  WriteArchive(dir.path(), {});
  EXPECT_EQ(LoadPairTable(dir.path(), table).count, 0);
  // Without any record 0 the header falls back to its default, a matchpoint congress.
  RewriteFile(dir / "congrp.arx", std::vector<std::uint8_t>{});
  EXPECT_EQ(LoadPairTable(dir.path(), table).count, 0);
  EXPECT_FALSE(table.imps());
}

TEST_F(PairTableTest, AnOldInstallationsUpperCaseFileIsRead) {
  WriteArchive(dir.path(), NumberedPairs(3), Header(false, ""), "CONGRP.ARX");
  EXPECT_EQ(LoadPairTable(dir.path(), table).count, 3);
}

TEST_F(PairTableTest, MoreThan168PairsLoadTheFirstAndSaveKeepsTheRest) {
  WriteArchive(dir.path(), NumberedPairs(200));
  std::vector<std::uint8_t> before = ReadWholeFile(dir / "congrp.arx");
  PairTableLoad load = LoadPairTable(dir.path(), table);
  EXPECT_EQ(load.count, 168);
  EXPECT_EQ(load.pairs_in_file, 200);
  EXPECT_TRUE(load.overflow());
  EXPECT_TRUE(table.Overflow());
  EXPECT_EQ(table.entries[168].name1, "P168");
  // A change within the first 168 pairs has to reach the file although the table holds only part
  // of it.
  table.entries[5].results[0] = 60.0L;
  SavePairTable(dir.path(), table);
  std::vector<std::uint8_t> after = ReadWholeFile(dir / "congrp.arx");
  // Stops the test on a size mismatch, because RecordAt below indexes both files by the same k.
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(DecodePairRecord(RecordAt(after, 5)).results[0], 60.0L);
  for (std::size_t k = 169; k <= 200; ++k) EXPECT_EQ(RecordAt(after, k), RecordAt(before, k)) << k;
}

TEST_F(PairTableTest, SaveKeepsTheHeaderOnDiskAndPairsAppendedSinceTheLoad) {
  WriteArchive(dir.path(), NumberedPairs(2), Header(false, "Old"));
  LoadPairTable(dir.path(), table);
  WritePairArchiveHeader(dir.path(), true, "New");  // the congress parameters, without the table
  PairRecord added = Pair(103, "Added");
  WritePairRecord(dir.path(), 3, added, false);  // the pair screen writes at once
  table.entries[1].places[0] = 1;
  // count is still 2 here, so the save takes record 3, the added pair, from the disk, and record 0
  // with the new title as well.
  SavePairTable(dir.path(), table);
  LoadPairTable(dir.path(), table);
  EXPECT_TRUE(table.imps());
  EXPECT_EQ(table.title(), "New");
  EXPECT_EQ(table.count, 3);
  EXPECT_EQ(table.entries[1].places[0], 1);
  EXPECT_EQ(table.entries[3].name1, "Added");
}

TEST_F(PairTableTest, SaveWritesTheTableByteForByte) {
  std::vector<PairRecord> pairs = NumberedPairs(4);
  WriteArchive(dir.path(), pairs, Header(true, "T"));
  LoadPairTable(dir.path(), table);
  table.entries[2].sessions_played = 1;
  // The vector starts at 0 and the table at 1, so pairs[1] is entries[2].
  pairs[1].sessions_played = 1;
  SavePairTable(dir.path(), table);
  EXPECT_EQ(ReadWholeFile(dir / "congrp.arx"), ArchiveBytes(Header(true, "T"), pairs));
}

TEST(PairCountNote, ShowsTheCountInFourPositions) {
  // Three spaces: one from the text and two that pad 12 to four positions.
  EXPECT_EQ(PairCountNote(12), std::string("В архиве   12 пар"_cp));
  EXPECT_EQ(PairCountNote(0), std::string("В архиве    0 пар"_cp));
  EXPECT_NE(PairOverflowNote(200).find("200"), std::string::npos);
}

}  // namespace
}  // namespace archive
