#pragma once
// The congress work the main loop runs over the program state: the final
// results of a session whose travellers are all in (after the session work
// reports it complete), the congress totals and full table, and the
// tournament kind.

#include <optional>
#include <string>

namespace screen {
class Kit;
}

namespace scorer {

struct ProgramState;
struct CongressFigures;

// The final results of the session the session work left complete. The
// name of the table written, for the viewer, or nothing.
std::optional<std::string> RunFinalSessionResults(screen::Kit& kit, ProgramState& state);

// Codes 19 (the congress totals) and 20 (the full table, then the totals).
// The name of the table written, for the viewer, or nothing.
std::optional<std::string> RunCongressTotals(screen::Kit& kit, ProgramState& state, int code);

// Code 24.
void RunTournamentKind(screen::Kit& kit, ProgramState& state);

CongressFigures CongressFiguresOf(ProgramState& state);

}  // namespace scorer
