#pragma once
// Where the main loop hands over to the work on one session and to the
// work of the congress.

namespace screen {
class Kit;
}

namespace scorer {

struct ProgramState;

// Menu codes 14, 15, 16, 17, 18, 25, 33, 34 and 38. True when the session's
// results are complete.
bool RunSessionWorkFromMenu(screen::Kit& kit, ProgramState& state, int code);

// The penalties and final results of a session just completed, then the
// result file in the viewer.
void RunFinalSessionResults(screen::Kit& kit, ProgramState& state);

// Codes 19 (the congress totals) and 20 (the full table and the totals).
void RunCongressTotals(screen::Kit& kit, ProgramState& state, int code);

struct CongressFigures;
CongressFigures CongressFiguresOf(ProgramState& state);

}  // namespace scorer
