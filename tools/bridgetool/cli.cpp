#include "tools/bridgetool/cli.h"

#include <filesystem>
#include <optional>

#include "common/archive/cp866.h"
#include "common/archive/errors.h"
#include "common/archive/typed_file.h"
#include "tools/bridgetool/layouts.h"
#include "tools/bridgetool/publish.h"
#include "tools/bridgetool/recount.h"
#include "tools/bridgetool/render.h"

#ifndef BRIDGETOOL_VERSION
#define BRIDGETOOL_VERSION "1.0"
#endif

namespace bridgetool {
namespace {

constexpr std::string_view kHelp =
    "Usage: bridgetool recount FILE [--imp | --mp] [--ignore-non-standard]\n"
    "       bridgetool show FILE [--json]\n"
    "       bridgetool deals FILE.pbn --session EXT [--dir DIR]\n"
    "       bridgetool publish DIR --out SITE\n"
    "       bridgetool --help | --version\n"
    "\n"
    "recount  rescores the session file FILE (boards.<ext>) as \"Пересчет сессии\" does:\n"
    "         under the method stored in it, or under IMPs (--imp) or matchpoints (--mp)\n"
    "         with the adjusted results converted; writes Results.<ext> beside it with\n"
    "         the pair names of congrp.arx when there is one, and prints the standings.\n"
    "         A session with travellers scored in a non-standard way is refused unless\n"
    "         --ignore-non-standard is given (the list is then emptied).\n"
    "show     decodes a data file, chosen by its name, into text or JSON (--json):\n"
    "         boards.*, Congress.inf, congrp.arx, pairs.tmp, abcpair.arx, Pairs.rnk,\n"
    "         Pairs<nn>.rnk, Pairstot.rnk, penalty.*, Weight.*, contract.*, hands.*,\n"
    "         kvam.arx, Kvam<nnn>.Arx, abc.arx, City.tmp, City.arx, Class.arx,\n"
    "         Classr.arx, Classb.arx, Classy.arx.\n"
    "deals    reads the deals of session EXT (boards.EXT in DIR, the current folder by\n"
    "         default) from a PBN file and writes the deal file hands.EXT, the deals\n"
    "         as read in handsEXT.pbn and their double-dummy analysis in analysis.EXT.\n"
    "publish  writes the results site of the congress in DIR into the folder SITE:\n"
    "         standings, travellers with deals and analysis, pair cards, totals.\n"
    "\n"
    "Exit status: 0 success, 1 recount refused (the file is left as it was),\n"
    "2 usage error, 3 damaged or unreadable file (nothing is written).\n";

int Usage(std::ostream& err, const std::string& what) {
  err << "bridgetool: " << what << " (try bridgetool --help)\n";
  return exit_code::kUsage;
}

int Failure(std::ostream& err, int code, const std::string& file, const std::string& what) {
  err << "bridgetool: " << file << ": " << what << "\n";
  return code;
}

struct Command {
  std::string file;
  std::vector<std::string> options;
};

// The file and the options of a command; nothing when the file is missing or given twice.
std::optional<Command> ParseCommand(std::span<const std::string> args) {
  Command command;
  for (const std::string& arg : args) {
    if (arg.size() > 1 && arg[0] == '-') {
      command.options.push_back(arg);
    } else {
      if (!command.file.empty()) return std::nullopt;
      command.file = arg;
    }
  }
  if (command.file.empty()) return std::nullopt;
  return command;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

int Recount(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  std::optional<Command> command = ParseCommand(args);
  if (!command) return Usage(err, "recount takes one session file");
  RecountRequest request;
  for (const std::string& option : command->options) {
    if (option == "--imp" || option == "--mp") {
      auto method = option == "--imp" ? scorer::ScoringMethod::kImps : scorer::ScoringMethod::kMatchpoints;
      if (request.method && *request.method != method) return Usage(err, "--imp and --mp exclude each other");
      request.method = method;
    } else if (option == "--ignore-non-standard") {
      request.ignore_non_standard = true;
    } else {
      return Usage(err, "unknown option " + option + " of recount");
    }
  }
  if (!std::filesystem::is_regular_file(command->file))
    return Failure(err, exit_code::kDamaged, command->file, "no such session file");

  RecountReport report = RecountSessionFile(command->file, request);
  for (const std::string& warning : report.outcome.warnings) err << "bridgetool: warning: " << warning << "\n";
  const RecountOutcome& outcome = report.outcome;
  std::string message = Trimmed(archive::ToUtf8(outcome.message));
  switch (outcome.status) {
    case scorer::RecountStatus::kDone: break;
    case scorer::RecountStatus::kDamaged: return Failure(err, exit_code::kDamaged, command->file, message);
    case scorer::RecountStatus::kNonStandard:
    case scorer::RecountStatus::kUnconvertible: return Failure(err, exit_code::kRefused, command->file, message);
  }
  for (const std::string& line : report.standings) out << archive::ToUtf8(line) << "\n";
  return exit_code::kSuccess;
}

int Show(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  std::optional<Command> command = ParseCommand(args);
  if (!command) return Usage(err, "show takes one data file");
  bool json = false;
  for (const std::string& option : command->options) {
    if (option != "--json") return Usage(err, "unknown option " + option + " of show");
    json = true;
  }
  std::string name = std::filesystem::path(command->file).filename().string();
  std::optional<Layout> layout = LayoutOfName(name);
  if (!layout) return Usage(err, "no layout is known for a file named " + name);
  if (!std::filesystem::is_regular_file(command->file))
    return Failure(err, exit_code::kDamaged, command->file, "no such file");

  std::vector<std::uint8_t> bytes = archive::ReadWholeFile(command->file);
  DecodeOutcome decoded = DecodeDataFile(*layout, name, bytes);
  // What fits the layout is shown even when a later record does not.
  out << (json ? RenderJson(decoded.file) : RenderText(decoded.file));
  if (!decoded.damage.empty()) return Failure(err, exit_code::kDamaged, command->file, decoded.damage);
  return exit_code::kSuccess;
}

int RunSiteCommand(const std::string& command, std::span<const std::string> args, std::ostream& out,
                   std::ostream& err) {
  try {
    return command == "deals" ? RunDeals(args, out, err) : RunPublish(args, out, err);
  } catch (const std::exception& error) {
    err << "bridgetool: " << command << ": " << error.what() << "\n";
    return exit_code::kDamaged;
  }
}

}  // namespace

int RunBridgetool(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return Usage(err, "no command given");
  const std::string& command = args[0];
  if (command == "--help" || command == "-h") {
    out << kHelp;
    return exit_code::kSuccess;
  }
  if (command == "--version") {
    out << "bridgetool " << BRIDGETOOL_VERSION << "\n";
    return exit_code::kSuccess;
  }
  if (command == "deals" || command == "publish") return RunSiteCommand(command, args.subspan(1), out, err);
  if (command != "recount" && command != "show") return Usage(err, "unknown command " + command);
  try {
    return command == "recount" ? Recount(args.subspan(1), out, err) : Show(args.subspan(1), out, err);
  } catch (const archive::RunTimeError& error) {
    return Failure(err, exit_code::kDamaged, args.size() > 1 ? args[1] : command, error.what());
  } catch (const std::exception& error) {
    return Failure(err, exit_code::kDamaged, args.size() > 1 ? args[1] : command, error.what());
  }
}

}  // namespace bridgetool
