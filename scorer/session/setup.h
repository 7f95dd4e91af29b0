#pragma once
// The values a new session's setup keeps while the director fills in the
// session panel, and the rules that derive the session's shape from them.
// No screen here: the dialogs of setup_dialogs.h call these.

#include <array>
#include <string>

#include "scorer/session/movement.h"
#include "scorer/session/session_state.h"

namespace scorer {

struct SectionEntry {
  int pairs = 0;
  int skip_round = 0;    // Mitchell, 0 = no skip
  int switch_round = 0;  // Mitchell, 0 = decide round by round
  int ns_step = 1;
  int ew_step = 2;
};

struct SessionSetup {
  std::array<SectionEntry, kMaxSections + 1> section{};  // 1..6
  // The three answers of a single Mitchell section.
  bool enter_initial_seating = true;
  bool switch_all_tables = false;
  bool switch_last_table = false;

  SectionEntry& Section(int s) { return section.at(static_cast<std::size_t>(s)); }
  const SectionEntry& Section(int s) const { return section.at(static_cast<std::size_t>(s)); }
};

// Defaults at the start of every setup: 34 pairs, 15 rounds, 2 boards a
// round, IMP cap 14, nothing trimmed, own result kept, traveller 1 first,
// matchpoints; every section's movement not yet chosen.
void StartSetup(SessionState& state, SessionSetup& setup, int sections);

inline int DefaultSkipRound(int tables) { return tables % 2 == 0 ? tables / 2 + 1 : 0; }

// Highest number of pairs the panel takes for section s of this kind: the
// kind's own bound, and what the session's 168 pairs leave beside the pairs
// of the other sections.
int MaxSectionPairs(const SessionState& state, const SessionSetup& setup, int s, MovementKind kind);
// Bounds of the rounds field (records per traveller of a section of kind
// other): 2 .. 2 x tables, and for kind other no more than its header byte
// holds (kMaxOtherRecords). The value offered stays within them.
int MaxSectionRecords(MovementKind kind, int tables);
int OfferedSectionRecords(const SectionShape& shape);
// Why a number of pairs cannot be taken for a section of this kind (a Howell
// section outside 7..20); empty when it can. CP866.
std::string CheckSectionPairs(MovementKind kind, int pairs);

// The field changes of the panel and what follows from them.
void SetSectionPairs(SessionState& state, SessionSetup& setup, int s, int pairs);
void SetSectionRounds(SessionState& state, int s, int rounds);
void SetSectionBoards(SessionState& state, int s, int boards);

// What F10 finds wrong with the panel: "Неполные данные !" for a section
// without movement, pairs or records (or no travellers), else a message
// naming what the session tables cannot hold; empty when it can be taken.
std::string CheckPanel(const SessionState& state, const SessionSetup& setup);

// The values derived when the panel is accepted (before the closing dialogs).
void AcceptPanel(SessionState& state, SessionSetup& setup);
// After "Всего бланков в сессии" and "Число играемых сдач" (several sections
// or a single section of kind other).
void SetTravellersAndBoardsPlayed(SessionState& state, int travellers, int boards_played);
// After "Записей в бланке" and "Max": the results expected, the top and what
// follows from them.
void SetResultsAndTop(SessionState& state, int results_expected, int top);

// The plan the movement builder takes from the accepted setup.
MovementPlan PlanOf(const SessionState& state, const SessionSetup& setup);

}  // namespace scorer
