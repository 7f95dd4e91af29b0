/*
 * Checks the dispersal from its parts up to the files it leaves: the key made from two ranks, the
 * serpentine walk, the shuffle, the plan that joins them, and a full run over an archive in a
 * temporary directory. Fixed draws stand in for chance where an exact order is expected. The plan
 * tests work in memory, and the fixture tests read each written file back.
 */
#include "scorer/pairs/dispersal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include <algorithm>
#include <numeric>

#include "common/archive/cp866.h"
#include "common/archive/pair_archive_io.h"
#include "common/archive/pair_test_support.h"
#include "common/archive/temp_dir.h"
#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"

namespace scorer {
namespace {

TEST(DispersalKey, RoundsHalvesToEvenAndClampsToAByte) {
  // The expected keys follow 100 + 10 * (rank1 + rank2), rounded and then held to 0..255. Ranks 5
  // and 5 give 200; 7.75 and 7.8 give 255.5, which ends at 255.
  struct Case {
    long double rank1, rank2;
    int key;
  } const cases[] = {
      {5.0L, 5.0L, 200},  {-2.5L, -1.25L, 62},  // 62.5 goes to the even 62
      {-2.5L, -1.5L, 60}, {-2.25L, -1.5L, 62},  // 62.5 again
      {-9.0L, -9.0L, 0},  {-5.0L, -5.0L, 0},   {-5.0L, -5.05L, 0},  {7.75L, 7.75L, 255},
      {7.75L, 7.8L, 255}, {9.0L, 7.0L, 255},   {1e30L, 1e30L, 255}, {-1e30L, 0.0L, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(DispersalKey(c.rank1, c.rank2), c.key) << c.rank1 << " " << c.rank2;
}

TEST(SerpentineLines, EndLinesTakeTwoPairsAtEveryTurn) {
  EXPECT_EQ(SerpentineLines(9, 3), (std::vector<int>{1, 2, 3, 3, 2, 1, 1, 2, 3}));
  EXPECT_EQ(SerpentineLines(6, 2), (std::vector<int>{1, 2, 2, 1, 1, 2}));
  EXPECT_EQ(SerpentineLines(4, 1), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_TRUE(SerpentineLines(0, 3).empty());
}

TEST(PlanDispersal, NinePairsIntoThreeLinesInTheOrderOfTheWalk) {
  // Keys already ascending: the seeding is p1..p9.
  std::vector<std::uint8_t> keys = {50, 60, 70, 80, 90, 100, 110, 120, 130};
  DispersalPlan plan = PlanDispersal(keys, 3, nullptr);
  EXPECT_EQ(plan.seeding, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // Line 1 = p1, p6, p7; line 2 = p2, p5, p8; line 3 = p3, p4, p9.
  EXPECT_EQ(plan.numbers, (std::vector<std::int16_t>{101, 201, 301, 302, 202, 102, 103, 203, 303}));
}

TEST(PlanDispersal, SeedingByKeyKeepsArchiveOrderAmongEqualKeys) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> keys;
    int lines;
    std::vector<int> seeding;
    std::vector<std::int16_t> numbers;
  } const cases[] = {
      {"two lines", {200, 60, 62, 60}, 2, {2, 4, 3, 1}, {102, 101, 202, 201}},
      {"equal keys in archive order", {100, 100, 100}, 2, {1, 2, 3}, {101, 201, 202}},
      {"one line keeps the archive order", {200, 60, 62}, 1, {1, 2, 3}, {1, 2, 3}},
      {"an empty archive", {}, 2, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DispersalPlan plan = PlanDispersal(c.keys, c.lines, nullptr);
    EXPECT_EQ(plan.seeding, c.seeding);
    EXPECT_EQ(plan.numbers, c.numbers);
  }
}

// Draws handed out in order, again from the start when they run out.
RandomSource Draws(std::vector<std::uint16_t> draws) {
  // The position is shared, so copies of the source go on from the same place; it also lets the
  // lambda, whose own captures are constant, move forward.
  auto next = std::make_shared<std::size_t>(0);
  return [draws, next] { return draws[(*next)++ % draws.size()]; };
}

// Pair i of line m is 100 * m + i: a line of a hundred pairs would give its
// last pair the first number of the next line, so such a dispersal is refused.
TEST(PlanDispersal, NoLineHoldsAHundredPairsWhenThereAreSeveral) {
  struct Case {
    int pairs, lines;
    bool holds;
  };
  // Two lines hold at most 2 * 99 = 198 pairs, so 199 is the first count refused. A single line of
  // 400 is accepted, as its plain numbers have no next line to run into.
  for (const Case& c : {Case{198, 2, true}, Case{199, 2, false}, Case{201, 2, false}, Case{400, 5, true},
                        Case{400, 4, false}, Case{400, 1, true}}) {
    EXPECT_EQ(LinesHoldPairs(c.pairs, c.lines), c.holds) << c.pairs << " pairs in " << c.lines << " lines";
    const std::vector<std::uint8_t> keys(static_cast<std::size_t>(c.pairs), 100);
    if (c.holds) {
      DispersalPlan plan = PlanDispersal(keys, c.lines, nullptr);
      // A set drops repeats, so equal sizes mean that no two pairs got the same number.
      EXPECT_EQ(std::set<std::int16_t>(plan.numbers.begin(), plan.numbers.end()).size(), keys.size());
    } else {
      EXPECT_THROW(PlanDispersal(keys, c.lines, nullptr), std::invalid_argument);
    }
  }
  EXPECT_EQ(FewestLinesFor(150), 2);
  EXPECT_EQ(FewestLinesFor(201), 3);
  // Four lines hold 396 pairs, four short of 400.
  EXPECT_EQ(FewestLinesFor(400), 5);
}

TEST(ShufflePositions, EachPositionCountsTheDrawsThatBeatItTiesAgainstTheLater) {
  // The largest draw gets position 1: 40 comes first, then 30, 20 and 10. Equal draws keep their
  // order, as the three sevens show.
  EXPECT_EQ(ShufflePositions(4, Draws({10, 40, 20, 30})), (std::vector<int>{4, 1, 3, 2}));
  EXPECT_EQ(ShufflePositions(3, Draws({7, 7, 7})), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ShufflePositions(1, Draws({0})), (std::vector<int>{1}));
  EXPECT_TRUE(ShufflePositions(0, Draws({0})).empty());
  // Whatever the draws, a permutation of 1..count.
  RandomSource clock = ClockRandomSource();
  for (int count : {2, 5, 17, 84}) {
    std::vector<int> positions = ShufflePositions(count, clock);
    std::sort(positions.begin(), positions.end());
    std::vector<int> identity(static_cast<std::size_t>(count));
    // Real draws cannot be predicted, so the sorted result is compared with 1..count, which fails
    // on a gap or a repeat.
    std::iota(identity.begin(), identity.end(), 1);
    EXPECT_EQ(positions, identity);
  }
}

TEST(PlanDispersal, ShuffledLinesTakeTheirNumbersInTheDrawnOrder) {
  std::vector<std::uint8_t> keys = {50, 60, 70, 80, 90, 100};
  // Line 1 = p1, p4, p5 and line 2 = p2, p3, p6; the draws 10, 40, 20 give
  // the positions 3, 1, 2 to both lines.
  RandomSource draws = Draws({10, 40, 20});
  DispersalPlan plan = PlanDispersal(keys, 2, &draws);
  EXPECT_EQ(plan.numbers, (std::vector<std::int16_t>{102, 202, 203, 103, 101, 201}));
}

// Each test gets a new fixture object, so neither the directory nor the table carries anything
// over.
class DispersePairsTest : public ::testing::Test {
 protected:
  archive::TempDir dir;
  archive::CongressPairTable table;
};

archive::PairRecord Ranked(std::int16_t number, const std::string& name, long double rank) {
  archive::PairRecord pair = archive::testing::Pair(number, name, "B");
  pair.city = "City";
  // With both ranks equal, one number decides where the pair stands in the seeding.
  pair.rank1 = pair.rank2 = rank;
  return pair;
}

TEST_F(DispersePairsTest, RenumbersReordersAndWritesTheSideFiles) {
  // Ranks from weakest to strongest: the seeding reverses the archive.
  std::vector<archive::PairRecord> pairs;
  // The ranks are 4, 3, 2, 1, so the keys fall from P1 to P4 and the ascending seeding starts with
  // P4.
  for (int k = 1; k <= 4; ++k) pairs.push_back(Ranked(static_cast<std::int16_t>(k), "P" + std::to_string(k), 5 - k));
  pairs[2].results[0] = 55.5L;  // the rest of a record travels with it
  archive::testing::WriteArchive(dir.path(), pairs, archive::testing::Header(true, "Cup"));
  EXPECT_FALSE(DispersalMade(dir.path()));
  DispersePairs(dir.path(), table, 2, nullptr);
  EXPECT_TRUE(DispersalMade(dir.path()));
  EXPECT_EQ(archive::ReadSeeding(dir.path()), (std::vector<std::int16_t>{4, 3, 2, 1}));
  // Walk: p4 -> line 1, p3 -> 2, p2 -> 2, p1 -> 1.
  auto records = archive::ReadPairRecords(dir.path());
  // Four pairs and the header record. The lines below index into the records, so a wrong count
  // must end the test here.
  ASSERT_EQ(records.size(), 5u);
  // The IMP flag was set when the archive was written; finding it again shows that the header came
  // through the rewriting.
  EXPECT_TRUE(archive::DecodePairArchiveHeader(archive::ReadRawPairRecords(dir.path())[0]).imps);
  std::vector<std::pair<std::string, int>> got;
  for (std::size_t k = 1; k < records.size(); ++k) got.emplace_back(records[k].name1, records[k].congress_number);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"P4", 101}, {"P1", 102}, {"P3", 201}, {"P2", 202}}));
  EXPECT_EQ(records[3].results[0], 55.5L);
  EXPECT_EQ(archive::ReadParticipants(dir.path()),
            (std::vector<archive::ParticipantEntry>{{1, 101}, {2, 102}, {3, 201}, {4, 202}}));
  auto listing = archive::ReadTextLines(dir / "pairsort.lst");
  ASSERT_EQ(listing.size(), 8u);
  EXPECT_EQ(archive::ToUtf8(listing[0]), "           Линия 1");
  EXPECT_EQ(listing[1].substr(0, 10), "< 101>.P4 ");
  EXPECT_EQ(archive::ToUtf8(listing[3]), "       Средний разряд линии   2.500");
  EXPECT_EQ(archive::ToUtf8(listing[4]), "           Линия 2");
  EXPECT_EQ(table.count, 4);
  EXPECT_EQ(table.entries[1].name1, "P4");
  EXPECT_EQ(table.congress_numbers[4], 202);
}

TEST_F(DispersePairsTest, AnEmptyArchiveWritesEmptySideFilesAndOneMeanLine) {
  archive::testing::WriteArchive(dir.path(), {});
  DispersePairs(dir.path(), table, 3, nullptr);
  EXPECT_TRUE(archive::ReadSeeding(dir.path()).empty());
  EXPECT_TRUE(archive::ReadParticipants(dir.path()).empty());
  auto listing = archive::ReadTextLines(dir / "pairsort.lst");
  // No line titles are written without pairs, though three lines were asked for, and the mean is
  // 0.000 instead of a division by zero.
  ASSERT_EQ(listing.size(), 1u);
  EXPECT_EQ(archive::ToUtf8(listing[0]), "       Средний разряд линии   0.000");
}

}  // namespace
}  // namespace scorer
