/*
 * Checks that a result entered from a table leaves the same record as typing the score on the
 * entry screen, and that pairs find only their own record. The helpers build a checked result, a
 * set of records with defaults, and the screen's version of an entry, which the first test
 * compares with what EnterBoardResult wrote.
 */
#include "scorer/tables/board_entry.h"

#include <gtest/gtest.h>

#include <vector>

#include "scorer/entry/notation.h"
#include "scorer/session/session_file.h"

namespace scorer::tables {
namespace {

// A refused form is reported with its refusal text, and the default result then lets the test go
// on instead of reading an empty optional.
BoardResult Result(BoardFormFields fields) {
  BoardFormCheck check = CheckBoardForm(fields);
  EXPECT_TRUE(check.result) << check.refusal;
  return check.result.value_or(BoardResult{});
}

// Record r seats pair r against pair r + 10, so pairs 1 and 11 meet in the first, and no two
// records are alike.
std::vector<TravellerRecord> FreshRecords(ScoringMethod method, int count) {
  std::vector<TravellerRecord> records(static_cast<std::size_t>(count));
  for (int r = 0; r < count; ++r) {
    records[static_cast<std::size_t>(r)].ns = static_cast<std::int16_t>(r + 1);
    records[static_cast<std::size_t>(r)].ew = static_cast<std::int16_t>(r + 11);
    GiveDefaults(records[static_cast<std::size_t>(r)], method, count);
  }
  return records;
}

// The screen's way: the score typed without its last zero, confirmed with
// Enter (or '-' for a minus), taken into the records at the finish.
std::vector<TravellerRecord> TypedOnTheScreen(std::vector<TravellerRecord> records, int position, int ns_score,
                                              ScoringMethod method, int top) {
  // The sign is passed separately from the digits: -630 is typed as 63 with the minus flag, and
  // 420 as 42.
  const int typed = ns_score < 0 ? -ns_score : ns_score;
  std::string text = ConfirmLineText(std::to_string(typed / 10), true, ns_score < 0);
  TakeTexts(std::span(records).subspan(static_cast<std::size_t>(position) - 1, 1),
            std::span<const std::string>(&text, 1), method, top);
  return records;
}

TEST(BoardEntry, AResultFromTheTableIsTheRecordTheEntryScreenWouldWrite) {
  struct Case {
    BoardFormFields fields;
    int board;
    int ns_score;
  };
  for (ScoringMethod method : {ScoringMethod::kMatchpoints, ScoringMethod::kImps}) {
    // The scores follow from the bridge rules: 4H made is 120 + 300 = 420; 3NT with an overtrick,
    // vulnerable, is 100 + 30 + 500 = 630, negative because East declares; 2S doubled and one
    // down, vulnerable, costs 200.
    for (const Case& c : std::vector<Case>{
             {{"4", "H", "", "N", "10"}, 1, 420},    // nobody vulnerable
             {{"3", "NT", "", "E", "10"}, 3, -630},  // EW vulnerable on board 3
             {{"2", "S", "X", "S", "7"}, 2, -200},   // NS vulnerable on board 2
             {{"pass", "", "", "", ""}, 4, 0},
         }) {
      std::vector<TravellerRecord> records = FreshRecords(method, 4);
      std::vector<std::string> contracts(4, "old");
      // The copy must be taken before the entry, because it is both the start of the screen's
      // version and the measure for the untouched neighbours.
      const std::vector<TravellerRecord> before = records;
      const int score =
          EnterBoardResult(records, contracts, 2, Result(c.fields), VulnerabilityOfBoard(c.board), method, 6);
      EXPECT_EQ(score, c.ns_score);
      EXPECT_EQ(records, TypedOnTheScreen(before, 2, c.ns_score, method, 6)) << c.ns_score;
      // Position 2 counts from 1, so the changed record is at index 1.
      EXPECT_EQ(records[1].code, c.ns_score);
      EXPECT_EQ(records[0], before[0]);
      EXPECT_EQ(records[2], before[2]);
      EXPECT_EQ(contracts[1], ContractText(Result(c.fields)));
      EXPECT_EQ(contracts[0], "old");
    }
  }
  std::vector<TravellerRecord> records = FreshRecords(ScoringMethod::kMatchpoints, 2);
  std::vector<std::string> contracts(2);
  // With two records, 3 is the first position past the end and 0 the first below the start.
  EXPECT_THROW(EnterBoardResult(records, contracts, 3, Result({"pass", "", "", "", ""}), {}, ScoringMethod::kImps, 2),
               std::out_of_range);
  EXPECT_THROW(EnterBoardResult(records, contracts, 0, Result({"pass", "", "", "", ""}), {}, ScoringMethod::kImps, 2),
               std::out_of_range);
}

// Only traveller 5 is filled, with two records, so each further call changes one condition of the
// match that succeeds first.
TEST(BoardEntry, ATableFindsOnlyTheRecordItsOwnPairsAreSeatedAt) {
  MovementTable movement;
  movement.at(5, 1) = {1, 8};
  movement.at(5, 2) = {2, 9};
  EXPECT_EQ(RecordOfPairs(movement, 2, 5, {2, 9}), 2);
  EXPECT_EQ(RecordOfPairs(movement, 2, 5, {9, 2}), std::nullopt);  // the sides turned
  EXPECT_EQ(RecordOfPairs(movement, 2, 5, {1, 9}), std::nullopt);
  EXPECT_EQ(RecordOfPairs(movement, 2, 4, {2, 9}), std::nullopt);  // another board
  EXPECT_EQ(RecordOfPairs(movement, 1, 5, {2, 9}), std::nullopt);  // past the records
  EXPECT_EQ(RecordOfPairs(movement, 2, 5, {0, 0}), std::nullopt);
  EXPECT_EQ(RecordOfPairs(movement, 2, 99, {2, 9}), std::nullopt);
}

}  // namespace
}  // namespace scorer::tables
