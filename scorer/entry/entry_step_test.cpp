#include "scorer/entry/entry_step.h"

#include <gtest/gtest.h>

namespace scorer {
namespace {

using enum EntryKey;
using E = EntryEffect;

// The whole step is compared through its defaulted equality, so a case fixes the cursor, the
// correction flag and the effect together; the text is printed when it fails.
struct Case {
  const char* what;
  EntryPlace at;
  EntryKey key;
  EntryStep step;
};

// Two sections of three lines (lines 1-3 and 4-6).
const EntryLayout kTwoSections{{3, 3}};

// A confirmation or group mark is expected to leave the cursor in place here; the move that
// follows is the second test's subject.
TEST(EntryStep, KeysOfTwoSections) {
  const Case cases[] = {
      {"Down to the next line", {1, false}, kDown, {{2, false}, E::kNone}},
      {"Down past a section's end goes on in the next", {3, false}, kDown, {{4, false}, E::kNone}},
      {"Down past the traveller's end asks, back on line 1", {6, false}, kDown, {{1, false}, E::kAskEnd}},
      {"Enter confirms where it stands", {2, false}, kConfirm, {{2, false}, E::kConfirmLine}},
      {"'-' confirms too", {2, true}, kConfirmNegative, {{2, true}, E::kConfirmLine}},
      {"Alt-Q marks the group in correction", {5, false}, kMarkGroup, {{5, true}, E::kMarkGroup}},
      {"Up within a section", {2, false}, kUp, {{1, false}, E::kNone}},
      {"Up stops at the section's first line", {4, false}, kUp, {{4, false}, E::kNone}},
      {"Up from a section's last line is a correction", {6, false}, kUp, {{5, true}, E::kNone}},
      {"PgUp to the section above, in correction", {5, false}, kPgUp, {{1, true}, E::kNone}},
      {"PgUp in the first section to its first line", {3, false}, kPgUp, {{1, true}, E::kNone}},
      {"PgDn to the next section", {2, false}, kPgDn, {{4, false}, E::kNone}},
      {"PgDn from the last section to the first", {5, true}, kPgDn, {{1, true}, E::kNone}},
      {"F5 switches correction on", {2, false}, kCorrection, {{2, true}, E::kNone}},
      {"F5 switches it off", {2, true}, kCorrection, {{2, false}, E::kNone}},
      {"Alt-I inserts only in correction", {2, true}, kInsertLine, {{2, true}, E::kInsertLine}},
      {"Alt-I does nothing in initial entry", {2, false}, kInsertLine, {{2, false}, E::kNone}},
      {"Alt-Y deletes only in correction", {2, true}, kDeleteLine, {{2, true}, E::kDeleteLine}},
      {"Alt-Y does nothing in initial entry", {2, false}, kDeleteLine, {{2, false}, E::kNone}},
      {"Esc opens the ways out", {3, false}, kExit, {{3, false}, E::kExitWindow}},
      {"F10 finishes", {3, false}, kFinish, {{3, false}, E::kFinish}},
      {"F2 swaps the pairs of the line", {3, false}, kSwapPairs, {{3, false}, E::kSwapPairs}},
      {"F7 shows or hides the deal", {3, false}, kDeal, {{3, false}, E::kDeal}},
      {"another key does nothing", {3, true}, kOther, {{3, true}, E::kNone}},
  };
  // EXPECT_EQ lets the remaining cases run after a failure, so one run shows every wrong key.
  for (const Case& c : cases) EXPECT_EQ(StepOfKey(kTwoSections, c.at, c.key), c.step) << c.what;
}

TEST(EntryStep, AdvanceAfterAConfirmation) {
  const EntryLayout one{{4}};
  const Case cases[] = {
      {"initial entry fills the next line", {1, false}, kConfirm, {{2, false}, E::kFillNext}},
      {"correction does not", {1, true}, kConfirm, {{2, true}, E::kNone}},
      {"the last line of one section stays and asks", {4, false}, kConfirm, {{4, false}, E::kAskEnd}},
      {"a group mark on the last line does not ask", {4, true}, kMarkGroup, {{4, true}, E::kNone}},
  };
  for (const Case& c : cases) EXPECT_EQ(AdvanceFrom(one, c.at, c.key), c.step) << c.what;
  EXPECT_EQ(AdvanceFrom(kTwoSections, {3, false}, kConfirm), (EntryStep{{4, false}, E::kNone}))
      << "a section's end moves on without filling";
}

}  // namespace
}  // namespace scorer
