#pragma once
// The penalties and final results of a session whose travellers are all in:
// the work the main loop runs after the session work reports the session
// complete.

namespace screen {
class Kit;
}

namespace scorer {

struct ProgramState;

void RunFinalSessionResults(screen::Kit& kit, ProgramState& state);

}  // namespace scorer
