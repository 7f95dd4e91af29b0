#include "scorer/scoring/matchpoints.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "common/archive/cp866.h"

namespace scorer {
namespace {

// A traveller of one record per code; codes above 9999 are adjusted records
// that get their results from the session top, as the entry stores them.
std::vector<TravellerRecord> Traveller(std::initializer_list<int> codes, int session_top = 14) {
  std::vector<TravellerRecord> records;
  std::int16_t pair = 1;
  for (int code : codes) {
    TravellerRecord r;
    // Numbering from 1 keeps a record from counting as empty; a test that wants an empty one sets
    // both pairs to 0 with code 10000.
    r.ns = pair++;
    r.ew = pair++;
    r.code = static_cast<std::int16_t>(code);
    r.excluded = IsAdjustedCode(code) ? 1 : 0;
    if (IsAdjustedCode(code)) SetAdjustedMatchpoints(r, session_top);
    records.push_back(r);
  }
  return records;
}

void ExpectResults(const std::vector<TravellerRecord>& records, const std::vector<long double>& ns,
                   const std::vector<long double>& ew) {
  ASSERT_EQ(records.size(), ns.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_NEAR(static_cast<double>(records[i].NsResult()), static_cast<double>(ns[i]), 1e-9) << "record " << i;
    EXPECT_NEAR(static_cast<double>(records[i].EwResult()), static_cast<double>(ew[i]), 1e-9) << "record " << i;
  }
}

TEST(Matchpoints, CompleteTraveller) {
  auto records = Traveller({420, 420, 450, 400, -50, 420, 170, 420});
  MatchpointFigures f = CountMatchpointFigures(records);
  EXPECT_EQ(f.expected, 8);
  EXPECT_EQ(f.top, 14);
  EXPECT_EQ(f.adjusted, 0);
  ASSERT_TRUE(ScoreTravellerMP(records, f));
  // With nothing adjusted A = 14 and B = 2. A 420 has one better result and three equal ones, so
  // NS gets 14 - 2 - 3 = 9.
  ExpectResults(records, {9, 9, 14, 4, 0, 9, 2, 9}, {5, 5, 0, 10, 14, 5, 12, 5});
}

TEST(Matchpoints, AdjustedRecordScalesTheOthersByNeuberg) {
  auto records = Traveller({420, 420, 450, 400, -50, 16040, 170, 420});
  MatchpointFigures f = CountMatchpointFigures(records);
  EXPECT_EQ(f.adjusted, 1);
  // Seven results are comparable: A = 1/7 + 12 * 8 / 7 and B = (14 - 2 * (14 - 97/7)) / 6. The
  // lowest score loses six times B and keeps 1/7, while 16040 keeps its 60% and 40% of 14.
  ASSERT_TRUE(ScoreTravellerMP(records, f));
  // A = 97/7 and B = 16/7.
  const long double a = 97.0L / 7, b = 16.0L / 7;
  ExpectResults(records, {a - b - b, a - b - b, a, a - 4 * b, a - 6 * b, 8.4L, a - 5 * b, a - b - b},
                {14 - (a - 2 * b), 14 - (a - 2 * b), 14 - a, 14 - (a - 4 * b), 14 - (a - 6 * b), 5.6L, 14 - (a - 5 * b),
                 14 - (a - 2 * b)});
}

TEST(Matchpoints, EmptyRecordLowersTheCountAndTheTop) {
  auto records = Traveller({420, 420, 450, 400, -50, 420, 170, 420, 10000});
  records.back().ns = 0;
  records.back().ew = 0;
  MatchpointFigures f = CountMatchpointFigures(records);
  EXPECT_EQ(f.expected, 8);
  EXPECT_EQ(f.top, 14);
  EXPECT_EQ(f.adjusted, 0);
  EXPECT_EQ(TopWarning(f.top, 16), archive::ToCp866("Величина Мах неправильная 14<-->16 !"));
  EXPECT_FALSE(TopWarning(14, 14).has_value());
  ASSERT_TRUE(ScoreTravellerMP(records, f));
  ExpectResults(std::vector<TravellerRecord>(records.begin(), records.end() - 1), {9, 9, 14, 4, 0, 9, 2, 9},
                {5, 5, 0, 10, 14, 5, 12, 5});
}

TEST(Matchpoints, EwOnlyScoringLeavesNsResultsByteForByte) {
  auto records = Traveller({420, 420, 450, 400, -50, 420, 170, 420});
  for (auto& r : records) {
    r.SetResults(3.25L, 0);
    r.results[1] = 0x5A;  // an odd mantissa byte that a re-encoding would keep anyway
  }
  auto before = records;
  ASSERT_TRUE(ScoreTravellerEW(records, CountMatchpointFigures(records)));
  for (std::size_t i = 0; i < records.size(); ++i) {
    // The NS real fills bytes 0 to 5 of the result area; EW scoring writes from byte 6 on.
    EXPECT_TRUE(std::equal(records[i].results.begin(), records[i].results.begin() + 6, before[i].results.begin()));
  }
  const long double ew[] = {5, 5, 0, 10, 14, 5, 12, 5};
  for (std::size_t i = 0; i < records.size(); ++i)
    EXPECT_NEAR(static_cast<double>(records[i].EwResult()), static_cast<double>(ew[i]), 1e-12);
}

TEST(Matchpoints, FewerThanTwoUnadjustedRecordsAreNotScored) {
  auto records = Traveller({420, 15050, 16040});
  auto before = records;
  EXPECT_FALSE(ScoreTravellerMP(records, CountMatchpointFigures(records)));
  EXPECT_EQ(records, before);
}

TEST(Matchpoints, SingleComparableResultStaysAtA) {
  // One empty record, one adjusted, one ordinary: N = 2, top = 2, a = 1, k = 1.
  auto records = Traveller({420, 15050, 10000}, 2);
  records[2].ns = records[2].ew = 0;
  MatchpointFigures f = CountMatchpointFigures(records);
  EXPECT_EQ(f.expected, 2);
  EXPECT_EQ(f.top, 2);
  // Scoring is not refused although just one result is ordinary: the limit counts records that are
  // not adjusted, and the empty record is among them, so 3 - 1 = 2 passes.
  ASSERT_TRUE(ScoreTravellerMP(records, f));
  EXPECT_EQ(records[0].NsResult(), 1);  // A = 1/1 + 0
  EXPECT_EQ(records[0].EwResult(), 1);
  ASSERT_TRUE(ScoreTravellerEW(records, f));
  EXPECT_EQ(records[0].EwResult(), 1);
}

TEST(Matchpoints, GroupsAreComparedWithinThemselves) {
  auto records = Traveller({420, 450, 400, -50, 100, 200, 300, 300});
  const std::uint8_t groups[] = {1, 1, 1, 1, 2, 2, 2, 2};
  // Each group treats the four records outside it as unscored: q = 8 - 4 = 4, A = 4/4 + 6 * 8 / 4
  // = 13 and B = (14 - 2) / 3 = 4. The two 300s are equal, so each loses half of B and gets 11.
  ScoreTravellerGroups(records, groups, 2, CountMatchpointFigures(records));
  // Four comparable results on a top of 14: A = 13, B = 4.
  ExpectResults(records, {9, 13, 5, 1, 1, 5, 11, 11}, {5, 1, 9, 13, 13, 9, 3, 3});
}

TEST(Matchpoints, GroupsWithoutTwoComparableResults) {
  // Group 2 holds one ordinary result and the empty record: it stays at A = 7.
  // Group 3 holds only adjusted records: nothing to divide by, left alone.
  auto records = Traveller({420, 450, 400, -50, 100, 200, 300, 15050, 10000, 16040}, 16);
  records[8].ns = records[8].ew = 0;
  MatchpointFigures f = CountMatchpointFigures(records);
  ASSERT_EQ(f.expected, 9);
  ASSERT_EQ(f.top, 16);
  const std::uint8_t groups[] = {1, 1, 1, 1, 1, 1, 2, 3, 2, 3};
  auto before = records;
  // Group 3 gives q = 9 - 2 + 2 = 9, so N - q = 0 and it is skipped before any division.
  ScoreTravellerGroups(records, groups, 3, f);
  EXPECT_EQ(records[6].NsResult(), 8);  // q = 9 - 2 + 1 = 8, A = 8 + 0
  EXPECT_EQ(records[6].EwResult(), 8);
  EXPECT_EQ(records[7], before[7]);
  EXPECT_EQ(records[9], before[9]);
  // Group 1: q = 3, k = 6 of N = 9 on top 16: A = 3/6 + 10*9/6 = 15.5, B = 3.
  EXPECT_EQ(records[1].NsResult(), 15.5L);
  EXPECT_EQ(records[3].NsResult(), 0.5L);

  // A group of a single ordinary result (R - q = 1) keeps what it had.
  auto single = Traveller({420, 450, 400, -50, 100, 200, 300, 300});
  single[7].SetResults(3, 11);
  const std::uint8_t one_apart[] = {1, 1, 1, 1, 1, 1, 1, 2};
  // Group 2 has q = 8 - 1 = 7, and r - q = 1 stops it. In the case above the empty record counted
  // in r but not in N, so r - q was 2 and the single result was scored.
  ScoreTravellerGroups(single, one_apart, 2, CountMatchpointFigures(single));
  EXPECT_EQ(single[7].NsResult(), 3);
  EXPECT_EQ(single[7].EwResult(), 11);
  // Group 1 is scored: q = 1, k = 7, A = 97/7, B = 16/7; its 300 lies below three results.
  EXPECT_NEAR(static_cast<double>(single[6].NsResult()), 7.0, 1e-12);
}

TEST(Matchpoints, FullSwingAndOrdinaryPercentages) {
  // 16040 less 10000 splits into 60 and 40. Split the same way 10100 would give 1 and 0, so it
  // needs a case of its own: nothing for NS, everything for EW.
  EXPECT_EQ(MatchpointPercentages(10100), std::make_pair(0, 100));
  EXPECT_EQ(MatchpointPercentages(20000), std::make_pair(100, 0));
  EXPECT_EQ(MatchpointPercentages(16040), std::make_pair(60, 40));
  TravellerRecord r;
  r.code = 10100;
  SetAdjustedMatchpoints(r, 20);
  EXPECT_EQ(r.NsResult(), 0);
  EXPECT_EQ(r.EwResult(), 20);
}

// The comparison as written: each result against every other, in record order.
void LiteralScoring(std::vector<TravellerRecord>& records, const MatchpointFigures& f, bool ew_only) {
  long double a, b;
  if (f.adjusted > f.expected - 1) {
    a = f.expected - 1;
    b = 0;
  } else {
    int k = f.expected - f.adjusted;
    a = static_cast<long double>(f.adjusted) / k + static_cast<long double>(f.top - 2 * f.adjusted) * f.expected / k;
    b = k > 1 ? (f.top - 2 * (f.top - a)) / (k - 1) : 0;
  }
  for (auto& r : records) {
    if (r.excluded) continue;
    long double v = a;
    for (auto& o : records) {
      // The record is skipped by address, not by score: another record with the same code must
      // still cost B/2.
      if (&o == &r || o.excluded) continue;
      if (ew_only ? o.code < r.code : o.code > r.code) v -= b;
      else if (o.code == r.code) v -= b / 2;
    }
    if (ew_only) r.SetResults(r.NsResult(), v);
    else r.SetResults(v, f.top - v);
  }
}

TEST(Matchpoints, CountingGivesTheBytesOfTheFullComparison) {
  std::mt19937 random(6);
  const int scores[] = {-200, -100, -50, 90, 110, 140, 170, 400, 420, 450, 620, 650};
  for (int trial = 0; trial < 400; ++trial) {
    int r = 2 + static_cast<int>(random() % 83);
    std::vector<TravellerRecord> records(static_cast<std::size_t>(r));
    for (auto& rec : records) {
      rec.ns = 1;
      rec.ew = 2;
      if (trial % 2 == 1 && random() % 6 == 0) {
        rec.code = 16040;
        SetAdjustedMatchpoints(rec, 2 * r - 2);
      } else {
        rec.code = static_cast<std::int16_t>(scores[random() % std::size(scores)]);
        rec.excluded = 0;
      }
    }
    MatchpointFigures f = CountMatchpointFigures(records);
    // This can make B a fraction such as 16/3, for four records on a top of 16, so the scorer has
    // to work with its rounding bound instead of exact arithmetic.
    if (trial % 5 == 0) f.top += 10;  // a top that is not 2N - 2
    // The periods 2, 3 and 5 share no factor, so every mix of the three settings comes up within
    // 30 trials.
    const bool ew_only = trial % 3 == 0;
    auto expected = records;
    LiteralScoring(expected, f, ew_only);
    if (ew_only) ScoreTravellerEW(records, f);
    else ScoreTravellerMP(records, f);
    // The scorer refuses such a traveller and leaves it alone, while LiteralScoring has no such
    // limit, so the two may differ.
    if (r - f.adjusted < 2) continue;
    ASSERT_EQ(records, expected) << "trial " << trial;
  }
}

// Scores over the whole range of a code, from a single one shared by all
// records to one per record, so that the distinct scores fill the table
// that groups them and meet in its slots; codes at both ends of the range.
TEST(Matchpoints, AnySpreadOfScoresGivesTheBytesOfTheFullComparison) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> any_code(-32768, 32767);
  for (int trial = 0; trial < 600; ++trial) {
    const int r = 2 + static_cast<int>(random() % 83);
    std::vector<int> pool(1 + random() % static_cast<unsigned>(r));
    for (int& code : pool) code = any_code(random);
    if (trial % 7 == 0) pool.front() = -32768;
    if (trial % 7 == 1) pool.back() = 32767;
    std::vector<TravellerRecord> records(static_cast<std::size_t>(r));
    for (auto& rec : records) {
      rec.ns = 1;
      rec.ew = 2;
      if (trial % 2 == 1 && random() % 8 == 0) {
        rec.code = 16040;
        SetAdjustedMatchpoints(rec, 2 * r - 2);
      } else {
        rec.code = static_cast<std::int16_t>(pool[random() % pool.size()]);
        rec.excluded = 0;
      }
    }
    const MatchpointFigures f = CountMatchpointFigures(records);
    if (r - f.adjusted < 2) continue;
    const bool ew_only = trial % 3 == 0;
    auto expected = records;
    LiteralScoring(expected, f, ew_only);
    if (ew_only) ScoreTravellerEW(records, f);
    else ScoreTravellerMP(records, f);
    ASSERT_EQ(records, expected) << "trial " << trial;
  }
}

}  // namespace
}  // namespace scorer
