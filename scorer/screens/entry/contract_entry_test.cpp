/*
 * Plays scripted keys through ContractEntry on a test screen and checks what is shown, sounded and
 * stored. Press queues keys and Then queues a check for that point of the script; nothing happens
 * until Run, so a test lays out its whole script first. The returned end and the contracts, edited
 * in place, are compared after Run.
 */
#include "scorer/screens/entry/contract_entry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/archive/cp866.h"
#include "common/archive/text.h"
#include "common/screen/sound.h"
#include "common/screen/test_ui.h"

namespace scorer {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Contracts = std::vector<std::string>;
namespace keys = screen::keys;

ContractTraveller MakeTraveller(std::vector<int> sections, Contracts contracts) {
  ContractTraveller t;
  t.number = 4;
  t.section_lines = std::move(sections);
  t.contracts = std::move(contracts);
  for (std::size_t k = 1; k <= t.contracts.size(); ++k) {
    t.scores.push_back("420");
    t.pairs.push_back(SeatPair{static_cast<std::int16_t>(k), static_cast<std::int16_t>(100 + k)});
  }
  return t;
}

// Keeps the screen, traveller and setup together for one run, so that a test can change any of
// them before Run and read them after it. Sound is on because otherwise the recording speaker
// would have nothing to compare.
struct ContractScreen {
  explicit ContractScreen(ContractTraveller traveller) : t(std::move(traveller)) { setup.sound_on = true; }
  ContractEnd Run() { return ContractEntry(ui.kit, t, setup); }
  screen::TestUi ui;
  ContractTraveller t;
  ContractSetup setup;
};

// Records a sound on a speaker of its own, so the expected notes come from the sound code itself
// and are not spelled out in the tests. A lambda passed here must capture nothing, to convert to
// the function pointer.
std::vector<screen::RecordingSpeaker::Sound> SoundsOf(void (*play)(screen::Speaker&)) {
  screen::RecordingSpeaker speaker;
  play(speaker);
  return speaker.sounds();
}

TEST(ContractEntryScreen, F2BeforeAnyF9SoundsTheErrorSignalAndChangesNothing) {
  ContractScreen s(MakeTraveller({3}, {"4$", "", ""}));
  std::vector<screen::RecordingSpeaker::Sound> error =
      SoundsOf([](screen::Speaker& sp) { screen::PlayTune(sp, 3, 1); });
  std::vector<screen::RecordingSpeaker::Sound> click = SoundsOf(screen::Click);
  s.ui.Press(keys::Down, keys::F2);
  s.ui.Then([&] {
    EXPECT_EQ(s.ui.speaker.sounds(), error);
    EXPECT_EQ(s.ui.Text(18, 4, 9), std::string(9, ' '));
    EXPECT_THAT(s.ui.Dump(), Not(HasSubstr("Ввод из памяти")));
    // Forgets the error tune, so that the next comparison covers only the keys after it. It then
    // expects the click alone, which also shows that F9 makes no sound.
    s.ui.speaker.Clear();
  });
  // F9 on line 1 opens the panel with the contract in slot F2; F2 on line 2 takes it.
  s.ui.Press(keys::Up, keys::F9);
  s.ui.Then([&] {
    EXPECT_EQ(s.ui.Text(66, 3, 14), "Ввод из памяти");
    EXPECT_EQ(s.ui.Text(66, 4, 8), " F2 4♠  ");
    EXPECT_EQ(s.ui.Text(66, 8, 4), " F6 ");
  });
  s.ui.Press(keys::Down, keys::F2);
  s.ui.Then([&] { EXPECT_EQ(s.ui.speaker.sounds(), click); });
  s.ui.Press(keys::F3, keys::F10);  // slot 2 still empty: line 2 keeps "4$"
  EXPECT_EQ(s.Run(), ContractEnd::kSave);
  EXPECT_EQ(s.t.contracts, (Contracts{"4$", "4$", ""}));
}

// The same contract is checked in both forms: suits on the screen, file marks in the vector.
TEST(ContractEntryScreen, SuitMarksShowAsSuitsAndAreStoredAsMarks) {
  ContractScreen s(MakeTraveller({2, 1}, {"3@", "4$X", "2#"}));
  s.ui.Then([&] {
    // Pairs fill columns 3 to 10, the score 12 to 17 and the contract 18 to 26. The second section
    // repeats this 27 columns to the right, with its contract at 45.
    EXPECT_EQ(s.ui.Text(1, 3, 26), "     1 101 420   3♦       ");
    EXPECT_EQ(s.ui.Text(18, 4, 9), "4♠X      ");
    EXPECT_EQ(s.ui.Text(30, 3, 8), "   3 103");  // section 2 in the second column
    EXPECT_EQ(s.ui.Text(45, 3, 9), "2♥       ");
  });
  s.ui.Press(keys::PgDn, "5&", keys::Up);  // typed with the file's mark, shown as the suit
  s.ui.Then([&] { EXPECT_EQ(s.ui.Text(45, 3, 9), "5♣       "); });
  s.ui.Press(keys::F10);
  EXPECT_EQ(s.Run(), ContractEnd::kSave);
  EXPECT_EQ(s.t.contracts, (Contracts{"3@", "4$X", "5&"}));
}

TEST(ContractEntryScreen, KeysOfTheLinesAndTheWaysOut) {
  // Each case is one script on a section of three lines.
  struct Case {
    const char* what;
    // Also picks the mode: a contract on any line opens the screen in correction, three empty
    // lines open it in initial entry.
    Contracts start;
    // After Esc the keys go to the exit list, which starts on its first line: Enter saves, Down
    // and Enter leaves, Down twice and Enter goes on.
    std::vector<screen::Key> keys;
    ContractEnd end;
    Contracts expected;
  } cases[] = {
      {"Alt+I in correction",
       {"1", "2", "3"},
       {keys::Down, keys::Alt('I'), keys::F10},
       ContractEnd::kSave,
       {"1", "2", "2"}},
      {"Alt+Y in correction",
       {"1", "2", "3"},
       {keys::Down, keys::Alt('Y'), keys::F10},
       ContractEnd::kSave,
       {"1", "3", "3"}},
      {"Alt+I ignored in initial entry", {"", "", ""}, {keys::Alt('I'), keys::F10}, ContractEnd::kSave, {"", "", ""}},
      {"Alt+Y ignored in initial entry",
       {"", "", ""},
       {screen::Char('a'), keys::Enter, screen::Char('b'), keys::Enter, keys::Up, keys::Alt('Y'), keys::F10},
       ContractEnd::kSave,
       {"a", "b", ""}},
      {"F8 turns initial entry to correction",
       {"", "", ""},
       {screen::Char('a'), keys::Enter, screen::Char('b'), keys::Enter, keys::Up, keys::F8, keys::Alt('Y'), keys::F10},
       ContractEnd::kSave,
       {"a", "", ""}},
      {"Esc, leave without saving",
       {"1", "2", "3"},
       {keys::Alt('Y'), keys::Esc, keys::Down, keys::Enter},
       ContractEnd::kLeave,
       {"1", "2", "3"}},
      {"Esc, go on",
       {"1", "2", "3"},
       {keys::Esc, keys::Down, keys::Down, keys::Enter, keys::Alt('Y'), keys::F10},
       ContractEnd::kSave,
       {"2", "3", "3"}},
      {"Esc, save", {"1", "2", "3"}, {keys::Alt('Y'), keys::Esc, keys::Enter}, ContractEnd::kSave, {"2", "3", "3"}},
      {"Enter past the last line comes back to the first",
       {"", "", ""},
       {keys::Enter, keys::Enter, keys::Enter, keys::F9, keys::F2, keys::F10},
       ContractEnd::kSave,
       {"", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new screen for each case, so that no memory slot, mode or edited contract carries over.
    ContractScreen s(MakeTraveller({3}, c.start));
    for (screen::Key k : c.keys) s.ui.Press(k);
    EXPECT_EQ(s.Run(), c.end);
    EXPECT_EQ(s.t.contracts, c.expected);
  }
}

// The largest travellers: 84 lines of six sections on a display of 25 rows,
// and 55 lines of one section on 50. The lines follow the cursor above the
// mode line; what is typed on the last line is kept.
TEST(ContractEntryScreen, TheLargestTravellersFollowTheCursor) {
  struct Case {
    std::vector<int> sections;
    int display;
    std::vector<screen::Key> to_last_line;
  };
  std::vector<screen::Key> six_sections(5, keys::PgDn);
  six_sections.insert(six_sections.end(), 13, keys::Down);
  const Case cases[] = {{{14, 14, 14, 14, 14, 14}, 25, six_sections}, {{55}, 50, std::vector<screen::Key>(54, keys::Down)}};
  for (const Case& c : cases) {
    int lines = 0;
    for (int n : c.sections) lines += n;
    SCOPED_TRACE(lines);
    ContractScreen s(MakeTraveller(c.sections, Contracts(static_cast<std::size_t>(lines))));
    // Has to be set before Run, because the screen mode is chosen from it at the start.
    s.ui.backend.display_rows = c.display;
    for (screen::Key k : c.to_last_line) s.ui.Press(k);
    s.ui.Press(keys::Up, keys::Down);  // a line up and back: no scrolling on the way
    s.ui.Press("3NT");
    s.ui.Then([&] {
      const int rows = s.ui.kit.screen.rows();
      const int row = s.ui.kit.screen.CursorRow();
      EXPECT_EQ(rows, c.display);
      EXPECT_GE(row, 1);
      // The two bottom rows belong to the mode line and the key bar, so an edited line may stand
      // no lower than rows - 2.
      EXPECT_LE(row, rows - 2);
      // The cursor stands just after the three typed characters, so three back is the start of the
      // contract. The pairs begin 15 columns before that, and the 18 cells read are 8 of pairs, a
      // space, 6 of score and "3NT".
      const int column = s.ui.kit.screen.CursorColumn() - 3;
      EXPECT_EQ(s.ui.Text(column - 15, row, 18),
                archive::RightAligned(lines, 4) + archive::RightAligned(100 + lines, 4) + " 420   3NT");
      EXPECT_THAT(s.ui.Row(rows - 1), HasSubstr("Включен режим"));
      EXPECT_THAT(s.ui.Row(rows), ::testing::StartsWith("F1 Помощь"));
    });
    // Back to the first line: the top of the traveller is in sight again.
    s.ui.Press(keys::Enter);
    s.ui.Then([&] {
      EXPECT_EQ(s.ui.kit.screen.CursorRow(), 3);
      EXPECT_EQ(s.ui.Text(1, 3, 17), "     1 101 420   ");
    });
    s.ui.Press(keys::F10);
    EXPECT_EQ(s.Run(), ContractEnd::kSave);
    EXPECT_EQ(s.t.contracts.back(), "3NT");
  }
}

// Thirty lines of one section on 25 rows: the last line brings the rows
// from 10 of the layout onto the screen, under the memory panel that stays
// where it was opened.
TEST(ContractEntryScreen, AScrolledScreenKeepsItsFixedRowsAndPanel) {
  ContractScreen s(MakeTraveller({30}, Contracts(30, "4$")));
  s.ui.backend.display_rows = 25;
  s.ui.Press(keys::F9);
  for (int k = 1; k < 30; ++k) s.ui.Press(keys::Down);
  s.ui.Then([&] {
    EXPECT_TRUE(s.ui.ScreenIs(R"(
     8 108 420   4♠
     9 109 420   4♠                                             ╔══════════════╗
    10 110 420   4♠                                             ║Ввод из памяти║
    11 111 420   4♠                                             ║ F2 4♠        ║
    12 112 420   4♠                                             ║ F3           ║
    13 113 420   4♠                                             ║ F4           ║
    14 114 420   4♠                                             ║ F5           ║
    15 115 420   4♠                                             ║ F6           ║
    16 116 420   4♠                                             ╚══════════════╝
    17 117 420   4♠
    18 118 420   4♠
    19 119 420   4♠
    20 120 420   4♠
    21 121 420   4♠
    22 122 420   4♠
    23 123 420   4♠
    24 124 420   4♠
    25 125 420   4♠
    26 126 420   4♠
    27 127 420   4♠
    28 128 420   4♠
    29 129 420   4♠
    30 130 420   4♠
 Включен режим коррекции
F1 Помощь F2 F3 F4 F5 F6 Ввод F7 Расклад F8 Режим F9 Память F10 Выход
)"));
  });
  s.ui.Press(keys::F10);
  s.Run();
}

TEST(ContractEntryScreen, HelpOfEachModeAndTheDealOfTheBoard) {
  archive::DealLines deal{};
  // The first entry of the deal must not reach the screen; the text makes it easy to search for.
  deal[0] = "not shown";
  deal[1] = "$ AKQ @ 32";
  ContractScreen s(MakeTraveller({3}, {"", "", ""}));
  // Without a deal in the setup F7 does nothing.
  s.setup.deal = deal;
  s.ui.Press(keys::F1);
  s.ui.Then([&] {
    EXPECT_THAT(s.ui.Dump(), HasSubstr("Р е ж и м   н а ч а л ь н o г о   в в о д а"));
    EXPECT_THAT(s.ui.Dump(), HasSubstr("F9 - запись контракта в память, F2 - F6 - ввод контракта из памяти"));
    EXPECT_THAT(s.ui.Dump(), Not(HasSubstr("ALT-I")));
  });
  // Space only closes the help window. F8 then changes the mode, and the second help gains the
  // line about inserting and deleting.
  s.ui.Press(keys::Space, keys::F8, keys::F1);
  s.ui.Then([&] {
    EXPECT_THAT(s.ui.Dump(), HasSubstr("Р е ж и м   к о р р е к т и р о в к и"));
    EXPECT_THAT(s.ui.Dump(), HasSubstr("ALT-I -вставить запись, ALT-Y - удалить запись, ALT-P - поменять знаки."));
  });
  s.ui.Press(keys::Space, keys::F7);
  s.ui.Then([&] {
    EXPECT_EQ(s.ui.Text(44, 11, 10), "♠ AKQ ♦ 32");
    EXPECT_THAT(s.ui.Dump(), Not(HasSubstr("not shown")));
  });
  // The second F7 hides the deal, and the place where its text stood must be blank again.
  s.ui.Press(keys::F7);
  s.ui.Then([&] { EXPECT_EQ(s.ui.Text(44, 11, 10), std::string(10, ' ')); });
  s.ui.Press(keys::F10);
  s.Run();
  // The help window reached down over this row, so this checks that the key bar is whole again at
  // the end, padded to all 80 columns.
  EXPECT_EQ(s.ui.Row(25), "F1 Помощь F2 F3 F4 F5 F6 Ввод F7 Расклад F8 Режим F9 Память F10 Выход           ");
}

}  // namespace
}  // namespace scorer
