/*
 * Exercises the setup rules without any screen: a setup is started for a number of sections, the
 * movement, pairs, rounds and boards are entered as the panel would, and the derived tables,
 * travellers, records and top are compared with figures worked out by hand. The entered values
 * live in a session state and a setup object that the rules change together, so the calls within a
 * test build on one another. The last test carries an accepted setup on through the movement
 * builder into a session file and reads it back.
 */
#include "scorer/session/setup.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/archive/cp866.h"
#include "common/archive/temp_dir.h"
#include "scorer/session/session_file.h"

namespace scorer {
namespace {

class SetupTest : public ::testing::Test {
 protected:
  std::unique_ptr<SessionState> owned = std::make_unique<SessionState>();
  // A reference into owned, which must stay declared above it because members are initialised in
  // order of declaration.
  SessionState& state = *owned;
  SessionSetup setup;

  // One section filled in field by field, as the panel does.
  void Single(MovementKind kind, int pairs, int rounds, int boards) {
    // Back to the defaults, so a second call within one test does not build on the first.
    StartSetup(state, setup, 1);
    state.Section(1).kind = kind;
    SetSectionPairs(state, setup, 1, pairs);
    // A Howell takes its records from its pairs, so the rounds argument is ignored for that kind.
    if (kind != MovementKind::kHowell) SetSectionRounds(state, 1, rounds);
    SetSectionBoards(state, 1, boards);
  }
  // The message comes in CP866; converted, it can be compared with the UTF-8 literals here.
  std::string Refusal() { return archive::ToUtf8(CheckPanel(state, setup)); }
};

TEST_F(SetupTest, ThirteenPairsMitchell) {
  // 13 pairs need 7 tables, an odd number, hence no skip. 7 rounds of 3 boards give 21 travellers,
  // and 7 results on a board give a top of 2 x (7 - 1) = 12.
  Single(MovementKind::kMitchell, 13, 7, 3);
  EXPECT_EQ(state.Section(1).tables, 7);
  EXPECT_EQ(setup.Section(1).skip_round, 0);
  ASSERT_EQ(Refusal(), "");
  AcceptPanel(state, setup);
  EXPECT_EQ(state.travellers, 21);
  EXPECT_EQ(state.boards_played, 21);
  EXPECT_EQ(state.records, 7);
  EXPECT_EQ(state.results_expected, 7);
  EXPECT_EQ(state.top, 12);
  EXPECT_EQ(state.maximum_total, 12 * 21);
}

TEST_F(SetupTest, SixteenPairsSkipAndSwitchRound) {
  Single(MovementKind::kMitchell, 16, 8, 2);
  EXPECT_EQ(state.Section(1).tables, 8);
  EXPECT_EQ(setup.Section(1).skip_round, 5);
  EXPECT_EQ(setup.Section(1).switch_round, 5);
  setup.Section(1).switch_round = 3;
  // 15 pairs still fill 8 tables, so the skip stays at 8 / 2 + 1 = 5; the 3 set by hand shows that
  // the switch round is really derived anew.
  SetSectionPairs(state, setup, 1, 15);  // pairs entered again: the switch round follows once more
  EXPECT_EQ(setup.Section(1).skip_round, 5);
  EXPECT_EQ(setup.Section(1).switch_round, 5);
}

TEST_F(SetupTest, HowellOfNinePairs) {
  Single(MovementKind::kHowell, 9, 0, 2);
  EXPECT_EQ(state.Section(1).tables, 5);
  EXPECT_EQ(state.Section(1).records, 5);
  EXPECT_EQ(state.travellers, 18);
  AcceptPanel(state, setup);
  EXPECT_EQ(state.rounds, 5);
  EXPECT_EQ(state.travellers, 18);
  EXPECT_EQ(state.boards_played, 18);
  EXPECT_EQ(TravellersNeeded(PlanOf(state, setup).sections[0]), 18);
}

TEST_F(SetupTest, BoardsPerRoundOnlyRaiseTheTravellers) {
  StartSetup(state, setup, 2);
  state.Section(1).kind = MovementKind::kMitchell;
  state.Section(2).kind = MovementKind::kHowell;
  SetSectionPairs(state, setup, 1, 14);
  SetSectionPairs(state, setup, 2, 8);
  SetSectionBoards(state, 1, 2);
  EXPECT_EQ(state.travellers, 14);
  SetSectionBoards(state, 2, 1);
  EXPECT_EQ(state.travellers, 14);  // the Howell needs 7
  SetSectionBoards(state, 2, 3);
  EXPECT_EQ(state.travellers, 21);
  // Fewer boards do not lower the count: the 21 reached with 7 x 3 stays.
  SetSectionBoards(state, 2, 1);
  EXPECT_EQ(state.travellers, 21);
}

TEST_F(SetupTest, FieldBoundsKeepTheSessionWithinItsFile) {
  StartSetup(state, setup, 6);
  for (int s = 1; s <= 5; ++s) SetSectionPairs(state, setup, s, 30);
  struct Case {
    int sections, section;
    MovementKind kind;
    int expected;
  };
  // 168 pairs in all: with 150 in sections 1..5 the sixth takes 18.
  const Case cases[] = {{6, 6, MovementKind::kMitchell, 18}, {6, 1, MovementKind::kMitchell, 40},
                        {6, 6, MovementKind::kHowell, 18},   {1, 1, MovementKind::kOther, 168},
                        {1, 1, MovementKind::kHowell, 26},   {2, 2, MovementKind::kMitchell, 40}};
  for (const Case& c : cases) {
    // Sections above this count keep their 30 pairs in the setup but no longer count: with 1
    // section the whole 168 is free. For section 1 of 6 the others leave 48, so the Mitchell bound
    // of 40 decides.
    state.sections = c.sections;
    EXPECT_EQ(MaxSectionPairs(state, setup, c.section, c.kind), c.expected) << c.sections << " " << c.section;
  }
  // Records per traveller: 2 x tables, and for a hand-entered movement what
  // its header byte holds.
  EXPECT_EQ(MaxSectionRecords(MovementKind::kOther, 84), 55);
  EXPECT_EQ(MaxSectionRecords(MovementKind::kOther, 20), 40);
  EXPECT_EQ(MaxSectionRecords(MovementKind::kMitchell, 84), 168);
  EXPECT_EQ(MaxSectionRecords(MovementKind::kMitchell, 0), 2);
  // Without records the offer is one per table, 84 being cut to the bound of 55; a 30 already
  // given is kept.
  EXPECT_EQ(OfferedSectionRecords(SectionShape{MovementKind::kOther, 1, 0, 84}), 55);
  EXPECT_EQ(OfferedSectionRecords(SectionShape{MovementKind::kOther, 1, 30, 84}), 30);
  EXPECT_EQ(OfferedSectionRecords(SectionShape{MovementKind::kMitchell, 1, 0, 14}), 14);
}

TEST_F(SetupTest, LargestHandEnteredMovementStaysWithinItsTravellers) {
  Single(MovementKind::kOther, 168, 55, 1);
  EXPECT_EQ(state.travellers, kMaxTravellers);  // 84 tables at 1 board do not raise it past 38
  EXPECT_EQ(Refusal(), "");
  // Fewer travellers than tables are accepted for a hand-entered movement.
  state.travellers = 30;
  EXPECT_EQ(Refusal(), "");
}

TEST_F(SetupTest, IncompletePanel) {
  StartSetup(state, setup, 2);
  state.Section(1).kind = MovementKind::kMitchell;
  SetSectionPairs(state, setup, 1, 14);
  SetSectionRounds(state, 1, 7);
  SetSectionBoards(state, 1, 2);
  EXPECT_EQ(Refusal(), "Неполные данные !");  // section 2 has no movement yet
  state.Section(2).kind = MovementKind::kMitchell;
  SetSectionPairs(state, setup, 2, 10);
  EXPECT_EQ(Refusal(), "Неполные данные !");  // nor rounds
  SetSectionRounds(state, 2, 5);
  EXPECT_EQ(Refusal(), "");
  AcceptPanel(state, setup);
  // Records add up over the sections, 7 + 5, while tables is the larger of 7 and 5.
  EXPECT_EQ(state.records, 12);
  EXPECT_EQ(state.tables, 7);
  EXPECT_EQ(state.pairs, 24);
}

TEST_F(SetupTest, ShapesBeyondTheSessionTablesAreRefused) {
  // The setters do not hold pairs to the panel's bound of 40, so CheckPanel has to catch this: 84
  // rounds of 1 board need 84 travellers.
  Single(MovementKind::kMitchell, 168, 84, 1);
  EXPECT_NE(Refusal().find("нужно бланков 84, а в сессии их не более 38"), std::string::npos) << Refusal();

  Single(MovementKind::kOther, 60, 50, 1);
  state.travellers = 20;
  SetSectionRounds(state, 1, 55);
  EXPECT_EQ(Refusal(), "");
  // 200 + records must fit the section's header byte.
  SetSectionRounds(state, 1, 56);
  EXPECT_NE(Refusal().find("записей в бланке 56, а при другом движении их не более 55"), std::string::npos)
      << Refusal();

  StartSetup(state, setup, 6);
  for (int s = 1; s <= 6; ++s) {
    state.Section(s).kind = MovementKind::kMitchell;
    SetSectionPairs(state, setup, s, 40);
    SetSectionRounds(state, s, 40);
    SetSectionBoards(state, s, 1);
  }
  // The records of all sections share one traveller: 6 x 40 = 240.
  EXPECT_NE(Refusal().find("нужно записей в бланке 240, а их не более 84"), std::string::npos) << Refusal();

  EXPECT_NE(archive::ToUtf8(CheckSectionPairs(MovementKind::kHowell, 6)).find("7 - 20 пар"), std::string::npos);
  EXPECT_NE(CheckSectionPairs(MovementKind::kHowell, 21), "");
  EXPECT_EQ(CheckSectionPairs(MovementKind::kHowell, 20), "");
  EXPECT_EQ(CheckSectionPairs(MovementKind::kMitchell, 6), "");
}

TEST_F(SetupTest, KindOtherSessionWrittenAndReadBack) {
  Single(MovementKind::kOther, 12, 6, 1);
  state.travellers = 30;
  AcceptPanel(state, setup);
  SetTravellersAndBoardsPlayed(state, 30, 30);
  SetResultsAndTop(state, 6, 10);
  PresetAnswers answers;
  // The seating of a hand-entered movement comes from the answers, one entry per traveller of
  // section 1, with pair 1 against pair 2 on all six lines.
  for (int t = 1; t <= 30; ++t) answers.other.push_back({{1, t}, Seating(6, SeatPair{1, 2})});
  ASSERT_EQ(BuildMovement(PlanOf(state, setup), answers, state.movement), BuildOutcome::kBuilt);

  archive::TempDir dir;
  CreateSessionFile(dir / "boards.001", state);
  archive::TypedFile file = archive::TypedFile::Open(dir / "boards.001", kTravellerRecordSize);
  EXPECT_EQ(file.Count(), 30u * 6u + 2u);
  EXPECT_EQ(file.Read(0)[7], 33);
  // A fresh state, so the values checked below can only come from the file.
  auto read = std::make_unique<SessionState>();
  ASSERT_EQ(ReadHeader(file, *read).status, SessionFileStatus::kReady);
  EXPECT_EQ(read->travellers, 30);
  EXPECT_EQ(read->boards_played, 30);
  EXPECT_EQ(read->top, 10);
  ASSERT_EQ(ReadTraveller(file, *read, 30), TravellerRead::kRead);
  EXPECT_EQ(read->buffer[5].ns, 1);
  // A new record with both pairs seated gets code 15050, 50 % to either side, and half of the top
  // of 10 is 5.
  EXPECT_EQ(read->buffer[5].NsResult(), 5.0L);
}

}  // namespace
}  // namespace scorer
