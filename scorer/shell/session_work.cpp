/*
 * Hands the session and congress work the parts of the program state it needs, as contexts built
 * afresh for each call, and shows the result file when the final results yield one.
 */
#include "scorer/shell/session_work.h"

#include "scorer/congress/final_results_screens.h"
#include "scorer/session/session_work.h"
#include "scorer/shell/program_state.h"
#include "scorer/shell/viewers.h"

namespace scorer {

bool RunSessionWorkFromMenu(screen::Kit& kit, ProgramState& state, int code) {
  return RunSessionWork(kit, state, code);
}

CongressFigures CongressFiguresOf(ProgramState& state) {
  return {state.boards_in_congress, state.tournament_kind, state.prize_places, state.rating_places,
          state.pairs_ranked};
}

void RunFinalSessionResults(screen::Kit& kit, ProgramState& state) {
  if (!state.completed_session) return;
  const CompletedSession session = *state.completed_session;
  // The session is copied out and the slot emptied before the work starts, so one completed
  // session is worked through once. A second call finds the slot empty and returns at once.
  state.completed_session.reset();
  FinalResultsContext context{state.dir, state.output, state.pairs, state.session.last, CongressFiguresOf(state),
                              state.clock()};
  auto written = FinalSessionResults(kit, context, session);
  if (written) ShowResultFile(kit, state, *written);
}

void RunCongressTotals(screen::Kit& kit, ProgramState& state, int code) {
  CongressTotalsContext context{state.dir,          state.output, state.congress,           state.pairs,
                                state.session.last, code,         CongressFiguresOf(state), state.clock()};
  CongressTotals(kit, context, code == 20);
}

}  // namespace scorer
