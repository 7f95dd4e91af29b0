#include "scorer/scoring/compensation.h"

#include <gtest/gtest.h>

#include "scorer/scoring/scoring_test_support.h"

namespace scorer {
namespace {

// Two boards on a top of 10. Pair 1 scores 70 % and sits out board 2; pair 3
// scores 80 % and gets an average-plus against pair 2 on board 2; pair 5
// scores 50 % and also gets an average-plus; pair 2 scores 30 %.
struct Fixture {
  SessionTravellers session{2, 3};
  CompensationFigures figures{10, 2};
  PairTotals totals;
  Fixture() {
    auto t1 = session.Traveller(1), t2 = session.Traveller(2);
    t1[0] = ScoredRecord(1, 2, 420, 7, 3);
    t1[1] = ScoredRecord(3, 4, 400, 8, 2);
    t1[2] = ScoredRecord(5, 6, 100, 5, 5);
    t2[0] = ScoredRecord(1, 0, 16000, 6, 0);
    t2[1] = ScoredRecord(3, 2, 16040, 6, 4);
    t2[2] = ScoredRecord(6, 5, 14060, 4, 6);
    const std::uint8_t entered[] = {0, 3, 3};
    totals = RebuildTotals(session, {ScoringMethod::kMatchpoints, 10, 1, 14}, false, entered);
  }
};

TEST(Compensation, PairsThatNeedIt) {
  Fixture f;
  const bool flagged[] = {false, false, false, false, false, false, false, true};
  // 1, 3, 5: fewer boards; 2, 4, 6: at most 60 %; 7 (flagged) and 8 have no
  // counted board, so no percentage to compensate by.
  EXPECT_EQ(PairsNeedingCompensation(f.totals, 8, f.figures, flagged), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  f.totals.boards[7] = 2;
  f.totals.total[7] = 14;
  EXPECT_EQ(PairsNeedingCompensation(f.totals, 8, f.figures, flagged), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  f.totals.boards[8] = 2;
  f.totals.total[8] = 12;  // exactly 60 % of 2 x 10: needs it
  EXPECT_EQ(PairsNeedingCompensation(f.totals, 8, f.figures, flagged), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  f.totals.total[8] = 12.01L;  // above 60 %
  EXPECT_EQ(PairsNeedingCompensation(f.totals, 8, f.figures, flagged), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  f.totals.boards[3] = 2;
  f.totals.total[3] = 13;  // 65 % on every board: no need
  EXPECT_EQ(PairsNeedingCompensation(f.totals, 3, f.figures, {}), (std::vector<int>{1, 2}));
}

TEST(Compensation, AByeGetsThePairsOwnPercentage) {
  Fixture f;
  EXPECT_EQ(ApplyCompensation(1, f.session, f.totals, f.figures, false), std::vector<int>{2});
  const TravellerRecord& bye = f.session.Traveller(2)[0];
  EXPECT_EQ(bye.NsResult(), 7);
  EXPECT_EQ(bye.EwResult(), 0);
  EXPECT_EQ(bye.code, 17000);
  EXPECT_EQ(f.totals.total[1], 7 + 1);  // corrected by the change of 6 to 7
  std::int16_t imps = bye.code;         // a recount to IMPs takes the code written
  EXPECT_TRUE(ConvertCodeToImps(imps));
  EXPECT_EQ(imps, 10200);
}

// The pair's own percentage goes into the code: on the NS side rounded half
// up, on the EW side half to even, so 62.5 % is 63 for NS and 62 for EW.
TEST(Compensation, CodeOfAByeAtSixtyTwoAndAHalfPercent) {
  struct Case {
    bool sits_ns;
    std::int16_t code, imps;
  };
  for (const Case& c : {Case{true, 16300, 10200}, Case{false, 10062, 10002}}) {
    SessionTravellers session{2, 1};
    const int pair = 1;
    session.Traveller(1)[0] =
        c.sits_ns ? ScoredRecord(pair, 2, 420, 6.25L, 3.75L) : ScoredRecord(2, pair, 420, 3.75L, 6.25L);
    session.Traveller(2)[0] = c.sits_ns ? ScoredRecord(pair, 0, 16000, 6, 0) : ScoredRecord(0, pair, 10060, 0, 6);
    const std::uint8_t entered[] = {0, 1, 1};
    PairTotals totals = RebuildTotals(session, {ScoringMethod::kMatchpoints, 10, 1, 14}, false, entered);
    EXPECT_EQ(ApplyCompensation(pair, session, totals, {10, 2}, false), std::vector<int>{2});
    const TravellerRecord& bye = session.Traveller(2)[0];
    EXPECT_EQ(bye.code, c.code) << c.sits_ns;
    std::int16_t imps = bye.code;
    EXPECT_TRUE(ConvertCodeToImps(imps));
    EXPECT_EQ(imps, c.imps) << c.sits_ns;
  }
}

// Pair 1 is at 70 % in the running standings (board 2 not yet counted) and
// at exactly 60 % over both boards it played; the session plays two boards,
// so its average-plus on a third traveller keeps its 60 %.
TEST(Compensation, APairAtExactlySixtyPercentAfterTheRebuildIsLeftAlone) {
  SessionTravellers session{3, 1};
  session.Traveller(1)[0] = ScoredRecord(1, 2, 420, 7, 3);
  session.Traveller(2)[0] = ScoredRecord(1, 3, 400, 5, 5);
  session.Traveller(3)[0] = ScoredRecord(1, 4, 16060, 6, 6);
  const std::uint8_t entered[] = {0, 1, 0, 1};
  PairTotals totals = RebuildTotals(session, {ScoringMethod::kMatchpoints, 10, 1, 14}, false, entered);
  const TravellerRecord before = session.Traveller(3)[0];
  EXPECT_TRUE(ApplyCompensation(1, session, totals, {10, 2}, false).empty());
  EXPECT_EQ(session.Traveller(3)[0], before);
  EXPECT_EQ(totals.total[1], 12);
  // The same pair a little above 60 % gets its running 70 % on the award.
  session.Traveller(2)[0] = ScoredRecord(1, 3, 400, 5.01L, 4.99L);
  totals = RebuildTotals(session, {ScoringMethod::kMatchpoints, 10, 1, 14}, false, entered);
  EXPECT_EQ(ApplyCompensation(1, session, totals, {10, 2}, false), std::vector<int>{3});
  EXPECT_EQ(session.Traveller(3)[0].code, 17060);
}

TEST(Compensation, AnAveragePlusRisesToAPercentageAboveSixty) {
  Fixture f;
  EXPECT_EQ(ApplyCompensation(3, f.session, f.totals, f.figures, false), std::vector<int>{2});
  const TravellerRecord& r = f.session.Traveller(2)[1];
  EXPECT_EQ(r.NsResult(), 8);
  EXPECT_EQ(r.EwResult(), 4);  // the opponents keep theirs
  EXPECT_EQ(r.code, 18040);
  std::int16_t imps = r.code;
  EXPECT_TRUE(ConvertCodeToImps(imps));
  EXPECT_EQ(imps, 10298);
}

TEST(Compensation, AnAveragePlusOfAPairBelowSixtyStays) {
  Fixture f;
  const TravellerRecord before = f.session.Traveller(2)[2];
  EXPECT_TRUE(ApplyCompensation(5, f.session, f.totals, f.figures, false).empty());
  EXPECT_EQ(f.session.Traveller(2)[2], before);
  EXPECT_TRUE(ApplyCompensation(2, f.session, f.totals, f.figures, false).empty());
  EXPECT_EQ(f.totals.boards[2], 2);
}

TEST(Compensation, EwSideKeepsTheNsPartOfTheCode) {
  Fixture f;
  // Pair 5 sits EW on board 2; a flag makes its average-plus of 70 % take the
  // pair's own 50 %, though that is not above 60.
  f.session.Traveller(2)[2] = ScoredRecord(6, 5, 14070, 4, 7);
  const std::uint8_t entered[] = {0, 3, 3};
  f.totals = RebuildTotals(f.session, {ScoringMethod::kMatchpoints, 10, 1, 14}, false, entered);
  EXPECT_EQ(ApplyCompensation(5, f.session, f.totals, f.figures, true), std::vector<int>{2});
  const TravellerRecord& r = f.session.Traveller(2)[2];
  EXPECT_EQ(r.EwResult(), 5);
  EXPECT_EQ(r.NsResult(), 4);
  EXPECT_EQ(r.code, 14050);
}

TEST(Compensation, WithoutATopNothingIsDivided) {
  Fixture f;
  f.figures.top = 0;
  auto before = f.session.records;
  EXPECT_TRUE(ApplyCompensation(1, f.session, f.totals, f.figures, true).empty());
  EXPECT_EQ(f.session.records, before);
}

TEST(Compensation, PairsFlaggedAboveSixtyPercentOfTheMaximum) {
  struct Case {
    long double total;
    int maximum;
    bool flagged;
  };
  const Case cases[] = {
      {61, 100, true}, {60, 100, false},    {60.01L, 100, true},
      {0, 100, false}, {151.5L, 252, true}, {151, 252, false},  // 60.12 % and 59.92 %
      {50, 0, false},  {50, -4, false},                         // no maximum, no flag
  };
  for (const auto& c : cases) {
    PairTotals totals;
    totals.total[5] = c.total;
    auto flagged = PairsAboveSixtyPercent(totals, c.maximum);
    EXPECT_EQ(flagged[5], c.flagged) << c.total << " of " << c.maximum;
    EXPECT_FALSE(flagged[4]);
  }
  PairTotals last;
  last.total[kMaxPairs] = 70;
  EXPECT_TRUE(PairsAboveSixtyPercent(last, 100)[kMaxPairs]);
}

}  // namespace
}  // namespace scorer
