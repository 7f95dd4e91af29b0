/*
 * Checks the words of a "serve" command and then replaces the running process with the server
 * program that stands beside it. ParseServe gathers the words into a ServeCommand and tests them
 * together, giving the reason for a refusal in why. RunServe uses it purely as a check: the parsed
 * command is dropped and the original words are handed on. After a successful start control does
 * not come back here.
 */
#include "tools/bridgetool/serve.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/archive/file_names.h"
#include "tools/bridgetool/messages.h"

namespace bridgetool {
namespace {

constexpr std::string_view kServeUsage =
    "serve takes DIR --session EXT [--codes | --new-codes] [--listen ADDR:PORT] [--site OUTDIR]";
constexpr std::string_view kServerProgram = "bridgetool-serve";

// "ADDR:PORT", the address in brackets for IPv6 ("[::1]:8080").
bool ParseListen(std::string_view listen, std::string& host, int& port) {
  const std::size_t colon = listen.rfind(':');
  // The last colon splits the text, so "[::1]:8080" gives "[::1]" and "8080". At most five digits
  // may follow it, which keeps the value below 100000 and clear of int overflow.
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == listen.size() || listen.size() - colon > 6)
    return false;
  std::string_view address = listen.substr(0, colon);
  if (address.front() == '[') {
    if (address.size() < 3 || address.back() != ']') return false;
    address = address.substr(1, address.size() - 2);
  }
  int value = 0;
  for (char c : listen.substr(colon + 1)) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > 65535) return false;
  // Set only after all the checks, so a refused address leaves the caller's host and port as they
  // were.
  host = address;
  port = value;
  return true;
}

}  // namespace

// The caller passes why empty: text already in it would count as a refusal at the end. An option
// that needs a value but comes last, or a second directory, falls through to the usage message; a
// repeated option takes its last value.
std::optional<ServeCommand> ParseServe(std::span<const std::string> args, std::string& why) {
  ServeCommand command;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--session" && i + 1 < args.size()) {
      command.extension = args[++i];
    } else if (args[i] == "--listen" && i + 1 < args.size()) {
      command.listen = args[++i];
    } else if (args[i] == "--site" && i + 1 < args.size()) {
      command.site = std::filesystem::path(args[++i]);
    } else if (args[i] == "--codes") {
      command.codes = true;
    } else if (args[i] == "--new-codes") {
      command.new_codes = true;
    } else if (!args[i].empty() && args[i][0] != '-' && command.dir.empty()) {
      command.dir = args[i];
    } else {
      why = std::string(kServeUsage) + ", not " + args[i];
      return std::nullopt;
    }
  }
  // The first failing test gives the reason. ParseListen is more than a test here: it fills in
  // host and port, also for the default address.
  if (command.dir.empty() || command.extension.empty()) why = kServeUsage;
  else if (!archive::IsSessionExtension(command.extension))
    why = "the session extension is one to three letters or digits (\"001\")";
  else if (command.codes && command.new_codes)
    why = "serve takes --codes or --new-codes, not both";
  else if (command.listen.empty() || command.listen.find_first_of("<>\"'& /") != std::string::npos ||
           !ParseListen(command.listen, command.host, command.port))
    why = "--listen takes ADDR:PORT";
  else if (command.site && (command.codes || command.new_codes))
    why = "--site goes with the table server, not with the codes";
  if (!why.empty()) return std::nullopt;
  return command;
}

namespace {

// The table server is a program of its own beside this one, so that this
// one starts without the HTTP library.
int StartServerProgram(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path program = self.parent_path() / kServerProgram;
  std::vector<std::string> words{std::string(kServerProgram)};
  words.insert(words.end(), args.begin(), args.end());
  // Filled only when words is complete, since the pointers refer to its strings and growing the
  // vector could leave them dangling.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // A successful execv discards the process's memory, and any output still buffered with it.
  out.flush();
  err.flush();
  ::execv(program.c_str(), argv.data());
  // Reached only when execv has failed.
  return Failure(err, exit_code::kDamaged, program.string(),
                 "the table server cannot start: " + std::string(std::strerror(errno)));
}

}  // namespace

int RunServe(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  std::string why;
  if (!ParseServe(args, why)) return Usage(err, why);
  return StartServerProgram(args, out, err);
}

}  // namespace bridgetool
