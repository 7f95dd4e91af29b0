#pragma once
// The traveller entry screen: the director types the results of one
// traveller, moves between lines and sections, fixes pair numbers, marks the
// groups of a fouled traveller, and leaves with F9 (EW-only scoring), F10
// (ordinary scoring) or without saving (127).
//
//   scorer::EntryTraveller t{.number = 7, .texts = ..., .pairs = ..., .section_lines = {7, 7}};
//   scorer::EntrySetup setup{.method = ScoringMethod::kMatchpoints, .pairs = 28};
//   scorer::TravellerEntryResult r =
//       scorer::TravellerEntry(kit, t, setup, correction, control);
//   if (r.exit_key == scorer::kEntryBrokenOff) ... // keep nothing of t
//
// Lines are numbered from 1 in record order, the sections one after another.
// The screen uses 50 rows when the traveller has 22 lines or more: it
// switches the mode itself when the caller has not, and leaves it so.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/archive/deal_file.h"
#include "common/archive/pair_table.h"
#include "common/screen/kit.h"
#include "scorer/entry/entry_layout.h"  // EntryNeedsFiftyRows
#include "scorer/session/pair_numbers.h"
#include "scorer/session/session_state.h"
#include "scorer/session/traveller.h"

namespace scorer {

inline constexpr std::uint8_t kEntryEwOnly = 67;      // F9
inline constexpr std::uint8_t kEntryStandard = 68;    // F10
inline constexpr std::uint8_t kEntryBrokenOff = 127;  // left without saving

// The traveller as the screen edits it. texts and pairs have one entry per
// line (line k at [k - 1]); section_lines[s - 1] is the lines of section s.
struct EntryTraveller {
  int number = 1;                  // the traveller (board) number
  std::vector<std::string> texts;  // CP866 entry texts, at most 9 characters
  std::vector<SeatPair> pairs;     // NS and EW pair of every line
  std::vector<int> section_lines;  // 1 .. 6 sections, at most 84 lines in all
  int Lines() const;
};

struct EntrySetup {
  ScoringMethod method = ScoringMethod::kMatchpoints;
  // The correction work of the session (menu code 16): the screen starts in
  // correction mode on line 1 without looking for the first line to enter.
  bool correction_work = false;
  int pairs = 0;  // highest pair number a field takes while the control is off
  // Names shown beside the pairs, by pair number (0 .. ); a number without an
  // entry shows blanks. The fictitious pair -1 is named by the screen.
  std::vector<std::string> pair_names;
  // The 15 lines of this board's record of the deal file, as stored there;
  // nothing when the session has no deal file (F7 then does nothing).
  std::optional<archive::DealLines> deal;
  std::uint8_t field_attr = 0x3F;  // the line being edited
};

struct TravellerEntryResult {
  std::uint8_t exit_key = kEntryStandard;  // kEntryEwOnly, kEntryStandard or kEntryBrokenOff
  std::vector<bool> confirmed;             // per line: confirmed in this call
  std::vector<std::uint8_t> groups;        // per line: group 1 .. 9, 0 = none
  int group_count = 1;                     // highest group chosen
  bool groups_used = false;                // the board is to be scored by groups
};

// Runs the screen. The texts and pairs of `traveller` are edited in place;
// on kEntryBrokenOff they are given back as they came. correction_mode is the
// caller's initial-entry / correction flag, which survives between
// travellers; F8 switches the kit's sound; control is the pair-number
// control used by F3 and F4.
TravellerEntryResult TravellerEntry(screen::Kit& kit, EntryTraveller& traveller, const EntrySetup& setup,
                                    bool& correction_mode, PairNumberControl& control);

// The traveller in the session buffer as the screen takes it: the entry
// text of every record's code, its pairs, and the lines of every section.
EntryTraveller EntryTravellerOf(const SessionState& state, int traveller);
// The pair numbers of the screen back into the session buffer (the texts
// become codes through TextToScore once the screen has ended with F9 or F10).
void StoreEntryPairs(const EntryTraveller& traveller, SessionState& state);

// Names for EntrySetup::pair_names: "player 1 - player 2" of every pair of
// the table, by pair index.
std::vector<std::string> EntryPairNames(const archive::CongressPairTable& table);

}  // namespace scorer
