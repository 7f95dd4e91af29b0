#pragma once
// The commands of bridgetool over the journal of a session file:
//   history FILE [--json] [--traveller T]
//   undo FILE --to N [--dry-run]

#include <ostream>
#include <span>
#include <string>

namespace bridgetool {

int RunHistory(std::span<const std::string> args, std::ostream& out, std::ostream& err);
int RunUndo(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace bridgetool
