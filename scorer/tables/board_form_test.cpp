/*
 * Runs posted board forms through CheckBoardForm and hands the accepted results on to NsScore and
 * ContractText. Accepted forms have the expected score and text beside them, while refused ones
 * need only carry some message. Both tests are lists of cases, so a new rule is covered by adding
 * a row.
 */
#include "scorer/tables/board_form.h"

#include <gtest/gtest.h>

namespace scorer::tables {
namespace {

TEST(BoardForm, AContractFormGivesTheNsScoreAndTheContractText) {
  struct Case {
    BoardFormFields fields;
    bool ns_vulnerable, ew_vulnerable;
    int ns_score;
    std::string text;
  };
  // Duplicate scoring: two down redoubled costs 1000 vulnerable and 600 not, positive for NS
  // because West declares; 13 down redoubled, not vulnerable, costs 2 x (500 + 10 x 300) = 7000.
  for (const Case& c : std::vector<Case>{
           {{"4", "H", "", "N", "10"}, false, false, 420, "4HN="},
           {{"3", "NT", "", "S", "10"}, true, false, 630, "3NTS+1"},
           {{"4", "S", "XX", "W", "8"}, false, true, 1000, "4SXXW-2"},  // EW at EW's vulnerability
           {{"4", "S", "XX", "W", "8"}, true, false, 600, "4SXXW-2"},
           {{"7", "NT", "XX", "N", "0"}, false, false, -7000, "7NTXXN-13"},  // the longest text: 9
           {{"1", "C", "X", "E", "7"}, false, false, -140, "1CXE="},
           {{"pass", "", "", "", ""}, true, true, 0, "PASS"},
       }) {
    BoardFormCheck check = CheckBoardForm(c.fields);
    // A refusal must end the test here, since the next lines dereference the optional.
    ASSERT_TRUE(check.result) << c.text << " " << check.refusal;
    EXPECT_EQ(NsScore(*check.result, c.ns_vulnerable, c.ew_vulnerable), c.ns_score) << c.text;
    EXPECT_EQ(ContractText(*check.result), c.text);
    EXPECT_LE(ContractText(*check.result).size(), 9u);
  }
}

TEST(BoardForm, EveryFieldOutsideItsRangeIsRefusedWithAMessage) {
  // Apart from the all-empty form, a row spoils one field of a valid form; "+4", "4 " and "0010"
  // would get through a lenient number parser.
  for (const BoardFormFields& fields : std::vector<BoardFormFields>{
           {"0", "H", "", "N", "10"},
           {"8", "H", "", "N", "10"},
           {"+4", "H", "", "N", "10"},
           {"4 ", "H", "", "N", "10"},
           {"4", "h", "", "N", "10"},
           {"4", "N", "", "N", "10"},
           {"4", "H", "XXX", "N", "10"},
           {"4", "H", "", "NS", "10"},
           {"4", "H", "", "", "10"},
           {"4", "H", "", "N", "14"},
           {"4", "H", "", "N", "-1"},
           {"4", "H", "", "N", ""},
           {"4", "H", "", "N", "0010"},
           {"4", "H", "", "N", "00010"},  // longer than any field
           {"pass", "H", "", "", ""},
           {"pass", "", "", "", "0"},
           {"", "", "", "", ""},
       }) {
    BoardFormCheck check = CheckBoardForm(fields);
    EXPECT_FALSE(check.result) << fields.level << fields.strain << fields.doubling << fields.declarer << fields.tricks;
    EXPECT_FALSE(check.refusal.empty());
  }
}

}  // namespace
}  // namespace scorer::tables
