#pragma once
// "serve DIR --session EXT [--codes | --new-codes] [--listen ADDR:PORT]
// [--site OUTDIR]": the table server of a session and its codes. --codes
// writes the sheet of the kept codes (made first when there are none, or
// when the session's tables changed); --new-codes makes new ones, so the old
// codes no longer let anyone in. Without either the table server runs
// (serve_http.h). Every form of the command runs in the program
// "bridgetool-serve" beside this one, so that bridgetool starts without the
// HTTP and QR code libraries: bridgetool checks the command and starts it.

#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "scorer/tables/codes.h"

namespace bridgetool {

// bridgetool's side: the command checked, then bridgetool-serve run with it.
int RunServe(std::span<const std::string> args, std::ostream& out, std::ostream& err);

struct ServeCommand {
  std::filesystem::path dir;
  std::string extension;
  std::string listen{"127.0.0.1:8080"};
  std::string host;
  int port = 0;
  std::optional<std::filesystem::path> site;
  bool codes = false;
  bool new_codes = false;
};
// Nothing, with the reason in why, for a command that is not one.
std::optional<ServeCommand> ParseServe(std::span<const std::string> args, std::string& why);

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

// bridgetool-serve's side of --codes and --new-codes: the codes made or kept,
// their sheet written, and the exit status; nothing when the command asks
// for the table server instead.
std::optional<int> RunCodeSheet(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace bridgetool
