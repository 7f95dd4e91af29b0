#pragma once
// The texts of traveller lines: how a score code is shown, how the texts are
// read back from the screen, and how a finished text becomes a score code.
// Ordinary scores are typed as the NS score without its last zero; adjusted
// scores as two values joined by "/" or "%".

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "scorer/session/traveller.h"

namespace scorer {

inline constexpr std::size_t kDisplayWidth = 7;     // a code shown on a line
inline constexpr std::size_t kScreenTextWidth = 8;  // cells taken back from the screen
inline constexpr std::size_t kEntryTextMax = 9;     // longest entry text
inline constexpr int kMaxOrdinaryScore = 7800;

// The text of a stored code, at most 7 characters ('    420', ' 50%50%', '  0/ -2').
std::string ScoreDisplayText(int code, ScoringMethod method);

// Removes blanks from the cells of a line as the entry screen does when it
// starts: each position is looked at once, so a blank that moves into a
// position just looked at stays (' 50%50% ' -> '50%50%', '    420 ' -> '  420').
std::string ReadBackText(std::string_view cells);

// The entry text a line starts with: the display text of its code, taken
// back from the 8 cells it occupies on the screen.
std::string EntryTextOfCode(int code, ScoringMethod method);

// A line still holding the default of a record never entered.
bool IsNotYetEnteredText(std::string_view text);
// A line holding the fixed award of a record with one pair absent.
bool IsByeAwardText(std::string_view text);
// A text with "%" or "/" is an adjusted score.
bool IsAdjustedText(std::string_view text);

// The text of a line confirmed with Enter or '+' (minus = false) or with '-'
// (minus = true). A typed ordinary score gets its last zero; a line confirmed
// without typing already carries it.
std::string ConfirmLineText(std::string text, bool typed, bool minus);

// An ordinary score text read as a whole number (blanks around it allowed);
// nothing when it does not read or its absolute value exceeds 7800.
std::optional<int> ReadOrdinaryScore(std::string_view text);

// The check at the finish of the entry screen: an ordinary text must be a
// score of at most 7800 in absolute value; an adjusted text must give values
// that a score code can hold (matchpoints 0..99 or the pairs 0/100 and 100/0,
// IMPs -29..70), since others would make a code of no defined meaning.
bool IsAcceptableLineText(std::string_view text, ScoringMethod method);
// Why that check refuses a text, CP866, for the message window (after
// "Строка N: "); empty when it passes.
std::string LineTextRefusal(std::string_view text, ScoringMethod method);

struct ScoreOfText {
  std::int16_t code = 0;
  bool adjusted = false;
  // Matchpoints of an adjusted record: its percentages of the session top.
  long double ns_result = 0;
  long double ew_result = 0;
};

// The code of a finished text (leading blanks removed). An ordinary text that
// does not read gives nothing; it is refused before this by the finish check.
std::optional<ScoreOfText> TextToScore(std::string_view text, ScoringMethod method, int session_top);

struct TakenTexts {
  int ordinary = 0;  // records given an ordinary score
  int adjusted = 0;  // records given an adjusted score
};

// The texts of the entry screen, one per record, become the records' score
// codes again. An adjusted score marks its record excluded and, under
// matchpoints, carries its percentages of the top as the results; an
// ordinary score clears the mark. A text that gives no code (refused by the
// finish check of the screen) leaves its record as it was and is not counted.
TakenTexts TakeTexts(std::span<TravellerRecord> records, std::span<const std::string> texts, ScoringMethod method,
                     int session_top);

}  // namespace scorer
