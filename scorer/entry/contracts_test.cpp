/*
 * Checks the contract memory with one run of stores and the line shifts with a table of cases,
 * each on five fresh texts. The whole list is compared, so a text changed outside the section
 * fails the case too.
 */
#include "scorer/entry/contracts.h"

#include <gtest/gtest.h>

namespace scorer {
namespace {

using Texts = std::vector<std::string>;

TEST(ContractMemory, SlotsFillInTurnAndAnEmptySlotGivesNothing) {
  ContractMemory memory;
  EXPECT_FALSE(memory.Recall(1));
  EXPECT_FALSE(memory.Used());
  // Seven contracts for five slots: the last two replace those in slots 1 and 2, while slot 5
  // keeps its first one.
  const char* stored[] = {"1NT", "2$", "3@", "4#", "5&", "6NT", "7$"};
  std::vector<int> slots;
  for (const char* c : stored) slots.push_back(memory.Store(c));
  EXPECT_EQ(slots, (std::vector<int>{1, 2, 3, 4, 5, 1, 2}));
  EXPECT_EQ(memory.Recall(1), "6NT");
  EXPECT_EQ(memory.Recall(2), "7$");
  EXPECT_EQ(memory.Recall(5), "5&");
  // The numbers just outside both ends of the range.
  EXPECT_FALSE(memory.Recall(0));
  EXPECT_FALSE(memory.Recall(6));
}

TEST(ContractLines, InsertionAndDeletionStayInsideTheSection) {
  // Lines 1..2 are section 1, 3..5 section 2.
  struct Case {
    const char* what;
    bool insert;
    // Counted from 1, so cursor 3 is the text "c".
    int first, last, cursor;
    Texts expected;
  } cases[] = {
      {"insert at the first line of section 2", true, 3, 5, 3, {"a", "b", "c", "c", "d"}},
      {"insert at the last line changes nothing", true, 3, 5, 5, {"a", "b", "c", "d", "e"}},
      {"delete at the first line of section 2", false, 3, 5, 3, {"a", "b", "d", "e", "e"}},
      {"delete in section 1 leaves section 2", false, 1, 2, 1, {"b", "b", "c", "d", "e"}},
      {"a section beyond the lines is left alone", true, 4, 6, 4, {"a", "b", "c", "d", "e"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Texts texts = {"a", "b", "c", "d", "e"};
    if (c.insert) {
      InsertLineText(texts, c.first, c.last, c.cursor);
    } else {
      DeleteLineText(texts, c.first, c.last, c.cursor);
    }
    EXPECT_EQ(texts, c.expected);
  }
  // A text of blanks alone counts as no contract.
  EXPECT_FALSE(HasAnyContract(Texts{"", "  ", ""}));
  EXPECT_TRUE(HasAnyContract(Texts{"", "3NT", ""}));
}

}  // namespace
}  // namespace scorer
