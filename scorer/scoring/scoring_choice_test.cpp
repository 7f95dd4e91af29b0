/*
 * Checks the scoring choice over its whole input table: two methods, groups marked or not, and
 * both ways out of the screen, eight combinations in all.
 */
#include "scorer/scoring/scoring_choice.h"

#include <gtest/gtest.h>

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
  // The non-standard flag is written out in each row instead of being derived from the scoring, so
  // an error in IsNonStandard shows separately from one in the choice.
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

}  // namespace
}  // namespace scorer
