#include "scorer/shell/session_work.h"

#include "scorer/session/session_work.h"
#include "scorer/shell/program_state.h"

namespace scorer {

bool RunSessionWorkFromMenu(screen::Kit& kit, ProgramState& state, int code) {
  return RunSessionWork(kit, state, code);
}

void RunFinalSessionResults(screen::Kit&, ProgramState&) {}

}  // namespace scorer
