#include "scorer/screens/congress/final_results.h"

#include "scorer/state/program_state.h"

namespace scorer {

void RunFinalSessionResults(screen::Kit&, ProgramState&) {}

}  // namespace scorer
