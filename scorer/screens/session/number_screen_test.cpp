#include "scorer/screens/session/number_screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/screen/test_ui.h"

namespace scorer {
namespace {

using ::testing::HasSubstr;
namespace keys = screen::keys;

class NumberScreenTest : public ::testing::Test {
 protected:
  NumberScreenTest() {
    screen::InitScreens(ui.kit);
    // Fills the list with 101 to 107 and then 201 to 207. A pair index is the position counted
    // from 1, so 105 is pair 5 and 201 is pair 8.
    for (int line = 1; line <= 2; ++line)
      for (int r = 1; r <= 7; ++r) control.congress_numbers.push_back(100 * line + r);
  }
  NumberScreen Seating(int tables) {
    NumberScreen data;
    // The type needs its namespace here, because this member function has the same name and hides
    // it.
    data.sections = {scorer::Seating(static_cast<std::size_t>(tables))};
    data.pairs = 14;
    return data;
  }
  // Queues a capture at this point of the key script. It runs later, inside the screen call, so
  // the text goes into a member that outlives this function.
  void Remember() {
    ui.Then([this] { seen = ui.Dump(); });
  }
  screen::TestUi ui;
  PairNumberControl control;
  std::string seen;
};

TEST_F(NumberScreenTest, TypedCongressNumberIsStoredAsTheIndex) {
  NumberScreen data = Seating(3);
  // F10 is pressed while the second field is still open, so this also checks that finishing takes
  // in the number being typed.
  ui.Press("105", keys::Enter, "106", keys::F10);
  ASSERT_EQ(RunNumberScreen(ui.kit, data, control), NumberScreenEnd::kStored);
  EXPECT_EQ(data.sections[0][0], (SeatPair{5, 6}));
}

TEST_F(NumberScreenTest, UnknownNumberThenEscKeepsItAndStopsTheChecks) {
  NumberScreen data = Seating(3);
  ui.Press("999", keys::Enter);
  Remember();
  // 9 is no congress number. It is accepted because the control is off by now, and it stays 9
  // instead of being looked up.
  ui.Press(keys::Esc, "9", keys::F10);  // with the control off the fields go up to the pairs
  ASSERT_EQ(RunNumberScreen(ui.kit, data, control), NumberScreenEnd::kStored);
  EXPECT_THAT(seen, HasSubstr(" Пары с номером  999 в Конгрессе нет ! Для снятия контроля нажмите <ESC>"));
  EXPECT_EQ(data.sections[0][0], (SeatPair{999, 9}));
  EXPECT_TRUE(control.on);  // on again once the screen ends
}

TEST_F(NumberScreenTest, NumbersTypedBeforeTheControlIsSwitchedOffStillBecomeIndexes) {
  NumberScreen data = Seating(3);
  data.sections[0][2] = {107, 0};                               // shown as it came in, a congress number
  ui.Press("105", keys::Enter, "999", keys::Enter, keys::Esc);  // the control goes off at 999
  // F4 moves the EW column up one row and the top number wraps to the bottom: 999, 0, 0 becomes 0,
  // 0, 999. The NS numbers 105, 0, 107 stay in their rows and become 5, 0, 7.
  ui.Press(keys::F4, keys::F10);                                // 999 moves up and is kept
  ASSERT_EQ(RunNumberScreen(ui.kit, data, control), NumberScreenEnd::kStored);
  EXPECT_EQ(data.sections[0], (scorer::Seating{{5, 0}, {0, 0}, {7, 999}}));
}

TEST_F(NumberScreenTest, ControlIsOnAgainAfterLeavingWithoutSaving) {
  NumberScreen data = Seating(3);
  // The first Esc answers the message and turns the control off, the second opens the exit menu,
  // and Down with Enter picks leaving without saving.
  ui.Press("999", keys::Enter, keys::Esc, keys::Esc, keys::Down, keys::Enter);
  ASSERT_EQ(RunNumberScreen(ui.kit, data, control), NumberScreenEnd::kBrokenOff);
  EXPECT_TRUE(control.on);
}

TEST_F(NumberScreenTest, TravellerTitleStartsTheRow) {
  NumberScreen data = Seating(3);
  data.mode = NumberScreenMode::kTraveller;
  data.travellers = {12};
  std::string title;
  ui.Then([&] { title = ui.Row(1); });
  ui.Press(keys::F10);
  ASSERT_EQ(RunNumberScreen(ui.kit, data, control), NumberScreenEnd::kStored);
  EXPECT_THAT(title, ::testing::StartsWith("В в о д   н о м е р о в   п а р   в   б л а н к  12"));
}

TEST_F(NumberScreenTest, UnknownNumberThenAnyKeyIsRefused) {
  NumberScreen data = Seating(3);
  // Space refuses 999 and the same field opens again, so 101 lands in NS of row 1 and EW stays 0.
  ui.Press("999", keys::Enter, keys::Space, "101", keys::F10);
  ASSERT_EQ(RunNumberScreen(ui.kit, data, control), NumberScreenEnd::kStored);
  EXPECT_EQ(data.sections[0][0], (SeatPair{1, 0}));
}

// The refused number is 0, not the number the field held before.
TEST_F(NumberScreenTest, UnknownNumberOverAnEarlierOneLeavesZero) {
  NumberScreen data = Seating(3);
  data.sections[0][0] = {103, 105};
  std::string field;
  ui.Press("999", keys::Enter, keys::Space);
  // Reads 11 columns from column 10 of the first table's row: six for NS and five for EW.
  ui.Then([&] { field = ui.Text(10, 4, 11); });
  ui.Press(keys::F10);
  ASSERT_EQ(RunNumberScreen(ui.kit, data, control), NumberScreenEnd::kStored);
  EXPECT_EQ(field, "     0  105");  // the field open again on 0, right-aligned as the numbers
  EXPECT_EQ(data.sections[0][0], (SeatPair{0, 5}));
}

// The numbers of a row follow its label section after section, 6 positions
// NS and 5 EW: two digits stand under "NS" and "EW" of the headings.
TEST_F(NumberScreenTest, NumbersStandUnderTheirHeadings) {
  NumberScreen data;
  data.mode = NumberScreenMode::kTraveller;
  data.travellers = {5};
  // The second section is one row shorter than the first, so its part of row 2 must stay blank.
  data.sections = {{{12, 13}, {-1, -1}}, {{25, 26}}};
  data.pairs = 30;
  // With the control off the numbers are not congress numbers, and 12 or -1 is drawn as it stands.
  control.on = false;
  std::vector<std::string> rows;
  ui.Press(keys::Down, keys::Down);  // the field of row 2 open: right-aligned as the others
  ui.Then([&] {
    for (int row = 3; row <= 5; ++row) rows.push_back(ui.Text(1, row, 32));
  });
  ui.Press(keys::F10);
  RunNumberScreen(ui.kit, data, control);
  EXPECT_EQ(rows, (std::vector<std::string>{"             NS   EW    NS   EW ", " 1 тур       12   13    25   26 ",
                                            " 2 тур       -1   -1            "}));
}

TEST_F(NumberScreenTest, RepeatedNumbersBlockTheFinish) {
  NumberScreen data = Seating(3);
  ui.Press("101", keys::Enter, "101", keys::F10);
  // Captured while the message is up. It names the repeated pair by its index, 1, and not by the
  // 101 that was typed.
  Remember();
  ui.Press("102", keys::F10);
  ASSERT_EQ(RunNumberScreen(ui.kit, data, control), NumberScreenEnd::kStored);
  EXPECT_THAT(seen, HasSubstr("Повторяющийся номер !   1Поправьте..."));
  EXPECT_EQ(data.sections[0][0], (SeatPair{1, 2}));
}

TEST_F(NumberScreenTest, SpreadLineAndShift) {
  NumberScreen data = Seating(7);
  ui.Press(keys::F1, "2", keys::Enter, keys::F10);
  ASSERT_EQ(RunNumberScreen(ui.kit, data, control), NumberScreenEnd::kStored);
  for (int r = 0; r < 7; ++r) EXPECT_EQ(data.sections[0][static_cast<std::size_t>(r)].ns, 8 + r);  // 201.. are 8..

  NumberScreen three = Seating(3);
  // The shift takes 102, 104, 106 to 104, 106, 102, which are stored as the indexes 4, 6, 2.
  three.sections[0] = {{0, 102}, {0, 104}, {0, 106}};
  ui.Press(keys::F4, keys::F10);
  ASSERT_EQ(RunNumberScreen(ui.kit, three, control), NumberScreenEnd::kStored);
  EXPECT_EQ(three.sections[0], (scorer::Seating{{0, 4}, {0, 6}, {0, 2}}));
}

TEST_F(NumberScreenTest, LeavingWithoutSavingStoresNothing) {
  NumberScreen data = Seating(3);
  ui.Press("101", keys::Enter, keys::Esc);
  // The capture comes after Esc, so it holds both the exit menu and the title of the seating
  // screen.
  Remember();
  ui.Press(keys::Down, keys::Enter);
  ASSERT_EQ(RunNumberScreen(ui.kit, data, control), NumberScreenEnd::kBrokenOff);
  EXPECT_THAT(seen, HasSubstr(" Выход без сохранения данных"));
  EXPECT_THAT(seen, HasSubstr("Р а с с а д к а   н а   п е р в ы й   т у р"));
}

}  // namespace
}  // namespace scorer

namespace scorer {
namespace {

TEST_F(NumberScreenTest, TheFieldCoversTheNumberShownSoNoOldDigitStays) {
  NumberScreen data = Seating(3);
  control.on = false;
  data.sections[0][1] = SeatPair{9, 10};
  std::string row;
  // Two Enters pass NS and EW of row 1, so the 1 is typed into NS of row 2, which stands on screen
  // row 5.
  ui.Press(keys::Enter, keys::Enter, "1");
  ui.Then([&] { row = ui.Row(5); });
  ui.Press(keys::Enter, keys::F10);
  ASSERT_EQ(RunNumberScreen(ui.kit, data, control), NumberScreenEnd::kStored);
  // Row 2 of section 1: the NS number stands in columns 10-15 and the field
  // over its last four, so typing "1" over "9" leaves no 9 on the screen.
  EXPECT_THAT(row, HasSubstr("стол       1   10"));
  EXPECT_THAT(row, ::testing::Not(HasSubstr("9")));
  EXPECT_EQ(data.sections[0][1], (SeatPair{1, 10}));
}

// The largest board set of a hand-entered movement: 55 rounds scroll in the
// rows between the title and the prompt, at 25 and at 50 rows, the key bar
// staying on the last row.
TEST(NumberScreenShapes, FiftyFiveRoundsScrollWithTheCursor) {
  for (screen::Mode mode : {screen::Mode::k80x25, screen::Mode::k80x50}) {
    screen::TestUi ui(mode);
    const int rows = screen::RowsOf(mode);
    PairNumberControl control;
    control.on = false;
    NumberScreen data{.mode = NumberScreenMode::kOtherSeating,
                      .sections = {Seating(55)},
                      .seated_section = 1,
                      .travellers = {1},
                      .pairs = 168};
    auto row_of = [&](std::string_view label) {
      for (int row = 1; row <= rows; ++row)
        if (ui.Row(row).starts_with(label)) return row;
      return 0;
    };
    int last_row = 0, first_row = 0;
    std::string last_line, key_bar;
    ui.Press(keys::PgDn, "168");  // the last field: EW of round 55
    ui.Then([&] {
      last_row = row_of("55 тур");
      if (last_row != 0) last_line = ui.Row(last_row);
      key_bar = ui.Row(rows);
    });
    for (int k = 0; k < 109; ++k) ui.Press(keys::Up);
    ui.Then([&] { first_row = row_of(" 1 тур"); });
    ui.Press(keys::F10);
    ASSERT_EQ(RunNumberScreen(ui.kit, data, control), NumberScreenEnd::kStored) << rows;
    EXPECT_GE(last_row, 4) << rows;
    EXPECT_LE(last_row, rows - 2) << rows;
    EXPECT_THAT(last_line, HasSubstr(" 168")) << rows;
    EXPECT_THAT(key_bar, HasSubstr("F10 Конец")) << rows;
    EXPECT_EQ(first_row, 4) << rows;
    EXPECT_EQ(data.sections[0][54], (SeatPair{0, 168})) << rows;
  }
}

}  // namespace
}  // namespace scorer
