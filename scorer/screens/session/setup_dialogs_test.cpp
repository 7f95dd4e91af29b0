/*
 * Plays key presses into the setup dialogs and checks what they return, what they leave in the
 * session state and what stood on the screen. A test queues its keys before it calls the dialog,
 * which consumes them as it runs; a callback queued among them reads the screen at that point of
 * the sequence. The fixture holds the screen, state and setup, so a later call in the same test
 * works on what an earlier one left.
 */
#include "scorer/screens/session/setup_dialogs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "common/screen/test_ui.h"

namespace scorer {
namespace {

using ::testing::HasSubstr;
namespace keys = screen::keys;

class SetupDialogTest : public ::testing::Test {
 protected:
  SetupDialogTest() { screen::InitScreens(ui.kit); }
  screen::TestUi ui;
  // state is a reference into this object, so owned must stay declared before it: members are
  // initialised in order of declaration.
  std::unique_ptr<SessionState> owned = std::make_unique<SessionState>();
  SessionState& state = *owned;
  SessionSetup setup;
  std::string screen_seen;
  // Queues the capture and does not take it: screen_seen is filled when the dialog has consumed
  // the keys pressed before this call, and is empty until then.
  void Remember() {
    ui.Then([this] { screen_seen = ui.Dump(); });
  }
};

TEST_F(SetupDialogTest, SectionCount) {
  // One script serves four calls, so each must consume exactly its own keys: Enter, then "3"
  // Enter, then "0" Enter, then Esc.
  ui.Press(keys::Enter, "3", keys::Enter, "0", keys::Enter, keys::Esc);
  EXPECT_EQ(AskSectionCount(ui.kit), 4);  // offered at first
  EXPECT_EQ(AskSectionCount(ui.kit), 3);
  EXPECT_EQ(AskSectionCount(ui.kit), std::nullopt);
  EXPECT_EQ(AskSectionCount(ui.kit), std::nullopt);
}

TEST_F(SetupDialogTest, MovementMenuPreselectsTheCurrentKind) {
  StartSetup(state, setup, 1);
  ui.Press(keys::Down, keys::Enter);
  ASSERT_TRUE(ChooseMovement(ui.kit, state, 1));
  EXPECT_EQ(state.Section(1).kind, MovementKind::kHowell);
  Remember();
  // The same single Down now leads from Howell to the next kind; a menu that opened where it did
  // the first time would give kHowell again.
  ui.Press(keys::Down, keys::Enter);
  ASSERT_TRUE(ChooseMovement(ui.kit, state, 1));
  EXPECT_EQ(state.Section(1).kind, MovementKind::kOther);
  EXPECT_THAT(screen_seen, HasSubstr("Способ движения"));
  EXPECT_THAT(screen_seen, HasSubstr("Другой"));
  ui.Press(keys::Esc);
  EXPECT_FALSE(ChooseMovement(ui.kit, state, 1));
}

TEST_F(SetupDialogTest, SingleMitchellThroughEveryDialog) {
  ui.Press(keys::Enter, keys::Enter);                          // Mitchell, matchpoints
  ui.Press("14", keys::Enter, keys::Enter, "1", keys::Enter);  // pairs, rounds 7, 1 board
  ui.Press(keys::Enter, "N", keys::Enter, keys::Enter);        // switch round, no seating typed
  Remember();
  ui.Press(keys::F10, keys::Enter, "10", keys::Enter);  // results expected 7, top 10
  ASSERT_TRUE(RunSessionSetup(ui.kit, state, setup, 1));
  EXPECT_THAT(screen_seen, HasSubstr(" Количество туров ? "));
  EXPECT_THAT(screen_seen, HasSubstr("Тур поворота = 0 - любые повороты"));
  EXPECT_THAT(screen_seen, HasSubstr(" Повернуть оси на последнем столе ? "));
  EXPECT_EQ(state.pairs, 14);
  // 7 rounds of 1 board make 7 travellers, and 14 pairs at 7 tables make 7 records on each.
  EXPECT_EQ(state.travellers, 7);
  EXPECT_EQ(state.records, 7);
  EXPECT_EQ(state.results_expected, 7);
  EXPECT_EQ(state.top, 10);
  EXPECT_FALSE(setup.enter_initial_seating);
  EXPECT_EQ(setup.Section(1).switch_round, 0);
}

TEST_F(SetupDialogTest, ImpOptions) {
  StartSetup(state, setup, 1);
  std::vector<std::string> panel;
  // Queued ahead of the keys, so the rows are read with their initial values, before "Y" changes
  // the first.
  ui.Then([&] {
    for (int row = 10; row <= 12; ++row) panel.push_back(ui.Text(10, row, 54));
  });
  // F10 comes straight after "20" without Enter, so the panel has to take over the field still
  // being typed in.
  ui.Press("Y", keys::Enter, "2", keys::Down, "20", keys::F10);
  ASSERT_TRUE(EditImpOptions(ui.kit, state));
  // All three fields stand in the panel from the start.
  EXPECT_EQ(panel, (std::vector<std::string>{"Отбрасывается ли в подсчете свой результат (Y/N) ? N  ",
                                             "Отбрасываемые в подсчете записи сверху и снизу ? 0    ",
                                             "Максимальный выигрыш в IMP за 1 тур 14                "}));
  EXPECT_TRUE(state.discard_own);
  EXPECT_EQ(state.trimmed, 2);
  EXPECT_EQ(state.imp_cap, 20);
  ui.Press(keys::Esc);
  EXPECT_FALSE(EditImpOptions(ui.kit, state));
}

TEST_F(SetupDialogTest, HowellOutsideItsSizesIsRefusedAtTheField) {
  StartSetup(state, setup, 1);
  state.Section(1).kind = MovementKind::kHowell;
  ui.Press("6", keys::Enter);
  Remember();
  // Space dismisses the message and the 9 is typed in the same field. Nine pairs need 5 tables,
  // hence 5 records, and 9 times the 2 boards gives 18 travellers.
  ui.Press(keys::Space, "9", keys::Enter, "2", keys::F10);
  ASSERT_TRUE(EditSessionPanel(ui.kit, state, setup));
  EXPECT_THAT(screen_seen, HasSubstr("Howell возможен только для 7 - 20 пар, а пар 6"));
  EXPECT_EQ(state.Section(1).tables, 5);
  EXPECT_EQ(state.travellers, 18);
  EXPECT_EQ(state.records, 5);
}

TEST_F(SetupDialogTest, SeveralSectionsNeedEveryMovement) {
  StartSetup(state, setup, 2);
  ui.Press(keys::Enter, "14", keys::Enter, keys::Enter, keys::Enter);  // section 1: Mitchell, 14 pairs
  // Section 2 has no movement yet, so F10 is refused and the panel stays open until Esc.
  ui.Press(keys::F10);
  Remember();
  ui.Press(keys::Space, keys::Esc);
  EXPECT_FALSE(EditSessionPanel(ui.kit, state, setup));
  EXPECT_THAT(screen_seen, HasSubstr("Неполные данные !"));
}

TEST_F(SetupDialogTest, OversizedMitchellIsRefusedAtThePanel) {
  StartSetup(state, setup, 1);
  state.Section(1).kind = MovementKind::kMitchell;
  // The pairs field takes 168; the refusal comes at F10, because 168 pairs sit at 84 tables and 84
  // travellers exceed the 38 of a session.
  ui.Press("168", keys::Enter, keys::Enter, "1", keys::Enter);
  ui.Press(keys::F10);
  Remember();
  ui.Press(keys::Space, keys::Esc);
  EXPECT_FALSE(EditSessionPanel(ui.kit, state, setup));
  EXPECT_THAT(screen_seen, HasSubstr("нужно бланков 84, а в сессии их не более 38"));
}

TEST_F(SetupDialogTest, MoreThan168PairsAreRefusedAtTheirField) {
  StartSetup(state, setup, 6);
  for (int s = 1; s <= 6; ++s) state.Section(s).kind = MovementKind::kMitchell;
  // Five sections of 30 pairs use 150 of the 168, which leaves 18 as the upper limit for the
  // sixth.
  for (int s = 1; s <= 5; ++s) ui.Press("30", keys::Enter, keys::Enter, "1", keys::Enter, keys::PgDn);
  ui.Press("30", keys::Enter);
  Remember();
  ui.Press(keys::Space, keys::Backspace, keys::Backspace, "18", keys::Enter, keys::Esc);
  EXPECT_FALSE(EditSessionPanel(ui.kit, state, setup));
  EXPECT_THAT(screen_seen, HasSubstr("Допустимые значения: от 1 до 18"));
  EXPECT_EQ(setup.Section(6).pairs, 18);
  // The total is 150 + 18 although the panel was left with Esc: it is brought up to date as the
  // fields are entered.
  EXPECT_EQ(state.pairs, 168);
}

TEST_F(SetupDialogTest, HandEnteredMovementOf168Pairs) {
  StartSetup(state, setup, 1);
  state.Section(1).kind = MovementKind::kOther;
  std::string offered;
  ui.Press("168", keys::Enter);
  // Read between the two entries: the field offers its limit of 55, not the 84 tables of 168
  // pairs.
  ui.Then([&] { offered = ui.Text(38, 5, 4); });
  ui.Press("84", keys::Enter);
  Remember();
  // 55 records, 1 board a round, 30 travellers.
  ui.Press(keys::Space, keys::Backspace, keys::Backspace, "55", keys::Enter, "1", keys::Enter, "30", keys::Enter,
           keys::F10);
  ASSERT_TRUE(EditSessionPanel(ui.kit, state, setup));
  EXPECT_EQ(offered, "55  ");
  EXPECT_THAT(screen_seen, HasSubstr("Допустимые значения: от 2 до 55"));
  EXPECT_EQ(state.pairs, 168);
  EXPECT_EQ(state.records, 55);
  EXPECT_EQ(state.travellers, 30);
}

TEST_F(SetupDialogTest, PanelShowsTheRoundsOfAHowellAndAbbreviatesMitchell) {
  StartSetup(state, setup, 1);
  state.Section(1).kind = MovementKind::kHowell;
  std::string rounds;
  ui.Press("9", keys::Enter);
  ui.Then([&] { rounds = ui.Text(38, 5, 4); });
  ui.Press(keys::Esc);
  EXPECT_FALSE(EditSessionPanel(ui.kit, state, setup));
  EXPECT_EQ(rounds, "5   ");  // " Количество туров ? " of 5 tables

  StartSetup(state, setup, 2);
  state.Section(1).kind = MovementKind::kMitchell;
  state.Section(2).kind = MovementKind::kHowell;
  std::string kinds;
  // 13 columns cover both sections: six for each name and one space between them.
  ui.Then([&] { kinds = ui.Text(38, 7, 13); });
  ui.Press(keys::Esc);
  EXPECT_FALSE(EditSessionPanel(ui.kit, state, setup));
  EXPECT_EQ(kinds, "Mitch. Howell");
}

}  // namespace
}  // namespace scorer
