/*
 * Drives the field editors with a scripted user and checks the stored value, the exit key, the
 * typed flag and the cells shown. An edit blocks until its field ends, so the tests queue keys and
 * checks first, with Press and Then, and call the editor afterwards. A check given to Then runs
 * inside that later call, when the editor asks for its next key, and sees the screen as the
 * earlier keys left it. The lambdas capture locals by reference, so those must outlive the edit.
 */
#include "common/screen/fields.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/archive/cp866.h"
#include "common/screen/test_ui.h"

namespace screen {
namespace {

using namespace archive::literals;
using enum Colour;
using ::testing::HasSubstr;

// Field keeps a span of these keys, not a copy, so the array must live longer than the edits that
// use it.
constexpr Key kEntryExits[] = {keys::Enter, Char('+'), Char('-'), keys::Up,
                               keys::Down,  keys::Esc, keys::F10, keys::Alt('Q')};

Field At(int column, int row, std::string_view prompt, int width) {
  Field f;
  f.column = column;
  f.row = row;
  f.prompt = prompt;
  f.width = width;
  return f;
}

struct TextCase {
  std::string offered;
  std::vector<Key> keys;
  std::string stored;
  bool typed;
};

class TextFieldTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextFieldTest, Edits) {
  const TextCase& c = GetParam();
  TestUi ui;
  for (Key k : c.keys) ui.Press(k);
  ui.Press(keys::Enter);
  std::string value = c.offered;
  EditResult r = EditText(ui.kit, At(5, 3, "Имя "_cp, 10), value, 8);
  EXPECT_EQ(value, c.stored);
  EXPECT_EQ(r.typed, c.typed);
  EXPECT_EQ(r.key, keys::Enter);
}

// In the Ins case the cursor starts after 420 and two Lefts put it on the 2, so 9 overwrites that
// digit and gives 490; inserting would give 4920. The last case moves the cursor without changing
// the text, so typed stays false.
INSTANTIATE_TEST_SUITE_P(
    Keys, TextFieldTest,
    ::testing::Values(TextCase{"420", {}, "420", false},                       // offered kept
                      TextCase{"420", {Char('5')}, "5", true},                 // first key replaces
                      TextCase{"420", {Char('5'), Char('6')}, "56", true},     // then inserts
                      TextCase{"420", {keys::Home, Char('-')}, "-420", true},  // moving first keeps it
                      TextCase{"420", {keys::Backspace}, "42", true},          // at the end
                      TextCase{"420", {keys::Home, keys::Del}, "20", true},
                      TextCase{"420", {keys::Left, keys::Left, keys::Ins, Char('9')}, "490", true},
                      TextCase{"abc", {keys::End, Char('d'), keys::Left, keys::Right, Char('e')}, "abcde", true},
                      TextCase{"",
                               {Char('1'), Char('2'), Char('3'), Char('4'), Char('5'), Char('6'), Char('7'), Char('8'),
                                Char('9')},
                               "12345678",
                               true},  // max length 8
                      TextCase{"abc", {keys::Home, keys::End, keys::Left}, "abc", false}));

TEST(TextFieldTest, ExitKeysAndEsc) {
  TestUi ui;
  Field f = At(1, 1, "", 6);
  f.exit_keys = kEntryExits;
  std::string value = "42";
  // One script serves two edits: the first takes '-' and ends, and Alt-Q waits in the queue for
  // the second.
  ui.Press("-", keys::Alt('Q'));
  EditResult r = EditText(ui.kit, f, value, 9);
  EXPECT_EQ(r.key, Char('-'));  // '-' ends the field: it is an exit key
  EXPECT_FALSE(r.typed);
  r = EditText(ui.kit, f, value, 9);
  EXPECT_EQ(r.key, keys::Alt('Q'));
  ui.Press("77", keys::Esc);
  r = EditText(ui.kit, f, value, 9);
  EXPECT_EQ(r.key, keys::Esc);
  EXPECT_TRUE(r.typed);
  EXPECT_EQ(value, "42");  // Esc keeps what was there
  EXPECT_EQ(ui.Text(1, 1, 6), "42    ");
}

TEST(TextFieldTest, ShowsPromptAndScrollsALongText) {
  TestUi ui;
  std::string value = archive::ToCp866("Краснодар");
  // The five cells must also hold the cursor after the last letter, so four letters and a blank
  // are visible. The prompt fills columns 3 to 8, which puts the area at 9 to 13.
  ui.Then([&] {
    EXPECT_EQ(ui.Text(3, 2, 11), "Город одар ");  // the cursor starts after the text
    EXPECT_EQ(ui.Attr(9, 2), 0x1F);
  });
  ui.Press(keys::Home);
  ui.Then([&] { EXPECT_EQ(ui.Text(9, 2, 5), "Красн"); });
  ui.Press(keys::Enter);
  Field f = At(3, 2, "Город "_cp, 5);
  f.field_attr = 0x1F;
  EditText(ui.kit, f, value, 20);
  EXPECT_EQ(value, archive::ToCp866("Краснодар"));
}

TEST(TextFieldTest, ATextThatFillsTheFieldIsShownWhole) {
  TestUi ui;
  std::string value = "50%50%";
  // The area is columns 12 to 17 and the place after six characters would be 18, so the cursor is
  // held at 17. It still counts as standing after the text: the Backspace below removes the last
  // '%', not the 0 before it.
  ui.Then([&] {
    EXPECT_EQ(ui.Text(12, 3, 6), "50%50%");
    EXPECT_EQ(ui.kit.screen.CursorColumn(), 17);  // on the last cell, not past the field
  });
  ui.Press(keys::Backspace);
  ui.Then([&] { EXPECT_EQ(ui.Text(12, 3, 6), "50%50 "); });
  ui.Press(keys::Enter);
  EditText(ui.kit, At(12, 3, {}, 6), value, 9);
  EXPECT_EQ(value, "50%50");
}

TEST(NumberFieldTest, ARightAlignedFieldKeepsItsNumberAtTheRightEnd) {
  TestUi ui;
  int value = 12;
  Field f = At(10, 4, {}, 4);
  f.right_aligned = true;
  ui.Then([&] {
    EXPECT_EQ(ui.Text(10, 4, 4), "  12");
    EXPECT_EQ(ui.kit.screen.CursorColumn(), 13);  // on the last cell
  });
  ui.Press("7");
  ui.Then([&] { EXPECT_EQ(ui.Text(10, 4, 4), "   7"); });
  // 75 now fills columns 12 and 13. The first Left goes from the end of the text to the 5, the
  // second to the 7.
  ui.Press("5", keys::Left, keys::Left);
  ui.Then([&] { EXPECT_EQ(ui.kit.screen.CursorColumn(), 12); });  // on the 7
  ui.Press(keys::Enter);
  EditInt(ui.kit, f, value, -1, 200);
  EXPECT_EQ(value, 75);
  EXPECT_EQ(ui.Text(10, 4, 4), "  75");
}

TEST(FieldTest, OnChangeFollowsEveryChangeOfTheTextAndTheOldTextOnEsc) {
  TestUi ui;
  std::vector<std::string> seen;
  Field f = At(10, 4, {}, 3);
  f.on_change = [&](std::string_view text) { seen.emplace_back(text); };
  // Moves and Ins change nothing; Del at the end neither.
  ui.Press("3", keys::Left, keys::Ins, keys::Right, keys::Del, "6", keys::Backspace, keys::Home, keys::Del);
  // Typing 3 replaces the offered 1, and 6 is appended although Ins has turned overwriting on, as
  // nothing stands at the end to overwrite. The offered text is not reported when the field opens;
  // it arrives as the last entry, after Esc.
  ui.Then([&] { EXPECT_THAT(seen, ::testing::ElementsAre("3", "36", "3", "")); });
  ui.Press("7", keys::Esc);
  int value = 1;
  EditInt(ui.kit, f, value, 0, 99);
  EXPECT_THAT(seen, ::testing::ElementsAre("3", "36", "3", "", "7", "1"));
  EXPECT_EQ(value, 1);
}

TEST(FieldTest, WholeNumberOfReadsTheTextAsTheFieldDoes) {
  EXPECT_EQ(WholeNumberOf(" 36 "), 36);
  EXPECT_EQ(WholeNumberOf("-2"), -2);
  EXPECT_EQ(WholeNumberOf(""), std::nullopt);
  EXPECT_EQ(WholeNumberOf("3 6"), std::nullopt);
}

TEST(NumberFieldTest, OutOfBoundsIsRefusedWithTheRangeAndTheFieldStaysOpen) {
  TestUi ui;
  OpenWindow(ui.kit, 20, 9, 60, 11, kMessageWindow);  // the field lies in a window
  int value = 16;
  ui.Press("30", keys::Enter);
  ui.Then([&] { EXPECT_THAT(ui.Dump(), HasSubstr("Допустимые значения: от 1 до 26")); });
  ui.Press(keys::Space);  // closes the message
  ui.Then([&] {
    EXPECT_EQ(value, 16);
    EXPECT_THAT(ui.Row(10), HasSubstr(" Количество пар ? 30"));
    EXPECT_EQ(ui.kit.screen.CursorColumn(), 22 + 18 + 2);  // still in the field, after "30"
    EXPECT_EQ(ui.kit.screen.CursorRow(), 10);
  });
  // The refused text stays editable: Backspace turns 30 into 3, which lies within 1 to 26.
  ui.Press(keys::Backspace, keys::Enter);
  EditResult r = EditInt(ui.kit, At(22, 10, " Количество пар ? "_cp, 3), value, 1, 26);
  EXPECT_EQ(value, 3);
  EXPECT_TRUE(r.typed);
  EXPECT_THAT(ui.Row(10), HasSubstr(" Количество пар ? 3 "));
}

TEST(NumberFieldTest, BoundsOfEveryKind) {
  struct Case {
    std::string typed;
    bool accepted;
  };
  for (Case c : {Case{"5", true}, Case{"6", false}, Case{"-2", true}, Case{"-3", false}, Case{"", false}}) {
    TestUi ui;
    int value = 3;
    // Home and Del empty the field first. Without them the empty case would press Enter on the
    // offered 3, which is a valid number.
    ui.Press(keys::Home, keys::Del, c.typed, keys::Enter);
    if (!c.accepted) ui.Press(keys::Space, keys::Esc);
    EditResult r = EditInt(ui.kit, At(1, 1, "", 2), value, -2, 5);
    EXPECT_EQ(r.key, c.accepted ? keys::Enter : keys::Esc) << c.typed;
    // std::stoi throws on an empty text, so it is reached for accepted cases alone.
    EXPECT_EQ(value, c.accepted ? std::stoi(c.typed) : 3) << c.typed;
  }
  {
    TestUi ui;
    std::uint16_t w = 7;
    ui.Press("65535", keys::Enter);
    EditWord(ui.kit, At(1, 1, "", 5), w, 0, 65535);
    EXPECT_EQ(w, 65535);
  }
  {
    TestUi ui;
    std::int32_t l = 0;
    ui.Press("-123456", keys::Enter);
    EditLong(ui.kit, At(1, 1, "", 8), l, -200000, 200000);
    EXPECT_EQ(l, -123456);
  }
}

// A character the field cannot take is refused with the field's message, and
// the text typed so far stays as it was: "1e30" never becomes 130.
TEST(NumberFieldTest, CharactersTheFieldCannotTakeAreRefusedWithItsMessage) {
  struct Case {
    std::string before, refused, after;
    bool real;
    std::string message;
  } cases[] = {
      {"1", "e", "30", false, "от 0 до 999"},
      {"", "-", "3", false, "от 0 до 999"},  // no sign when the bounds are not negative
      {"2", "x", "", true, "от 0.00 до 1000.00"},
      {"1.5", "e", "", true, "от 0.00 до 1000.00"},
  };
  for (const Case& c : cases) {
    TestUi ui;
    ui.Press(c.before, c.refused);
    ui.Then([&] {
      EXPECT_THAT(ui.Dump(), HasSubstr(c.message)) << c.before << c.refused;
      EXPECT_THAT(ui.Row(1), HasSubstr(c.before)) << c.before << c.refused;
    });
    // The text goes on from where it stood: 1, a refused e, then 30 gives 130, so the expected
    // number is before followed by after.
    ui.Press(keys::Space, c.after, keys::Enter);  // the message closes; typing goes on
    if (c.real) {
      double v = 7.0;
      EditReal(ui.kit, At(1, 1, "", 8), v, 2, 0.0, 1000.0);
      EXPECT_DOUBLE_EQ(v, std::stod(c.before + c.after)) << c.before << c.refused;
    } else {
      int v = 7;
      EditInt(ui.kit, At(1, 1, "", 3), v, 0, 999);
      EXPECT_EQ(std::to_string(v), c.before + c.after) << c.before << c.refused;
    }
  }
}

TEST(NumberFieldTest, RealWithDecimalsAndComma) {
  TestUi ui;
  double v = 1.5;
  ui.Then([&] { EXPECT_EQ(ui.Text(1, 1, 4), "1.50"); });
  ui.Press("2,25", keys::Enter);
  EditReal(ui.kit, At(1, 1, "", 6), v, 2, 0.0, 10.0);
  EXPECT_DOUBLE_EQ(v, 2.25);
  // 12 is a well-formed number above the maximum of 10.0, so the refusal comes on Enter, with the
  // bounds shown to the field's two decimals.
  ui.Press("12", keys::Enter);
  ui.Then([&] { EXPECT_THAT(ui.Dump(), HasSubstr("от 0.00 до 10.00")); });
  ui.Press(keys::Space, keys::Esc);
  EditReal(ui.kit, At(1, 1, "", 6), v, 2, 0.0, 10.0);
  EXPECT_DOUBLE_EQ(v, 2.25);
}

TEST(YesNoFieldTest, LettersAndTheirCyrillicTwins) {
  struct Case {
    bool offered;
    std::string keys;
    bool stored;
  } cases[] = {{false, "y", true}, {false, "Н", true}, {true, "т", false},
               {true, "N", false}, {true, "x", true},  {false, "yn", false}};
  // The last letter wins, so yn stores No and counts as typed although No was offered. x is not an
  // answer: it changes neither the value nor typed.
  for (const Case& c : cases) {
    TestUi ui;
    bool value = c.offered;
    ui.Press(c.keys, keys::Enter);
    EditResult r = EditYesNo(ui.kit, At(2, 2, " Звук ? "_cp, 1), value);
    EXPECT_EQ(value, c.stored) << c.keys;
    EXPECT_EQ(ui.Text(10, 2, 1), c.stored ? "Y" : "N");
    EXPECT_EQ(r.typed, c.keys != "x");
  }
  TestUi ui;
  bool value = true;
  ui.Press("n", keys::Esc);
  EditYesNo(ui.kit, At(1, 1, "", 1), value);
  EXPECT_TRUE(value);
}

TEST(FieldTest, FieldOutsideTheWindowKeepsTheCallersWindowAndCursor) {
  TestUi ui;
  // The frame takes one cell on each side, so the inside is 11,11 to 29,14. An edit on row 24 must
  // leave that rectangle, and the cursor at 2,3 within it, as they were.
  OpenWindow(ui.kit, 10, 10, 30, 15, DoubleFrame(kBlue, kWhite, kWhite));
  ui.kit.screen.GotoXY(2, 3);
  std::string value;
  ui.Press("ok", keys::Enter);
  EditText(ui.kit, At(1, 24, "", 5), value, 5);
  EXPECT_EQ(ui.Text(1, 24, 2), "ok");
  EXPECT_EQ(ui.kit.screen.window(), (Rect{11, 11, 29, 14}));
  EXPECT_EQ(ui.kit.screen.WhereX(), 2);
  EXPECT_EQ(ui.kit.screen.WhereY(), 3);
}

}  // namespace
}  // namespace screen
