/*
 * Runs the bridgetool command line: picks a command by the first argument, runs it, and turns the
 * outcome into text on two streams and an exit status. RunBridgetool handles help and version
 * itself, sends recount, score, results and show to functions here, and passes the others on to
 * RunHistory, RunUndo, RunServe and the like. The session commands here share one path: parse,
 * refuse bad options or names, check the path on disk, take the session through SessionForChange,
 * and hand the outcome to Report; a dry run of score reads the file directly instead. Show picks a
 * layout from the file name and streams the bytes through OpenFile into a text or JSON sink.
 * Exceptions thrown by a command are caught at the dispatch level and become an exit status.
 */
#include "tools/bridgetool/cli.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "common/archive/cp866.h"
#include "common/archive/errors.h"
#include "common/archive/text.h"
#include "common/archive/typed_file.h"
#include "tools/bridgetool/journal_cli.h"
#include "tools/bridgetool/layouts.h"
#include "tools/bridgetool/publish.h"
#include "tools/bridgetool/recount.h"
#include "tools/bridgetool/serve.h"
#include "tools/bridgetool/render.h"

#ifndef BRIDGETOOL_VERSION
// Used only when the build defines no version. It must be a string literal, because VersionLine
// joins it to its neighbours at compile time.
#define BRIDGETOOL_VERSION "1.0"
#endif

namespace bridgetool {
namespace {

// One string made of adjacent literals, printed unchanged by --help, so each line needs its own
// \n. The options and exit statuses described here are a promise to scripts: a change in the
// option loops below or in the exit codes has to be made here too.
constexpr std::string_view kHelp =
    "Usage: bridgetool recount FILE [--imp | --mp] [--ignore-non-standard]\n"
    "       bridgetool score FILE [--dry-run] [--ignore-non-standard]\n"
    "       bridgetool results FILE\n"
    "       bridgetool show FILE [--json]\n"
    "       bridgetool deals FILE.pbn --session EXT [--dir DIR]\n"
    "       bridgetool publish DIR --out SITE\n"
    "       bridgetool export FILE --pbn OUT.pbn\n"
    "       bridgetool history FILE [--json] [--traveller T] [--journal J]\n"
    "       bridgetool undo FILE --to N [--dry-run]\n"
    "       bridgetool serve DIR --session EXT [--codes | --new-codes] [--listen ADDR:PORT]\n"
    "                        [--site OUTDIR]\n"
    "       bridgetool --help | --version\n"
    "\n"
    "recount  rescores the session file FILE (boards.<ext>) as \"Пересчет сессии\" does:\n"
    "         under the method stored in it, or under IMPs (--imp) or matchpoints (--mp)\n"
    "         with the adjusted results converted; writes Results.<ext> beside it with\n"
    "         the pair names of congrp.arx when there is one, and prints the standings.\n"
    "         A session with travellers scored in a non-standard way is refused unless\n"
    "         --ignore-non-standard is given (the list is then emptied).\n"
    "         Under the stored method only the header is rewritten (no traveller is\n"
    "         scored again); see score.\n"
    "score    scores every traveller of FILE again under the method and IMP options\n"
    "         stored in it, as the entry screen scores a traveller when its entry ends\n"
    "         (for a file written by another program or a script): travellers scored\n"
    "         in a non-standard way keep their results unless --ignore-non-standard is\n"
    "         given; writes the file and Results.<ext> and prints the standings.\n"
    "         --dry-run writes nothing and only prints the standings.\n"
    "results  writes Results.<ext> again from the session file as it stands, which\n"
    "         is not changed, and prints the standings.\n"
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
    "export   writes the session FILE with its results as PBN 2.1 into OUT.pbn: per\n"
    "         board the deal where it is known and the score table of the traveller,\n"
    "         then the standings.\n"
    "history  lists the journal of the session file FILE (journal.<ext> beside it):\n"
    "         every change with its time, operation, travellers and records, and the\n"
    "         scores and results before and after; --traveller T for one board;\n"
    "         --journal J lists the journal file J instead (one set aside as damaged).\n"
    "undo     brings FILE back to its state after journal entry N (0: before the first)\n"
    "         as a new entry of the journal, and writes Results.<ext> again;\n"
    "         --dry-run only shows what would change.\n"
    "serve    the table server of session EXT in DIR, for the players' phones at the\n"
    "         tables: it prints \"listening on http://ADDR:PORT\" and serves until it is\n"
    "         stopped (SIGTERM, Ctrl-C). Each table logs in with its code (the QR code\n"
    "         of the sheet), sees its round and enters its boards; each confirmed\n"
    "         result goes into the session with its journal entry, a complete\n"
    "         traveller is scored as the entry screen scores it, and with --site the\n"
    "         results site OUTDIR is published again. The director logs in at /d with\n"
    "         the director's code. --listen names the address (127.0.0.1:8080 by\n"
    "         default; port 0 picks a free one).\n"
    "         --codes writes the sheet to print (tablecodes-EXT.txt and .html: each\n"
    "         table's number, code and address, and the director's code) from the\n"
    "         codes kept in tablecodes.EXT (readable by the owner only), made when\n"
    "         there are none; --new-codes makes new codes, so the old ones let nobody\n"
    "         in. The sheet's address is that of --listen.\n"
    "\n"
    "\"--\" ends the options: every argument after it is a file name.\n"
    "\n"
    "Files are written whole or not at all: a recount writes the new session file\n"
    "and Results.<ext> to temporary files and flushes both before it renames the\n"
    "first of them, so a refusal or a failure (a damaged or write-protected file, a\n"
    "full disk, a directory in the way) changes nothing. Only a crash in the instant\n"
    "between the two renames can leave the session new and Results.<ext> old; the\n"
    "next command that changes the session notices it and writes it again. The\n"
    "folder is flushed once, after the renames: a power cut just before that may\n"
    "keep either new name without the other, each file whole.\n"
    "\n"
    "One program writes a session at a time: a command that finds the session being\n"
    "written (by the scorer or another bridgetool) waits two seconds, then is refused\n"
    "with the program and its pid. A journal damaged other than at its end is set\n"
    "aside whole as journal.<ext>.damaged and a new one begun, with a line on stderr.\n"
    "\n"
    "Exit status: 0 success, 1 recount or undo refused (the file is left as it was),\n"
    "2 usage error, 3 damaged, unreadable or write-protected file, or a session\n"
    "being written by another program (nothing is written).\n";

// The options keep their leading dashes, their order and any repeats; each command decides which
// of them it knows. The file is not empty once ParseCommand has returned a value.
struct Command {
  std::string file;
  std::vector<std::string> options;
};

// The file and the options of a command; nothing when the file is missing or
// given twice. After "--" every argument is a file name.
std::optional<Command> ParseCommand(std::span<const std::string> args) {
  // Options are collected unchecked and none takes a value here: in "--x 5 boards.1" the 5 would
  // count as the file and boards.1 as a second one, which gives nothing.
  Command command;
  bool options_end = false;
  for (const std::string& arg : args) {
    if (!options_end && arg == "--") {
      // The first "--" is dropped and not stored. A second one is then an ordinary file name, as
      // is "-x" after it.
      options_end = true;
    } else if (!options_end && arg.size() > 1 && arg[0] == '-') {
      // The size test leaves a lone "-" out of the options, so it is taken as a file name.
      command.options.push_back(arg);
    } else {
      // Emptiness stands for "no file yet", so an empty argument does not count: "" followed by
      // boards.1 gives boards.1, while "" alone ends as a missing file.
      if (!command.file.empty()) return std::nullopt;
      command.file = arg;
    }
  }
  if (command.file.empty()) return std::nullopt;
  return command;
}

// Why the file cannot be read as a data file at all; empty when it can.
std::string NotADataFile(const std::string& file, std::string_view kind) {
  // The overload with an error code does not throw when the status cannot be read. Only a missing
  // file is settled here, and since links are followed, a link to nothing counts as missing; every
  // other case goes on to NotARegularFile.
  std::error_code ec;
  std::filesystem::file_status status = std::filesystem::status(file, ec);
  if (status.type() == std::filesystem::file_type::not_found) return "no such " + std::string(kind);
  // The answer is a phrase that fits between "is" and "not a", and is empty when there is nothing
  // to object to. The caller puts the file name in front of the whole text.
  std::string what = archive::NotARegularFile(file);
  if (!what.empty()) return "is " + what + ", not a " + std::string(kind);
  return {};
}

// A session file is "boards." + extension, and its results file is
// "Results." + the same extension: without one there is no name for it.
std::string WithoutExtension(const std::string& file) {
  // Callers treat the returned text as a usage error, because it concerns the name alone; the disk
  // is not consulted for it.
  if (!SessionExtension(file).empty()) return {};
  return "a session file is named boards.<ext>, and Results.<ext> takes its extension; this name has none";
}

// Ends each session command: the warnings come first whatever the status, then either one failure
// message with its exit code or the standings with success. The file is the name as the user typed
// it, for messages only.
int Report(const RecountReport& report, const std::string& file, std::ostream& out, std::ostream& err) {
  // One write for all of them: the error stream is unbuffered.
  std::string warnings;
  for (const std::string& warning : report.outcome.warnings)
    warnings.append("bridgetool: warning: ").append(OneLine(warning)).append("\n");
  err << warnings;
  const RecountOutcome& outcome = report.outcome;
  std::string message(archive::TrimBlanks(archive::ToUtf8(outcome.message)));
  // There is no default case, so a status added to scorer::RecountStatus needs its own case here;
  // without one it would leave the switch and be reported as success.
  switch (outcome.status) {
    case scorer::RecountStatus::kDone: break;
    case scorer::RecountStatus::kDamaged: return Failure(err, exit_code::kDamaged, file, message);
    // Both refusals share an exit code that differs from the one for damage, so a script can tell
    // a session that was refused from one that could not be read.
    case scorer::RecountStatus::kNonStandard:
    case scorer::RecountStatus::kUnconvertible: return Failure(err, exit_code::kRefused, file, message);
  }
  // Reached only with kDone. The lines are converted to UTF-8 here, at the point of output, as the
  // message is above.
  for (const std::string& line : report.standings) out << archive::ToUtf8(line) << "\n";
  return exit_code::kSuccess;
}

// Every check on options and name comes before the session is taken, so a mistyped command ends
// without locking or opening anything.
int Recount(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  std::optional<Command> command = ParseCommand(args);
  if (!command) return Usage(err, "recount takes one session file");
  RecountRequest request;
  for (const std::string& option : command->options) {
    if (option == "--imp" || option == "--mp") {
      auto method = option == "--imp" ? scorer::ScoringMethod::kImps : scorer::ScoringMethod::kMatchpoints;
      // Repeating the same option is harmless, but "--imp --mp" in either order is refused. With
      // neither, the method stays unset in the request, which is how the method stored in the
      // session is asked for.
      if (request.method && *request.method != method) return Usage(err, "--imp and --mp exclude each other");
      request.method = method;
    } else if (option == "--ignore-non-standard") {
      request.ignore_non_standard = true;
    } else {
      return Usage(err, "unknown option " + option + " of recount");
    }
  }
  // The name is checked before the disk, so a file without an extension is a usage error even when
  // it does not exist.
  if (std::string why = WithoutExtension(command->file); !why.empty()) return Usage(err, command->file + ": " + why);
  if (std::string why = NotADataFile(command->file, "session file"); !why.empty())
    return Failure(err, exit_code::kDamaged, command->file, why);
  // The session object lives until after Report has returned, so what it holds is kept through the
  // rewriting and the printing. An exception from here on is caught in RunBridgetool.
  SessionForChange session(command->file, err);
  return Report(RecountSessionFile(session.real(), session.TakeImage(), request), command->file, out, err);
}

// Differs from Recount in its options and in the dry run, which has to branch off before
// SessionForChange is constructed.
int Score(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  std::optional<Command> command = ParseCommand(args);
  if (!command) return Usage(err, "score takes one session file");
  ScoreRequest request;
  for (const std::string& option : command->options) {
    if (option == "--dry-run") request.dry_run = true;
    else if (option == "--ignore-non-standard") request.ignore_non_standard = true;
    else return Usage(err, "unknown option " + option + " of score");
  }
  // Applies to a dry run as well, so it refuses the same names as a real one.
  if (std::string why = WithoutExtension(command->file); !why.empty()) return Usage(err, command->file + ": " + why);
  if (std::string why = NotADataFile(command->file, "session file"); !why.empty())
    return Failure(err, exit_code::kDamaged, command->file, why);
  if (request.dry_run) {
    // Nothing is written: no lock, no journal opened.
    const std::filesystem::path real = archive::FollowLinks(command->file);
    return Report(ScoreSessionFile(real, archive::ReadWholeFile(real, scorer::kMaxSessionFileBytes), request),
                  command->file, out, err);
  }
  // Built only for a real run, and kept until the report is printed.
  SessionForChange session(command->file, err);
  return Report(ScoreSessionFile(session.real(), session.TakeImage(), request), command->file, out, err);
}

// Takes no options at all, so the first one found is named as unknown. It still goes through
// SessionForChange like the commands that rewrite the session.
int Results(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  std::optional<Command> command = ParseCommand(args);
  if (!command) return Usage(err, "results takes one session file");
  if (!command->options.empty()) return Usage(err, "unknown option " + command->options[0] + " of results");
  if (std::string why = WithoutExtension(command->file); !why.empty()) return Usage(err, command->file + ": " + why);
  if (std::string why = NotADataFile(command->file, "session file"); !why.empty())
    return Failure(err, exit_code::kDamaged, command->file, why);
  SessionForChange session(command->file, err);
  return Report(WriteResultsOfSessionFile(session.real(), session.TakeImage()), command->file, out, err);
}

// The file is opened once and read record by record as it is shown.
class OpenFile {
 public:
  // O_NONBLOCK keeps the open from hanging if the path has become a pipe with no writer since it
  // was checked; it makes no difference to a regular file. O_CLOEXEC keeps the descriptor out of
  // programs started later.
  explicit OpenFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
    if (fd_ < 0) archive::ThrowIoError("open", path);
    struct stat st {};
    // The size is asked of the open descriptor and not of the path, so it belongs to the very file
    // that is read even if the name is replaced meanwhile. It is not updated if the file grows
    // later.
    if (::fstat(fd_, &st) != 0) archive::ThrowIoError("stat", path);
    size_ = static_cast<std::uintmax_t>(st.st_size);
  }
  // The object owns its descriptor; a copy would close the same number twice. Declaring these also
  // means that there is no implicit move.
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() { ::close(fd_); }
  std::uintmax_t size() const { return size_; }
  // The returned function refers to this object, which must therefore outlive it; the path is
  // copied in, for error messages. Readers made from one object share a single file position, so a
  // second one goes on where the first stopped.
  ByteReader Reader(const std::string& path) const {
    return [this, path](std::uint8_t* buffer, std::size_t size) {
      for (;;) {
        ssize_t n = ::read(fd_, buffer, size);
        // A read interrupted by a signal before any byte arrived is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) archive::ThrowIoError("read", path);
        // May be less than was asked for, and 0 means the end of the file.
        return static_cast<std::size_t>(n);
      }
    };
  }

 private:
  int fd_;
  std::uintmax_t size_ = 0;
};

// Only reads, so it takes no session lock. The layout depends on the name without its folder: for
// "old/boards.3" it is looked up under "boards.3", whatever the bytes contain.
int Show(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  std::optional<Command> command = ParseCommand(args);
  if (!command) return Usage(err, "show takes one data file");
  bool json = false;
  for (const std::string& option : command->options) {
    if (option != "--json") return Usage(err, "unknown option " + option + " of show");
    json = true;
  }
  if (std::string why = NotADataFile(command->file, "file"); !why.empty())
    return Failure(err, exit_code::kDamaged, command->file, why);
  std::string name = std::filesystem::path(command->file).filename().string();
  std::optional<Layout> layout = LayoutOfName(name);
  // A name without a layout counts as a usage error, found before the file is opened.
  if (!layout) return Usage(err, "no layout is known for a file named " + name);

  OpenFile file(command->file);
  std::string damage;
  if (json) {
    JsonSink sink(out);
    // Damage comes back as text and is not thrown, so the records shown before it stay in the
    // output and the sink can still be finished.
    damage = ShowDataFile(*layout, name, file.size(), file.Reader(command->file), sink);
    sink.Finish();  // what fits the layout is shown, as valid JSON, even when a later record does not
  } else {
    TextSink sink(out);
    damage = ShowDataFile(*layout, name, file.size(), file.Reader(command->file), sink);
  }
  // Pushes the decoded part out before the failure message is written, so the two appear in that
  // order when both streams go to the same terminal.
  out.flush();
  // Output may already have been printed at this point; only the exit status and the message tell
  // a partial listing from a whole one.
  if (!damage.empty()) return Failure(err, exit_code::kDamaged, command->file, damage);
  return exit_code::kSuccess;
}

// Catches for itself, so that an error is prefixed with the command, as in "bridgetool: export:
// ...", and not with a file name.
int RunSiteCommand(const std::string& command, std::span<const std::string> args, std::ostream& out,
                   std::ostream& err) {
  try {
    if (command == "export") return RunExport(args, out, err);
    // Anything other than export and deals runs publish, so the caller must pass only these three
    // names.
    return command == "deals" ? RunDeals(args, out, err) : RunPublish(args, out, err);
  } catch (const std::exception& error) {
    err << "bridgetool: " << command << ": " << error.what() << "\n";
    return exit_code::kDamaged;
  }
}

// Ends with a status only when RunServe returns or throws; an exception becomes a message naming
// serve, with the exit code used for damaged files.
int RunServeCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  try {
    return RunServe(args, out, err);
  } catch (const std::exception& error) {
    err << "bridgetool: serve: " << error.what() << "\n";
    return exit_code::kDamaged;
  }
}

}  // namespace

// The literals join at compile time, giving "bridgetool 1.0" and a newline with the fallback
// version. The view points to static storage, so it stays valid, and callers add no newline of
// their own.
std::string_view VersionLine() { return "bridgetool " BRIDGETOOL_VERSION "\n"; }

// The arguments start with the command itself, without the program name; each command receives the
// rest through subspan(1), which may be empty and is then refused by its own parsing.
int RunBridgetool(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return Usage(err, "no command given");
  const std::string& command = args[0];
  if (command == "--help" || command == "-h") {
    out << kHelp;
    return exit_code::kSuccess;
  }
  if (command == "--version") {
    out << VersionLine();
    return exit_code::kSuccess;
  }
  if (command == "deals" || command == "publish" || command == "export")
    return RunSiteCommand(command, args.subspan(1), out, err);
  if (command == "serve") return RunServeCommand(args.subspan(1), out, err);
  // This list and the chain in the try block below must name the same commands: one added only
  // here would fall through to Show.
  if (command != "recount" && command != "score" && command != "results" && command != "show" && command != "history" &&
      command != "undo")
    return Usage(err, "unknown command " + command);
  // With no second argument the command's own name stands in, so the reference is bound to an
  // existing element either way. It is used only by the handlers below.
  const std::string& file = args.size() > 1 ? args[1] : command;
  try {
    if (command == "recount") return Recount(args.subspan(1), out, err);
    if (command == "score") return Score(args.subspan(1), out, err);
    if (command == "results") return Results(args.subspan(1), out, err);
    if (command == "history") return RunHistory(args.subspan(1), out, err);
    if (command == "undo") return RunUndo(args.subspan(1), out, err);
    // Only show can be left here, since unknown names were refused above.
    return Show(args.subspan(1), out, err);
  } catch (const archive::WriteProtected& error) {
    // Handlers are tried in order, and this one comes first so that the text is taken from
    // Utf8Message() and not from what().
    return Failure(err, exit_code::kDamaged, file, error.Utf8Message());
  } catch (const archive::RunTimeError& error) {
    return Failure(err, exit_code::kDamaged, file, error.what());
  } catch (const std::exception& error) {
    return Failure(err, exit_code::kDamaged, file, error.what());
  }
}

}  // namespace bridgetool
