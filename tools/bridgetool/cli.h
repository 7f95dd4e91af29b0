#pragma once
// The command line of bridgetool: "recount FILE [--imp|--mp]",
// "show FILE [--json]", "history FILE", "undo FILE --to N", "--help",
// "--version". Nothing is asked.

#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "tools/bridgetool/messages.h"

namespace bridgetool {

// "bridgetool <version>" and the end of the line, as --version prints it.
std::string_view VersionLine();

// Runs one command; standings and decoded files go to out in UTF-8, every
// failure is one line on err.
int RunBridgetool(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace bridgetool
