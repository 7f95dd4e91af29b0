#pragma once
// Where the main loop hands over to the work on one session. The session
// work dispatcher is wired in here; until then these run nothing.

namespace screen {
class Kit;
}

namespace scorer {

struct ProgramState;

// Menu codes 14, 15, 16, 17, 18, 25, 33, 34 and 38. True when the session's
// results are complete.
bool RunSessionWorkFromMenu(screen::Kit& kit, ProgramState& state, int code);

// The penalties and final results of a session just completed.
void RunFinalSessionResults(screen::Kit& kit, ProgramState& state);

}  // namespace scorer
