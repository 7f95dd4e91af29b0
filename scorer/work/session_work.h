#pragma once
// All work on one session goes through RunSessionWork: it reads the session
// file once and holds it in memory under the session's lock, sets up or reads
// the session's parameters, runs the work of the menu code (a new session
// with its entry, continued entry, correction, viewing, recount, pair
// numbers, contracts, protocols, import), works out the session results when
// the session is complete, and tells the caller whether it is.

#include <optional>

#include "scorer/session/session_state.h"

namespace screen {
class Kit;
}

namespace scorer {

struct ProgramState;

// The work mode of a menu code: 14 new session, 15 continued entry, 16
// correction, 17 viewing, 18 recount, 25 protocols, 33 contracts, 34 pair
// numbers, 38 import; nothing for any other code.
std::optional<WorkMode> WorkModeOfCode(int menu_code);

// Runs the work of the menu code. True when the session's results are
// complete (the caller then runs the final session results). Work that the
// director abandons with Esc, and codes whose work is not here, give false.
bool RunSessionWork(screen::Kit& kit, ProgramState& program, int menu_code);

}  // namespace scorer
