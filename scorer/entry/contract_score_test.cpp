#include "scorer/entry/contract_score.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace scorer {
namespace {

using enum Strain;
using enum Doubling;

struct ScoreCase {
  Contract contract;
  int tricks;
  bool vulnerable;
  int score;
};

TEST(ContractScore, MadeAndDefeatedContracts) {
  const ScoreCase cases[] = {
      {{1, kClubs}, 7, false, 70},
      {{1, kNoTrump}, 7, false, 90},
      {{2, kSpades}, 9, true, 140},
      {{3, kNoTrump}, 9, false, 400},
      {{3, kNoTrump}, 10, true, 630},
      {{4, kHearts}, 10, false, 420},
      {{4, kHearts}, 10, true, 620},
      {{5, kDiamonds}, 11, false, 400},
      {{6, kSpades}, 12, true, 1430},
      {{7, kNoTrump}, 13, true, 2220},
      {{1, kNoTrump, kDoubled}, 7, false, 180},
      {{1, kNoTrump, kDoubled}, 8, false, 280},
      {{1, kHearts, kDoubled}, 9, true, 560},   // two overtricks of 200
      {{2, kHearts, kDoubled}, 8, false, 470},  // doubled into game
      {{1, kClubs, kRedoubled}, 7, false, 230},
      {{1, kClubs, kRedoubled}, 8, true, 630},
      {{7, kNoTrump, kRedoubled}, 13, true, 2980},
      {{4, kSpades}, 9, false, -50},
      {{4, kSpades}, 7, true, -300},
      {{3, kNoTrump, kDoubled}, 8, false, -100},
      {{3, kNoTrump, kDoubled}, 6, false, -500},
      {{3, kNoTrump, kDoubled}, 5, false, -800},
      {{3, kNoTrump, kDoubled}, 4, false, -1100},
      {{4, kHearts, kDoubled}, 8, true, -500},
      {{4, kHearts, kRedoubled}, 7, false, -1000},
      {{7, kNoTrump, kRedoubled}, 0, true, -7600},  // the largest loss there is
  };
  for (const ScoreCase& c : cases) {
    EXPECT_EQ(ContractScore(c.contract, c.tricks, c.vulnerable), c.score)
        << c.contract.level << " " << static_cast<int>(c.contract.strain) << " x"
        << static_cast<int>(c.contract.doubling) << " tricks " << c.tricks << (c.vulnerable ? " vul" : "");
  }
}

// Every score within the bounds of the entry, for every vulnerability: the
// text is taken exactly when some contract of NS (at NS's vulnerability),
// of EW (at EW's, NS's view) or the pass-out gives it.
TEST(ImpossibleScores, EveryScoreWithinTheBoundsAgainstEveryContract) {
  for (bool ns : {false, true})
    for (bool ew : {false, true}) {
      SCOPED_TRACE(std::string(ns ? "NS vul" : "NS not") + (ew ? ", EW vul" : ", EW not"));
      std::set<int> made{0};
      for (int level = 1; level <= 7; ++level)
        for (Strain strain : {kClubs, kDiamonds, kHearts, kSpades, kNoTrump})
          for (Doubling doubling : {kUndoubled, kDoubled, kRedoubled})
            for (int tricks = 0; tricks <= 13; ++tricks) {
              made.insert(ContractScore({level, strain, doubling}, tricks, ns));
              made.insert(-ContractScore({level, strain, doubling}, tricks, ew));
            }
      EXPECT_EQ(AchievableScores(ns, ew), std::vector<int>(made.begin(), made.end()));
      int impossible = 0;
      for (int score = -7800; score <= 7800; score += 10) {
        const bool can = made.contains(score);
        ASSERT_EQ(IsAchievableScore(score, ns, ew), can) << score;
        ASSERT_EQ(IsImpossibleScoreText(std::to_string(score), ns, ew), !can) << score;
        impossible += can ? 0 : 1;
      }
      EXPECT_GT(impossible, 1000);  // most round numbers are no score at all
    }
}

TEST(ImpossibleScores, TheBoardsVulnerabilityDecides) {
  EXPECT_TRUE(IsImpossibleScoreText("370", false, false));  // board 1: nobody vulnerable
  EXPECT_TRUE(IsImpossibleScoreText("-370", false, false));
  EXPECT_TRUE(IsImpossibleScoreText("620", false, false));  // 4H made needs NS vulnerable
  EXPECT_FALSE(IsImpossibleScoreText("620", true, false));
  EXPECT_TRUE(IsImpossibleScoreText("-620", true, false));   // but EW's 4H is not
  EXPECT_FALSE(IsImpossibleScoreText("200", false, true));   // EW vulnerable one down
  EXPECT_FALSE(IsImpossibleScoreText("200", false, false));  // or four down not vulnerable
  EXPECT_FALSE(IsImpossibleScoreText("0", false, false));    // passed out
  EXPECT_FALSE(IsImpossibleScoreText("  420", false, false));
}

TEST(ImpossibleScores, AdjustedAndRefusedTextsAreNotAsked) {
  for (const char* text : {"50%50%", "3/-3", "60%40%", "7810", "-7900", "abc", ""})
    EXPECT_FALSE(IsImpossibleScoreText(text, false, false)) << text;
}

}  // namespace
}  // namespace scorer
