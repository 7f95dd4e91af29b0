/*
 * Drives the traveller entry screen from key presses to result: a test builds a traveller, queues
 * keys and checks on a simulated screen, runs the screen, and then looks at the edited texts, the
 * pairs and the result. Keys and checks share one queue, so a check added with Then sees the
 * screen as the keys before it left it, and everything must be queued before Run. The texts at the
 * start decide the mode: a line with the default text means initial entry, a traveller without one
 * opens for correction. The last test leaves the screen out and checks the conversion from and to
 * the session buffer.
 */
#include "scorer/screens/entry/traveller_entry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/archive/cp866.h"
#include "common/archive/text.h"
#include "common/screen/test_ui.h"
#include "scorer/entry/notation.h"

namespace scorer {
namespace {

using archive::ToCp866;
using screen::Char;
using screen::Key;
using ::testing::HasSubstr;
using ::testing::StartsWith;
namespace keys = screen::keys;

constexpr const char* kDefault = "50%50%";  // a record never entered

// A traveller of the given sections; every line holds `text`, line k is
// played by pairs k (NS) and 100 + k (EW).
EntryTraveller MakeTraveller(std::vector<int> sections, const std::string& text = kDefault) {
  EntryTraveller t;
  t.number = 1;  // nobody vulnerable: every score typed below is some contract's
  t.section_lines = std::move(sections);
  // Lines() depends on section_lines, so the sections must be set before this loop. The pairs k
  // and 100 + k cannot collide at up to 84 lines, which matters because F3 and F4 refuse a number
  // the traveller already holds.
  for (int k = 1; k <= t.Lines(); ++k) {
    t.texts.push_back(text);
    t.pairs.push_back(SeatPair{static_cast<std::int16_t>(k), static_cast<std::int16_t>(100 + k)});
  }
  return t;
}

// One run of the screen together with the state it edits. Queued checks refer to this object and
// to locals of the test, so both must live until Run returns. Anything the screen should start
// with goes into t, setup, control or correction before Run; afterwards t and correction hold what
// the screen left.
struct EntryScreen {
  explicit EntryScreen(EntryTraveller traveller) : t(std::move(traveller)) {
    control.on = false;
    setup.pairs = 200;
  }

  TravellerEntryResult Run() { return TravellerEntry(ui.kit, t, setup, correction, control); }
  // Takes the line number counted through all sections: with sections of 2 and 2 lines, Line(3) is
  // the first line of section 2.
  std::string Line(int k) const { return t.texts[static_cast<std::size_t>(k - 1)]; }
  // The line the editor stands on, by its place on the screen.
  int CursorRow() const { return ui.kit.screen.CursorRow(); }
  int CursorColumn() const { return ui.kit.screen.CursorColumn(); }

  screen::TestUi ui;
  EntryTraveller t;
  EntrySetup setup;
  bool correction = false;
  PairNumberControl control;
};

// --- Typing and confirming ----------------------------------------------

struct TypingCase {
  const char* name;
  const char* typed;
  // The key that ends the line: Enter and '+' leave the score as typed, '-' makes it negative,
  // that is EW's.
  Key confirm;
  const char* expected;
};

class Typing : public ::testing::TestWithParam<TypingCase> {};

// An ordinary score is typed without its last zero, so 42 becomes 420 and a passed-out 0 becomes
// 00, while texts with a slash or a percent sign get no zero. F10 may follow at once because the
// default text on the lines not typed passes the finish checks.
TEST_P(Typing, ConfirmedLineHoldsTheText) {
  const TypingCase& c = GetParam();
  EntryScreen e(MakeTraveller({3}));
  e.ui.Press(c.typed, c.confirm, keys::F10);
  TravellerEntryResult r = e.Run();
  EXPECT_EQ(r.exit_key, kEntryStandard);
  EXPECT_EQ(e.Line(1), c.expected);
  EXPECT_TRUE(r.confirmed[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Entry, Typing,
    ::testing::Values(TypingCase{"Ordinary", "42", keys::Enter, "420"}, TypingCase{"Plus", "42", Char('+'), "420"},
                      TypingCase{"Minus", "42", Char('-'), "-420"}, TypingCase{"PassOut", "0", keys::Enter, "00"},
                      TypingCase{"Split", "50/60", keys::Enter, "50/60"}, TypingCase{"Both", "60/", keys::Enter, "60/"},
                      TypingCase{"Percent", "60%40", keys::Enter, "60%40"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TravellerEntry, EnterOnAPreFilledLineKeepsItsText) {
  EntryScreen e(MakeTraveller({4}));
  e.ui.Press("42", keys::Enter, keys::Enter, keys::F10);
  TravellerEntryResult r = e.Run();
  EXPECT_EQ(e.Line(1), "420");
  EXPECT_EQ(e.Line(2), "420");  // no second zero
  EXPECT_EQ(e.Line(3), "420");  // pre-filled from line 2
  EXPECT_EQ(e.Line(4), kDefault);
  EXPECT_EQ(r.confirmed, (std::vector<bool>{true, true, true, false}));
  EXPECT_TRUE(e.ui.speaker.sounds().empty());  // sound effects are off
}

TEST(TravellerEntry, TypingOverAPreFilledLineReplacesIt) {
  EntryScreen e(MakeTraveller({3}));
  e.ui.Press("42", keys::Enter, "45", keys::Enter, keys::F10);
  e.Run();
  EXPECT_EQ(e.Line(2), "450");
  EXPECT_EQ(e.Line(3), "450");
}

TEST(TravellerEntry, DownMovesWithoutConfirmingOrPreFilling) {
  EntryScreen e(MakeTraveller({3}));
  e.ui.Press(keys::Down, "42", keys::Enter, keys::F10);
  TravellerEntryResult r = e.Run();
  EXPECT_EQ(e.Line(1), kDefault);
  EXPECT_EQ(e.Line(2), "420");
  EXPECT_EQ(e.Line(3), "420");
  EXPECT_EQ(r.confirmed, (std::vector<bool>{false, true, true}));
}

TEST(TravellerEntry, CorrectionModeDoesNotPreFill) {
  EntryScreen e(MakeTraveller({3}));
  // Set by hand, because a traveller full of default texts would open in initial entry. In
  // correction mode Enter still moves on, but the line below keeps its own text, so correcting one
  // record cannot overwrite the next.
  e.correction = true;
  e.ui.Press("42", keys::Enter, keys::F10);
  e.Run();
  EXPECT_EQ(e.Line(2), kDefault);
}

// --- Start position -----------------------------------------------------

TEST(TravellerEntry, StartsOnTheFirstLineNotYetEntered) {
  EntryScreen e(MakeTraveller({4}));
  e.t.texts = {"420", "-50", kDefault, kDefault};
  e.ui.Then([&] {
    EXPECT_EQ(e.CursorRow(), 5);          // line 3
    EXPECT_EQ(e.CursorColumn(), 12 + 5);  // the last cell of the field of section 1
    EXPECT_THAT(e.ui.Row(24), HasSubstr("Включен режим начального ввода"));
  });
  e.ui.Press(keys::F10);
  e.Run();
  EXPECT_TRUE(e.correction);  // the finish switches it on
}

TEST(TravellerEntry, AFullTravellerOpensInCorrectionModeOnLineOne) {
  EntryScreen e(MakeTraveller({3}, "420"));
  // Shows that the check ran at all; if the screen returned before reaching it, its expectations
  // would be skipped without a failure.
  bool seen = false;
  e.ui.Then([&] {
    seen = true;
    EXPECT_EQ(e.CursorRow(), 3);
    EXPECT_TRUE(e.correction);
    EXPECT_THAT(e.ui.Row(24), HasSubstr("Включен режим коррекции"));
  });
  e.ui.Press(keys::F10);
  e.Run();
  EXPECT_TRUE(seen);
}

TEST(TravellerEntry, CorrectionWorkStartsOnLineOneWhateverTheTexts) {
  EntryScreen e(MakeTraveller({3}));
  e.setup.correction_work = true;
  e.ui.Then([&] { EXPECT_EQ(e.CursorRow(), 3); });
  e.ui.Press(keys::F10);
  e.Run();
  EXPECT_TRUE(e.correction);
}

TEST(TravellerEntry, LinesLoseTheirLeadingBlanksAndStandInLineWithTheField) {
  EntryScreen e(MakeTraveller({3}));
  e.t.texts = {"  420", "  -50", " 50%50%"};
  e.ui.Then([&] {
    EXPECT_EQ(e.ui.Text(12, 3, 8), "420     ");
    EXPECT_EQ(e.ui.Text(12, 4, 8), "-50     ");
    EXPECT_EQ(e.ui.Text(12, 5, 8), "50%50%  ");  // the line being edited
  });
  e.ui.Press(keys::Up, keys::Up);  // from line 3 to line 1, drawing the lines left
  e.ui.Then([&] { EXPECT_EQ(e.ui.Text(12, 4, 8), "-50     "); });
  e.ui.Press(keys::F10);
  e.Run();
  EXPECT_EQ(e.t.texts, (std::vector<std::string>{"420", "-50", "50%50%"}));
}

// --- Automatic advance --------------------------------------------------

TEST(TravellerEntry, AdvanceSkipsAByeAwardAndPreFillsTheLineAfterIt) {
  EntryScreen e(MakeTraveller({4}));
  e.t.texts[1] = "60%0%";
  e.ui.Press("42", keys::Enter);
  e.ui.Then([&] { EXPECT_EQ(e.CursorRow(), 5); });  // line 3
  e.ui.Press(keys::F10);
  TravellerEntryResult r = e.Run();
  EXPECT_EQ(e.Line(2), "60%0%");
  EXPECT_EQ(e.Line(3), "420");
  EXPECT_EQ(r.confirmed, (std::vector<bool>{true, false, true, false}));
}

TEST(TravellerEntry, AByeAwardOnTheLastLineStopsThereInCorrectionMode) {
  EntryScreen e(MakeTraveller({2}));
  e.setup.method = ScoringMethod::kImps;
  // The IMP default, then a bye award, as the codes come to the screen.
  e.t.texts = {EntryTextOfCode(10000, ScoringMethod::kImps), EntryTextOfCode(10200, ScoringMethod::kImps)};
  e.ui.Then([&] { EXPECT_FALSE(e.correction); });  // line 1 is still to be entered
  e.ui.Press("42", keys::Enter);
  e.ui.Then([&] {
    EXPECT_EQ(e.CursorRow(), 4);
    EXPECT_TRUE(e.correction);
    EXPECT_EQ(e.ui.Text(12, 4, 4), "2/ 0");  // not filled with the score above
  });
  e.ui.Press(keys::F10);
  TravellerEntryResult r = e.Run();
  EXPECT_EQ(e.Line(1), "420");
  EXPECT_EQ(e.Line(2), "2/ 0");
  EXPECT_EQ(r.confirmed, (std::vector<bool>{true, false}));
}

TEST(TravellerEntry, TheLastLineOffersToFinish) {
  EntryScreen e(MakeTraveller({2}));
  // Enter on the last line opens a window instead of moving on. Its first item is already chosen,
  // so one more Enter finishes with the same exit key as F10.
  e.ui.Press("42", keys::Enter, keys::Enter);
  e.ui.Then([&] {
    EXPECT_THAT(e.ui.Row(17), HasSubstr("Закончить работу с бланком"));
    EXPECT_THAT(e.ui.Row(18), HasSubstr("Корректировать записи"));
  });
  e.ui.Press(keys::Enter);
  TravellerEntryResult r = e.Run();
  EXPECT_EQ(r.exit_key, kEntryStandard);
  EXPECT_EQ(e.Line(2), "420");
}

TEST(TravellerEntry, CorrectingFromTheEndWindowGoesOnEditing) {
  EntryScreen e(MakeTraveller({2, 2}));
  // Section 2 ends the traveller; its second line is the last of all.
  e.ui.Press(keys::PgDn, keys::Down, "5", Char('-'), keys::Down, keys::Enter);
  e.ui.Then([&] { EXPECT_EQ(e.CursorRow(), 3); });  // back to section 1
  e.ui.Press(keys::F10);
  TravellerEntryResult r = e.Run();
  EXPECT_EQ(r.exit_key, kEntryStandard);
  EXPECT_EQ(e.Line(4), "-50");
}

TEST(TravellerEntry, CursorKeysMoveWithinAndBetweenSections) {
  EntryScreen e(MakeTraveller({3, 3, 3}, "420"));
  e.ui.Press(keys::PgDn);
  // The editor's cursor stands after the three characters of "420".
  e.ui.Then([&] {
    EXPECT_EQ(e.CursorColumn(), 39 + 3);
    EXPECT_EQ(e.CursorRow(), 3);
  });
  e.ui.Press(keys::PgDn, keys::PgDn);
  e.ui.Then([&] { EXPECT_EQ(e.CursorColumn(), 12 + 3); });  // from the last back to the first
  e.ui.Press(keys::Up);
  e.ui.Then([&] { EXPECT_EQ(e.CursorRow(), 3); });  // not above line 1
  e.ui.Press(keys::Down, keys::Down, keys::Down);
  e.ui.Then([&] { EXPECT_EQ(e.CursorColumn(), 39 + 3); });  // Down past the end of a section
  e.ui.Press(keys::PgUp);
  e.ui.Then([&] { EXPECT_EQ(e.CursorColumn(), 12 + 3); });
  e.ui.Press(keys::F10);
  e.Run();
}

TEST(TravellerEntry, UpFromTheLastLineSwitchesToCorrection) {
  EntryScreen e(MakeTraveller({2}));
  // Both lines still hold the default text, so a full traveller cannot be the cause of the switch:
  // it comes from going up from the last line.
  e.ui.Press(keys::Down, keys::Up);
  e.ui.Then([&] { EXPECT_TRUE(e.correction); });
  e.ui.Press(keys::F10);
  e.Run();
}

// --- Impossible scores --------------------------------------------------

// 370 on board 1 (nobody vulnerable) is no contract's score: the director
// is asked; N keeps the cursor on the line for another score, Y keeps it.
TEST(TravellerEntry, AnImpossibleScoreIsKeptOnlyWhenTheDirectorSaysSo) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    EntryScreen e(MakeTraveller({3}));
    e.t.number = 1;
    std::string question;
    int row_after = 0;
    e.ui.Press("37", keys::Enter);
    e.ui.Then([&] { question = e.ui.Dump(); });
    e.ui.Press(keep ? "Y" : "N");
    e.ui.Then([&] { row_after = e.CursorRow(); });
    if (!keep) e.ui.Press("42", keys::Enter);
    e.ui.Press(keys::F10);
    TravellerEntryResult r = e.Run();
    EXPECT_THAT(question, HasSubstr("Такого результата не бывает: оставить (Y/N) ? N"));
    EXPECT_EQ(row_after, keep ? 4 : 3);
    EXPECT_EQ(e.Line(1), keep ? "370" : "420");
    EXPECT_EQ(e.Line(2), keep ? "370" : "420");  // the next line starts with the score kept
    EXPECT_TRUE(r.confirmed[0]);
  }
}

// The board's vulnerability decides: 620 is 4H made by a vulnerable NS, so
// it passes on board 2 and is questioned on board 1; a line confirmed
// without typing is not questioned again.
TEST(TravellerEntry, TheBoardsVulnerabilityDecidesWhatIsAsked) {
  // Board 1 has nobody vulnerable, board 2 has NS and board 3 has EW. So 620 passes for NS on
  // board 2 and for EW on board 3, and is questioned for NS on board 1 and for EW on board 2.
  struct Case {
    int board;
    Key confirm;  // '-' makes the score EW's
    bool asked;
  };
  for (const Case& c :
       {Case{2, keys::Enter, false}, Case{1, keys::Enter, true}, Case{3, Char('-'), false}, Case{2, Char('-'), true}}) {
    SCOPED_TRACE(c.board);
    EntryScreen e(MakeTraveller({2}));
    e.t.number = c.board;
    bool asked = false;
    e.ui.Press("62", c.confirm);
    e.ui.Then([&] { asked = e.ui.Dump().find("Такого результата") != std::string::npos; });
    if (c.asked) e.ui.Press("Y");
    e.ui.Press(keys::Up, keys::Enter);  // line 1 again, confirmed as it is
    e.ui.Then([&] { EXPECT_EQ(e.CursorRow(), 4); });
    e.ui.Press(keys::F10);
    e.Run();
    EXPECT_EQ(asked, c.asked);
  }
}

// --- Finish checks ------------------------------------------------------

struct FinishCase {
  const char* text;
  bool passes;
  const char* message = "";  // the message window's text for a refused line
};

class FinishCheck : public ::testing::TestWithParam<FinishCase> {};

// The text is put in directly, past the question asked while typing, so F10 is the first to judge
// it. The limits belong to the range: 7800 passes and 7810 does not. A refusal does not end the
// screen; Space closes the message, the cursor goes to the refused line and the finish can be
// tried again.
TEST_P(FinishCheck, OrdinaryScoresUpTo7800Pass) {
  EntryScreen e(MakeTraveller({3}, "420"));
  e.t.texts[1] = GetParam().text;
  e.ui.Press(keys::F10);
  if (!GetParam().passes) {
    // The window borders are part of the match, so the message must be complete with nothing
    // before or after it.
    e.ui.Then([&] { EXPECT_THAT(e.ui.Row(17), HasSubstr(std::string("║ ") + GetParam().message + " ║")); });
    e.ui.Press(keys::Space);
    e.ui.Then([&] { EXPECT_EQ(e.CursorRow(), 4); });  // the cursor on the line refused
    e.ui.Press("42", keys::Enter, keys::F10);
  }
  TravellerEntryResult r = e.Run();
  EXPECT_EQ(r.exit_key, kEntryStandard);
  EXPECT_EQ(e.Line(2), GetParam().passes ? GetParam().text : "420");
}

INSTANTIATE_TEST_SUITE_P(
    Entry, FinishCheck,
    ::testing::Values(FinishCase{"7800", true}, FinishCase{"-7800", true},
                      FinishCase{"7810", false, "Строка 2: результат 7810 вне пределов от -7800 до 7800"},
                      FinishCase{"-7810", false, "Строка 2: результат -7810 вне пределов от -7800 до 7800"},
                      FinishCase{"4x0", false, "Строка 2: непонятная запись \"4x0\""},
                      FinishCase{"", false, "Строка 2: непонятная запись \"\""}, FinishCase{"60%40", true}));

// With several sections the message names the section and its line.
TEST(TravellerEntry, RefusedLineOfTheSecondSectionIsNamedWithItsSection) {
  EntryScreen e(MakeTraveller({2, 2}, "420"));
  e.t.texts[2] = "abc0";
  std::string message;
  e.ui.Press(keys::F10);
  e.ui.Then([&] { message = e.ui.Row(17); });
  e.ui.Press(keys::Space, "42", keys::Enter, keys::F10);
  e.Run();
  EXPECT_THAT(message, HasSubstr("║ Секция 2, строка 1: непонятная запись \"abc0\" ║"));
  EXPECT_EQ(e.Line(3), "420");
}

TEST(TravellerEntry, RefusedLineSoundsTheErrorToneWhenSoundIsOn) {
  EntryScreen e(MakeTraveller({2}, "7810"));
  e.ui.kit.sound_on = true;
  e.ui.Press(keys::F10);
  e.ui.Then([&] { EXPECT_FALSE(e.ui.speaker.sounds().empty()); });
  // Both lines would be refused, so the test does not mend them. It closes the message, opens the
  // exit window with Esc and takes the second item, leaving without saving, which the finish
  // checks do not hold up.
  e.ui.Press(keys::Space, keys::Esc, keys::Down, keys::Enter);
  EXPECT_EQ(e.Run().exit_key, kEntryBrokenOff);
}

TEST(TravellerEntry, F9EndsForEwOnlyScoring) {
  EntryScreen e(MakeTraveller({2}, "420"));
  e.ui.Press(keys::F9);
  EXPECT_EQ(e.Run().exit_key, kEntryEwOnly);
}

// --- Groups -------------------------------------------------------------

TEST(TravellerEntry, GroupsMustCoverEveryLineBeforeTheFinish) {
  EntryScreen e(MakeTraveller({3}, "420"));
  e.ui.Press(keys::Alt('N'));
  e.ui.Then([&] { EXPECT_THAT(e.ui.Row(23), HasSubstr("Введите номер группы записей для раздельного подсчета")); });
  e.ui.Press("2", keys::Enter);
  e.ui.Then([&] {
    EXPECT_THAT(e.ui.Row(22), HasSubstr("█ - 1 группа █ - 2 группа"));
    EXPECT_EQ(e.ui.Attr(8, 22), 0x19);  // group 1 in light blue
  });
  e.ui.Press(keys::Alt('Q'), keys::Alt('Q'), keys::F10);
  e.ui.Then([&] { EXPECT_THAT(e.ui.Dump(), HasSubstr("Неправильно отмечены группы записей")); });
  e.ui.Press(keys::Space);
  e.ui.Press(keys::Alt('N'), "1", keys::Enter, keys::Alt('Q'), keys::F10);
  TravellerEntryResult r = e.Run();
  EXPECT_EQ(r.exit_key, kEntryStandard);
  EXPECT_TRUE(r.groups_used);
  EXPECT_EQ(r.group_count, 2);
  EXPECT_EQ(r.groups, (std::vector<std::uint8_t>{2, 2, 1}));
  EXPECT_EQ(e.ui.Attr(5, 3), 0x1A);  // line 1 marked in the colour of group 2
}

TEST(TravellerEntry, GroupNumberIsAtMostOneAboveTheCount) {
  EntryScreen e(MakeTraveller({2}, "420"));
  // The count starts at 1, so 1 and 2 are allowed. Esc leaves the number field without a choice,
  // and as no group is in use F10 does not ask for marked lines.
  e.ui.Press(keys::Alt('N'), "3", keys::Enter);  // refused: only 1 or 2
  e.ui.Then([&] { EXPECT_THAT(e.ui.Dump(), HasSubstr("Допустимые значения")); });
  e.ui.Press(keys::Space, keys::Esc, keys::F10);
  TravellerEntryResult r = e.Run();
  EXPECT_EQ(r.group_count, 1);
  EXPECT_FALSE(r.groups_used);
}

// --- Exit window --------------------------------------------------------

TEST(TravellerEntry, LeavingWithoutSavingGives127AndTheTextsAsTheyCame) {
  EntryScreen e(MakeTraveller({3}));
  e.ui.Press("42", keys::Enter, keys::F2, keys::Esc);
  e.ui.Then([&] {
    EXPECT_THAT(e.ui.Row(18), HasSubstr(" Выход с сохранением данных"));
    EXPECT_THAT(e.ui.Row(19), HasSubstr(" Выход без сохранения данных"));
    EXPECT_THAT(e.ui.Row(20), HasSubstr(" Продолжение работы"));
  });
  e.ui.Press(keys::Down, keys::Enter);
  TravellerEntryResult r = e.Run();
  EXPECT_EQ(r.exit_key, kEntryBrokenOff);
  EXPECT_EQ(e.t.texts, (std::vector<std::string>{kDefault, kDefault, kDefault}));
  EXPECT_EQ(e.t.pairs[1], (SeatPair{2, 102}));
}

TEST(TravellerEntry, GoingOnFromTheExitWindowStaysOnTheLine) {
  EntryScreen e(MakeTraveller({3}));
  e.ui.Press("42", keys::Enter, "9", keys::Esc, keys::Down, keys::Down, keys::Enter);
  e.ui.Then([&] {
    EXPECT_EQ(e.CursorRow(), 4);
    EXPECT_EQ(e.ui.Text(12, 4, 3), "420");  // Esc gave the line its text back
  });
  e.ui.Press("45", keys::Enter, keys::F10);
  e.Run();
  EXPECT_EQ(e.Line(2), "450");
}

TEST(TravellerEntry, SavingFromTheExitWindowFinishesAsF10) {
  EntryScreen e(MakeTraveller({2}, "420"));
  e.ui.Press(keys::Esc, keys::Enter);
  EXPECT_EQ(e.Run().exit_key, kEntryStandard);
}

// --- Line operations ----------------------------------------------------

TEST(TravellerEntry, FictitiousRecord) {
  EntryScreen e(MakeTraveller({3}, "420"));
  e.ui.Press(keys::Down, keys::Alt('F'));
  e.ui.Then([&] {
    EXPECT_EQ(e.CursorRow(), 5);
    // Eight cells of pair numbers, then 0%0% from column 15 on, not from column 12 where the other
    // texts begin.
    EXPECT_EQ(e.ui.Text(3, 4, 16), "  -1  -1    0%0%");
    EXPECT_THAT(e.ui.Row(4), HasSubstr("  Фиктивная запись"));
  });
  e.ui.Press(keys::F10);
  e.Run();
  EXPECT_EQ(e.Line(2), "0/0");
  EXPECT_EQ(e.t.pairs[1], (SeatPair{-1, -1}));
}

TEST(TravellerEntry, InsertAndDeleteWorkOnlyInCorrectionMode) {
  EntryScreen e(MakeTraveller({4, 2}));
  e.t.texts = {"10", "20", "30", "40", "50", "60"};
  e.correction = true;  // a full traveller: starts in correction anyway
  e.ui.Press(keys::Down, keys::Alt('I'), keys::F10);
  e.Run();
  EXPECT_EQ(e.t.texts, (std::vector<std::string>{"10", "20", "20", "30", "50", "60"}));

  EntryScreen d(MakeTraveller({4, 2}));
  d.t.texts = {"10", "20", "30", "40", "50", "60"};
  d.ui.Press(keys::Down, keys::Alt('Y'), keys::F10);
  d.Run();
  EXPECT_EQ(d.t.texts, (std::vector<std::string>{"10", "30", "40", "40", "50", "60"}));

  EntryScreen off(MakeTraveller({3}));
  off.t.texts = {kDefault, "20", "30"};
  off.ui.Press(keys::Alt('I'), keys::Alt('Y'), keys::F10);
  off.Run();
  EXPECT_EQ(off.t.texts, (std::vector<std::string>{kDefault, "20", "30"}));
}

TEST(TravellerEntry, SignChangeTurnsOrdinaryScoresOfTheSection) {
  EntryScreen e(MakeTraveller({3, 1}));
  e.t.texts = {"420", "-50", "60%40", "100"};
  // The change reaches the section of the cursor and only its ordinary scores: 420 and -50 turn,
  // the percentages stay, and 100 belongs to section 2.
  e.ui.Press(keys::Alt('P'), keys::F10);
  e.Run();
  EXPECT_EQ(e.t.texts, (std::vector<std::string>{"-420", "50", "60%40", "100"}));
}

TEST(TravellerEntry, F2SwapsThePairsOfTheLine) {
  EntryScreen e(MakeTraveller({2}, "420"));
  e.ui.Press(keys::F2);
  e.ui.Then([&] { EXPECT_EQ(e.ui.Text(3, 3, 8), " 101   1"); });
  e.ui.Press(keys::F10);
  e.Run();
  EXPECT_EQ(e.t.pairs[0], (SeatPair{101, 1}));
}

TEST(TravellerEntry, F3TakesACongressNumberThroughTheControl) {
  EntryScreen e(MakeTraveller({2}, "420"));
  e.control.on = true;
  // With the control on, the director types congress numbers, and the place in this list counted
  // from 1 is the pair number stored. 205 stands fifth and gives NS 5, 103 stands third and gives
  // EW 3, and 7 is not in the list.
  e.control.congress_numbers = {101, 102, 103, 104, 205};
  e.ui.Press(keys::F3, "205", keys::Enter, keys::F4, "7", keys::Enter);
  e.ui.Then([&] { EXPECT_THAT(e.ui.Dump(), HasSubstr("в Конгрессе нет !")); });
  e.ui.Press(keys::Space);  // refused: the field opens again
  e.ui.Press("103", keys::Enter, keys::F10);
  e.Run();
  EXPECT_EQ(e.t.pairs[0], (SeatPair{5, 3}));
}

// A number the traveller already holds, on another line or on the other
// side of the same line, is refused and the field opens again.
TEST(TravellerEntry, F3AndF4RefuseAPairTheTravellerAlreadyHolds) {
  EntryScreen e(MakeTraveller({3}, "420"));
  std::vector<std::string> messages;
  // Queues a check that notes the message row. The row is read when the screen reaches that point,
  // not when keep is called, so the two refusals are collected in the order of the keys.
  auto keep = [&] { e.ui.Then([&] { messages.push_back(e.ui.Row(14)); }); };
  std::string typing;
  e.ui.Press(keys::F3, "2");
  e.ui.Then([&] { typing = e.ui.Text(3, 3, 8); });  // the field right-aligned as the numbers shown
  e.ui.Press(keys::Enter);                          // pair 2 plays line 2
  keep();
  e.ui.Press(keys::Space, "5", keys::Enter);
  e.ui.Press(keys::F4, "5", keys::Enter);  // now NS of this line
  keep();
  e.ui.Press(keys::Space, "7", keys::Enter, keys::F10);
  e.Run();
  // Stops the test if a message is missing, since indexing the vector below would then read past
  // its end.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(typing, "   2 101");
  EXPECT_THAT(messages[0], HasSubstr("║ Повторяющийся номер !   2Поправьте... ║"));
  EXPECT_THAT(messages[1], HasSubstr("║ Повторяющийся номер !   5Поправьте... ║"));
  EXPECT_EQ(e.t.pairs[0], (SeatPair{5, 7}));
  EXPECT_EQ(e.t.pairs[1], (SeatPair{2, 102}));
}

// --- Layout -------------------------------------------------------------

TEST(TravellerEntryLayout, TwoSectionsIn25Rows) {
  EntryScreen e(MakeTraveller({7, 7}, "420"));
  e.ui.Then([&] {
    EXPECT_EQ(e.ui.kit.screen.rows(), 25);
    EXPECT_EQ(e.ui.Text(3, 3, 8), "   1 101");   // section 1, line 1
    EXPECT_EQ(e.ui.Text(30, 3, 8), "   8 108");  // section 2, line 1
    EXPECT_EQ(e.ui.Text(30, 9, 8), "  14 114");  // section 2, line 7
    EXPECT_EQ(e.ui.Text(39, 9, 8), "420     ");
    EXPECT_EQ(e.ui.Text(21, 3, 10), std::string(10, ' '));  // no names with two sections
    EXPECT_THAT(e.ui.Row(24), HasSubstr("Звук выключен"));
    EXPECT_EQ(e.ui.Text(67, 24, 13), "Звук выключен");
  });
  e.ui.Press(keys::F10);
  e.Run();
}

TEST(TravellerEntryLayout, FourSectionsIn25Rows) {
  EntryScreen e(MakeTraveller({5, 4, 4, 3}, "420"));
  e.ui.Then([&] {
    EXPECT_EQ(e.ui.kit.screen.rows(), 25);
    EXPECT_EQ(e.ui.Text(57, 3, 8), "  10 110");  // section 3 in column 3
    EXPECT_EQ(e.ui.Text(3, 10, 8), "  14 114");  // section 4 under section 1: 5 lines + 5
    EXPECT_EQ(e.ui.Text(3, 12, 8), "  16 116");
    EXPECT_EQ(e.ui.Text(12, 12, 3), "420");
  });
  e.ui.Press(keys::F10);
  e.Run();
}

TEST(TravellerEntryLayout, FourSectionsIn50Rows) {
  EntryScreen e(MakeTraveller({7, 7, 7, 7}, "420"));
  e.ui.Then([&] {
    EXPECT_EQ(e.ui.kit.screen.rows(), 50);
    EXPECT_EQ(e.ui.Text(3, 12, 8), "  22 122");  // section 4: 7 lines + 5
    EXPECT_EQ(e.ui.Text(3, 18, 8), "  28 128");
    EXPECT_EQ(e.ui.Text(30, 9, 8), "  14 114");
    EXPECT_THAT(e.ui.Row(49), HasSubstr("Включен режим коррекции"));
    EXPECT_THAT(e.ui.Row(50), StartsWith("F1 Помощь"));
  });
  e.ui.Press(keys::F10);
  e.Run();
}

TEST(TravellerEntryLayout, TwoSectionsIn50Rows) {
  // 11 + 11 = 22 lines is the smallest traveller that gets 50 rows. The eleventh line of a section
  // falls in row 3 + 10 = 13.
  EntryScreen e(MakeTraveller({11, 11}, "420"));
  e.ui.Then([&] {
    EXPECT_EQ(e.ui.kit.screen.rows(), 50);
    EXPECT_EQ(e.ui.Text(30, 13, 8), "  22 122");
    EXPECT_EQ(e.ui.Text(39, 13, 3), "420");
    EXPECT_THAT(e.ui.Row(49), HasSubstr("Включен режим коррекции"));
  });
  e.ui.Press(keys::F10);
  e.Run();
}

// The largest travellers: 84 lines of six sections on a display of 25
// rows, and 55 lines of one hand-entered section on 50. The lines follow the
// cursor between the title and the fixed rows; the mode line, the key bar
// and the exit window stay in sight.
TEST(TravellerEntryLayout, TheLargestTravellersFollowTheCursor) {
  struct Case {
    std::vector<int> sections;
    int display;
    std::vector<Key> to_last_line;
  };
  std::vector<Key> six_sections(5, keys::PgDn);
  six_sections.insert(six_sections.end(), 13, keys::Down);
  const Case cases[] = {{{14, 14, 14, 14, 14, 14}, 25, six_sections}, {{55}, 50, {keys::PgDn}}};
  for (const Case& c : cases) {
    EntryScreen e(MakeTraveller(c.sections, "420"));
    // The display limits the mode: 84 lines would call for 50 rows but have to do with 25 here.
    e.ui.backend.display_rows = c.display;
    const int lines = e.t.Lines();
    for (Key key : c.to_last_line) e.ui.Press(key);
    e.ui.Press("110");
    e.ui.Then([&] {
      const int rows = e.ui.kit.screen.rows();
      EXPECT_EQ(rows, c.display);
      EXPECT_GE(e.CursorRow(), 2);
      EXPECT_LE(e.CursorRow(), rows - 4);
      // The cursor stands behind the three characters typed, and the field starts 9 columns after
      // the pairs, so 12 columns to the left the pair numbers begin. The 11 cells are both
      // numbers, a blank and the first two characters typed, which proves that the cursor is on
      // the last line in whatever row it is shown.
      EXPECT_EQ(e.ui.Text(e.CursorColumn() - 12, e.CursorRow(), 11),
                archive::RightAligned(lines, 4) + archive::RightAligned(100 + lines, 4) + " 11");
      EXPECT_THAT(e.ui.Row(rows - 1), HasSubstr("Включен режим"));
      EXPECT_THAT(e.ui.Row(rows), StartsWith("F1 Помощь"));
    });
    e.ui.Press(keys::Esc);
    e.ui.Then([&] { EXPECT_THAT(e.ui.Dump(), HasSubstr(" Выход с сохранением данных")); });
    e.ui.Press(keys::Down, keys::Down, keys::Enter);  // " Продолжение работы" on the same line
    // Esc has undone the first 110, so it is typed again. It becomes 1100, a possible score with
    // nobody vulnerable, so no question takes the second Enter and it reaches the end window.
    e.ui.Press("110", keys::Enter, keys::Enter);  // the last line: " Закончить работу с бланком"
    EXPECT_EQ(e.Run().exit_key, kEntryStandard) << lines;
    EXPECT_EQ(e.Line(lines), "1100") << lines;  // typed without its last zero
    EXPECT_EQ(e.Line(1), "420") << lines;
  }
}

TEST(TravellerEntryLayout, KeyBar) {
  EntryScreen e(MakeTraveller({2}, "420"));
  e.ui.Then([&] {
    EXPECT_THAT(e.ui.Row(25),
                StartsWith("F1 Помощь F2 Оси F3 NS F4 EW F5 Режим F6 Имена F7 Расклад F8 Звук F9/F10 Выход"));
    EXPECT_EQ(e.ui.Attr(4, 25), 0x4E);  // yellow on red
    EXPECT_NE(e.ui.Attr(1, 25), 0x4E);  // the key name picked out
    // The upper four bits of the attribute are the background, so the key name differs in its
    // foreground only.
    EXPECT_EQ(e.ui.Attr(1, 25) >> 4, 4);
  });
  e.ui.Press(keys::F10);
  e.Run();
}

TEST(TravellerEntryLayout, NamesBesideThePairsOfOneSection) {
  EntryScreen e(MakeTraveller({2}, "420"));
  // The index is the pair number, so 103 entries cover 0 to 102, the highest pair of the two
  // lines.
  e.setup.pair_names.assign(103, "");
  e.setup.pair_names[1] = ToCp866("Иванов - Петров");
  e.setup.pair_names[101] = ToCp866("Сидоров - Орлов");
  // The names take 15 + 3 + 15 = 33 cells, and 27 blanks complete the 60 cells from column 21 to
  // column 80.
  e.ui.Then([&] { EXPECT_EQ(e.ui.Text(21, 3, 60), "Иванов - Петров : Сидоров - Орлов" + std::string(27, ' ')); });
  e.ui.Press(keys::F2);  // the names follow the pairs, the longer line covering the shorter
  e.ui.Then([&] { EXPECT_EQ(e.ui.Text(21, 3, 34), "Сидоров - Орлов : Иванов - Петров "); });
  e.ui.Press(keys::F6);
  e.ui.Then([&] { EXPECT_EQ(e.ui.Text(21, 3, 60), std::string(60, ' ')); });
  e.ui.Press(keys::F10);
  e.Run();
}

TEST(TravellerEntryLayout, LongNamesRunToTheRightEdge) {
  EntryScreen e(MakeTraveller({1}, "420"));
  e.setup.pair_names.assign(102, "");
  e.setup.pair_names[1] = std::string(40, 'A');
  e.setup.pair_names[101] = std::string(40, 'B');
  // Of the 60 cells up to column 80 the first name takes 40 and the separator 3, which leaves 17
  // for the second name; the rest of it is cut off and must not run into the next row.
  e.ui.Then([&] { EXPECT_EQ(e.ui.Text(21, 3, 60), std::string(40, 'A') + " : " + std::string(17, 'B')); });
  e.ui.Press(keys::F10);
  e.Run();
}

TEST(TravellerEntryLayout, NamesAreRefusedForSeveralSections) {
  EntryScreen e(MakeTraveller({2, 2}, "420"));
  e.ui.Press(keys::F6);
  e.ui.Then([&] { EXPECT_THAT(e.ui.Dump(), HasSubstr("Для нескольких секций вывод имен не предусмотрен !")); });
  e.ui.Press(keys::Space, keys::F10);
  e.Run();
}

TEST(TravellerEntryLayout, HelpWindowOfEachMode) {
  EntryScreen e(MakeTraveller({2}));
  // The default texts open initial entry, so the first F1 shows the help of that mode. F5 then
  // switches to correction and the second F1 must show the other window.
  e.ui.Press(keys::F1);
  e.ui.Then([&] {
    EXPECT_THAT(e.ui.Row(17), HasSubstr("Р е ж и м   н а ч а л ь н o г о   в в о д а"));
    EXPECT_THAT(e.ui.Row(24), HasSubstr("ALT+F -ввод фиктивной записи"));
  });
  e.ui.Press(keys::Space, keys::F5, keys::F1);
  e.ui.Then([&] {
    EXPECT_THAT(e.ui.Row(16), HasSubstr("Р е ж и м    к о р р е к т и р о в к и"));
    EXPECT_THAT(e.ui.Dump(), HasSubstr("ALT-I -вставить запись, ALT-Y - удалить запись, ALT-P - поменять знаки."));
  });
  e.ui.Press(keys::Space);
  e.ui.Then([&] { EXPECT_THAT(e.ui.Row(25), StartsWith("F1 Помощь")); });  // the screen restored
  e.ui.Press(keys::F10);
  e.Run();
}

TEST(TravellerEntryLayout, F8TogglesTheSoundText) {
  EntryScreen e(MakeTraveller({2}, "420"));
  e.ui.Press(keys::F8);
  e.ui.Then([&] { EXPECT_EQ(e.ui.Text(67, 24, 13), "Звук включен "); });
  e.ui.Press(keys::F10);
  e.Run();
  EXPECT_TRUE(e.ui.kit.sound_on);
}

TEST(TravellerEntryLayout, F8SilencesTheMessageWindowsOfTheScreenAtOnce) {
  EntryScreen e(MakeTraveller({2, 2}, "420"));
  // Sound is on at the start, so the empty sound log at the end shows that F8 took effect before
  // the very next key opened a message window.
  e.ui.kit.sound_on = true;
  e.ui.Press(keys::F8, keys::F6);  // the refusal of names waits with chirps when sound is on
  e.ui.Then([&] { EXPECT_THAT(e.ui.Dump(), HasSubstr("Для нескольких секций вывод имен не предусмотрен !")); });
  e.ui.Press(keys::Space, keys::F10);
  e.Run();
  EXPECT_FALSE(e.ui.kit.sound_on);
  EXPECT_TRUE(e.ui.speaker.sounds().empty());
}

TEST(TravellerEntryLayout, F7ShowsTheDealWithSuitCharacters) {
  EntryScreen e(MakeTraveller({2}, "420"));
  archive::DealLines deal{};
  // The stored line writes spades as '$' and diamonds as '@', and the screen replaces them by suit
  // characters. A second F7 takes the deal off the screen again.
  deal[1] = "$ AKQ @ 32";
  e.setup.deal = deal;
  e.ui.Press(keys::F7);
  e.ui.Then([&] { EXPECT_EQ(e.ui.Text(44, 11, 10), "♠ AKQ ♦ 32"); });
  e.ui.Press(keys::F7);
  e.ui.Then([&] { EXPECT_EQ(e.ui.Text(44, 11, 10), std::string(10, ' ')); });
  e.ui.Press(keys::F10);
  e.Run();
}

// --- The session buffer -------------------------------------------------

TEST(TravellerEntryData, TakesTheTravellerFromTheSessionBufferAndGivesThePairsBack) {
  SessionState state;
  state.sections = 2;
  state.Section(1).records = 2;
  state.Section(2).records = 1;
  state.method = ScoringMethod::kMatchpoints;
  state.buffer[0] = TravellerRecord{.ns = 1, .ew = 4, .code = 420};
  state.buffer[1] = TravellerRecord{.ns = 2, .ew = 5, .code = 15050};
  // The buffer holds the sections one after another, so this first record of section 2 follows the
  // two of section 1. Under matchpoints 16000 reads as 10000 + 60 * 100 + 0, hence 60%0%, just as
  // 15050 above gives 50%50%.
  state.buffer[2] = TravellerRecord{.ns = 3, .ew = 6, .code = 16000};
  EntryTraveller t = EntryTravellerOf(state, 9);
  EXPECT_EQ(t.number, 9);
  EXPECT_EQ(t.section_lines, (std::vector<int>{2, 1}));
  EXPECT_EQ(t.texts, (std::vector<std::string>{"  420", "50%50%", "60%0%"}));
  // Changes the screen's copy only; StoreEntryPairs has to carry the swap back into the buffer and
  // must leave the code of the record as it was.
  t.pairs[2] = SeatPair{6, 3};
  StoreEntryPairs(t, state);
  EXPECT_EQ(state.buffer[2].ns, 6);
  EXPECT_EQ(state.buffer[2].ew, 3);
  EXPECT_EQ(state.buffer[2].code, 16000);
}

}  // namespace
}  // namespace scorer
