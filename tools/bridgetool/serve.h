#pragma once
// "serve DIR --session EXT [--codes | --new-codes] [--listen ADDR:PORT]
// [--site OUTDIR]": the table server of a session and its codes. --codes
// writes the sheet of the kept codes (made first when there are none, or
// when the session's tables changed); --new-codes makes new ones, so the old
// codes no longer let anyone in. Without either the table server runs
// (serve_http.h), as the program "bridgetool-serve" beside this one.

#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "scorer/tables/codes.h"

namespace bridgetool {

int RunServe(std::span<const std::string> args, std::ostream& out, std::ostream& err);

// What the table server starts from: the session file (its real path), its
// codes (kept, or made and their sheet written), the address to listen on
// and the site to keep published.
struct ServePlan {
  std::filesystem::path session;
  std::string extension;
  scorer::tables::TableCodes codes;
  std::string host;
  int port = 0;
  std::optional<std::filesystem::path> site;
};
// Nothing, with the exit status and the message on err, for a bad command
// or session.
std::optional<ServePlan> PrepareServe(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                                      int& status);

}  // namespace bridgetool
