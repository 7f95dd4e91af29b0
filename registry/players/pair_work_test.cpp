/*
 * Runs the dispersal of pairs into lines, the participant list, and the compaction and session
 * clearing of the shared archive code. Tests of a file operation write a small archive into a
 * temporary directory of their own, call the operation there and read the result back, as records
 * or as raw bytes. Five fixed pairs with known ranks are the common input, so the expected numbers
 * can be worked out by hand. The participant list needs no directory, since it is built from
 * records in memory.
 */
#include "registry/players/pair_work.h"

#include <gtest/gtest.h>

#include "common/archive/cp866.h"
#include "common/archive/pair_archive_io.h"
#include "common/archive/pair_files.h"
#include "common/archive/pair_test_support.h"
#include "common/archive/temp_dir.h"
#include "common/archive/text_file.h"

namespace registry {
namespace {

using namespace archive::literals;
using archive::PairRecord;

// Pairs whose rank sums give the seeding order by their first names' letters.
std::vector<PairRecord> FivePairs() {
  std::vector<PairRecord> pairs;
  const long double ranks[] = {3, 1, 2, 5, 4};  // the pair rank of pairs 1..5
  for (int k = 1; k <= 5; ++k) {
    PairRecord p = archive::testing::Pair(static_cast<std::int16_t>(k), "A" + std::to_string(k), "B");
    // Both players get the pair's rank, so the rank sums of pairs 1..5 are 6, 2, 4, 10 and 8. In
    // rising order that seeds them 2, 3, 1, 5, 4.
    p.rank1 = p.rank2 = ranks[k - 1];
    p.city = "X";
    pairs.push_back(p);
  }
  return pairs;
}

std::vector<int> Numbers(const std::filesystem::path& dir) {
  std::vector<int> numbers;
  auto records = archive::ReadPairRecords(dir);
  // Starts at 1 because record 0 holds no pair; element k - 1 of the result belongs to pair k.
  for (std::size_t k = 1; k < records.size(); ++k) numbers.push_back(records[k].congress_number);
  return numbers;
}

TEST(RegistryDispersal, LinesTakeTheSerpentineAndTheStepGivesTheNumbers) {
  struct Case {
    int lines, step;
    std::vector<int> numbers;  // of pairs 1..5
  } cases[] = {
      // Seeding 2, 3, 1, 5, 4; two lines: 1 2 2 1 1 -> line 1: 2, 5, 4; line 2: 3, 1.
      {2, 100, {202, 101, 201, 103, 102}},
      {2, 15, {32, 16, 31, 18, 17}},
      // One line: archive order, the offset 1 takes the step away.
      {1, 100, {1, 2, 3, 4, 5}},
      // Ten lines: offset 1, line 1 from 1, line 2 from 101 ...
      {10, 100, {201, 1, 101, 401, 301}},
  };
  for (const auto& c : cases) {
    // Each case needs a fresh archive, because the dispersal writes its numbers into the records.
    archive::TempDir dir;
    archive::testing::WriteArchive(dir.path(), FivePairs());
    // Without a random source the order within a line is fixed, so exact numbers can be expected.
    LineDispersal d = DisperseIntoLines(dir.path(), c.lines, c.step, nullptr);
    EXPECT_EQ(Numbers(dir.path()), c.numbers) << c.lines << " lines, step " << c.step;
    EXPECT_EQ(static_cast<int>(d.lines.size()), c.lines);
  }
}

TEST(RegistryDispersal, WritesTheSeedingTheLineFilesTheListingAndTheParticipants) {
  archive::TempDir dir;
  archive::testing::WriteArchive(dir.path(), FivePairs());
  DisperseIntoLines(dir.path(), 2, 100, nullptr);
  EXPECT_EQ(archive::ReadSeeding(dir.path()), (std::vector<std::int16_t>{2, 3, 1, 5, 4}));
  EXPECT_EQ(archive::ReadWholeFile(dir / "Pairs01.rnk"), (std::vector<std::uint8_t>{2, 0, 5, 0, 4, 0}));
  EXPECT_EQ(archive::ReadWholeFile(dir / "Pairs02.rnk"), (std::vector<std::uint8_t>{3, 0, 1, 0}));
  // Archive index and number of each pair, in number order and not in archive order.
  std::vector<archive::ParticipantEntry> expected = {{2, 101}, {5, 102}, {4, 103}, {3, 201}, {1, 202}};
  EXPECT_EQ(archive::ReadParticipants(dir.path()), expected);
  std::vector<std::string> listing = archive::ReadTextLines(dir / "pairsort.trn");
  // Each line gives a heading, its pairs and a mean: 1 + 3 + 1 and 1 + 2 + 1 make 9.
  ASSERT_EQ(listing.size(), 9u);
  EXPECT_EQ(listing[0], std::string("           Линия 1"_cp));
  EXPECT_EQ(listing[1], "<  101>.A2 - B" + std::string(24, ' ') + "X  1.00    2");  // names up to 30
  // Pairs 2, 5 and 4 have the ranks 1, 4 and 5, and 10 / 3 gives 3.333.
  EXPECT_EQ(listing[4], std::string("       Средний разряд линии "_cp) + "  3.333");
  EXPECT_EQ(listing[5], std::string("           Линия 2"_cp));
}

TEST(RegistryDispersal, MoreLinesThanPairsLeaveEmptyLinesWithAMeanOfNought) {
  archive::TempDir dir;
  archive::testing::WriteArchive(dir.path(), {FivePairs()[0]});
  LineDispersal d = DisperseIntoLines(dir.path(), 3, 100, nullptr);
  EXPECT_TRUE(d.lines[1].empty());
  EXPECT_EQ(d.listing[4], std::string("       Средний разряд линии "_cp) + "  0.000");
  EXPECT_TRUE(archive::ReadWholeFile(dir / "Pairs03.rnk").empty());
}

TEST(RegistryDispersal, ARandomOrderKeepsEachLinesPairs) {
  archive::TempDir dir;
  archive::testing::WriteArchive(dir.path(), FivePairs());
  std::uint16_t draw = 0;
  // Falling values 60000, 59000, ... make the draw repeatable from run to run.
  archive::RandomSource descending = [&draw] { return static_cast<std::uint16_t>(60000 - 1000 * draw++); };
  LineDispersal d = DisperseIntoLines(dir.path(), 2, 100, &descending);
  std::vector<int> line1 = d.lines[0];
  std::sort(line1.begin(), line1.end());
  EXPECT_EQ(line1, (std::vector<int>{2, 4, 5}));
}

TEST(RegistryPairs, ParticipantListNamesTheEntrysPlayerFirst) {
  std::vector<PairRecord> pairs = {archive::FreshPairRecord(0), archive::testing::Pair(7, "Ivanov", "Petrov")};
  pairs[1].city = "Tver";
  // An entry is the pair's archive index and the player's place in it: {1, 2} puts Petrov first,
  // {1, 1} Ivanov. Index 9 lies past the single pair.
  auto lines = ParticipantListLines({{1, 2}, {1, 1}, {9, 1}}, pairs);
  ASSERT_EQ(lines.size(), 4u);  // the entry past the archive is left out
  EXPECT_EQ(lines[0], std::string("     Список участников турнира"_cp));
  // The 7 in front is the pair's congress number, the 1 at the end its archive index.
  EXPECT_EQ(lines[2], "    7.Petrov - Ivanov                    Tver  1");
  EXPECT_EQ(lines[3], "    7.Ivanov - Petrov                    Tver  1");
}

TEST(RegistryPairs, UpdateDropsPairsWithoutANumberAndKeepsTypedRanks) {
  archive::TempDir dir;
  archive::testing::WritePlayers(dir.path(),
                                 {archive::testing::Player(1, "P1", 2.0L), archive::testing::Player(2, "P2", -1.0L)});
  std::vector<PairRecord> pairs = FivePairs();
  pairs[0].archive_number1 = 1;
  pairs[0].archive_number2 = 2;  // both from the archive: both ranks taken
  pairs[1].archive_number1 = 1;  // one typed player: both ranks as typed
  // Zero and negative numbers both count as having none, so pairs 3 and 4 are dropped.
  pairs[2].congress_number = 0;
  pairs[3].congress_number = -4;
  archive::testing::WriteArchive(dir.path(), pairs);
  archive::CongressPairTable table;
  archive::CompactPairArchive(dir.path(), table, {}, archive::PairProgram::kRegistry);
  auto records = archive::ReadPairRecords(dir.path());
  // Record 0 and pairs 1, 2 and 5 remain; pair 5 moves up to index 3.
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[1].rank1, 2.0L);
  EXPECT_EQ(records[1].rank2, -1.0L);
  EXPECT_EQ(records[2].rank1, 1.0L);
  EXPECT_EQ(records[2].rank2, 1.0L);
  EXPECT_EQ(records[3].name1, "A5");
}

TEST(RegistryPairs, ClearingTheSessionsStartsWithRecordZeroAndKeepsTheTitle) {
  archive::TempDir dir;
  std::vector<PairRecord> pairs = FivePairs();
  pairs[0].results[0] = 55;
  pairs[0].sessions_played = 1;
  archive::testing::WriteArchive(dir.path(), pairs, archive::testing::Header(true, "Cup"));
  auto bytes = archive::ReadWholeFile(dir / "congrp.arx");
  bytes[archive::pair_field::kSessionsAt] = 3;  // the same byte in record 0
  archive::RewriteFile(dir / "congrp.arx", bytes);
  archive::CongressPairTable table;
  archive::ClearSessionData(dir.path(), table, archive::PairProgram::kRegistry);
  bytes = archive::ReadWholeFile(dir / "congrp.arx");
  EXPECT_EQ(bytes[archive::pair_field::kSessionsAt], 0);
  // The title lies in the same record as the cleared byte, so this shows that record 0 is not
  // blanked as a whole.
  EXPECT_EQ(archive::DecodePairArchiveHeader(archive::testing::RecordAt(bytes, 0)).title, "Cup");
  EXPECT_EQ(archive::ReadPairRecords(dir.path())[1].results[0], 0.0L);
}

}  // namespace
}  // namespace registry
