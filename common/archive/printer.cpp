/*
 * Builds the ESC command bytes for a printer and delivers them, like any other output, to a file,
 * a device or the standard input of a program. ReadPrinterDestination takes the first usable
 * settings line, MakePrinterPort makes the matching port, and Printer owns that port and keeps in
 * state_ the modes it has asked for. File and device ports write at once, while the command port
 * gathers bytes and starts its program at EndJob or on destruction.
 */
#include "common/archive/printer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sstream>

#include "common/archive/file_names.h"
#include "common/archive/rounding.h"
#include "common/archive/text_file.h"

extern char** environ;

namespace archive {

namespace {

std::string Esc(char ch) { return std::string{kEsc, ch}; }
// The parameter goes out as one raw byte, not as digits: 66 is sent as the single byte 66.
std::string Esc(char ch, int parameter) { return std::string{kEsc, ch, static_cast<char>(parameter)}; }

// Loops because write may take only part of the bytes. An interrupted call is repeated; a result
// of 0 counts as failure, so the loop cannot spin.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A file or a device: opened for every write, so a printer switched off
// between two printouts is noticed and nothing stays buffered.
class FilePort : public PrinterPort {
 public:
  FilePort(std::filesystem::path path, bool device) : path_(std::move(path)), device_(device) {}
  // A printer file not there yet is ready when it can be created; asking
  // must not leave an empty file behind.
  bool Ready() override {
    if (!device_ && ::access(path_.c_str(), F_OK) != 0) {
      // A bare file name has an empty parent path, which stands for the current directory.
      // Creating an entry there takes both write and search permission.
      std::filesystem::path parent = path_.parent_path().empty() ? "." : path_.parent_path();
      return ::access(parent.c_str(), W_OK | X_OK) == 0;
    }
    int fd = Open();
    if (fd < 0) return false;
    ::close(fd);
    return true;
  }
  bool Write(std::string_view bytes) override {
    int fd = Open();
    if (fd < 0) return false;
    // A device is opened without blocking so that a printer that is off
    // is noticed at once; once open, a busy printer is waited for rather
    // than losing the rest of the printout.
    if (device_) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    bool ok = WriteAll(fd, bytes);
    // close comes first in the test so that the descriptor is released after a failed write too;
    // an error it reports also fails the write.
    return ::close(fd) == 0 && ok;
  }
  bool PrintsOnPaper() const override { return device_; }

 private:
  // Both append: a device path that is a plain file (a spool file, a
  // printer shared as a file) would otherwise have every write laid over
  // the start of the last one. A device is never created: a missing one is
  // a printer that is not there.
  int Open() const {
    // O_CLOEXEC keeps the descriptor out of programs started meanwhile.
    int flags = O_WRONLY | O_CLOEXEC | O_APPEND | (device_ ? O_NONBLOCK : O_CREAT);
    return ::open(path_.c_str(), flags, 0644);
  }
  std::filesystem::path path_;
  bool device_;
};

// A name with a slash is tested as it stands, others in each PATH directory, with empty PATH
// entries skipped.
bool IsExecutable(const std::string& program) {
  if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

class CommandPort : public PrinterPort {
 public:
  explicit CommandPort(std::vector<std::string> argv) : argv_(std::move(argv)) {}
  // Runs a job still waiting; its result is lost, so callers who need it call EndJob themselves.
  ~CommandPort() override { EndJob(); }
  bool Ready() override { return !argv_.empty() && IsExecutable(argv_.front()); }
  bool Write(std::string_view bytes) override {
    if (!Ready()) return false;
    job_ += bytes;
    return true;
  }
  bool EndJob() override {
    if (job_.empty()) return true;
    std::string job;
    // Emptied before the run, so a failed job is not sent again by the next EndJob or the
    // destructor.
    job.swap(job_);
    return Run(job);
  }

 private:
  bool Run(std::string_view job) {
    int pipe_fds[2];
    // Close-on-exec keeps the write end out of the child; holding it, the child would never see
    // the end of its input. The copy made by adddup2 on standard input stays open.
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], STDIN_FILENO);
    int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null_fd >= 0) posix_spawn_file_actions_adddup2(&actions, null_fd, STDOUT_FILENO);
    std::vector<char*> args;
    // The pointers lead into argv_, which outlives the call. There is a first word, since Write
    // accepts bytes only when Ready has found one.
    for (auto& word : argv_) args.push_back(word.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[0]);
    if (null_fd >= 0) ::close(null_fd);
    if (spawned != 0) {
      ::close(pipe_fds[1]);
      return false;
    }
    // Writing to a command that has already quit would raise SIGPIPE and end this process;
    // ignored, it becomes a write error. Set after the spawn, because a child inherits ignored
    // signals.
    auto old = std::signal(SIGPIPE, SIG_IGN);
    bool ok = WriteAll(pipe_fds[1], job);
    ::close(pipe_fds[1]);
    std::signal(SIGPIPE, old);
    // The write end is closed by now, and must be: a command reading to the end of its input would
    // not finish and this wait would hang.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  std::vector<std::string> argv_;
  std::string job_;
};

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::stringstream in{std::string(text)};
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

}  // namespace

std::string InitialiseCommand() { return Esc('@'); }

std::string PageLengthCommand(int lines) {
  // No command for 60 lines or fewer: 60 gives an empty string, 61 a sequence.
  if (lines <= 60 || lines > kMaxPageLength) return {};
  return Esc('C', lines);
}

std::string PaperEndOffCommand() { return Esc('8') + Esc('O'); }
std::string LeftMarginCommand(int columns) { return Esc('l', columns); }
std::string RightMarginCommand(int columns) { return Esc('Q', columns); }

std::string PitchCommand(int cpi) {
  std::string bytes = Esc('p', 0);
  switch (cpi) {
    case 10: return bytes + Esc('P');
    case 12: return bytes + Esc('M');
    case 15: return bytes + Esc('g');
    case 17: return bytes + kCondensed;
    // Empty, without the prefix built above; SetPitch takes this as an unsupported pitch.
    default: return {};
  }
}

std::uint8_t LineSpacingFor(int lines) {
  lines = std::clamp(lines, kMinSheetLines, kMaxSheetLines);
  return static_cast<std::uint8_t>(RoundHalfEven(11.0L * 360.0L / lines - 0.5L));
}

std::string LineSpacingCommand(int lines) { return Esc('+', LineSpacingFor(lines)); }

std::optional<PrinterDestination> ParsePrinterDestination(std::string_view line) {
  std::vector<std::string> words = Words(line);
  if (words.size() < 2) return std::nullopt;
  PrinterDestination d;
  // Cut from the line itself, not joined from the words, so blanks inside a path survive. Two
  // words are certain here, so the trimming finds a character to stop at.
  std::string rest(line.substr(line.find(words[0]) + words[0].size()));
  rest.erase(0, rest.find_first_not_of(" \t"));
  rest.erase(rest.find_last_not_of(" \t\r") + 1);
  if (words[0] == "file" || words[0] == "device") {
    d.kind = words[0] == "file" ? PrinterDestination::Kind::kFile : PrinterDestination::Kind::kDevice;
    d.target = rest;
    return d;
  }
  if (words[0] == "command") {
    d.kind = PrinterDestination::Kind::kCommand;
    // Arguments are split at blanks with no quoting, so none can contain one.
    d.argv.assign(words.begin() + 1, words.end());
    return d;
  }
  return std::nullopt;
}

PrinterDestination ReadPrinterDestination(const std::filesystem::path& dir) {
  if (auto found = FindFile(dir, kPrinterSettingsFile)) {
    for (const auto& line : ReadTextLines(*found)) {
      if (line.empty() || line[0] == '#') continue;
      // A line that does not parse is passed over and the search goes on.
      if (auto d = ParsePrinterDestination(line)) return *d;
    }
  }
  return PrinterDestination{PrinterDestination::Kind::kFile, std::string(kDefaultPrinterFile), {}};
}

std::unique_ptr<PrinterPort> MakePrinterPort(const PrinterDestination& d, const std::filesystem::path& dir) {
  switch (d.kind) {
    case PrinterDestination::Kind::kCommand: return std::make_unique<CommandPort>(d.argv);
    case PrinterDestination::Kind::kDevice: return std::make_unique<FilePort>(d.target, true);
    case PrinterDestination::Kind::kFile: break;
  }
  std::filesystem::path target(d.target);
  // Relative file targets are resolved against dir; device paths are used as given.
  if (target.is_relative()) target = ResolveFile(dir, d.target);
  return std::make_unique<FilePort>(target, false);
}

Printer::Printer(std::unique_ptr<PrinterPort> port) : port_(std::move(port)) {}

bool Printer::SendCommand(char ch) {
  switch (ch) {
    case '4': state_.italic = true; break;
    case '5': state_.italic = false; break;
    case 'E': state_.emphasized = true; break;
    case 'F': state_.emphasized = false; break;
    case 'G': state_.double_strike = true; break;
    case 'H': state_.double_strike = false; break;
    case 'S': state_.script = true; break;
    case 'T': state_.script = false; break;
    default: break;
  }
  // The state above changes even if this write fails. The job is not ended, so with a command port
  // the bytes wait for the text that follows.
  return port_->Write(Esc(ch));
}

bool Printer::Reset(bool send) {
  bool in_use = state_.in_use;
  state_ = PrinterState{};
  // in_use survives the reset, as it decides below whether anything is sent.
  state_.in_use = in_use;
  if (!send || !in_use || !Ready()) return true;
  bool ok = port_->Write(InitialiseCommand());
  // EndJob stands first so that it runs even after a failed write.
  return port_->EndJob() && ok;
}

bool Printer::SetPitch(int cpi) {
  std::string bytes = PitchCommand(cpi);
  if (bytes.empty()) return false;
  state_.cpi = static_cast<std::uint8_t>(cpi);
  bool ok = port_->Write(bytes);
  return port_->EndJob() && ok;
}

bool Printer::SetLineSpacing(int lines) {
  // Clamped here as well so that page_length records the value the command is built from.
  lines = std::clamp(lines, kMinSheetLines, kMaxSheetLines);
  state_.page_length = static_cast<std::int16_t>(lines);
  bool ok = port_->Write(LineSpacingCommand(lines));
  return port_->EndJob() && ok;
}

}  // namespace archive
