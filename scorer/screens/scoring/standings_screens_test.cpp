#include "scorer/screens/scoring/standings_screens.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "common/archive/cp866.h"
#include "common/archive/temp_dir.h"
#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"
#include "common/screen/test_ui.h"
#include "scorer/scoring/row_text.h"
#include "scorer/scoring/scoring_test_support.h"
#include "scorer/session/session_file.h"

namespace scorer {
namespace {

using screen::keys::Enter;
using screen::keys::Esc;
using screen::keys::F1;
using screen::keys::F10;
using screen::keys::F2;
using screen::keys::F5;
using testing::HasSubstr;
using testing::Not;

// The session as its file holds it now.
SessionValue ValueOfFile(const archive::TempDir& dir, const SessionState& state) {
  return SessionValueOf(state, archive::ReadWholeFile(dir / "boards.001"));
}

// A Mitchell section of 4 pairs, 2 rounds of 1 board, two travellers of two
// records on a top of 2, written to boards.001.
class Standings : public ::testing::Test {
 protected:
  Standings() {
    state.sections = 1;
    state.Section(1) = {MovementKind::kMitchell, 1, 2, 2};
    state.pairs = 4;
    state.rounds = 2;
    state.boards_per_round = 1;
    state.tables = 2;
    state.travellers = 2;
    state.boards_played = 2;
    state.records = 2;
    state.results_expected = 2;
    state.top = 2;
    state.maximum_total = 4;
    CreateSessionFile(dir / "boards.001", state);
    file = archive::TypedFile::Open(dir / "boards.001", kTravellerRecordSize);
    Put(1, {ScoredRecord(1, 2, 420, 2, 0), ScoredRecord(3, 4, 400, 0, 2)});
    Put(2, {ScoredRecord(1, 4, 100, 1, 1), ScoredRecord(3, 2, 100, 1, 1)});
    labels.push_back({0, "Свободный тур"});
    for (int p = 1; p <= 4; ++p) labels.push_back({100 + p, archive::ToCp866("Пара " + std::to_string(p))});
  }
  void Put(int t, std::vector<TravellerRecord> records) {
    std::copy(records.begin(), records.end(), state.buffer.begin());
    WriteTraveller(file, state, t);
    state.entered[static_cast<std::size_t>(t)] = 2;
  }
  void Snapshot(std::string& into) {
    ui.Then([this, &into] { into = ui.Dump(); });
  }
  // The session as the work holds it once the file is written.
  StandingsContext Context() {
    held = HeldSession::Read(dir / "boards.001");
    return {.kit = ui.kit, .state = state, .session = held, .dir = dir.path(), .extension = "001", .labels = labels};
  }

  archive::TempDir dir;
  SessionState state;
  archive::TypedFile file;
  HeldSession held;
  std::vector<PairLabel> labels;
  screen::TestUi ui;
};

TEST_F(Standings, TotalsOfTheFile) {
  PairTotals totals = RunningStandings(ValueOfFile(dir, state), state.entered).totals;
  EXPECT_EQ(totals.processed, 2);
  EXPECT_EQ(totals.boards[1], 2);
  EXPECT_EQ(totals.total[1], 3);
  EXPECT_EQ(totals.total[4], 3);
  EXPECT_EQ(totals.total[2], 1);
}

TEST_F(Standings, WindowListsPairsByResultWithTiesInPairOrderAndAsksTheNext) {
  StandingsContext c = Context();
  const SessionStandings totals = RunningStandings(ValueOfFile(dir, state), state.entered);
  std::string window;
  ui.Then([&] { window = ui.Dump(); });
  ui.Press(" ", Enter);  // leave the window, take the traveller proposed
  EXPECT_EQ(ShowStandings(c, totals, 2), 2);
  EXPECT_THAT(window, HasSubstr("Положение после 2 сдач "));
  // Pairs 1 and 4 have 3 of 4, pairs 2 and 3 have 1 of 4.
  auto first = window.find("1.< 101>"), second = window.find("2.< 104>"), third = window.find("3.< 102>");
  ASSERT_NE(first, std::string::npos);
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
  EXPECT_THAT(window, HasSubstr(" 75.0"));
  EXPECT_THAT(ui.Dump(), HasSubstr("Количество введенных записей в бланках"));
  EXPECT_THAT(ui.Dump(), HasSubstr("Режим показа текущего положения включен"));
}

TEST_F(Standings, UnderImpsTheWindowStandsFromColumnThirtySix) {
  state.method = ScoringMethod::kImps;
  StandingsContext c = Context();
  SessionStandings totals;
  totals.totals.boards[1] = 2;
  totals.totals.total[1] = 14;
  totals.results = ComputeSessionResults(totals.totals, kMaxPairs, state.method, state.top);
  std::vector<std::string> rows;
  ui.Then([&] { rows = {ui.Text(36, 1, 45), ui.Text(36, 4, 45)}; });
  ui.Press(" ", Enter);
  ShowStandings(c, totals, 2);
  EXPECT_EQ(rows[0], "╔═══════════════════════════════════════════╗");
  EXPECT_EQ(rows[1], "║  1.< 101>Пара 1                  2      14║");
}

TEST_F(Standings, F1AndF2SwitchTheWindowAndTheTableAndEscEndsTheEntry) {
  StandingsContext c = Context();
  const SessionStandings totals = RunningStandings(ValueOfFile(dir, state), state.entered);
  std::string after;
  ui.Press(" ", F1, F2);
  ui.Then([&] { after = ui.Dump(); });
  ui.Press(Esc);
  EXPECT_EQ(ShowStandings(c, totals, 1), 0);
  EXPECT_THAT(after, HasSubstr("Режим показа текущего положения выключен"));
  EXPECT_THAT(after, Not(HasSubstr("Количество введенных записей")));
  EXPECT_FALSE(c.standings_on);
  EXPECT_FALSE(c.table_on);
}

TEST_F(Standings, F1InTheWindowSwitchesToTheCongressStandingsFromTheSecondSession) {
  StandingsContext c = Context();
  // Session 2 of the congress, weight 2; pair 3 led the first session.
  c.congress = {2, {0, 10, 20, 90, 0}, 2};
  const SessionStandings totals = RunningStandings(ValueOfFile(dir, state), state.entered);
  std::string session_view, congress_view;
  Snapshot(session_view);
  ui.Press(F1);
  Snapshot(congress_view);
  ui.Press(" ", Esc);
  EXPECT_EQ(ShowStandings(c, totals, 1), 0);
  EXPECT_THAT(session_view, HasSubstr("Положение после 2 сдач 2-й сессии в конгрессе"));
  EXPECT_THAT(session_view, HasSubstr("1.< 101>"));
  // Earlier sessions plus twice this one: pair 1 10 + 150, pair 4 0 + 150,
  // pair 3 90 + 50, pair 2 20 + 50.
  auto first = congress_view.find("1.< 101>"), second = congress_view.find("2.< 104>"),
       third = congress_view.find("3.< 103>"), fourth = congress_view.find("4.< 102>");
  ASSERT_NE(fourth, std::string::npos);
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
  EXPECT_LT(third, fourth);
  EXPECT_THAT(congress_view, HasSubstr("160.00"));
  EXPECT_THAT(congress_view, HasSubstr("  %"));
}

TEST_F(Standings, NextTravellerGoesRoundToOneNotYetEntered) {
  // Clears the counts that the fixture set; the search depends on this array and not on the file.
  state.entered = {};
  state.entered[1] = 2;
  EXPECT_EQ(NextTravellerToEnter(state, 1), 2);
  state.entered[2] = 2;
  EXPECT_EQ(NextTravellerToEnter(state, 2), 0);
  state.entered[1] = 0;
  // Traveller 2 is the last, so the search has to wrap round to find 1.
  EXPECT_EQ(NextTravellerToEnter(state, 2), 1);
}

TEST_F(Standings, PairHistoryRefusesAPairThatDidNotPlayAndWritesTheTotalFile) {
  StandingsContext c = Context();
  std::string refused, history;
  // The numbers typed are those of the labels, 101 to 104, so 107 matches no pair. The space below
  // dismisses the refusal.
  ui.Press("107", Enter);
  ui.Then([&] { refused = ui.Dump(); });
  ui.Press(" ", "101", Enter);
  ui.Then([&] { history = ui.Dump(); });
  ui.Press(F5, " ", F10, "0", Enter);
  PairHistory(c);
  EXPECT_THAT(refused, HasSubstr("Пара с таким номером в сессии не участвовала !"));
  EXPECT_THAT(history, HasSubstr("пары 101"));
  EXPECT_THAT(history, HasSubstr(" Результат сессии без штрафов 75.00"));
  EXPECT_THAT(history, HasSubstr("F1 просмотр бланков F2 итоги турнира F5 печать экрана F10/ESC выход"));
  // The file name is made of the label's number, 101 and not 1, and the extension from the
  // context.
  auto lines = archive::ReadTextLines(dir / "Total101.001");
  ASSERT_EQ(lines.size(), 2u + 8u);  // 2 rounds x 1 board + 8
  // The line is still in CP866, one byte per character, so 80 bytes are 80 columns; after
  // conversion to UTF-8 the Cyrillic letters would count double.
  EXPECT_EQ(lines[0].size(), 80u);
  EXPECT_THAT(archive::ToUtf8(lines[0]), HasSubstr("пары 101"));
}

TEST_F(Standings, ViewingWritesTheResultsFileThenShowsHistories) {
  StandingsContext c = Context();
  std::string results_window, traveller;
  // Both start as false, so a step that did not run would fail the test.
  bool hidden_in_history = false, hidden_in_results = false;
  ui.Press("102", Enter);
  ui.Then([&] { hidden_in_history = ui.kit.screen.cursor_shape() == screen::CursorShape::kHidden; });
  ui.Press(F2);
  ui.Then([&] {
    results_window = ui.Dump();
    hidden_in_results = ui.kit.screen.cursor_shape() == screen::CursorShape::kHidden;
  });
  ui.Press(" ", F1, "1", Enter);
  ui.Then([&] { traveller = ui.Dump(); });
  // Unwinds the nested screens: 0 ends the traveller view, Esc leaves the history and the last 0
  // ends the question for a pair.
  ui.Press("0", Enter, Esc, "0", Enter);
  SessionResults(
      c, [](int) {}, true);
  // Screens to read: the cursor is hidden while they wait for a key.
  EXPECT_TRUE(hidden_in_history);
  EXPECT_TRUE(hidden_in_results);
  auto lines = archive::ReadTextLines(dir / "Results.001");
  // One heading and four pairs.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(archive::ToUtf8(lines[0]), "   Итоги турнира без штрафов");
  EXPECT_THAT(archive::ToUtf8(lines[1]), HasSubstr("1.< 101>Пара 1"));
  EXPECT_THAT(archive::ToUtf8(lines[1]), HasSubstr(" 75.000"));
  EXPECT_THAT(results_window, HasSubstr("Итоги турнира без штрафов"));
  EXPECT_THAT(results_window, HasSubstr("Нажмите клавишу для возврата"));
  EXPECT_THAT(traveller, HasSubstr("Бланк 1 "));
  EXPECT_THAT(traveller, HasSubstr(" 1   1   2     420  2.0  0.0"));
}

TEST_F(Standings, CorrectionMenuCorrectsAndCompensatesUntilContinue) {
  // Pair 3 had a bye on traveller 2: 60 % that waits for the compensation.
  Put(2, {ScoredRecord(1, 4, 100, 1, 1), ScoredRecord(3, 0, 16000, 1.2L, 0)});
  StandingsContext c = Context();
  std::vector<int> corrected;
  std::string compensating;
  ui.Press(Enter, "2", Enter, "0", Enter);
  ui.Then([&] { compensating = ui.Dump(); });
  ui.Press(screen::keys::Down, screen::keys::Down, Enter);
  SessionResults(
      c, [&](int t) { corrected.push_back(t); }, false);
  EXPECT_EQ(corrected, std::vector<int>{2});
  EXPECT_THAT(compensating, HasSubstr(" Считается судейская компенсация..."));
  // Pair 3 scored 0 of 2 on its one real board: its bye becomes 0 % too.
  SessionTravellers session = ValueOfFile(dir, state).travellers;
  EXPECT_LT(session.Traveller(2)[1].NsResult(), 1.2L);
}

// A pair that played 28 boards: its 36 history rows scroll above the key
// line of a display of 25 rows, down to the result and the distribution.
TEST(PairHistoryShapes, TwentyEightBoardsScrollOnTwentyFiveRows) {
  archive::TempDir dir;
  SessionState state;
  state.sections = 1;
  state.Section(1) = {MovementKind::kOther, 1, 1, 1};
  state.pairs = 2;
  state.tables = 1;
  state.travellers = 28;
  state.boards_played = 28;
  state.records = 1;
  state.results_expected = 1;
  state.top = 0;
  CreateSessionFile(dir / "boards.001", state);
  archive::TypedFile file = archive::TypedFile::Open(dir / "boards.001", kTravellerRecordSize);
  for (int t = 1; t <= 28; ++t) {
    state.buffer[0] = ScoredRecord(1, 2, 10 * t, 0, 0);
    WriteTraveller(file, state, t);
    state.entered[static_cast<std::size_t>(t)] = 1;
  }
  std::vector<PairLabel> labels{{0, ""}, {101, "1"}, {102, "2"}};
  screen::TestUi ui;
  ui.backend.display_rows = 25;
  HeldSession held = HeldSession::Read(dir / "boards.001");
  StandingsContext c{
      .kit = ui.kit, .state = state, .session = held, .dir = dir.path(), .extension = "001", .labels = labels};
  std::string first, last;
  ui.Press("101", Enter);
  ui.Then([&] { first = ui.Dump(); });
  ui.Press(screen::keys::End);
  ui.Then([&] { last = ui.Dump(); });
  ui.Press(F10, "0", Enter);
  PairHistory(c);
  EXPECT_EQ(ui.kit.screen.rows(), 25);
  EXPECT_THAT(first, HasSubstr("пары 101"));
  EXPECT_THAT(first, HasSubstr("F10/ESC выход"));
  EXPECT_THAT(first, Not(HasSubstr("Результат сессии")));
  EXPECT_THAT(last, HasSubstr(" 280"));  // board 28
  EXPECT_THAT(last, HasSubstr("Результат сессии без штрафов"));
  EXPECT_THAT(last, HasSubstr("F10/ESC выход"));
}

TEST(TravellerView, BeforeEntryTheRecordsStandWhereTheEntryScreenWritesItsLines) {
  screen::TestUi ui;
  SessionState s;
  s.method = ScoringMethod::kImps;  // the wide IMP columns are for the scored view only
  s.sections = 4;
  for (int sec = 1; sec <= 4; ++sec)
    s.Section(sec) = {MovementKind::kMitchell, 1, static_cast<std::int16_t>(sec == 1 ? 3 : 2), 3};
  s.records = 9;
  // The pair numbers carry the record's index, so a value on the screen tells which record was
  // drawn: 13 is record 3, the first of section 2, and 17 is record 7, the first of section 4.
  for (int j = 0; j < s.records; ++j) {
    s.buffer[static_cast<std::size_t>(j)].ns = static_cast<std::int16_t>(10 + j);
    s.buffer[static_cast<std::size_t>(j)].ew = static_cast<std::int16_t>(30 + j);
  }
  ShowTraveller(ui.kit, s, 7, {}, false);
  EXPECT_THAT(ui.Row(1), HasSubstr("Бланк 7  Секция 1"));
  EXPECT_EQ(ui.Row(2).substr(0, 7), " #  NS ");
  // Entry lines: sections 1-3 from row 3, NS at column 27k - 24; section 4
  // from row (lines of section 1) + 5.
  EXPECT_EQ(ui.Row(3).substr(0, 10), " 1  10  30");
  EXPECT_EQ(ui.Row(3).substr(27, 10), " 1  13  33");
  // rfind from position 0 tests for a prefix. Section 1 fills rows 3 to 5, so the title stands in
  // row 6, the column heads in 7 and the first line in 8.
  EXPECT_EQ(ui.Row(6).rfind(" Секция 4", 0), 0u);
  EXPECT_EQ(ui.Row(8).substr(0, 10), " 1  17  37");  // records 8.. belong to section 4
}

// The scored traveller of six 28-pair sections on 50 rows: all 84 records,
// every section's EW points whole and a blank before the next section.
TEST(TravellerView, SixSectionsOfFourteenRecordsShowEveryFigureApart) {
  screen::TestUi ui(screen::Mode::k80x50);
  SessionState s;
  s.sections = 6;
  for (int sec = 1; sec <= 6; ++sec) s.Section(sec) = {MovementKind::kMitchell, 1, 14, 14};
  s.records = 84;
  s.top = 166;
  for (int j = 0; j < 84; ++j)
    s.buffer[static_cast<std::size_t>(j)] =
        ScoredRecord(static_cast<std::int16_t>(j + 1), static_cast<std::int16_t>(85 + j), -7600, 2, 164);
  ShowTraveller(ui.kit, s, 1, {}, true);
  for (int block = 0; block < 2; ++block) {
    for (int j = 1; j <= 14; ++j) {
      const int row = 3 + block * 16 + j - 1;
      for (int column = 0; column < 3; ++column) {
        const int left = 1 + 27 * column;
        const int record = block * 42 + column * 14 + j;
        EXPECT_EQ(ui.Text(left, row, 26), Format("%2d%4d%4d%8s%4d%4d", j, record, 84 + record, "-7600", 2, 164))
            << row << " " << left;
        if (column < 2) EXPECT_EQ(ui.Text(left + 26, row, 1), " ") << row << " " << left;
      }
    }
  }
}

// Before a correction the points of an entered traveller stand beside the
// grid of the entry screen; a traveller not yet entered, or one under IMPs
// (whose scored columns leave that grid), shows none.
TEST(TravellerView, BeforeACorrectionTheStoredPointsShow) {
  struct Case {
    ScoringMethod method;
    int entered;
    std::string points;
  } cases[] = {{ScoringMethod::kMatchpoints, 2, "   2  12"},
               {ScoringMethod::kMatchpoints, 0, "        "},
               {ScoringMethod::kImps, 2, "        "}};
  for (const Case& c : cases) {
    screen::TestUi ui;
    SessionState s;
    s.method = c.method;
    s.sections = 2;
    s.Section(1) = s.Section(2) = {MovementKind::kMitchell, 1, 1, 1};
    s.records = 2;
    s.travellers = 1;
    s.entered[1] = static_cast<std::uint8_t>(c.entered);
    s.buffer[0] = ScoredRecord(1, 2, 420, 2, 12);
    ShowTravellerBeforeEntry(ui.kit, s, 1, {});
    EXPECT_EQ(ui.Text(19, 3, 8), c.points) << c.entered;
  }
}

TEST(TravellerView, TheModeOfTheEntryScreenWhereTheDisplayHasIt) {
  struct Case {
    int records, display, rows;
  } cases[] = {{84, 50, 50}, {84, 25, 25}, {22, 50, 50}, {21, 50, 25}};
  for (const Case& c : cases) {
    screen::TestUi ui(screen::Mode::k80x50);
    ui.backend.display_rows = c.display;
    SessionState s;
    s.records = c.records;
    UseEntryMode(ui.kit, s);
    EXPECT_EQ(ui.kit.screen.rows(), c.rows) << c.records << " " << c.display;
  }
}

TEST(TravellerView, ImpColumnsForTwoSectionsAndThreeOrMore) {
  screen::TestUi ui;
  SessionState s;
  s.method = ScoringMethod::kImps;
  s.sections = 2;
  s.Section(1) = {MovementKind::kMitchell, 1, 1, 1};
  s.Section(2) = {MovementKind::kMitchell, 1, 1, 1};
  s.records = 2;
  s.buffer[0].ns = 1;
  s.buffer[0].ew = 2;
  s.buffer[0].code = 420;
  s.buffer[0].SetImps(305, 3, -3);
  ShowTraveller(ui.kit, s, 4, {}, true);
  // Scored, the sections stand one under the other in columns 1-35, left of
  // the standings window that IMPs put at column 36.
  EXPECT_THAT(ui.Row(1), HasSubstr("Бланк 4 "));
  EXPECT_EQ(ui.Text(1, 2, 36), " #  NS  EW   Рез-т  Средн.  IMP     ");
  EXPECT_EQ(ui.Text(1, 3, 36), " 1   1   2     420     305    3  -3 ");
  EXPECT_EQ(ui.Text(1, 4, 9), " Секция 2");
  EXPECT_EQ(ui.Text(1, 5, 36), " #  NS  EW   Рез-т  Средн.  IMP     ");
  s.sections = 3;
  s.Section(3) = {MovementKind::kMitchell, 1, 1, 1};
  s.records = 3;
  ShowTraveller(ui.kit, s, 4, {}, true);
  // A section of one record takes three rows, title, column heads and line, so the titles stand in
  // rows 1, 4 and 7.
  EXPECT_EQ(ui.Text(1, 7, 9), " Секция 3");
  // Sections that the rows cannot hold one under the other keep the grid.
  for (int sec = 1; sec <= 3; ++sec) s.Section(sec) = {MovementKind::kMitchell, 1, 7, 7};
  // Seven records per section would need 3 * (2 + 7) = 27 rows, so the second section moves beside
  // the first, at column 28.
  s.records = 21;
  ShowTraveller(ui.kit, s, 4, {}, true);
  EXPECT_EQ(ui.Text(28, 2, 27), " #  NS  EW  Рез-т  Ср. IMP ");
}

// A session of six 28-pair Mitchell sections (168 pairs): traveller 1 holds
// 84 scored records, record k of pairs k and 84 + k, written to boards.001.
class SixSections : public ::testing::Test {
 protected:
  SixSections() {
    state.sections = 6;
    for (int sec = 1; sec <= 6; ++sec) state.Section(sec) = {MovementKind::kMitchell, 1, 14, 14};
    state.pairs = 168;
    state.rounds = 14;
    state.boards_per_round = 1;
    state.tables = 84;
    state.travellers = 14;
    state.boards_played = 14;
    state.records = 84;
    state.results_expected = 84;
    state.top = 166;
    state.maximum_total = 14 * 166;
    state.current_traveller = 1;
    CreateSessionFile(dir / "boards.001", state);
    file = archive::TypedFile::Open(dir / "boards.001", kTravellerRecordSize);
    for (int k = 1; k <= 84; ++k)
      state.buffer[static_cast<std::size_t>(k - 1)] =
          ScoredRecord(static_cast<std::int16_t>(k), static_cast<std::int16_t>(84 + k), -7600, 2, 164);
    WriteTraveller(file, state, 1);
    state.entered[1] = 84;
  }
  static std::string RecordText(int k) {
    return Format("%2d%4d%4d%8s%4d%4d", (k - 1) % 14 + 1, k, 84 + k, "-7600", 2, 164);
  }
  // The records standing whole on the screen in the traveller's columns,
  // each with a blank before the next column; a cell of the grid holding
  // anything else (a window's frame) fails.
  std::set<int> RecordsShown() {
    std::set<int> shown;
    const int bottom = ui.kit.screen.rows() - 6;
    for (int row = 3; row <= bottom; ++row) {
      for (int column = 0; column < 3; ++column) {
        const int left = 1 + 27 * column;
        const std::string text = ui.Text(left, row, 26);
        if (text.rfind(" #", 0) == 0 || text.find("Секция") != std::string::npos || text == std::string(26, ' '))
          continue;
        const int k = std::atoi(text.substr(2, 4).c_str());
        EXPECT_EQ(text, RecordText(k)) << "row " << row << " column " << left;
        if (column < 2) EXPECT_EQ(ui.Text(left + 26, row, 1), " ") << "row " << row << " column " << left;
        shown.insert(k);
      }
    }
    return shown;
  }

  archive::TempDir dir;
  SessionState state;
  archive::TypedFile file;
  screen::TestUi ui{screen::Mode::k80x50};
};

// After the standings window is left, every record of the traveller stands
// beside the question, on one page of 50 rows or on two of 25 turned by
// PgDn and PgUp, with the keys of the question and the page in sight.
TEST_F(SixSections, AfterTheWindowEveryRecordShowsPageByPage) {
  struct Case {
    int display, pages;
  } cases[] = {{50, 1}, {25, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    ui.backend.display_rows = c.display;
    UseEntryMode(ui.kit, state);
    ASSERT_EQ(ui.kit.screen.rows(), c.display);
    EXPECT_EQ(ScoredTravellerPages(ui.kit, state), c.pages);
    ShowTraveller(ui.kit, state, 1, {}, true);
    HeldSession held = HeldSession::Read(dir / "boards.001");
    StandingsContext context{.kit = ui.kit, .state = state, .session = held, .dir = dir.path(), .extension = "001"};
    const SessionStandings standings = RunningStandings(ValueOfFile(dir, state), state.entered);
    std::set<int> shown;
    std::vector<std::string> key_rows, note_rows;
    auto look = [&] {
      const std::set<int> page = RecordsShown();
      shown.insert(page.begin(), page.end());
      key_rows.push_back(ui.Row(ui.kit.screen.rows() - 1));
      note_rows.push_back(ui.Row(ui.kit.screen.rows() - 5));
    };
    ui.Press(" ");  // leaves the standings window
    ui.Then(look);
    for (int p = 2; p <= c.pages; ++p) {
      ui.Press(screen::keys::PgDn);
      ui.Then(look);
    }
    ui.Press(screen::keys::PgUp);
    ui.Then([&] { EXPECT_TRUE(RecordsShown().contains(1)); });
    ui.Press(Esc);
    EXPECT_EQ(ShowStandings(context, standings, 2), 0);
    EXPECT_EQ(shown.size(), 84u);
    for (const std::string& row : key_rows) EXPECT_THAT(row, HasSubstr("F1 Текущее положение F2 Таблица"));
    for (std::size_t p = 0; p < note_rows.size(); ++p) {
      if (c.pages == 1) EXPECT_THAT(note_rows[p], Not(HasSubstr("стр.")));
      else EXPECT_THAT(note_rows[p], HasSubstr(Format("Бланк, стр. %zu/%d (PgUp/PgDn)", p + 1, c.pages)));
    }
  }
}

// A corrected or viewed traveller that needs two pages is read page by page
// with its key bar on the last row before the question comes.
TEST_F(SixSections, ACorrectedTravellerOfTwoPagesIsReadBeforeTheQuestion) {
  ui.backend.display_rows = 25;
  UseEntryMode(ui.kit, state);
  std::set<int> first, second;
  std::string keys;
  ui.Then([&] {
    first = RecordsShown();
    keys = ui.Row(25);
  });
  ui.Press(screen::keys::PgDn);
  ui.Then([&] { second = RecordsShown(); });
  ui.Press(Enter);
  ReadScoredTraveller(ui.kit, state, 1, {});
  EXPECT_EQ(first.size(), 42u);
  EXPECT_EQ(second.size(), 42u);
  EXPECT_TRUE(second.contains(84));
  EXPECT_THAT(keys, HasSubstr("Бланк, стр. 1/2 (PgUp/PgDn)  Другая клавиша - дальше"));
}

}  // namespace
}  // namespace scorer
