#pragma once
// "serve DIR --session EXT --codes | --new-codes [--listen ADDR:PORT]": the
// codes of the table server. --codes writes the sheet of the kept codes
// (made first when there are none, or when the session's tables changed);
// --new-codes makes new ones, so the old codes no longer let anyone in.

#include <ostream>
#include <span>
#include <string>

namespace bridgetool {

int RunServe(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace bridgetool
