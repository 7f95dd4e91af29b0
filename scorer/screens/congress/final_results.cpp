#include "scorer/screens/congress/final_results.h"

#include "common/archive/cp866.h"
#include "common/screen/kit.h"
#include "scorer/state/menu_codes.h"
#include "scorer/state/program_state.h"

namespace scorer {

// The penalties and the session table are not written yet: say so rather
// than pass over the completed session in silence.
void RunFinalSessionResults(screen::Kit& kit, ProgramState&) {
  screen::MessageBox(kit, menu_code::kNotBuiltRow, archive::ToCp866(menu_code::kNotBuiltUtf8), 0);
}

}  // namespace scorer
