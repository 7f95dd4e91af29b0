/*
 * Checks IMP scoring from the average against values worked out by hand and against a slow
 * reference that averages exactly as the method is stated. The hand-made cases build a traveller
 * from a list of codes, score it in place and compare datum and IMPs by record. The random case
 * scores one copy with the production routine and another with the reference, then demands equal
 * records, which also covers travellers too small to score.
 */
#include "scorer/scoring/imps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "common/archive/rounding.h"

namespace scorer {
namespace {

std::vector<TravellerRecord> Traveller(std::initializer_list<int> codes) {
  std::vector<TravellerRecord> records;
  for (int code : codes) {
    TravellerRecord r;
    r.ns = 1;
    r.ew = 2;
    r.code = static_cast<std::int16_t>(code);
    r.excluded = IsAdjustedCode(code) ? 1 : 0;
    records.push_back(r);
  }
  return records;
}

struct Imp {
  int datum, ns;
};

// EW is expected to be the exact opposite of NS, so this check suits ordinary records; an adjusted
// code may give both sides the same sign, as 19898 does with -2 and -2.
void ExpectImps(const std::vector<TravellerRecord>& records, const std::vector<Imp>& expected) {
  ASSERT_EQ(records.size(), expected.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].Datum(), expected[i].datum) << "record " << i;
    EXPECT_EQ(records[i].NsImps(), expected[i].ns) << "record " << i;
    EXPECT_EQ(records[i].EwImps(), -expected[i].ns) << "record " << i;
  }
}

TEST(ImpScale, ClassesAndSigns) {
  // Values around the class limits show the rounding before the lookup: 14.5 goes to the even 14
  // and earns 0, 15.5 goes to 16 and earns 1, 44.5 goes to 44 and stays at 1.
  const std::pair<long double, int> cases[] = {
      {0, 0},     {14, 0},    {14.5L, 0},   {15, 1},    {15.5L, 1}, {44, 1},    {44.5L, 1}, {45, 2},
      {115, 3},   {145, 4},   {153.33L, 4}, {364, 8},   {365, 9},   {1494, 16}, {1495, 17}, {1744, 17},
      {1745, 18}, {3994, 23}, {3995, 24},   {9000, 24}, {-355, -8}, {-0.4L, 0}, {-15, -1},  {-3995, -24},
  };
  for (auto [difference, imps] : cases) EXPECT_EQ(ImpScale(difference), imps) << static_cast<double>(difference);
}

TEST(ImpScoring, DatumIncludesTheOwnScore) {
  auto records = Traveller({420, 450, 400, -50});
  ASSERT_TRUE(ScoreTravellerIMP(records, {}));
  ExpectImps(records, {{305, 3}, {305, 4}, {305, 3}, {305, -8}});
}

TEST(ImpScoring, DiscardOwnLeavesTheOwnScoreOut) {
  auto records = Traveller({420, 450, 400, -50});
  ASSERT_TRUE(ScoreTravellerIMP(records, {.discard_own = true}));
  // 420 against (450 + 400 - 50) / 3 = 266.67: 153.33 -> 153 -> +4.
  ExpectImps(records, {{267, 4}, {257, 5}, {273, 4}, {423, -10}});
}

TEST(ImpScoring, TrimmingDropsTheHighestAndLowest) {
  auto records = Traveller({600, 450, 420, 400, 100, -50});
  // The dropped 600 and -50 are missing from the average but are still compared with it, so all
  // six records get IMPs.
  ASSERT_TRUE(ScoreTravellerIMP(records, {.trimmed = 1}));
  // Average (450 + 420 + 400 + 100) / 4 = 342.5, rounded to the even 342;
  // the differences 257.5, 107.5, 77.5, 57.5, -242.5, -392.5 round to even too.
  ExpectImps(records, {{342, 6}, {342, 3}, {342, 2}, {342, 2}, {342, -6}, {342, -9}});
}

TEST(ImpScoring, AdjustedCodesScoreFromTheCodeAndStayOutOfAverages) {
  auto records = Traveller({420, 10298, 450, 19898, 400, -50});
  records[1].excluded = 0;  // the flag is set from the code
  // Bytes 13..18 (result area 6..11) are not the IMP method's: they stay as found.
  for (auto& r : records) std::fill(r.results.begin() + 6, r.results.end(), std::uint8_t{0xA5});
  // The two adjusted codes sort ahead of the real scores, so the window starts at the third place
  // and averages the same four scores as without them: 1220 / 4 = 305.
  ASSERT_TRUE(ScoreTravellerIMP(records, {}));
  for (const auto& r : records)
    EXPECT_TRUE(std::all_of(r.results.begin() + 6, r.results.end(), [](std::uint8_t b) { return b == 0xA5; }));
  EXPECT_EQ(records[1].Datum(), kAdjustedDatum);
  EXPECT_EQ(records[1].NsImps(), 2);
  EXPECT_EQ(records[1].EwImps(), -2);
  EXPECT_EQ(records[1].excluded, 1);
  EXPECT_EQ(records[3].NsImps(), -2);
  EXPECT_EQ(records[3].EwImps(), -2);
  EXPECT_EQ(records[0].Datum(), 305);
  EXPECT_EQ(records[5].NsImps(), -8);
}

TEST(ImpScoring, TooFewScoresKeepThePreviousResults) {
  auto records = Traveller({420, 450, 10000});
  // Marks that scoring would overwrite, so unchanged records prove a refusal.
  for (auto& r : records) r.SetImps(1, 2, 3);
  auto before = records;
  EXPECT_TRUE(ScoreTravellerIMP(records, {.discard_own = true, .trimmed = 0}));  // c = 1 + 0 + 1 < 3
  EXPECT_NE(records, before);
  records = before;
  EXPECT_FALSE(ScoreTravellerIMP(records, {.discard_own = true, .trimmed = 1}));  // c = 4 >= 3
  EXPECT_EQ(records, before);
}

// The averaging as written: copy, exchange the own score with the last,
// sort descending, average the window.
void LiteralImps(std::vector<TravellerRecord>& records, const ImpOptions& o) {
  const int r = static_cast<int>(records.size());
  int d = 0;
  for (auto& rec : records) d += std::abs(rec.code) > 9000;
  const int c = o.discard_own + 2 * o.trimmed + d;
  // Leaving with the records untouched mirrors the false return of ScoreTravellerIMP, so refused
  // travellers still compare equal.
  if (c >= r) return;
  for (int j = 0; j < r; ++j) {
    TravellerRecord& rec = records[static_cast<std::size_t>(j)];
    if (std::abs(rec.code) > 9000) {
      rec.excluded = 1;
      rec.SetImps(9999, static_cast<std::int16_t>(SignedImpValue((rec.code / 100) % 100)),
                  static_cast<std::int16_t>(SignedImpValue(rec.code % 100)));
      continue;
    }
    std::vector<int> list;
    for (auto& other : records) list.push_back(other.code);
    int used = r;
    if (o.discard_own) {
      // With the own score moved to the end and the sort stopping before it, exactly one
      // occurrence is left out even when other records share the score.
      std::swap(list[static_cast<std::size_t>(j)], list.back());
      used = r - 1;
    }
    std::sort(list.begin(), list.begin() + used, std::greater<>());
    long double total = 0;
    // Descending order puts the d adjusted codes first, then the trimmed top. For r = 8, d = 1,
    // one score trimmed at each end and the own score discarded, c = 4: of the seven sorted
    // entries, positions 2 to 5 are averaged and 6 is the trimmed low one.
    for (int p = o.trimmed + d; p < o.trimmed + d + (r - c); ++p) total += list[static_cast<std::size_t>(p)];
    long double average = total / (r - c);
    int imps = ImpScale(rec.code - average);
    rec.SetImps(static_cast<std::int16_t>(archive::RoundHalfEven(average)), static_cast<std::int16_t>(imps),
                static_cast<std::int16_t>(-imps));
  }
}

TEST(ImpScoring, PrefixSumsGiveTheResultsOfTheWrittenAveraging) {
  std::mt19937 random(42);
  // Fourteen scores and two adjusted codes spread over up to 84 records make long runs of equal
  // scores, which the production code works out once per run.
  const int scores[] = {-1100, -200, -100, -50, 90, 110, 140, 170, 400, 420, 450, 620, 650, 1430, 10298, 10000};
  for (int trial = 0; trial < 600; ++trial) {
    const int r = 1 + static_cast<int>(random() % 84);
    std::vector<TravellerRecord> records(static_cast<std::size_t>(r));
    for (auto& rec : records) {
      rec.code = static_cast<std::int16_t>(scores[random() % std::size(scores)]);
      rec.excluded = IsAdjustedCode(rec.code) ? 1 : 0;
    }
    ImpOptions options{.discard_own = trial % 2 == 1, .trimmed = static_cast<int>(random() % 4)};
    auto expected = records;
    LiteralImps(expected, options);
    ScoreTravellerIMP(records, options);
    ASSERT_EQ(records, expected) << "trial " << trial;
  }
}

TEST(ImpRounds, OnlyWinningsAreCapped) {
  EXPECT_EQ(CapRoundSum(20, 14), 14);
  EXPECT_EQ(CapRoundSum(-20, 14), -20);
  EXPECT_EQ(CapRoundSum(9 + 8, 14), 14);
  EXPECT_EQ(CapRoundSum(14, 14), 14);
  EXPECT_EQ(CapRoundSum(3, 0), 0);
}

}  // namespace
}  // namespace scorer
