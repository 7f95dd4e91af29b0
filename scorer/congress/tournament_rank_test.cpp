/*
 * Checks LeadingPairs and ComputeTournamentRank against formulas worked out here with the standard
 * logarithm, power and arc tangent. Uniform fields from Field turn the sums into plain products,
 * while FieldOf mixes rank values to land on the limits of the quality conditions. The figures
 * build on one another: the average rank gives RQ and X, these give RC, and RC sets how fast
 * master points fall, while a quality above 0 adds rank, prize and rating places. An empty second
 * member of RankInputs means that every pair counts.
 */
#include "scorer/congress/tournament_rank.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace scorer {
namespace {

// The parentheses matter: they select the constructor taking a count and a value, while braces
// would ask for a list of two elements.
std::vector<long double> Field(int n, long double rank_value) { return std::vector<long double>(n, rank_value); }

// The figures are tested as numbers and the trace as text, because a NaN or infinity would be
// printed as "nan" or "inf". A new trace label containing either word would fail here too.
void ExpectFinite(const RankFigures& f) {
  for (long double v : {f.average_rank, f.lg1, f.lg2, f.quality, f.rank, f.rq, f.x, f.rc})
    EXPECT_TRUE(std::isfinite(v));
  for (int i = 1; i <= kMasterPointPlaces; ++i) {
    EXPECT_TRUE(std::isfinite(f.master_points[i])) << i;
    EXPECT_TRUE(std::isfinite(f.rating_points[i])) << i;
  }
  for (const auto& line : f.trace) {
    EXPECT_EQ(line.find("nan"), std::string::npos) << line;
    EXPECT_EQ(line.find("inf"), std::string::npos) << line;
  }
}

// The cases sit on both sides of the formula changes. For 20 pairs 2.5001 + 15 = 17.5001 rounds to
// 18, for 29 pairs 24.2501 gives 24, and from 30 pairs the other formula starts with 25.001, so
// 25.
TEST(TournamentRank, LeadingPairsBySizeOfField) {
  // 33 pairs: 10.001 + 16.5 lies above the half, so 27.
  const std::pair<int, int> cases[] = {{0, 0},   {5, 0},   {6, 6},    {10, 10},  {11, 11},  {20, 18},  {29, 24},
                                       {30, 25}, {33, 27}, {100, 60}, {101, 60}, {150, 60}, {800, 60}, {801, 0}};
  for (auto [n, n1] : cases) EXPECT_EQ(LeadingPairs(n), n1) << n;
}

// The figures use the system's Log10 (ln x x 0.4342944819), which differs
// from the exact logarithm in the tenth digit.
TEST(TournamentRank, MasterPointsOfAnOrdinaryFieldFallByTheFactorRc) {
  // 16 pairs of two players of rank 3, 26 boards: no quality, so no rank.
  RankInputs in{Field(16, 6), {}, 26, TournamentKind::kOrdinary};
  // The average rank of 3 makes RQ 4 - 3 = 1, which is why RQ is missing from the expected
  // formulas. The points then run 3.23, 1.51, 0.70, 0.33, each the one before divided by RC =
  // 2.1445.
  RankFigures f = ComputeTournamentRank(in);
  const long double lg1 = 2.2L * std::log10(26.0L) - 2, lg2 = std::log10(2.6L);
  const long double x = 2 * (2 - 0.5L * std::log10(16.0L));
  const long double rc = 1.1L * std::pow(14 * lg1 * lg2, 1 / x);
  EXPECT_EQ(f.n1, 15);
  EXPECT_NEAR(f.average_rank, 3, 1e-9);
  EXPECT_NEAR(f.rq, 1, 1e-9);
  EXPECT_NEAR(f.x, x, 1e-9);
  EXPECT_NEAR(f.rc, 2.144503, 1e-6);
  EXPECT_NEAR(f.master_points[1], 7 * lg1 * lg2, 1e-9);
  EXPECT_NEAR(f.master_points[1], 3.232887, 1e-6);
  EXPECT_NEAR(f.master_points[2], f.master_points[1] / rc, 1e-9);
  EXPECT_NEAR(f.master_points[3], 0.702971, 1e-6);
  // The count takes places worth more than 0.5, so the 0.70 of place 3 is in and the 0.33 of place
  // 4 is out.
  EXPECT_EQ(f.master_point_count, 3);
  // Place 4 (0.33) is the last worked out.
  EXPECT_GT(f.master_points[4], 0.3);
  // The loop stores a place before it tests whether to stop, so place 4 keeps its small value and
  // place 5 stays at its initial 0.
  EXPECT_EQ(f.master_points[5], 0);
  EXPECT_EQ(f.rank, 0);
  EXPECT_EQ(f.prize_places, 0);
  EXPECT_EQ(f.rating_places, 0);
  ExpectFinite(f);
}

// With all 32 pairs strong the kq term is log10(1) = 0, and S24 is exactly 24, still allowed. At
// 66 boards the rank is 0.875, giving one prize place and round(40 * atan(0.3)) = 12 rating
// places.
TEST(TournamentRank, QualityOfAStrongFieldGivesRankPrizeAndRatingPlaces) {
  // 32 pairs of rank value 1.0: every Rj is 1.5 - 1.25 * 0.5.
  for (int boards : {65, 66, 132}) {
    RankFigures f = ComputeTournamentRank({Field(32, 1), {}, boards, TournamentKind::kOrdinary});
    // One board short of 66, Quality returns before setting anything, and the figures built on it
    // stay 0.
    if (boards < 66) {
      EXPECT_EQ(f.quality, 0);
      EXPECT_EQ(f.rank, 0);
      EXPECT_EQ(f.prize_places, 0);
      EXPECT_EQ(f.rating_places, 0);
      EXPECT_GT(f.master_points[1], 0.5) << "master points still follow from RC";
      continue;
    }
    const long double t = 0.875L + std::log10(boards / 66.0L);
    EXPECT_NEAR(f.quality, 0.875, 1e-9) << boards;
    EXPECT_NEAR(f.rank, t, 1e-9) << boards;
    EXPECT_EQ(f.prize_places, std::lround(static_cast<double>(t))) << boards;
    const int nr = static_cast<int>(std::lround(static_cast<double>(40 * std::atan(32 * (1 + t) / 200))));
    EXPECT_EQ(f.rating_places, nr) << boards;
    // Place 1 gets the full 50 * T because log10(1) is 0; at place NR the quotient of logarithms
    // is 1, so nothing is left.
    EXPECT_NEAR(f.rating_points[1], 50 * t, 1e-9);
    EXPECT_NEAR(f.rating_points[nr], 0, 1e-9) << "rating points fall to 0 at place NR";
    EXPECT_EQ(f.PrizePoints(1), f.prize_places);
    EXPECT_EQ(f.PrizePoints(f.prize_places + 1), 0);
  }
  // A local tournament is half a rank lower.
  RankFigures local = ComputeTournamentRank({Field(32, 1), {}, 132, TournamentKind::kLocal});
  EXPECT_NEAR(local.rank, 0.875L + std::log10(2.0L) - 0.5L, 1e-9);
}

TEST(TournamentRank, NoQualityWithoutEightStrongPairsOrWithAWeakTop24) {
  std::vector<long double> seven = Field(32, 4);
  for (int i = 0; i < 7; ++i) seven[static_cast<std::size_t>(i)] = 1;
  EXPECT_EQ(ComputeTournamentRank({seven, {}, 132, TournamentKind::kOrdinary}).rank, 0);
  // All 32 pairs are strong at 1.1 and the boards suffice, so S24 alone rules out the quality
  // here.
  std::vector<long double> weak = Field(32, 1.1L);  // S24 = 26.4 > 24
  EXPECT_EQ(ComputeTournamentRank({weak, {}, 132, TournamentKind::kOrdinary}).rank, 0);
}

// Builds a field from runs of a count and a rank value. It is separate from the function of the
// same name in tournament_rank.cpp; both sit in unnamed namespaces, so they do not clash.
std::vector<long double> FieldOf(std::initializer_list<std::pair<int, long double>> runs) {
  std::vector<long double> field;
  for (auto [count, rank_value] : runs) field.insert(field.end(), static_cast<std::size_t>(count), rank_value);
  return field;
}

// Q from the four sums of the first 8, 16, 24 and 32 rank values.
long double QualityOfSums(long double s8, long double s16, long double s24, long double s32) {
  // Each divisor is the number of players in the sum, two to a pair, so the quotient is their mean
  // rank: eight pairs of rank value 1 give 8 / 16 = 0.5.
  long double r[] = {s8 / 16, s16 / 32, s24 / 48, s32 / 64};
  for (auto& v : r) v = 1.5L - 1.25L * v;
  r[3] = std::max(r[3], 0.25L);
  return std::pow(r[0] * r[1] * r[2] * r[3], 0.25L);
}

// The negative rank values hold S24 at 24 or less while the remaining pairs stay above 2.0: in the
// first case S24 is 8 * -5 + 16 * 2.5 = 0. In the last case R4 starts at 1.5 - 1.25 * 120 / 64 =
// -0.84; without the floor of 0.25 the product would be negative and the quality 0.
TEST(TournamentRank, QualityAtTheEdgesOfItsConditions) {
  struct Case {
    const char* what;
    std::vector<long double> ranks;
    int boards;
    int kq;
    long double r4;       // R4 after its change
    long double quality;  // Q; T = Q + 0.5 log10(kq / 32) at 66 boards
  };
  const Case cases[] = {
      {"exactly 8 strong pairs", FieldOf({{8, -5}, {24, 2.5L}}), 66, 8, 1.5L - 1.25L * 20 / 64,
       QualityOfSums(-40, -20, 0, 20)},
      {"a rank value of exactly 2.0 is strong", FieldOf({{7, -5}, {1, 2}, {24, 2.5L}}), 66, 8, 1.5L - 1.25L * 27 / 64,
       QualityOfSums(-33, -13, 7, 27)},
      {"R4 raised to 0.25; S24 of exactly 24", FieldOf({{24, 1}, {8, 12}}), 66, 24, 0.25L,
       QualityOfSums(8, 16, 24, 120)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RankFigures f = ComputeTournamentRank({c.ranks, {}, c.boards, TournamentKind::kOrdinary});
    EXPECT_EQ(f.kq, c.kq);
    EXPECT_NEAR(f.r[3], c.r4, 1e-9);
    EXPECT_NEAR(f.quality, c.quality, 1e-9);
    EXPECT_GT(f.quality, 0);
    // At 66 boards the logarithm of boards / 66 is 0, which leaves the kq term as the whole
    // difference between rank and quality.
    EXPECT_NEAR(f.rank, c.quality + 0.5L * std::log10(c.kq / 32.0L), 1e-9);
    EXPECT_GT(f.rank, 0);
    EXPECT_GT(f.rating_places, 0);
  }
  // Eight strong pairs: the term of kq is half of log10(8 / 32), -0.301.
  RankFigures eight = ComputeTournamentRank({cases[0].ranks, {}, 66, TournamentKind::kOrdinary});
  EXPECT_NEAR(eight.rank - eight.quality, -0.30103, 1e-5);
}

// Ten boards would give 2.2 * 1 - 2 = 0.2 by the formula, but below 11 the figure is cut to 0. For
// 0 boards the cut also avoids a logarithm of 0.
TEST(TournamentRank, Lg1FromElevenBoards) {
  const std::pair<int, long double> cases[] = {
      {0, 0}, {10, 0}, {11, 2.2L * std::log10(11.0L) - 2}, {26, 2.2L * std::log10(26.0L) - 2}};
  for (auto [boards, lg1] : cases) {
    SCOPED_TRACE(boards);
    RankFigures f = ComputeTournamentRank({Field(16, 6), {}, boards, TournamentKind::kOrdinary});
    EXPECT_NEAR(f.lg1, lg1, 1e-4);
    // In this field RQ, lg2 and X are all above 0, so lg1 alone decides whether RC exists.
    EXPECT_EQ(f.rc > 0, lg1 > 0);
  }
  EXPECT_NEAR(2.2L * std::log10(11.0L) - 2, 0.291, 1e-3);
}

// Below an average rank of 2 RQ is a product, from 2 on a plain difference. The two meet at 2,
// where (3 - 2) * (4 - 2) and 4 - 2 both give 2; an average of 1.5 gives 1.5 * 2.5 = 3.75.
TEST(TournamentRank, RqOfTheAverageRankOfTheLeadingPairs) {
  // 16 pairs of one rank value: the average rank is half of it.
  const std::pair<long double, long double> cases[] = {
      {2, (3 - 1.0L) * (4 - 1.0L)}, {3, (3 - 1.5L) * (4 - 1.5L)}, {4, 4 - 2.0L}, {6, 4 - 3.0L}};
  for (auto [rank_value, rq] : cases) {
    SCOPED_TRACE(static_cast<double>(rank_value));
    RankFigures f = ComputeTournamentRank({Field(16, rank_value), {}, 26, TournamentKind::kOrdinary});
    EXPECT_NEAR(f.average_rank, rank_value / 2, 1e-9);
    EXPECT_NEAR(f.rq, rq, 1e-9);
  }
}

// For 40 pairs of rank value 10 the average rank is 5, so X = 5 * (0 - 0.5 * log10(40)), about -4.
// A single such pair has log10(1) = 0 and X is exactly 0. In both cases the exponent 1 / X is not
// used and RC stays 0.
TEST(TournamentRank, UndefinedFormulasGiveZeroAndPlaceOneStillGetsAPoint) {
  struct Case {
    const char* what;
    RankInputs in;
  };
  const Case cases[] = {
      {"fewer than 11 boards: lg1 = 0", {Field(16, 6), {}, 10, TournamentKind::kOrdinary}},
      {"no pair at all", {{}, {}, 26, TournamentKind::kOrdinary}},
      {"a weak field: X below 0", {Field(40, 10), {}, 26, TournamentKind::kOrdinary}},
      {"one pair: X = 0 by the logarithm", {Field(1, 10), {}, 26, TournamentKind::kOrdinary}},
      {"five pairs: no leading pairs", {Field(5, 6), {}, 26, TournamentKind::kOrdinary}},
      {"no board", {Field(16, 6), {}, 0, TournamentKind::kOrdinary}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RankFigures f = ComputeTournamentRank(c.in);
    ExpectFinite(f);
    // At least 1 rather than exactly 1: the five pairs have a valid RC, and their place 1 earns
    // about 1.37 by the formula.
    EXPECT_GE(f.master_points[1], 1);
    EXPECT_GE(f.master_point_count, 1);
  }
  // The checks from here on pick cases by position, so reordering the table changes what they
  // test.
  RankFigures no_boards = ComputeTournamentRank(cases[0].in);
  EXPECT_EQ(no_boards.rc, 0);
  EXPECT_EQ(no_boards.master_points[1], 1);
  EXPECT_EQ(no_boards.master_points[2], 0);
  EXPECT_EQ(ComputeTournamentRank(cases[2].in).rc, 0);
  // Five pairs have no leading pairs: the average is the whole field's.
  EXPECT_NEAR(ComputeTournamentRank(cases[4].in).average_rank, 3, 1e-9);
}

TEST(TournamentRank, ASmallFieldIsFilledUpFromItsWeakerHalf) {
  // Ten pairs: 4 x 1.0 then 6 x 3.0, weaker half (pairs 6..10) all 3.0: the
  // 22 missing pairs count as 0.25 + 2 * 15 / 10 = 3.25.
  std::vector<long double> ten = {3, 1, 3, 1, 3, 1, 3, 1, 3, 3};
  // The ranks come in mixed, so S8 = 16 also shows that the field is sorted first. The 22 filled
  // pairs enter S32 = 4 + 18 + 71.5 = 93.5 but not kq or the average, which stop at the ten real
  // pairs.
  RankFigures f = ComputeTournamentRank({ten, {}, 26, TournamentKind::kOrdinary});
  EXPECT_NEAR(f.s8, 4 * 1 + 4 * 3, 1e-9);
  EXPECT_NEAR(f.s32, 4 * 1 + 6 * 3 + 22 * 3.25L, 1e-9);
  EXPECT_EQ(f.kq, 4);
  EXPECT_NEAR(f.sum_n1, 4 * 1 + 6 * 3, 1e-9);
}

TEST(TournamentRank, AMatchpointSessionCountsOnlyPairsAboveZero) {
  // The pair with total 0 drops out; its place is taken by the next one and
  // the last place keeps what it held.
  std::vector<long double> ranks = {1, 9, 3, 5, 7, 2};
  // Totals belong to ranks by position, so both lists must be in the same order. The 0 removes the
  // rank value 9; had it stayed, the sum would be 27 instead of 20.
  std::vector<long double> totals = {50, 0, 40, 30, 20, 10};
  RankFigures f = ComputeTournamentRank({ranks, totals, 26, TournamentKind::kOrdinary});
  // Field 1, 3, 5, 7, 2, 2 sorted: 1 2 2 3 5 7 -> N1 = 6, average 10 / 6.
  EXPECT_NEAR(f.sum_n1, 20, 1e-9);
  EXPECT_NEAR(f.average_rank, 20.0L / 12, 1e-9);
}

}  // namespace
}  // namespace scorer
