#include "scorer/scoring/totals.h"

#include "scorer/scoring/imps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <random>

#include "scorer/scoring/scoring_test_support.h"

namespace scorer {
namespace {

TravellerRecord ImpRecord(int ns, int ew, int ns_imps) {
  TravellerRecord r;
  r.ns = static_cast<std::int16_t>(ns);
  r.ew = static_cast<std::int16_t>(ew);
  r.code = 420;
  r.excluded = 0;
  r.SetImps(400, static_cast<std::int16_t>(ns_imps), static_cast<std::int16_t>(-ns_imps));
  return r;
}

// Three travellers of two records on a top of 10.
SessionTravellers MatchpointSession() {
  SessionTravellers s(3, 2);
  auto t1 = s.Traveller(1), t2 = s.Traveller(2), t3 = s.Traveller(3);
  t1[0] = ScoredRecord(1, 2, 420, 7, 3);
  t1[1] = ScoredRecord(3, 4, 400, 3, 7);
  t2[0] = ScoredRecord(1, 4, 16040, 6, 4);  // an average-plus for pair 1
  t2[1] = ScoredRecord(3, 0, 16000, 6, 0);  // pair 3 has a bye
  t3[0] = ScoredRecord(2, 3, 15050, 5, 5);  // 50 % each
  t3[1] = ScoredRecord(4, 1, -100, 2, 8);
  return s;
}

TEST(RebuildTotals, EveryBoardCountsWhenAllAreTaken) {
  const TotalsFigures f{ScoringMethod::kMatchpoints, 10, 1, 14};
  PairTotals totals = RebuildTotals(MatchpointSession(), f, true);
  EXPECT_EQ(totals.processed, 3);
  EXPECT_EQ(totals.boards[1], 3);
  EXPECT_EQ(totals.total[1], 7 + 6 + 8);
  EXPECT_EQ(totals.boards[3], 3);
  EXPECT_EQ(totals.total[3], 3 + 6 + 5);
  EXPECT_EQ(totals.boards[0], 0);  // the absent pair is no pair
}

TEST(RebuildTotals, AdjustedResultsOfSixtyPercentWaitForTheCompensation) {
  const TotalsFigures f{ScoringMethod::kMatchpoints, 10, 1, 14};
  const std::uint8_t entered[] = {0, 2, 2, 1};
  PairTotals totals = RebuildTotals(MatchpointSession(), f, false, entered);
  EXPECT_EQ(totals.boards[1], 2);  // its 60 % board does not count
  EXPECT_EQ(totals.total[1], 7 + 8);
  EXPECT_EQ(totals.boards[4], 3);  // the 40 % side counts
  EXPECT_EQ(totals.total[4], 7 + 4 + 2);
  EXPECT_EQ(totals.boards[3], 2);  // nor does a bye; a 50 % result does
  EXPECT_EQ(totals.total[3], 3 + 5);

  const std::uint8_t first_only[] = {0, 2, 0, 0};
  totals = RebuildTotals(MatchpointSession(), f, false, first_only);
  EXPECT_EQ(totals.processed, 1);
  EXPECT_EQ(totals.boards[1], 1);
  EXPECT_EQ(totals.total[4], 7);
}

// An adjusted result of 60 % or more, or any adjusted result against an
// absent pair, does not count in the running standings. As a 6-byte real
// the stored 60 % of a top such as 6, 12 or 14 may lie a little below
// 0.6 x top, and must wait all the same.
TEST(RebuildTotals, WhichAdjustedResultsWaitForTheCompensation) {
  struct Case {
    int top, ns, ew, code;
    bool ns_counts, ew_counts;
  };
  const Case cases[] = {
      {6, 1, 2, 16040, false, true},   {12, 1, 2, 16040, false, true},  {14, 1, 2, 16040, false, true},
      {12, 1, 2, 14060, true, false},  {10, 1, 2, 15050, true, true},   {10, 1, 2, 15959, true, true},
      {10, 1, 0, 15000, false, false}, {10, 0, 2, 10050, false, false},
  };
  for (const Case& c : cases) {
    SessionTravellers s(1, 1);
    TravellerRecord& r = s.Traveller(1)[0];
    r = ScoredRecord(c.ns, c.ew, c.code, 0, 0);
    SetAdjustedMatchpoints(r, c.top);
    const std::uint8_t entered[] = {0, 1};
    PairTotals totals = RebuildTotals(s, {ScoringMethod::kMatchpoints, c.top, 1, 14}, false, entered);
    EXPECT_EQ(totals.boards[1], c.ns_counts && c.ns == 1 ? 1 : 0) << c.top << " " << c.code;
    EXPECT_EQ(totals.boards[2], c.ew_counts && c.ew == 2 ? 1 : 0) << c.top << " " << c.code;
    EXPECT_EQ(totals.total[1], c.ns_counts ? r.NsResult() : 0) << c.top << " " << c.code;
  }
}

TEST(RebuildTotals, ImpRoundsAreCappedOnWinningsOnly) {
  SessionTravellers s(4, 1);
  s.Traveller(1)[0] = ImpRecord(1, 2, 9);
  s.Traveller(2)[0] = ImpRecord(1, 2, 8);
  s.Traveller(3)[0] = ImpRecord(1, 2, -12);
  s.Traveller(4)[0] = ImpRecord(1, 2, -8);
  const TotalsFigures f{ScoringMethod::kImps, 0, 2, 14};
  PairTotals totals = RebuildTotals(s, f, true);
  EXPECT_EQ(totals.total[1], 14 - 20);
  EXPECT_EQ(totals.total[2], -17 + 14);
  EXPECT_EQ(totals.boards[1], 4);

  TotalsFigures per_board = f;
  per_board.boards_per_round = 1;
  EXPECT_EQ(RebuildTotals(s, per_board, true).total[1], 9 + 8 - 12 - 8);
}

TEST(RebuildTotals, ARoundEnteredInPartStillCountsItsBoards) {
  SessionTravellers s(4, 1);
  for (int t = 1; t <= 4; ++t) s.Traveller(t)[0] = ImpRecord(1, 2, 5);
  const TotalsFigures f{ScoringMethod::kImps, 0, 2, 14};
  const std::uint8_t entered[] = {0, 1, 1, 1, 0};  // board 4 of round 2 not entered yet
  PairTotals totals = RebuildTotals(s, f, false, entered);
  EXPECT_EQ(totals.total[1], 10 + 5);
  EXPECT_EQ(totals.total[2], -10 - 5);

  // Five boards at two a round: the last round has one board of its own.
  SessionTravellers odd(5, 1);
  for (int t = 1; t <= 5; ++t) odd.Traveller(t)[0] = ImpRecord(1, 2, 5);
  const std::uint8_t all_entered[] = {0, 1, 1, 1, 1, 1};
  EXPECT_EQ(RebuildTotals(odd, f, false, all_entered).total[1], 10 + 10 + 5);
  EXPECT_EQ(RebuildTotals(odd, f, true).total[2], -10 - 10 - 5);
}

// Pair numbers past the table, of a byte or not, and below it.
TEST(RebuildTotals, PairNumbersOutsideTheTableArePassedOver) {
  for (int outside : {kMaxPairs + 1, 255, 256, 257, 500, 0, -1, -255}) {
    SessionTravellers s(1, 3);
    s.Traveller(1)[0] = ScoredRecord(outside, 1, 420, 2, 2);
    s.Traveller(1)[1] = ScoredRecord(outside, outside, 10000, 3, 3);
    s.Traveller(1)[2] = ScoredRecord(kMaxPairs, outside, 420, 1, 3);
    PairTotals totals = RebuildTotals(s, {ScoringMethod::kMatchpoints, 4, 1, 14}, true);
    EXPECT_EQ(totals.total[1], 2) << outside;
    EXPECT_EQ(totals.total[kMaxPairs], 1) << outside;
    EXPECT_EQ(totals.boards[0], 0) << outside;
    EXPECT_EQ(std::accumulate(totals.boards.begin(), totals.boards.end(), 0), 2) << outside;
    EXPECT_EQ(std::accumulate(totals.total.begin(), totals.total.end(), 0.0L), 3) << outside;
  }
}

TEST(SessionResults, PercentagesAndRanking) {
  PairTotals totals;
  totals.boards[1] = 2;
  totals.total[1] = 10;  // 50 %
  totals.boards[2] = 2;
  totals.total[2] = 15;  // 75 %
  totals.boards[3] = 4;
  totals.total[3] = 20;  // 50 %, after pair 1
  PairResults results = ComputeSessionResults(totals, 4, ScoringMethod::kMatchpoints, 10);
  EXPECT_EQ(results.result[2], 75);
  EXPECT_EQ(results.result[4], 0);  // no board
  EXPECT_EQ(results.order, (std::vector<int>{2, 1, 3, 4}));

  results = ComputeSessionResults(totals, 4, ScoringMethod::kMatchpoints, 0);
  for (int p = 1; p <= 4; ++p) EXPECT_EQ(results.result[p], 0) << p;  // no top, no division

  totals.total[4] = -3;
  results = ComputeSessionResults(totals, 4, ScoringMethod::kImps, 10);
  EXPECT_EQ(results.result[3], 20);
  EXPECT_EQ(results.order, (std::vector<int>{3, 2, 1, 4}));
}

TEST(SessionResults, EqualResultsKeepPairNumberOrder) {
  const long double result[] = {0, 5, 7, 5, 7, 5, 9};
  EXPECT_EQ(RankPairs(result, 6), (std::vector<int>{6, 2, 4, 1, 3, 5}));
  EXPECT_EQ(RankPairs(result, 10).size(), 6u);  // never beyond the results
}

// Results that are equal, that differ only past the bits of a double or
// only in the low half of one, of either sign, zeros of both signs, for as
// many pairs as a session holds and more: the ranking is the stable sort of
// the full values, highest first.
TEST(SessionResults, RankingIsTheStableSortOfTheFullResults) {
  std::mt19937 random(23);
  const long double base[] = {0, 50, -3, 12.5L, 1e6L, 100, 33.25L};
  for (int trial = 0; trial < 300; ++trial) {
    const int pairs = 1 + static_cast<int>(random() % (trial % 10 == 0 ? 400 : 168));
    std::vector<long double> result(static_cast<std::size_t>(pairs) + 1);
    for (long double& r : result) {
      const long double b = base[random() % std::size(base)];
      switch (random() % 6) {
        case 0: r = b; break;
        case 1: r = b + b * std::ldexp(1.0L, -60) * static_cast<int>(random() % 5); break;  // past a double
        case 2: r = b + b * std::ldexp(1.0L, -40) * static_cast<int>(random() % 5); break;  // its low half
        case 3: r = -b; break;
        case 4: r = static_cast<long double>(random() % 10000) / 7; break;
        default: r = random() % 2 ? 0.0L : -0.0L;
      }
    }
    const int ranked = trial % 7 == 0 ? pairs / 2 : pairs;
    std::vector<int> expected(static_cast<std::size_t>(ranked));
    std::iota(expected.begin(), expected.end(), 1);
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) { return result[a] > result[b]; });
    ASSERT_EQ(RankPairs(result, ranked), expected) << "trial " << trial;
  }
}

}  // namespace
}  // namespace scorer

// The running totals as written: round sums and totals added in extended
// precision, record after record. RebuildTotals adds them as whole numbers
// of 2^-48 when every result is such a multiple and must give the same
// totals to the bit, and falls back to extended sums for anything else.
scorer::PairTotals WrittenTotals(const scorer::SessionTravellers& session, const scorer::TotalsFigures& f, bool all,
                                 std::span<const std::uint8_t> entered) {
  using namespace scorer;
  PairTotals totals;
  std::array<long double, kMaxPairs + 1> round{};
  const int per_round = std::max(1, f.boards_per_round);
  const bool board_rounds = f.method == ScoringMethod::kMatchpoints || per_round == 1;
  auto counts = [&](int t) {
    return all || (static_cast<std::size_t>(t) < entered.size() && entered[static_cast<std::size_t>(t)] > 0);
  };
  auto add = [&](int pair, int opponent, long double result, bool ordinary) {
    if (pair < 1 || pair > kMaxPairs) return;
    round[pair] += result;
    if (all || ordinary || (opponent > 0 && result < 0.5999L * f.top)) totals.boards[pair] += 1;
    else round[pair] = 0;
  };
  auto close = [&] {
    for (int p = 1; p <= kMaxPairs; ++p) {
      totals.total[p] += f.method == ScoringMethod::kImps ? CapRoundSum(round[p], f.imp_cap) : round[p];
      round[p] = 0;
    }
  };
  int next = 1;
  while (next <= session.travellers && !counts(next)) ++next;
  while (next <= session.travellers) {
    const int t = next;
    ++totals.processed;
    for (const TravellerRecord& r : session.Traveller(t)) {
      const bool imps = f.method == ScoringMethod::kImps;
      add(r.ns, r.ew, imps ? r.NsImps() : r.NsResult(), r.excluded == 0);
      add(r.ew, r.ns, imps ? r.EwImps() : r.EwResult(), r.excluded == 0);
    }
    do ++next;
    while (next <= session.travellers && !counts(next));
    if (board_rounds || next > session.travellers || (next - 1) / per_round != (t - 1) / per_round) close();
  }
  return totals;
}

TEST(RebuildTotals, GivesTheTotalsOfTheWrittenRuleToTheBit) {
  using namespace scorer;
  std::mt19937 random(17);
  for (int trial = 0; trial < 300; ++trial) {
    const int travellers = 1 + static_cast<int>(random() % 38), records = 1 + static_cast<int>(random() % 84);
    SessionTravellers session(travellers, records);
    const bool imps = trial % 3 == 0;
    for (TravellerRecord& r : session.records) {
      r.ns = static_cast<std::int16_t>(random() % 172) - 1;
      r.ew = static_cast<std::int16_t>(random() % 172) - 1;
      r.excluded = random() % 7 == 0 ? 1 : 0;
      if (imps) {
        r.SetImps(0, static_cast<std::int16_t>(static_cast<int>(random() % 49) - 24),
                  static_cast<std::int16_t>(static_cast<int>(random() % 49) - 24));
        continue;
      }
      // Neuberg-like thirds and sevenths, halves, zeros; in some sessions a
      // tiny or a huge value off the integer grid, or large ones whose sums
      // outgrow it.
      auto value = [&]() -> long double {
        switch (random() % 9) {
          case 0: return 0;
          case 1: return static_cast<long double>(random() % 400) / 7;
          case 2: return static_cast<long double>(random() % 333) / 3;
          case 3: return trial % 4 == 3 ? std::ldexp(1.0L, -static_cast<int>(random() % 30)) : 0.25L;
          case 4: return trial % 10 == 1 ? 1e5L : trial % 10 == 2 ? 7000.5L : 12.5L;
          default: return static_cast<long double>(random() % 167) / 2;
        }
      };
      r.SetResults(value(), value());
    }
    TotalsFigures f{imps ? ScoringMethod::kImps : ScoringMethod::kMatchpoints, 2 * records - 2,
                    1 + static_cast<int>(random() % 3), static_cast<int>(random() % 20)};
    std::vector<std::uint8_t> entered(static_cast<std::size_t>(travellers) + 1);
    for (auto& e : entered) e = static_cast<std::uint8_t>(random() % 3);
    const bool all = trial % 2 == 0;
    const PairTotals expected = WrittenTotals(session, f, all, entered);
    const PairTotals got = RebuildTotals(session, f, all, entered);
    ASSERT_EQ(got.processed, expected.processed) << trial;
    ASSERT_EQ(got.boards, expected.boards) << trial;
    for (int p = 0; p <= kMaxPairs; ++p)
      ASSERT_EQ(std::memcmp(&got.total[p], &expected.total[p], 10), 0)
          << "trial " << trial << " pair " << p << ": " << static_cast<double>(got.total[p]) << " against "
          << static_cast<double>(expected.total[p]);
  }
}

// Sessions past the bounds of whole-number addition: sums beyond 2^15 that
// hold a bit of 2^-48, which extended precision cannot keep, and negative
// matchpoints. Added up exactly they would differ from the written rule in
// the last bits; the rebuild must notice and give the written totals.
TEST(RebuildTotals, GivesTheWrittenTotalsPastTheBoundsOfWholeNumbers) {
  using namespace scorer;
  const long double tiny = std::ldexp(1.0L, -9) + std::ldexp(1.0L, -48);
  struct Case {
    const char* what;
    int travellers, records;
    long double large;  // every other result of pair 7
  };
  const Case cases[] = {
      {"one pair with 300 results below 2^8", 10, 30, 255},
      {"results of 2^8 and more", 4, 30, 7000.5L},
      {"negative results", 4, 30, -7.25L},
  };
  for (const Case& c : cases) {
    SessionTravellers session(c.travellers, c.records);
    int k = 0;
    for (TravellerRecord& r : session.records) {
      r.ns = 7;
      r.ew = 8;
      r.excluded = 0;
      r.SetResults(k++ % 2 == 0 ? c.large : tiny, 1);
    }
    for (bool all : {true, false}) {
      std::vector<std::uint8_t> entered(static_cast<std::size_t>(c.travellers) + 1, 1);
      const TotalsFigures f{ScoringMethod::kMatchpoints, 2 * c.records - 2, 1, 14};
      const PairTotals expected = WrittenTotals(session, f, all, entered);
      const PairTotals got = RebuildTotals(session, f, all, entered);
      EXPECT_EQ(std::memcmp(&got.total[7], &expected.total[7], 10), 0)
          << c.what << ": " << static_cast<double>(got.total[7]) << " against "
          << static_cast<double>(expected.total[7]);
      EXPECT_EQ(got.boards[7], c.travellers * c.records) << c.what;
    }
  }
}
