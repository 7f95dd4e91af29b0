#pragma once
// What every command of bridgetool says when it cannot do its work: the exit
// codes, and the one line on the error stream.

#include <ostream>
#include <string>
#include <string_view>

namespace bridgetool {

namespace exit_code {
inline constexpr int kSuccess = 0;
inline constexpr int kRefused = 1;  // the recount stops where the screens would stop it
inline constexpr int kUsage = 2;
inline constexpr int kDamaged = 3;  // damaged or unreadable file
}  // namespace exit_code

// One line whatever the text holds: control characters (a newline in a file
// name) are written as escapes.
std::string OneLine(std::string_view text);

// "bridgetool: WHAT (try bridgetool --help)"; returns the usage exit code.
int Usage(std::ostream& err, const std::string& what);
// "bridgetool: FILE: WHAT"; returns code.
int Failure(std::ostream& err, int code, const std::string& file, const std::string& what);

}  // namespace bridgetool
