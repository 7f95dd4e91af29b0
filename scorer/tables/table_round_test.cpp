#include "scorer/tables/table_round.h"

#include <gtest/gtest.h>

#include "common/archive/cp866.h"
#include "scorer/session/session_file.h"
#include "scorer/tables/board_entry.h"
#include "scorer/tables/tables_testing.h"

namespace scorer::tables {
namespace {

using testing::SectionOfTest;

SessionValue ValueOf(const SectionOfTest& shape) {
  SessionValue value;
  EXPECT_EQ(DecodeSessionValue(testing::NewSessionImage(shape), value).status, SessionFileStatus::kReady);
  return value;
}

// The table's board in that round given a result, as the server puts it.
void Enter(SessionValue& value, int table, int round, int board) {
  const TableView view = ViewOfTable(value, {}, table);
  const TableBoard* b = view.Board(round, board);
  ASSERT_TRUE(b) << table << " " << round << " " << board;
  std::vector<std::string> contracts(static_cast<std::size_t>(value.header.records));
  EnterBoardResult(value.travellers.Traveller(board), contracts, b->record,
                   CheckBoardForm({"3", "NT", "", "N", "9"}).result.value(), VulnerabilityOfBoard(board),
                   value.header.method, value.header.top);
}

TEST(TableRound, EachTableGetsThePairsAndBoardsTheMovementSeatsAtIt) {
  const SessionValue value = ValueOf({MovementKind::kMitchell, 14, 2});
  EXPECT_EQ(TablesOfSession(value.header), 7);
  const TableView view = ViewOfTable(value, {}, 3);
  ASSERT_EQ(view.rounds.size(), 7u);
  EXPECT_EQ(view.current, 1);
  // Round 1: pairs 5 and 6 with set 3; round 2: NS 5 stays, EW 4 comes up
  // from table 2, and set 4 comes down from table 4.
  EXPECT_EQ(view.rounds[0].pairs, (SeatPair{5, 6}));
  ASSERT_EQ(view.rounds[0].boards.size(), 2u);
  EXPECT_EQ(view.rounds[0].boards[0].board, 5);
  EXPECT_EQ(view.rounds[0].boards[1].board, 6);
  EXPECT_EQ(view.rounds[0].boards[0].record, 1);
  EXPECT_EQ(view.rounds[1].pairs, (SeatPair{5, 4}));
  EXPECT_EQ(view.rounds[1].boards[0].board, 7);
  EXPECT_EQ(view.rounds[1].boards[0].record, 2);
  EXPECT_FALSE(view.rounds[0].boards[0].in);

  // A Howell table 1 keeps pair 1 at NS and meets every board set once.
  const SessionValue howell = ValueOf({MovementKind::kHowell, 10, 1});
  const TableView first = ViewOfTable(howell, {}, 1);
  ASSERT_EQ(first.rounds.size(), 9u);
  std::set<int> boards;
  for (const TableRound& round : first.rounds) {
    EXPECT_EQ(round.pairs.ns, 1) << round.round;
    ASSERT_EQ(round.boards.size(), 1u);
    boards.insert(round.boards[0].board);
  }
  EXPECT_EQ(boards.size(), 9u);

  EXPECT_TRUE(ViewOfTable(value, {}, 8).rounds.empty());
  EXPECT_TRUE(ViewOfTable(value, {}, 0).rounds.empty());
}

TEST(TableRound, TheNextRoundComesWhenItsBoardsAreInAndTheLastStaysOpenUntilThen) {
  SessionValue value = ValueOf({MovementKind::kMitchell, 14, 2});
  struct Step {
    int round, board;  // entered before the checks; 0 for none
    int current;
    std::vector<std::pair<std::pair<int, int>, TableWrite>> may;  // (round, board) -> what the table may do
  };
  const std::vector<Step> steps = {
      {0, 0, 1, {{{1, 5}, TableWrite::kEnter}, {{2, 7}, TableWrite::kNotYet}, {{1, 7}, TableWrite::kNotItsBoard},
                 {{1, 1}, TableWrite::kNotItsBoard}, {{8, 5}, TableWrite::kNotItsBoard}}},
      {1, 5, 1, {{{1, 5}, TableWrite::kCorrect}, {{1, 6}, TableWrite::kEnter}, {{2, 7}, TableWrite::kNotYet}}},
      {1, 6, 2, {{{1, 5}, TableWrite::kCorrect}, {{1, 6}, TableWrite::kCorrect}, {{2, 7}, TableWrite::kEnter}}},
      {2, 8, 2, {{{1, 5}, TableWrite::kMovedOn}, {{2, 8}, TableWrite::kCorrect}, {{2, 7}, TableWrite::kEnter}}},
  };
  for (const Step& step : steps) {
    if (step.round != 0) Enter(value, 3, step.round, step.board);
    const TableView view = ViewOfTable(value, {}, 3);
    EXPECT_EQ(view.current, step.current) << "after board " << step.board;
    for (const auto& [where, may] : step.may)
      EXPECT_EQ(MayTableWrite(view, where.first, where.second), may)
          << "after board " << step.board << ": round " << where.first << " board " << where.second;
  }
  // The other tables' rounds are theirs: table 4 has only its own board in.
  EXPECT_EQ(ViewOfTable(value, {}, 4).current, 1);
}

TEST(TableRound, ATableSittingOutARoundGoesStraightOn) {
  // 13 pairs: table 7's EW seat is empty in round 1; pair 13 moves on.
  const SessionValue value = ValueOf({MovementKind::kMitchell, 13, 2});
  const TableView view = ViewOfTable(value, {}, 7);
  ASSERT_EQ(view.rounds.size(), 7u);
  EXPECT_TRUE(view.rounds[0].boards.empty());
  EXPECT_TRUE(view.rounds[0].Complete());
  EXPECT_EQ(view.current, 2);
  EXPECT_EQ(MayTableWrite(view, 1, 13), TableWrite::kNotItsBoard);
}

TEST(TableRound, TablesAreNumberedAcrossTheSections) {
  SessionHeader header;
  header.sections = 3;
  header.Section(1).tables = 4;
  header.Section(2).tables = 3;
  header.Section(3).tables = 5;
  EXPECT_EQ(TablesOfSession(header), 12);
  struct Case {
    int table, section, in_section;
  };
  for (const Case& c : std::vector<Case>{{1, 1, 1}, {4, 1, 4}, {5, 2, 1}, {7, 2, 3}, {8, 3, 1}, {12, 3, 5}}) {
    const std::optional<SectionTable> where = SectionTableOf(header, c.table);
    ASSERT_TRUE(where) << c.table;
    EXPECT_EQ(where->section, c.section) << c.table;
    EXPECT_EQ(where->table, c.in_section) << c.table;
  }
  EXPECT_FALSE(SectionTableOf(header, 13));
  EXPECT_FALSE(SectionTableOf(header, 0));
}

TEST(TableRound, ATravellerIsCompleteWhenEverySeatedRecordHoldsAResult) {
  for (ScoringMethod method : {ScoringMethod::kMatchpoints, ScoringMethod::kImps}) {
    SessionValue value = ValueOf({MovementKind::kMitchell, 13, 1, method});
    // Board 1 is played by the tables of sets 1 .. 7 in rounds 1 .. 7; one of
    // them sits out (pair 14 is no pair).
    for (int table = 1; table <= 7; ++table) {
      for (int round = 1; round <= 7; ++round) {
        const TableView view = ViewOfTable(value, {}, table);
        if (!view.Board(round, 1)) continue;
        EXPECT_FALSE(TravellerComplete(value, 1)) << table;
        Enter(value, table, round, 1);
      }
    }
    EXPECT_TRUE(TravellerComplete(value, 1));
    EXPECT_FALSE(TravellerComplete(value, 2));
    const std::vector<std::uint8_t> entered = EnteredRecords(value);
    EXPECT_EQ(entered[1], 6);
    EXPECT_EQ(entered[2], 0);

    // A fresh record holds nothing; the director's adjusted score is a result.
    TravellerRecord record;
    record.ns = 1;
    record.ew = 2;
    GiveDefaults(record, method, 7);
    EXPECT_FALSE(ResultIsIn(record, method));
    record.code = method == ScoringMethod::kMatchpoints ? 16040 : 10302;
    EXPECT_TRUE(ResultIsIn(record, method));
  }
}

// The image of a session value: its header's bytes, then every traveller.
std::vector<std::uint8_t> ImageOf(std::vector<std::uint8_t> image, const SessionValue& value) {
  for (int t = 1; t <= value.header.travellers; ++t) {
    const RecordRange range = TravellerRecordRange(t, value.header.records);
    for (std::size_t j = 0; j < range.count; ++j) {
      const TravellerRecordBytes bytes = EncodeTravellerRecord(value.travellers.Traveller(t)[j]);
      std::copy(bytes.begin(), bytes.end(),
                image.begin() + static_cast<std::ptrdiff_t>((range.first + j) * kTravellerRecordSize));
    }
  }
  return image;
}

TEST(TableRound, ACorrectionMarksTheRecordsWhoseResultItChanged) {
  const SectionOfTest shape{MovementKind::kMitchell, 8, 1};
  const std::vector<std::uint8_t> fresh = testing::NewSessionImage(shape);
  SessionValue value = ValueOf(shape);
  // Board 1 of every table, so that the traveller is scored: every record's
  // figures change with each result.
  for (int table = 1; table <= 4; ++table) Enter(value, table, table == 1 ? 1 : 6 - table, 1);
  const std::vector<std::uint8_t> entered = ImageOf(fresh, value);
  const int record_of_table_3 = ViewOfTable(value, {}, 3).Board(3, 1)->record;
  SessionValue changed = value;
  TravellerRecord& r = changed.travellers.Traveller(1)[static_cast<std::size_t>(record_of_table_3 - 1)];
  r.code = static_cast<std::int16_t>(r.code + 30);
  for (TravellerRecord& other : changed.travellers.Traveller(1)) other.SetResults(1, 3);
  const std::vector<std::uint8_t> corrected = ImageOf(fresh, changed);

  struct Case {
    const char* name;
    JournalOperation operation;
    std::vector<std::uint8_t> before, after;
    CorrectedRecords marked;
  } cases[] = {
      {"a result corrected, the figures of all worked again", JournalOperation::kCorrection, entered, corrected,
       {{1, record_of_table_3}}},
      {"results first typed in the correction mode", JournalOperation::kCorrection, fresh, entered, {}},
      {"an entry", JournalOperation::kEntry, entered, corrected, {}},
      {"a correction taken back by an undo", JournalOperation::kUndo, corrected, entered, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JournalEntry entry = DiffImages(c.before, c.after);
    entry.operation = c.operation;
    CorrectionMarks marks;
    AddCorrectedRecords({&entry, 1}, value.header, marks);
    EXPECT_EQ(marks.now, c.marked);
  }

  // A correction, an undo to before it, an undo back to it: the mark goes
  // with the first undo and comes back with the second, read at once or
  // entry by entry as the server reads a journal growing.
  std::vector<JournalEntry> evening(4);
  evening[0] = DiffImages(fresh, entered);
  evening[1] = DiffImages(entered, corrected);
  evening[2] = DiffImages(corrected, entered);
  evening[3] = DiffImages(entered, corrected);
  const JournalOperation operations[] = {JournalOperation::kEntry, JournalOperation::kCorrection,
                                         JournalOperation::kUndo, JournalOperation::kUndo};
  const std::uint32_t returned_to[] = {0, 0, 1, 2};
  for (std::size_t i = 0; i < evening.size(); ++i) {
    evening[i].number = static_cast<std::uint32_t>(i + 1);
    evening[i].operation = operations[i];
    evening[i].detail = returned_to[i];
  }
  const CorrectedRecords marked{{1, record_of_table_3}};
  const CorrectedRecords after_each[] = {{}, marked, {}, marked};
  CorrectionMarks one_by_one;
  for (std::size_t i = 0; i < evening.size(); ++i) {
    AddCorrectedRecords({&evening[i], 1}, value.header, one_by_one);
    EXPECT_EQ(one_by_one.now, after_each[i]) << "after entry " << i + 1;
  }
  CorrectionMarks at_once;
  AddCorrectedRecords(evening, value.header, at_once);
  EXPECT_EQ(at_once.now, marked);
}

TEST(TableRound, ACompleteTravellerWithATopOtherThanTheSessionsIsWarnedOf) {
  for (ScoringMethod method : {ScoringMethod::kMatchpoints, ScoringMethod::kImps}) {
    SCOPED_TRACE(method == ScoringMethod::kImps ? "IMPs" : "matchpoints");
    // 8 pairs, four results a board: a top of 6 against the 8 the session was set up with.
    SessionValue value = ValueOf({MovementKind::kMitchell, 8, 1, method});
    value.header.top = 8;
    for (int table = 1; table <= 4; ++table) {
      EXPECT_TRUE(TopWarningsOf(value).empty()) << "board 1 not complete before table " << table;
      Enter(value, table, table == 1 ? 1 : 6 - table, 1);
    }
    const std::vector<TravellerWarning> expected =
        method == ScoringMethod::kImps
            ? std::vector<TravellerWarning>{}
            : std::vector<TravellerWarning>{{1, archive::ToCp866("Величина Мах неправильная 6<-->8 !")}};
    EXPECT_EQ(TopWarningsOf(value), expected);
    value.header.top = 6;
    EXPECT_TRUE(TopWarningsOf(value).empty());
  }
}

}  // namespace
}  // namespace scorer::tables
