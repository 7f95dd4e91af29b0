/*
 * Connects the main loop's program state to the congress screens. The two table functions pack
 * references to parts of the state into a context, so what the director changes on the screens
 * lands in the state without being copied back.
 */
#include "scorer/screens/congress/final_results.h"

#include "scorer/screens/congress/final_results_screens.h"
#include "scorer/state/menu_codes.h"
#include "scorer/state/program_state.h"

namespace scorer {

CongressFigures CongressFiguresOf(ProgramState& state) {
  return {state.boards_in_congress, state.tournament_kind, state.prize_places, state.rating_places, state.pairs_ranked};
}

std::optional<std::string> RunFinalSessionResults(screen::Kit& kit, ProgramState& state) {
  if (!state.completed_session) return std::nullopt;
  // Copied before the reset clears the original. The reset comes before the screens, so a session
  // is offered once: leaving its file question with Esc uses it up too.
  const CompletedSession session = *state.completed_session;
  state.completed_session.reset();
  FinalResultsContext context{state.dir,    state.output, state.pairs, state.session.last, CongressFiguresOf(state),
                              state.clock()};
  return FinalSessionResults(kit, context, session);
}

std::optional<std::string> RunCongressTotals(screen::Kit& kit, ProgramState& state, int code) {
  CongressTotalsContext context{state.dir,          state.output, state.congress,           state.pairs,
                                state.session.last, code,         CongressFiguresOf(state), state.clock()};
  return CongressTotals(kit, context, code == menu_code::kFullTable);
}

void RunTournamentKind(screen::Kit& kit, ProgramState& state) {
  ChooseTournamentKind(kit, state.tournament_kind, true);
}

}  // namespace scorer
