#pragma once
// All work on one session goes through RunSessionWork: it opens the session
// file, sets up or reads the session's parameters, runs the work of the menu
// code (a new session with its entry, continued entry, correction, viewing,
// recount, pair numbers, contracts, protocols, import), works out the session results when the session is
// complete, and tells the caller whether it is.

#include <optional>

namespace screen {
class Kit;
}

namespace scorer {

struct ProgramState;

// The work mode of a menu code: 14 -> 1, 15 -> 6, 16 -> 4, 17 -> 3, 18 -> 5,
// 25 -> 8, 33 -> 9, 34 -> 10, 38 -> 11; nothing for any other code.
std::optional<int> WorkModeOfCode(int menu_code);

// Runs the work of the menu code. True when the session's results are
// complete (the caller then runs the final session results). Work that the
// director abandons with Esc, and codes whose work is not here, give false.
bool RunSessionWork(screen::Kit& kit, ProgramState& program, int menu_code);

}  // namespace scorer
