#pragma once
// The duplicate score of a contract, and the scores a traveller line can
// hold on a board: an ordinary score is the NS side's view of the score of
// one contract of either side, or 0 for a board passed out.
//
//   ContractScore({4, Strain::kHearts}, 10, false)   // 420
//   IsAchievableScore(370, false, false)             // false: no contract makes it

#include <string_view>
#include <vector>

namespace scorer {

enum class Strain { kClubs, kDiamonds, kHearts, kSpades, kNoTrump };
enum class Doubling { kUndoubled, kDoubled, kRedoubled };

struct Contract {
  int level = 1;  // 1 .. 7
  Strain strain = Strain::kNoTrump;
  Doubling doubling = Doubling::kUndoubled;
};

// The declaring side's score when it takes `tricks` (0 .. 13): the trick
// points, the game or part-score bonus, the slam bonus, the bonus for a
// doubled or redoubled contract made and the overtricks when it is made;
// minus the undertricks when it goes down.
int ContractScore(const Contract& contract, int tricks, bool vulnerable);

// Every score an NS line can hold on a board of this vulnerability: each
// contract, doubling and number of tricks of NS at NS's vulnerability, the
// same of EW at EW's with the sign turned, and 0. Ascending, each once.
std::vector<int> AchievableScores(bool ns_vulnerable, bool ew_vulnerable);
bool IsAchievableScore(int ns_score, bool ns_vulnerable, bool ew_vulnerable);

// A finished line text that reads as an ordinary score within the bounds of
// the entry but that no contract makes at this vulnerability: the director
// is asked whether to keep it. Adjusted scores and texts the finish check
// refuses anyway are not such.
bool IsImpossibleScoreText(std::string_view text, bool ns_vulnerable, bool ew_vulnerable);

}  // namespace scorer
