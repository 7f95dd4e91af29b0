/*
 * Scores a contract and answers whether any contract could give a typed score. ContractScore
 * splits into MadeScore and Undertricks at the tricks needed, and AchievableScores runs each
 * possible contract through it for both sides. IsAchievableScore keeps those sorted lists in
 * static tables and searches them, and IsImpossibleScoreText puts the reading of the text in front
 * of that search.
 */
#include "scorer/entry/contract_score.h"

#include <algorithm>
#include <set>

#include "scorer/entry/notation.h"

namespace scorer {

namespace {

constexpr int kBook = 6;
constexpr int kTricks = 13;
constexpr int kGrandSlam = 7;
constexpr int kSmallSlam = 6;
constexpr int kGameTrickPoints = 100;

int Multiplier(Doubling doubling) {
  switch (doubling) {
    case Doubling::kDoubled: return 2;
    case Doubling::kRedoubled: return 4;
    case Doubling::kUndoubled: break;
  }
  return 1;
}

bool IsMinor(Strain strain) { return strain == Strain::kClubs || strain == Strain::kDiamonds; }

// A trick over book as bid, before doubling; no trump's first trick is 40.
int TrickValue(Strain strain) { return IsMinor(strain) ? 20 : 30; }

int TrickPoints(const Contract& c) {
  const int points = c.level * TrickValue(c.strain) + (c.strain == Strain::kNoTrump ? 10 : 0);
  return points * Multiplier(c.doubling);
}

int MadeScore(const Contract& c, int overtricks, bool vulnerable) {
  const int trick_points = TrickPoints(c);
  int score = trick_points;
  // The game bonus depends on the trick points after doubling: two hearts doubled count 60 * 2 =
  // 120 and earn it, three hearts undoubled count 90 and get the 50.
  score += trick_points >= kGameTrickPoints ? (vulnerable ? 500 : 300) : 50;
  if (c.level == kSmallSlam) score += vulnerable ? 750 : 500;
  if (c.level == kGrandSlam) score += vulnerable ? 1500 : 1000;
  // No trump's extra 10 belongs to the first trick only, so an overtrick there is 30: 3NT with one
  // over, vulnerable, is 100 + 500 + 30 = 630.
  if (c.doubling == Doubling::kUndoubled) return score + overtricks * TrickValue(c.strain);
  score += c.doubling == Doubling::kDoubled ? 50 : 100;
  return score + overtricks * (vulnerable ? 100 : 50) * Multiplier(c.doubling);
}

int Undertricks(const Contract& c, int down, bool vulnerable) {
  if (c.doubling == Doubling::kUndoubled) return down * (vulnerable ? 100 : 50);
  // Doubled: not vulnerable 100, then 200 for the second and third, 300 for
  // every one after; vulnerable 200, then 300 each. Redoubled twice that.
  int penalty = 0;
  for (int trick = 1; trick <= down; ++trick) {
    if (vulnerable) penalty += trick == 1 ? 200 : 300;
    else penalty += trick == 1 ? 100 : trick <= 3 ? 200 : 300;
  }
  // The loop adds up doubled penalties, so the multiplier is halved to 1 or 2. Thirteen down
  // redoubled and vulnerable is (200 + 12 * 300) * 4 / 2 = 7600.
  return penalty * Multiplier(c.doubling) / 2;
}

}  // namespace

int ContractScore(const Contract& contract, int tricks, bool vulnerable) {
  const int needed = kBook + contract.level;
  // Clamping before the comparison keeps overtricks and undertricks within what thirteen tricks
  // allow.
  tricks = std::clamp(tricks, 0, kTricks);
  if (tricks >= needed) return MadeScore(contract, tricks - needed, vulnerable);
  return -Undertricks(contract, needed - tricks, vulnerable);
}

std::vector<int> AchievableScores(bool ns_vulnerable, bool ew_vulnerable) {
  // The pass-out has to be put in by hand, since a made contract scores above 0 and a defeated one
  // below.
  std::set<int> scores{0};
  for (int level = 1; level <= kGrandSlam; ++level)
    for (Strain strain : {Strain::kClubs, Strain::kDiamonds, Strain::kHearts, Strain::kSpades, Strain::kNoTrump})
      for (Doubling doubling : {Doubling::kUndoubled, Doubling::kDoubled, Doubling::kRedoubled})
        for (int tricks = 0; tricks <= kTricks; ++tricks) {
          const Contract contract{level, strain, doubling};
          scores.insert(ContractScore(contract, tricks, ns_vulnerable));
          scores.insert(-ContractScore(contract, tricks, ew_vulnerable));
        }
  // The set's ascending order is what the binary search in IsAchievableScore relies on.
  return {scores.begin(), scores.end()};
}

bool IsAchievableScore(int ns_score, bool ns_vulnerable, bool ew_vulnerable) {
  // Four vulnerabilities, a few hundred scores each: worked out once.
  static const std::vector<int> kScores[2][2] = {{AchievableScores(false, false), AchievableScores(false, true)},
                                                 {AchievableScores(true, false), AchievableScores(true, true)}};
  const std::vector<int>& scores = kScores[ns_vulnerable][ew_vulnerable];
  return std::binary_search(scores.begin(), scores.end(), ns_score);
}

bool IsImpossibleScoreText(std::string_view text, bool ns_vulnerable, bool ew_vulnerable) {
  if (IsAdjustedText(text)) return false;
  const std::optional<int> score = ReadOrdinaryScore(text);
  return score && !IsAchievableScore(*score, ns_vulnerable, ew_vulnerable);
}

}  // namespace scorer
