/*
 * Checks the choice of scoring against a table, then the scoring itself on one small board. Each
 * scoring starts from fresh records because it writes its results into them; those of the first
 * run are kept for the group case to compare with.
 */
#include "scorer/scoring/scoring_choice.h"

#include <gtest/gtest.h>

#include <vector>

#include "scorer/scoring/scoring_test_support.h"

namespace scorer {
namespace {

TEST(ScoringChoice, EachTravellerGetsTheScoringOfItsExit) {
  constexpr auto kMp = ScoringMethod::kMatchpoints, kImp = ScoringMethod::kImps;
  using S = TravellerScoring;
  struct Case {
    ScoringMethod method;
    bool groups_used, standard_exit;
    TravellerScoring scoring;
    bool non_standard;
  };
  // All eight combinations of the three inputs, so a change in the precedence of the choice shows
  // up here.
  const Case cases[] = {
      {kMp, false, true, S::kMatchpoints, false}, {kMp, false, false, S::kEwOnly, true},
      {kMp, true, true, S::kGroups, true},        {kMp, true, false, S::kGroups, true},
      {kImp, false, true, S::kImps, false},       {kImp, false, false, S::kImps, false},
      {kImp, true, true, S::kImps, false},        {kImp, true, false, S::kImps, false},
  };
  for (const auto& c : cases) {
    TravellerScoring scoring = ChooseTravellerScoring(c.method, c.groups_used, c.standard_exit);
    EXPECT_EQ(scoring, c.scoring) << static_cast<int>(c.method) << c.groups_used << c.standard_exit;
    EXPECT_EQ(IsNonStandard(scoring), c.non_standard) << static_cast<int>(c.scoring);
  }
}

// Three lines of one board: two NS +420 and one NS -50, nothing scored yet.
std::vector<TravellerRecord> ThreeLines() {
  // The 9s lie above this board's top of 4, so a side left alone can be told from one scored 0.
  return {ScoredRecord(1, 4, 420, 0, 0), ScoredRecord(2, 5, 420, 0, 0), ScoredRecord(3, 6, -50, 9, 9)};
}

TEST(ScoringChoice, ATravellerIsScoredAsItsChoiceSays) {
  std::vector<TravellerRecord> all = ThreeLines();
  ScoredTraveller scored = ScoreTravellerAs(all, TravellerScoring::kMatchpoints, {}, 4);
  EXPECT_EQ(scored.results_expected, 3);
  EXPECT_FALSE(scored.top_warning);  // top 4 = 2 x 3 - 2
  EXPECT_EQ(all[0].NsResult(), 3);   // a tie and a win
  EXPECT_EQ(all[2].NsResult(), 0);
  EXPECT_EQ(all[2].EwResult(), 4);

  std::vector<TravellerRecord> ew_only = ThreeLines();
  scored = ScoreTravellerAs(ew_only, TravellerScoring::kEwOnly, {}, 10);
  EXPECT_TRUE(scored.top_warning);      // the session's top is not this board's
  EXPECT_EQ(ew_only[2].NsResult(), 9);  // NS as it was
  EXPECT_EQ(ew_only[2].EwResult(), 4);

  // Line 3 alone in its group: nothing to compare it with.
  std::vector<TravellerRecord> grouped = ThreeLines();
  const std::vector<std::uint8_t> groups = {1, 1};
  ScoreTravellerAs(grouped, TravellerScoring::kGroups, {}, 4, {groups, 2});
  EXPECT_EQ(grouped[0].NsResult(), grouped[1].NsResult());
  EXPECT_NE(grouped[0].NsResult(), all[0].NsResult());

  std::vector<TravellerRecord> imps = ThreeLines();
  scored = ScoreTravellerAs(imps, TravellerScoring::kImps, {}, 4);
  EXPECT_FALSE(scored.results_expected);
  EXPECT_FALSE(scored.top_warning);
  // Only the signs are tested: an average of these scores lies between -50 and 420.
  EXPECT_GT(imps[0].NsImps(), 0);
  EXPECT_LT(imps[2].NsImps(), 0);
}

}  // namespace
}  // namespace scorer
