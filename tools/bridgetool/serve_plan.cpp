/*
 * Turns the arguments of a serve command into a plan holding the session path, the table codes and
 * the address settings, or into a failure status with its message on err. PrepareServe and
 * RunCodeSheet both parse the arguments and hand them to PlanOf, which checks the session before
 * it touches the codes. Codes already stored beside the session are used again when they fit it;
 * otherwise new ones are drawn from the kernel's random source and stored. Bad arguments and bad
 * sessions come back as an empty result with a status, while failed system calls for random bytes
 * or writing throw archive::RunTimeError.
 */
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/archive/cp866.h"
#include "common/archive/errors.h"
#include "common/archive/file_names.h"
#include "common/archive/typed_file.h"
#include "scorer/scoring/recount.h"
#include "scorer/session/session_file.h"
#include "scorer/tables/codes.h"
#include "scorer/tables/table_round.h"
#include "tools/bridgetool/messages.h"
#include "tools/bridgetool/serve.h"

namespace bridgetool {
namespace {

namespace tables = scorer::tables;

std::vector<std::uint8_t> RandomBytes(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  std::size_t filled = 0;
  // getrandom may deliver fewer bytes than asked, so each pass asks only for the rest: with 300
  // wanted and 256 received, the next call asks for 44 at offset 256.
  while (filled < count) {
    const ssize_t got = ::getrandom(bytes.data() + filled, count - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) throw archive::RunTimeError(errno, "no random bytes: " + std::string(std::strerror(errno)));
    filled += static_cast<std::size_t>(got);
  }
  return bytes;
}

// A file only its owner may read, written whole or not at all: the
// temporary is made 0600 before a byte of the secret goes into it.
void WriteOwnerOnly(const std::filesystem::path& path, std::string_view text) {
  // The temporary sits in the target's own directory because rename replaces a file in one step
  // only within a file system. mkstemp writes the chosen name over the X's, so the string must be
  // modifiable.
  std::string temporary = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) throw archive::RunTimeError(errno, "cannot write " + path.string() + ": " + std::strerror(errno));
  // Saves errno first, since close and unlink may change it. It always throws, so the steps after
  // a failed one never run.
  auto fail = [&](const char* step) {
    const int error = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    throw archive::RunTimeError(error,
                                std::string("cannot ") + step + " " + path.string() + ": " + std::strerror(error));
  };
  if (::fchmod(fd, 0600) != 0) fail("protect");
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) fail("write");
    done += static_cast<std::size_t>(wrote);
  }
  // The contents must reach the disk before the rename; otherwise a crash could leave the final
  // name on an incomplete file.
  if (::fsync(fd) != 0) fail("flush");
  // Does not go through fail, which would close the descriptor a second time.
  if (::close(fd) != 0) {
    ::unlink(temporary.c_str());
    throw archive::RunTimeError(EIO, "cannot close " + path.string());
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    throw archive::RunTimeError(error, "cannot rename into " + path.string() + ": " + std::strerror(error));
  }
  // Syncing the directory makes the rename itself last through a crash. This is best effort: the
  // new file is already in place, so a failure here is not reported.
  const int dir = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

// Nothing is returned when the file is absent, does not parse or holds another number of tables,
// and PlanOf then makes a full new set. Codes kept for 7 tables are thus replaced once the session
// has 8.
std::optional<tables::TableCodes> KeptCodes(const std::filesystem::path& path, int tables_count) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::vector<std::uint8_t> bytes = archive::ReadWholeFile(path, tables::kMaxCodesFileBytes);
  std::optional<tables::TableCodes> codes =
      tables::ParseCodesFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!codes || static_cast<int>(codes->table.size()) != tables_count) return std::nullopt;
  return codes;
}

// The kept codes: "tablecodes.<ext>" beside the session file.
std::filesystem::path CodesPathOf(const std::filesystem::path& session_dir, std::string_view extension) {
  return session_dir / ("tablecodes." + std::string(extension));
}

// The session of the command, its codes (kept, or made and their sheet
// written) and the server's address; nothing, with the failure on err.
std::optional<ServePlan> PlanOf(const ServeCommand& command, std::ostream& out, std::ostream& err, int& status) {
  const std::string name = "boards." + command.extension;
  std::optional<std::filesystem::path> found = archive::FindFile(command.dir, name);
  if (!found || !std::filesystem::is_regular_file(*found)) {
    status = Failure(err, exit_code::kDamaged, command.dir.string(), name + ": no such session file");
    return std::nullopt;
  }
  // The codes and sheets are written to the parent directory of this resolved path, which need not
  // be command.dir.
  const std::filesystem::path session = archive::FollowLinks(*found);
  std::vector<std::uint8_t> bytes = archive::ReadWholeFile(session, scorer::kMaxSessionFileBytes);
  // The decoded session serves only to validate the file and count its tables; the plan carries
  // the path, not this state.
  auto state = std::make_unique<scorer::SessionState>();
  scorer::SessionFileCheck check = scorer::ReadSessionBytes(bytes, *state);
  if (check.status != scorer::SessionFileStatus::kReady) {
    status = Failure(err, exit_code::kDamaged, session.string(), archive::ToUtf8(check.message));
    return std::nullopt;
  }
  const int tables_count = tables::TablesOfSession(*state);
  // Checked before any codes are made, so the code functions below only get a count from 1 to
  // kMaxTables.
  if (tables_count < 1 || tables_count > tables::kMaxTables) {
    status = Failure(err, exit_code::kDamaged, session.string(), "the session has no tables to serve");
    return std::nullopt;
  }

  const std::filesystem::path dir = session.parent_path();
  const std::filesystem::path kept = CodesPathOf(dir, command.extension);
  std::optional<tables::TableCodes> codes = command.new_codes ? std::nullopt : KeptCodes(kept, tables_count);
  // Must be taken before codes is filled below, as it also decides whether the sheets are written.
  const bool made = !codes;
  if (made) {
    codes = tables::MakeTableCodes(tables_count, RandomBytes(tables::RandomBytesNeeded(tables_count)));
    // Stored ahead of the sheets, so that no sheet shows codes that failed to be kept.
    WriteOwnerOnly(kept, tables::EncodeCodesFile(*codes));
  }
  // A plain run that finds usable kept codes leaves the existing sheets untouched.
  if (made || command.codes || command.new_codes) {
    const std::string base_url = "http://" + command.listen;
    const std::filesystem::path text = dir / ("tablecodes-" + command.extension + ".txt");
    const std::filesystem::path html = dir / ("tablecodes-" + command.extension + ".html");
    WriteOwnerOnly(text, tables::CodeSheetText(*codes, base_url));
    WriteOwnerOnly(html, tables::CodeSheetHtml(*codes, base_url));
    out << "codes of " << tables_count << " tables: " << text.string() << ", " << html.string() << "\n";
  }
  return ServePlan{session, command.extension, std::move(*codes), command.host, command.port, command.site};
}

}  // namespace

// An empty result means status has been set; on success status is left as the caller had it.
std::optional<ServePlan> PrepareServe(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                                      int& status) {
  std::string why;
  std::optional<ServeCommand> command = ParseServe(args, why);
  if (!command) {
    status = Usage(err, why);
    return std::nullopt;
  }
  return PlanOf(*command, out, err, status);
}

// An empty result here is no error: the arguments parsed but asked for neither codes option.
// Otherwise the value is the exit status.
std::optional<int> RunCodeSheet(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  std::string why;
  std::optional<ServeCommand> command = ParseServe(args, why);
  if (!command) return Usage(err, why);
  if (!command->codes && !command->new_codes) return std::nullopt;
  int status = exit_code::kSuccess;
  // PlanOf sets status on each path where it returns nothing, so the initial success value is
  // never reported for a failure.
  return PlanOf(*command, out, err, status) ? exit_code::kSuccess : status;
}

}  // namespace bridgetool
