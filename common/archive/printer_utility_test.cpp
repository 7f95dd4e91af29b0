/*
 * Checks the command bytes returned for printer choices, the state kept beside them, and the
 * widths and margin limits worked out from that state. Command tests start from a default
 * PrinterUtilityState (draft, pitch 10); the functions change it in place and return the bytes to
 * send, so an earlier call can decide what a later one returns. The width and margin tables write
 * the fields directly instead, which tests the arithmetic apart from the calls that normally set
 * them.
 */
#include "common/archive/printer_utility.h"

#include <gtest/gtest.h>

#include <string>

namespace archive {
namespace {

// Appends code by code because many commands end in a 0 byte: a string built from a plain literal
// would stop there, while {27, 'p', 0} here gives all three bytes.
std::string Bytes(std::initializer_list<int> codes) {
  std::string out;
  for (int c : codes) out += static_cast<char>(c);
  return out;
}

TEST(PrinterUtility, LinesPerSheetGiveTheSpacingThatFitsElevenInches) {
  struct Case {
    // The spacing is 11 * 360 = 3960 units divided by the lines, fraction dropped: 3960 / 70 =
    // 56.57 gives 56. Rounding up to 57 would need 3990 units and overrun the sheet.
    int lines, spacing;
  } cases[] = {{70, 56}, {100, 39}, {65, 60}, {45, 88}, {110, 36}};
  for (const auto& c : cases) {
    PrinterUtilityState state;
    EXPECT_EQ(ChooseLinesPerSheet(state, c.lines), Bytes({27, '+', c.spacing})) << c.lines;
    EXPECT_EQ(state.lines_per_page, c.lines);
  }
}

TEST(PrinterUtility, TypefacesSendQualityFaceAndProportionalBytes) {
  struct Case {
    int face;
    std::string bytes;
    // Pitch expected afterwards: faces 0, 4 and 5 leave the default 10 alone, and only
    // proportional moves it to 12.
    int pitch;
  } cases[] = {
      {0, Bytes({27, 'x', 1, 27, 'k', 0, 27, 'p', 0}), 10},
      {4, Bytes({27, 'x', 1, 27, 'k', 4, 27, 'p', 0}), 10},
      {5, Bytes({27, 'x', 0, 27, 'p', 0}), 10},  // draft: no ESC "k"
      {6, Bytes({27, 'p', 1}), 12},
  };
  for (const auto& c : cases) {
    PrinterUtilityState state;
    EXPECT_EQ(ChooseTypeface(state, c.face), c.bytes) << c.face;
    EXPECT_EQ(state.font, c.face);
    EXPECT_EQ(state.font_name, TypefaceName(c.face));
    EXPECT_EQ(state.pitch, c.pitch);
  }
}

TEST(PrinterUtility, PitchSwitchesProportionalOffAndFallsBackToDraft) {
  PrinterUtilityState state;
  ChooseTypeface(state, 1);
  // Face 1 was chosen first, so the 5 expected below shows that the pitch change itself replaced
  // the face with draft.
  EXPECT_EQ(ChoosePitch(state, 15), Bytes({27, 'p', 0, 27, 'g'}));
  EXPECT_EQ(state.font, 5);
  EXPECT_EQ(ChoosePitch(state, 12), Bytes({27, 'p', 0, 27, 'M'}));
  EXPECT_EQ(state.pitch_name, " Elite");
}

TEST(PrinterUtility, AttributesToggleWithTheirOnAndOffCommands) {
  struct Case {
    PrintAttribute line;
    // The off command is not always the on command with a 0: condensed uses two single codes
    // without ESC, and subscript, double strike, emphasized and italics switch off with a
    // different letter.
    std::string on, off;
  } cases[] = {
      {PrintAttribute::kDoubleWidth, Bytes({27, 'W', 1}), Bytes({27, 'W', 0})},
      {PrintAttribute::kDoubleHeight, Bytes({27, 'w', 1}), Bytes({27, 'w', 0})},
      {PrintAttribute::kCondensed, Bytes({15}), Bytes({18})},
      {PrintAttribute::kSubscript, Bytes({27, 'S', 1}), Bytes({27, 'T'})},
      {PrintAttribute::kUnderline, Bytes({27, '-', 1}), Bytes({27, '-', 0})},
      {PrintAttribute::kDoubleStrike, Bytes({27, 'G'}), Bytes({27, 'H'})},
      {PrintAttribute::kEmphasized, Bytes({27, 'E'}), Bytes({27, 'F'})},
      {PrintAttribute::kItalics, Bytes({27, '4'}), Bytes({27, '5'})},
      {PrintAttribute::kUserCharacters, Bytes({27, '%', 1}), Bytes({27, '%', 0})},
  };
  for (const auto& c : cases) {
    // A fresh state per row starts with the attribute off. The second call sends the off command
    // only because the first one recorded the change.
    PrinterUtilityState state;
    EXPECT_EQ(ToggleAttribute(state, c.line), c.on) << static_cast<int>(c.line);
    EXPECT_EQ(ToggleAttribute(state, c.line), c.off) << static_cast<int>(c.line);
  }
  PrinterUtilityState state;
  // One state serves all four calls, so the loop walks the whole cycle from 0 and back to it.
  for (int t : {1, 2, 3, 0}) EXPECT_EQ(ToggleAttribute(state, PrintAttribute::kOutline), Bytes({27, 'q', t}));
}

TEST(PrinterUtility, LineWidthFollowsPitchCondensedDoubleWidthAndSpacing) {
  struct Case {
    int pitch;
    bool condensed, double_width;
    // Width is the 8-inch line over the widened character, fraction dropped. Pitch 10 with spacing
    // 6 takes 1/10 + 6/120 = 0.15 inch in draft, so 53; in letter quality 1/10 + 6/180 = 0.133
    // inch, so 60. Condensed with double width halves 137 to 68.
    int spacing, font, width;
  } cases[] = {
      {10, false, false, 0, 5, 80}, {12, false, false, 0, 5, 96}, {15, false, false, 0, 5, 120},
      {10, true, false, 0, 5, 137}, {12, true, false, 0, 5, 160}, {10, true, true, 0, 5, 68},
      {10, false, false, 6, 5, 53},  // draft: spacing in 1/120 inch
      {10, false, false, 6, 0, 60},  // letter quality: in 1/180 inch
  };
  for (const auto& c : cases) {
    PrinterUtilityState state;
    state.pitch = c.pitch;
    state.condensed = c.condensed;
    state.double_width = c.double_width;
    state.spacing = c.spacing;
    state.font = c.font;
    EXPECT_EQ(LineWidth(state), c.width) << c.pitch << " " << c.condensed << c.double_width << " " << c.spacing;
  }
}

TEST(PrinterUtility, MarginLimitsDependOnCondensedEliteAndCarriage) {
  struct Case {
    // Double width cancels the effect of condensed on the limits: the last row expects the same
    // 134 and 2 as the plain first row.
    bool condensed, double_width, elite, narrow;
    int left_max, right_min;
  } cases[] = {
      {false, false, false, false, 134, 2}, {false, false, false, true, 78, 2},  {false, false, true, false, 160, 3},
      {false, false, true, true, 93, 3},    {true, false, false, false, 229, 4}, {true, false, false, true, 133, 4},
      {true, false, true, false, 268, 4},   {true, false, true, true, 156, 4},   {true, true, false, false, 134, 2},
  };
  for (const auto& c : cases) {
    PrinterUtilityState state;
    state.condensed = c.condensed;
    state.double_width = c.double_width;
    // Elite is signalled through pitch_name alone; pitch stays 10 here, so the limits must follow
    // the name, spelled with its leading spaces.
    state.pitch_name = c.elite ? " Elite" : "  Pica";
    state.narrow_carriage = c.narrow;
    MarginLimits limits = MarginLimitsOf(state);
    EXPECT_EQ(limits.left_max, c.left_max);
    EXPECT_EQ(limits.right_min, c.right_min);
  }
}

TEST(PrinterUtility, ResetClearsTheStateAndSendsInitialiseAndDraft) {
  PrinterUtilityState state;
  ChooseTypeface(state, 2);
  ToggleAttribute(state, PrintAttribute::kItalics);
  ChooseSpacing(state, 3);
  state.left_margin = 10;
  // Draft arrives through SelectFont, so ESC "x" 0 comes without the ESC "p" 0 that ChooseTypeface
  // would add.
  EXPECT_EQ(ResetPrinterState(state, true), Bytes({27, '@', 27, 'x', 0}));
  EXPECT_FALSE(state.italics);
  EXPECT_EQ(state.spacing, 0);
  EXPECT_EQ(state.left_margin, 1);
  EXPECT_EQ(state.font, 5);
  EXPECT_EQ(ResetPrinterState(state, false), "");
}

TEST(PrinterUtility, SendEscKeepsTheAttributeItSwitches) {
  PrinterUtilityState state;
  EXPECT_EQ(SendEsc(state, 'E'), Bytes({27, 'E'}));
  EXPECT_TRUE(state.emphasized);
  SendEsc(state, '4');
  SendEsc(state, 'G');
  SendEsc(state, 'S');
  EXPECT_TRUE(state.italics && state.double_strike && state.subscript);
  // Each letter undoes one switched on above, in a different order, so the four flags must be
  // independent.
  for (char c : {'F', '5', 'H', 'T'}) SendEsc(state, c);
  EXPECT_FALSE(state.emphasized || state.italics || state.double_strike || state.subscript);
}

}  // namespace
}  // namespace archive
