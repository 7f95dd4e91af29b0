#pragma once
// The keys of the traveller entry screen as steps from one place of the
// entry to the next: the line under the cursor, whether the screen is in
// correction, and what the screen does besides (a window, a redraw). The
// screen turns its keys into EntryKey, takes the step and does the effect.

#include <cstdint>

#include "scorer/entry/entry_layout.h"

namespace scorer {

// The keys by what they do.
enum class EntryKey : std::uint8_t {
  kConfirm,          // Enter, '+': the line's score stands
  kConfirmNegative,  // '-': the same with the score made negative
  kDown,
  kUp,
  kPgUp,
  kPgDn,
  kMarkGroup,    // Alt-Q: the line into the current group
  kHelp,         // F1
  kSwapPairs,    // F2
  kNsPair,       // F3
  kEwPair,       // F4
  kCorrection,   // F5
  kNames,        // F6
  kDeal,         // F7
  kSound,        // F8
  kChooseGroup,  // Alt-N
  kFictitious,   // Alt-F
  kInsertLine,   // Alt-I
  kDeleteLine,   // Alt-Y
  kChangeSigns,  // Alt-P
  kExit,         // Esc
  kFinish,       // F9, F10
  kOther,
};

// What the screen does once the cursor stands on the step's line.
enum class EntryEffect : std::uint8_t {
  kNone,
  kConfirmLine,  // the typed score stands (asks about an impossible one), then AdvanceFrom
  kMarkGroup,    // the line joins the current group, then AdvanceFrom
  kHelp,
  kSwapPairs,
  kNsPair,
  kEwPair,
  kNames,
  kDeal,
  kSound,
  kChooseGroup,
  kFictitious,
  kInsertLine,
  kDeleteLine,
  kChangeSigns,
  kExitWindow,  // the window of the ways out
  kFinish,
  kAskEnd,    // the cursor went past the traveller's last line: ask whether it is done
  kFillNext,  // a score confirmed in initial entry: the next line starts with it
};

struct EntryPlace {
  int cursor = 1;  // line, from 1
  bool correction = false;
  bool operator==(const EntryPlace&) const = default;
};

struct EntryStep {
  EntryPlace next;
  EntryEffect effect = EntryEffect::kNone;
  bool operator==(const EntryStep&) const = default;
};

// The step of one key: the moves (Up, PgUp, PgDn, Down), the correction
// switch, and the effect the screen carries out.
EntryStep StepOfKey(const EntryLayout& layout, EntryPlace at, EntryKey key);

// The next line after a line is done (Down, a confirmation, a group mark):
// the next line of the section, else the first of the next section (the
// last line of a single section stays). kAskEnd when the traveller's last
// line was left other than by a group mark; kFillNext for a confirmation in
// initial entry that stays in its section.
EntryStep AdvanceFrom(const EntryLayout& layout, EntryPlace at, EntryKey key);

}  // namespace scorer
