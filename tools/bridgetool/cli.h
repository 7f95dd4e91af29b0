#pragma once
// The command line of bridgetool: "recount FILE [--imp|--mp]",
// "show FILE [--json]", "history FILE", "undo FILE --to N", "--help",
// "--version". Nothing is asked.

#include <ostream>
#include <span>
#include <string>

namespace bridgetool {

namespace exit_code {
inline constexpr int kSuccess = 0;
inline constexpr int kRefused = 1;  // the recount stops where the screens would stop it
inline constexpr int kUsage = 2;
inline constexpr int kDamaged = 3;  // damaged or unreadable file
}  // namespace exit_code

// Runs one command; standings and decoded files go to out in UTF-8, every
// failure is one line on err.
int RunBridgetool(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace bridgetool
