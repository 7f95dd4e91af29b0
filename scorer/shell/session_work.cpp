#include "scorer/shell/session_work.h"

#include "scorer/shell/program_state.h"

namespace scorer {

bool RunSessionWorkFromMenu(screen::Kit&, ProgramState&, int) { return false; }

void RunFinalSessionResults(screen::Kit&, ProgramState&) {}

}  // namespace scorer
