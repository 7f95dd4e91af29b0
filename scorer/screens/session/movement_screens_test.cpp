/*
 * Drives the movement questions and the creation of the session file with queued key presses, then
 * compares screen text, returned seatings and file bytes. Keys and callbacks are queued on the
 * test screen before the call that consumes them, so their order must match the order of the
 * prompts. MovementScreensTest exercises the answers object directly, while BuildAndCreateTest
 * prepares a session state and setup and runs the whole step against a file in a temporary
 * directory.
 */
#include "scorer/screens/session/movement_screens.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"
#include "common/screen/test_ui.h"

namespace scorer {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
namespace keys = screen::keys;

class MovementScreensTest : public ::testing::Test {
 protected:
  MovementScreensTest() {
    screen::InitScreens(ui.kit);
    for (int k = 1; k <= 20; ++k) control.congress_numbers.push_back(100 + k);  // pair k is congress pair 100 + k
  }
  // Queues a screen dump as one more step among the keys. Called before Press, it catches the
  // first prompt with its default still showing; seen is filled only when the queue gets there.
  void Remember() {
    ui.Then([this] { seen = ui.Dump(); });
  }

  screen::TestUi ui;
  PairNumberControl control;
  std::string seen;
};

TEST_F(MovementScreensTest, RoundByRoundLinesOnAClearedScreen) {
  // Text from an earlier screen, which has to be gone once round 1 has cleared it.
  ui.kit.screen.FastWrite(1, 20, "left over", 0x07);
  ScreenMovementAnswers several(ui.kit, control, 2);
  ui.Press("Y", keys::Enter);
  EXPECT_TRUE(several.SwitchThisRound(2, 1));
  EXPECT_FALSE(several.SwitchThisRound(2, 2));  // Enter gives the default N
  EXPECT_EQ(ui.Text(1, 1, 41), "Тур  1 Секция 2. Повернуть оси (Y/N) ? Y ");
  EXPECT_EQ(ui.Text(1, 2, 41), "Тур  2 Секция 2. Повернуть оси (Y/N) ? N ");
  EXPECT_THAT(ui.Dump(), Not(HasSubstr("left over")));

  // With one section the line leaves the section out. Asking for round 1 again clears the screen,
  // so the line is back on row 1.
  ScreenMovementAnswers single(ui.kit, control, 1);
  ui.Press("n");
  EXPECT_FALSE(single.SwitchThisRound(1, 1));
  EXPECT_EQ(ui.Text(1, 1, 32), "Тур  1. Повернуть оси (Y/N) ? N ");
}

TEST_F(MovementScreensTest, ContinueAfterBreakOffDefaultsToYesAndRestoresTheScreen) {
  ui.kit.screen.FastWrite(1, 11, "under the window", 0x07);
  std::string before = ui.Dump();
  ScreenMovementAnswers answers(ui.kit, control, 1);
  Remember();
  // One key for each of the two calls below: Enter takes the default, N overrides it.
  ui.Press(keys::Enter, "N");
  EXPECT_TRUE(answers.ContinueAfterBreakOff());
  EXPECT_THAT(seen, HasSubstr("  Не во все бланки введена рассадка..."));
  EXPECT_THAT(seen, HasSubstr("    Продолжить работу (Y/N) ? Y"));
  EXPECT_FALSE(answers.ContinueAfterBreakOff());
  EXPECT_EQ(ui.Dump(), before);
}

TEST_F(MovementScreensTest, HowellSeatingQuestionDefaultsToNo) {
  ScreenMovementAnswers answers(ui.kit, control, 1);
  Remember();
  ui.Press(keys::Enter, "Y");
  EXPECT_FALSE(answers.WantHowellSeating());
  EXPECT_THAT(seen, HasSubstr("Ввести рассадку (Y/N) ? N"));
  EXPECT_TRUE(answers.WantHowellSeating());
}

// Pairs are numbered through the sections: 8 in the first, so the second one's 6 are pairs 9 to
// 14.
MovementPlan TwoMitchellSections() {
  MovementPlan plan;
  plan.pairs = 14;
  plan.sections = {{.kind = MovementKind::kMitchell, .pairs = 8, .tables = 4, .records = 4},
                   {.kind = MovementKind::kMitchell, .pairs = 6, .tables = 3, .records = 3}};
  return plan;
}

TEST_F(MovementScreensTest, InitialSeatingOfEverySectionComesBackAsPairIndexes) {
  ScreenMovementAnswers answers(ui.kit, control, 2);
  // Congress numbers go in and pair indexes come out: 101 and 102 become 1 and 2, and after PgDn
  // to the second section 109 and 110 become 9 and 10. F10 saves, with the remaining rows at 0.
  ui.Press("101", keys::Enter, "102", keys::PgDn, "109", keys::Enter, "110", keys::F10);
  std::optional<std::vector<Seating>> typed = answers.InitialSeating(TwoMitchellSections());
  ASSERT_TRUE(typed.has_value());
  ASSERT_EQ(typed->size(), 2u);
  EXPECT_EQ((*typed)[0], (Seating{{1, 2}, {0, 0}, {0, 0}, {0, 0}}));
  EXPECT_EQ((*typed)[1], (Seating{{9, 10}, {0, 0}, {0, 0}}));

  ui.Press("101", keys::Esc, keys::Down, keys::Enter);  // leave without saving
  EXPECT_EQ(answers.InitialSeating(TwoMitchellSections()), std::nullopt);
}

TEST_F(MovementScreensTest, OtherSeatingNamesTheTravellersOfTheSet) {
  MovementPlan plan;
  plan.pairs = 6;
  plan.travellers = 5;
  // Two boards a round over five travellers make the sets 1-2, 3-4 and 5, so the calls below meet
  // a full set and a shortened one.
  plan.sections = {{.kind = MovementKind::kOther, .pairs = 6, .tables = 3, .boards_per_round = 2, .records = 3}};
  ScreenMovementAnswers answers(ui.kit, control, 1);
  Remember();
  ui.Press("103", keys::Enter, "104", keys::F10);
  EXPECT_EQ(answers.OtherSeating(plan, 1, 3), (Seating{{3, 4}, {0, 0}, {0, 0}}));
  EXPECT_THAT(seen, HasSubstr("и :   3   4"));
  EXPECT_THAT(seen, HasSubstr(" 3 тур"));
  Remember();
  // Saving at once is not breaking off: the result is three rows of zeros, not nullopt.
  ui.Press(keys::F10);
  EXPECT_EQ(answers.OtherSeating(plan, 1, 5), (Seating(3)));  // the last set has one traveller
  EXPECT_THAT(seen, HasSubstr("б л а н к   5"));
  EXPECT_THAT(seen, Not(HasSubstr("и : ")));
}

// --- building and creating the session file ---------------------------------

class BuildAndCreateTest : public MovementScreensTest {
 protected:
  // Sets up one section with one board a round. A switch_round of 0 leads to a question for each
  // round, while the tests that pass 5 meet none.
  void Mitchell(int pairs, int rounds, int switch_round, bool seating) {
    StartSetup(state, setup, 1);
    state.Section(1).kind = MovementKind::kMitchell;
    SetSectionPairs(state, setup, 1, pairs);
    SetSectionRounds(state, 1, rounds);
    SetSectionBoards(state, 1, 1);
    setup.Section(1).switch_round = switch_round;
    setup.enter_initial_seating = seating;
    // Comes last, once the section's values and the seating choice are in place.
    AcceptPanel(state, setup);
  }
  // Two sections of 8 pairs over 4 rounds with one board each, which gives 4 travellers of 8
  // records.
  void TwoSections() {
    StartSetup(state, setup, 2);
    for (int s = 1; s <= 2; ++s) {
      state.Section(s).kind = MovementKind::kMitchell;
      SetSectionPairs(state, setup, s, 8);
      SetSectionRounds(state, s, 4);
      SetSectionBoards(state, s, 1);
      setup.Section(s).switch_round = 3;  // the skip round: no round-by-round questions
    }
    AcceptPanel(state, setup);
    SetTravellersAndBoardsPlayed(state, 4, 4);
  }
  // Reads the file into a fresh session on each call, so it starts from whatever the test has put
  // there, or from no file at all.
  bool Run() {
    HeldSession session = HeldSession::Read(file);
    return BuildAndCreateSession(ui.kit, state, setup, control, session);
  }
  std::vector<std::uint8_t> Bytes() { return archive::ReadWholeFile(file); }
  // NS and EW of record p of traveller t as written to the file.
  SeatPair Pairs(const std::vector<std::uint8_t>& bytes, int t, int p) {
    // The header takes the place of record 0, so traveller 1 begins at record 1. With 7 records a
    // traveller, record 1 of traveller 3 is record 15 of the file.
    std::size_t at = static_cast<std::size_t>((t - 1) * state.records + p) * kTravellerRecordSize;
    // Words are stored low byte first and are signed; at() makes a file that is too short fail the
    // test instead of reading past its end.
    auto word = [&](std::size_t i) { return static_cast<std::int16_t>(bytes.at(i) | bytes.at(i + 1) << 8); };
    return {word(at), word(at + 2)};
  }

  std::unique_ptr<SessionState> owned = std::make_unique<SessionState>();
  // Refers into owned, so it has to be declared after it; file depends on dir in the same way.
  SessionState& state = *owned;
  SessionSetup setup;
  archive::TempDir dir;
  std::filesystem::path file = dir / "boards.001";
};

TEST_F(BuildAndCreateTest, MitchellAskedRoundByRoundIsWrittenWithItsHeader) {
  Mitchell(14, 7, 0, false);
  ui.kit.screen.FastWrite(1, 5, "dispatcher", 0x1F);
  std::string before = ui.Dump();
  Remember();
  ui.Press(keys::Enter);  // seat now
  // Six rounds are answered before the callback is queued, so last_round is read while the seventh
  // question still shows its default. The last Enter then answers it.
  for (int r = 1; r <= 6; ++r) ui.Press(keys::Enter);
  std::string last_round;
  ui.Then([&] { last_round = ui.Text(1, 7, 32); });
  ui.Press(keys::Enter);
  ASSERT_TRUE(Run());
  EXPECT_THAT(seen, HasSubstr("  Начальную рассадку можно ввести позже "));
  EXPECT_THAT(seen, HasSubstr(" Вводить рассадку сейчас (Y/N) ? Y"));
  EXPECT_EQ(last_round, "Тур  7. Повернуть оси (Y/N) ? N ");
  // The round lines cleared the whole screen, so this shows that the layer around the building
  // brings the dispatcher's text back.
  EXPECT_EQ(ui.Dump(), before);

  std::vector<std::uint8_t> bytes = Bytes();
  // One header record, 7 travellers of 7 records and one closing record make 51.
  ASSERT_EQ(bytes.size(), (1 + 7 * 7 + 1) * kTravellerRecordSize);
  // pairs, rounds, boards a round, sections, tables, resume after the highest entered (none: 1) + 1,
  // results, Mitchell, matchpoints, N
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 10),
            (std::vector<std::uint8_t>{14, 7, 1, 1, 7, 2, 7, 1, 0, 7}));
  EXPECT_EQ(bytes[16], 12);  // top 2R - 2
  // From record to record NS falls by 2 and EW by 4, where 2 wraps round to 12 among the even
  // numbers up to 14.
  EXPECT_EQ(Pairs(bytes, 3, 1), (SeatPair{5, 6}));
  EXPECT_EQ(Pairs(bytes, 3, 2), (SeatPair{3, 2}));
  EXPECT_EQ(Pairs(bytes, 3, 3), (SeatPair{1, 12}));
}

TEST_F(BuildAndCreateTest, TypedFirstRoundReachesTheFile) {
  Mitchell(16, 8, 5, true);
  // Enter agrees to seat now, then 116 and 115 fill the first table as pairs 16 and 15, and F10
  // saves the other seven rows blank.
  ui.Press(keys::Enter, "116", keys::Enter, "115", keys::F10);
  ASSERT_TRUE(Run());
  std::vector<std::uint8_t> bytes = Bytes();
  EXPECT_EQ(bytes[0], 16);
  EXPECT_EQ(bytes[4], 8);
  EXPECT_EQ(Pairs(bytes, 1, 1), (SeatPair{16, 15}));
  // The rows left blank reach the file as 0 against 0 and are not filled with other pairs.
  EXPECT_EQ(Pairs(bytes, 2, 1), (SeatPair{0, 0}));
}

TEST_F(BuildAndCreateTest, SeatingLaterCreatesTheFileWithoutPairs) {
  Mitchell(16, 8, 5, true);
  ui.Press("N");  // nothing more: neither number screen nor question may follow
  ASSERT_TRUE(Run());
  std::vector<std::uint8_t> bytes = Bytes();
  // The file has its full size of 66 records, with header and closing record, although no pair is
  // known yet.
  ASSERT_EQ(bytes.size(), (1 + 8 * 8 + 1) * kTravellerRecordSize);
  EXPECT_EQ(bytes[0], 16);
  for (int t = 1; t <= 8; ++t)
    for (int p = 1; p <= 8; ++p) EXPECT_EQ(Pairs(bytes, t, p), (SeatPair{0, 0})) << t << "/" << p;
}

TEST_F(BuildAndCreateTest, BrokenOffSeating) {
  struct Case {
    const char* go_on;
    bool created;
  };
  // Both cases break the seating off in the same way; only the answer to the question about going
  // on differs.
  for (Case c : {Case{"N", false}, Case{"Y", true}}) {
    SCOPED_TRACE(c.go_on);
    // Set up anew for each case, because a run changes the state, its movement included.
    TwoSections();
    // Three bytes that no session file would consist of, so that an untouched file can be told
    // from a rewritten one.
    archive::RewriteFile(file, std::vector<std::uint8_t>{1, 2, 3});
    Remember();
    // In order: seat now, type one number, leave the number screen without saving, answer whether
    // to go on.
    ui.Press(keys::Enter, "101", keys::Esc, keys::Down, keys::Enter, c.go_on);  // leave the seating unsaved
    EXPECT_EQ(Run(), c.created);
    EXPECT_THAT(seen, HasSubstr("Вводить рассадку сейчас"));
    std::vector<std::uint8_t> bytes = Bytes();
    if (!c.created) {
      EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3}));  // the file stays as it was
      continue;
    }
    ASSERT_EQ(bytes.size(), (1 + 4 * 8 + 1) * kTravellerRecordSize);
    EXPECT_EQ(bytes[3], 2);  // sections
    // The 101 typed before the break must not appear; going on creates the file with the pairs at
    // 0.
    EXPECT_EQ(Pairs(bytes, 1, 1), (SeatPair{0, 0}));
  }
}

TEST_F(BuildAndCreateTest, MovementThatDoesNotFitIsRefusedWithoutAFile) {
  StartSetup(state, setup, 1);
  state.Section(1).kind = MovementKind::kHowell;
  SetSectionPairs(state, setup, 1, 22);
  SetSectionBoards(state, 1, 1);
  AcceptPanel(state, setup);
  Remember();
  // A single key closes the message box. The question about seating must not come up, since the
  // plan is refused before it.
  ui.Press(keys::Enter);
  EXPECT_FALSE(Run());
  EXPECT_THAT(seen, HasSubstr("Howell"));
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace scorer
