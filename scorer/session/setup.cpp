/*
 * Turns the answers of a session setup panel into the shape of a session. StartSetup puts defaults
 * into the state and the setup; the SetSection functions then store one section's pairs, rounds or
 * boards and update the totals that follow from them, while the limit and offer functions bound
 * what may be entered. CheckPanel tries the panel on copies, and AcceptPanel derives the final
 * counts and scoring limits in the caller's state. PlanOf gathers both structures into the plan
 * that the movement check reads.
 */
#include "scorer/session/setup.h"

#include <algorithm>
#include <memory>

#include "common/archive/cp866.h"

namespace scorer {

using namespace archive::literals;

// Every section slot is reset, not just the first ones up to sections, so raising the count later
// exposes no old shape. The entered counts and current_kind are left for AcceptPanel.
void StartSetup(SessionState& state, SessionSetup& setup, int sections) {
  setup = SessionSetup{};
  state.sections = sections;
  state.current_section = 1;
  // A section's boards per round is the one its panel column shows.
  for (SectionShape& shape : state.section) shape = SectionShape{MovementKind::kUnchosen, 2, 0, 0};
  state.pairs = 34;
  state.rounds = 15;
  state.boards_per_round = 2;
  state.tables = 0;
  state.travellers = 0;
  state.records = 0;
  state.imp_cap = 14;
  state.trimmed = 0;
  state.discard_own = false;
  state.next_traveller = 1;
  state.method = ScoringMethod::kMatchpoints;
  state.movement.Clear();
}

// The sections share kMaxPairs, so what the others hold is taken off first. The result is at least
// 1 even when they have used everything up.
int MaxSectionPairs(const SessionState& state, const SessionSetup& setup, int s, MovementKind kind) {
  int others = 0;
  for (int i = 1; i <= state.sections; ++i)
    if (i != s) others += setup.Section(i).pairs;
  const int own = kind == MovementKind::kHowell ? 26 : state.sections == 1 ? kMaxPairs : 40;
  return std::max(1, std::min(own, kMaxPairs - others));
}

// Two records per table, and at least 2 so that a section without tables still has a valid range:
// 0 tables give 2, 9 tables give 18.
int MaxSectionRecords(MovementKind kind, int tables) {
  const int most = std::max(2, 2 * tables);
  return kind == MovementKind::kOther ? std::min(most, kMaxOtherRecords) : most;
}

// An earlier answer is kept but cut to the present limit: 12 records entered before the tables
// fell to 4 are offered as 8.
int OfferedSectionRecords(const SectionShape& shape) {
  const int offered = shape.records != 0 ? shape.records : std::max<int>(shape.tables, 2);
  return std::min(offered, MaxSectionRecords(shape.kind, shape.tables));
}

// An empty string means the number is accepted.
std::string CheckSectionPairs(MovementKind kind, int pairs) {
  if (kind != MovementKind::kHowell || (pairs >= kHowellMinPairs && pairs <= kHowellMaxPairs)) return {};
  return archive::ToCp866(" Howell возможен только для 7 - 20 пар, а пар " + std::to_string(pairs) + " !");
}

void SetSectionPairs(SessionState& state, SessionSetup& setup, int s, int pairs) {
  setup.Section(s).pairs = pairs;
  state.pairs = 0;
  for (int i = 1; i <= state.sections; ++i) state.pairs += setup.Section(i).pairs;
  SectionShape& shape = state.Section(s);
  // An odd pair still needs a table: 13 pairs make 7 tables, one of them half filled.
  shape.tables = static_cast<std::int16_t>((pairs + 1) / 2);
  // This is the edited section's count, not the largest; AcceptPanel works out the maximum over
  // several sections.
  state.tables = shape.tables;
  setup.Section(s).skip_round = DefaultSkipRound(shape.tables);
  if (shape.kind == MovementKind::kHowell) shape.records = shape.tables;
  if (state.sections == 1) setup.Section(1).switch_round = setup.Section(1).skip_round;
}

void SetSectionRounds(SessionState& state, int s, int rounds) {
  state.Section(s).records = static_cast<std::int16_t>(rounds);
  if (state.sections == 1) {
    state.records = rounds;
    state.rounds = rounds;
  }
}

void SetSectionBoards(SessionState& state, int s, int boards) {
  SectionShape& shape = state.Section(s);
  shape.boards_per_round = static_cast<std::int16_t>(boards);
  state.boards_per_round = boards;
  // A Howell needs one set fewer than twice its tables: 7 tables at 2 boards give 13 sets and 26
  // travellers.
  int sets = shape.kind == MovementKind::kHowell ? 2 * shape.tables - 1 : shape.tables;
  // Within the travellers a session holds: a shape that needs more is
  // refused at F10 by the movement check, and a hand-entered movement takes
  // its travellers from its own field.
  state.travellers = std::min(std::max(state.travellers, sets * boards), kMaxTravellers);
}

std::string CheckPanel(const SessionState& state, const SessionSetup& setup) {
  bool incomplete = state.travellers == 0;
  for (int s = 1; s <= state.sections; ++s) {
    const SectionShape& shape = state.Section(s);
    if (shape.kind == MovementKind::kUnchosen || setup.Section(s).pairs == 0 || shape.records == 0) incomplete = true;
  }
  if (incomplete) return std::string("Неполные данные !"_cp);
  // AcceptPanel overwrites totals, so it runs on copies and a refused panel leaves the caller's
  // values as they were.
  auto accepted = std::make_unique<SessionState>(state);
  SessionSetup accepted_setup = setup;
  AcceptPanel(*accepted, accepted_setup);
  return CheckMovementFits(PlanOf(*accepted, accepted_setup));
}

void AcceptPanel(SessionState& state, SessionSetup& setup) {
  SectionShape& first = state.Section(1);
  // With several sections the records add up, as each traveller carries those of all sections;
  // travellers and boards_played keep the values they already had.
  if (state.sections > 1) {
    state.records = 0;
    state.tables = 0;
    for (int s = 1; s <= state.sections; ++s) {
      setup.Section(s).ns_step = 1;
      setup.Section(s).ew_step = 2;
      state.records += state.Section(s).records;
      state.tables = std::max<int>(state.tables, state.Section(s).tables);
    }
  } else if (first.kind == MovementKind::kHowell) {
    state.rounds = first.tables;
    state.travellers = (2 * first.tables - 1) * first.boards_per_round;
    state.boards_played = state.travellers;
    state.records = first.tables;
  } else if (first.kind == MovementKind::kOther) {
    state.boards_played = state.travellers;
    state.records = first.records;
  } else {
    setup.Section(1).ns_step = 1;
    setup.Section(1).ew_step = 2;
    // For example, 7 tables, 2 boards and 6 rounds give 14 travellers but 12 boards played, and
    // then a top of 10 and a maximum total of 120.
    state.travellers = first.tables * first.boards_per_round;
    state.boards_played = state.rounds * first.boards_per_round;
    state.records = first.records;
    state.pairs = setup.Section(1).pairs;
  }
  if (state.sections == 1) {
    state.tables = first.tables;
    state.boards_per_round = first.boards_per_round;
  }
  state.current_kind = first.kind;
  state.entered = {};
  state.next_traveller = 1;
  // Must come last, since the maximum total is computed from boards_played, which the branches
  // above may set.
  SetResultsAndTop(state, state.records, 2 * state.records - 2);
}

void SetTravellersAndBoardsPlayed(SessionState& state, int travellers, int boards_played) {
  state.travellers = travellers;
  state.boards_played = boards_played;
  // Whole rounds only: 27 boards at 2 per round give 13 rounds, and several sections then count 26
  // boards played while a single one keeps 27.
  state.rounds = state.boards_per_round > 0 ? boards_played / state.boards_per_round : 0;
  if (state.sections > 1) state.boards_played = state.rounds * state.boards_per_round;
  state.maximum_total = state.top * state.boards_played;
}

void SetResultsAndTop(SessionState& state, int results_expected, int top) {
  state.results_expected = results_expected;
  state.top = top;
  state.header_top = top;
  state.maximum_total = top * state.boards_played;
}

MovementPlan PlanOf(const SessionState& state, const SessionSetup& setup) {
  MovementPlan plan;
  for (int s = 1; s <= state.sections; ++s) {
    const SectionShape& shape = state.Section(s);
    const SectionEntry& entry = setup.Section(s);
    // The values are matched to the plan's fields by position, so their order here must follow the
    // declaration.
    plan.sections.push_back({shape.kind, entry.pairs, shape.tables, shape.boards_per_round, shape.records,
                             entry.skip_round, entry.switch_round, entry.ns_step, entry.ew_step});
  }
  plan.pairs = state.pairs;
  plan.travellers = state.travellers;
  plan.initial_seating = setup.enter_initial_seating;
  plan.switch_all_tables = setup.switch_all_tables;
  plan.switch_last_table = setup.switch_last_table;
  return plan;
}

}  // namespace scorer
