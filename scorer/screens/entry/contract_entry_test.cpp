/*
 * Drives the contract entry screen with queued keys and checks its cells, its sounds and the
 * contracts it hands back. A test builds a traveller and a ContractScreen, queues keys with Press
 * and checks with Then, and starts it all with Run, so a Then sees the screen as the keys before
 * it left it. A script has to end with keys that close the screen: F10, or a saving or leaving
 * choice after Esc.
 */
#include "scorer/screens/entry/contract_entry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/archive/cp866.h"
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

// Shares its name with the class in contract_entry.cpp without a clash, as both lie in unnamed
// namespaces. Sound is on because recall is silent without it.
struct ContractScreen {
  explicit ContractScreen(ContractTraveller traveller) : t(std::move(traveller)) { setup.sound_on = true; }
  ContractEnd Run() { return ContractEntry(ui.kit, t, setup); }
  screen::TestUi ui;
  ContractTraveller t;
  ContractSetup setup;
};

// Plays on a speaker of its own to get the sounds to compare with. play is a plain function
// pointer, so a lambda passed here cannot capture.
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
    s.ui.speaker.Clear();
  });
  // F9 on line 1 opens the panel with the contract in slot F2; F2 on line 2 takes it.
  s.ui.Press(keys::Up, keys::F9);
  // The label of slot 1 starts at column 66 of row 4 and its contract at column 70; slot 5 is on
  // row 8.
  s.ui.Then([&] {
    EXPECT_EQ(s.ui.Text(66, 3, 14), "Ввод из памяти");
    EXPECT_EQ(s.ui.Text(66, 4, 8), " F2 4♠  ");
    EXPECT_EQ(s.ui.Text(66, 8, 4), " F6 ");
  });
  s.ui.Press(keys::Down, keys::F2);
  // The speaker was cleared before F9, so this also shows that storing makes no sound.
  s.ui.Then([&] { EXPECT_EQ(s.ui.speaker.sounds(), click); });
  s.ui.Press(keys::F3, keys::F10);  // slot 2 still empty: line 2 keeps "4$"
  EXPECT_EQ(s.Run(), ContractEnd::kSave);
  EXPECT_EQ(s.t.contracts, (Contracts{"4$", "4$", ""}));
}

TEST(ContractEntryScreen, SuitMarksShowAsSuitsAndAreStoredAsMarks) {
  ContractScreen s(MakeTraveller({2, 1}, {"3@", "4$X", "2#"}));
  s.ui.Then([&] {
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
  struct Case {
    const char* what;
    Contracts start;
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
    ContractScreen s(MakeTraveller({3}, c.start));
    for (screen::Key k : c.keys) s.ui.Press(k);
    EXPECT_EQ(s.Run(), c.end);
    EXPECT_EQ(s.t.contracts, c.expected);
  }
}

TEST(ContractEntryScreen, HelpOfEachModeAndTheDealOfTheBoard) {
  archive::DealLines deal{};
  // Element 0 must stay off the screen; element 1 becomes the top line of the window, on row 25 -
  // 14 = 11.
  deal[0] = "not shown";
  deal[1] = "$ AKQ @ 32";
  ContractScreen s(MakeTraveller({3}, {"", "", ""}));
  s.setup.deal = deal;
  s.ui.Press(keys::F1);
  s.ui.Then([&] {
    EXPECT_THAT(s.ui.Dump(), HasSubstr("Р е ж и м   н а ч а л ь н o г о   в в о д а"));
    EXPECT_THAT(s.ui.Dump(), HasSubstr("F9 - запись контракта в память, F2 - F6 - ввод контракта из памяти"));
    EXPECT_THAT(s.ui.Dump(), Not(HasSubstr("ALT-I")));
  });
  // Space closes the help, which waits for one key; without it F8 would be swallowed.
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
  s.ui.Press(keys::F7);
  s.ui.Then([&] { EXPECT_EQ(s.ui.Text(44, 11, 10), std::string(10, ' ')); });
  s.ui.Press(keys::F10);
  s.Run();
  // Names and texts fill 70 cells, blanks the other 10.
  EXPECT_EQ(s.ui.Row(25), "F1 Помощь F2 F3 F4 F5 F6 Ввод F7 Расклад F8 Режим F9 Память F10 Выход           ");
}

}  // namespace
}  // namespace scorer
