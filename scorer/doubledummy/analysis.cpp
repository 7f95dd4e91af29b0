#include "scorer/doubledummy/analysis.h"

#include <dds/dll.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "scorer/doubledummy/solver_exchange.h"

extern char** environ;

namespace doubledummy {
namespace {

// The solver runs in a program of its own (bridgetool-solver), which this
// process starts for the deals and waits for: the programs that analyse
// deals are linked without shared libraries, for their start, and the
// solver is one; most of their runs never solve (a site published from the
// cache, a recount, a show).

// The solver program beside the running one (an installation keeps them
// together), else the one built with this library (a test program's folder
// is another).
std::filesystem::path SolverProgram() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    std::filesystem::path beside = self.parent_path() / kSolverProgram;
    if (::access(beside.c_str(), X_OK) == 0) return beside;
  }
  return BRIDGE_SOLVER_PROGRAM;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

std::vector<char> ReadAll(int fd) {
  std::vector<char> bytes;
  char chunk[65536];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  return bytes;
}

// The deals as the solver program reads them, in a file in memory: its
// standard input, read whole before it writes, so that neither side waits
// for the other and no write meets a closed pipe.
Descriptor DealsToSolve(std::span<const deals::Deal> deals) {
  Descriptor file(::memfd_create("deals", MFD_CLOEXEC));
  const auto count = static_cast<std::uint32_t>(deals.size());
  if (file.fd() < 0 || !WriteAll(file.fd(), &count, sizeof count) ||
      !WriteAll(file.fd(), deals.data(), deals.size_bytes()) || ::lseek(file.fd(), 0, SEEK_SET) != 0)
    throw std::runtime_error("double-dummy solver: the deals cannot be handed over");
  return file;
}

// Runs the solver program on `input`, its answer read from `output`.
pid_t StartSolver(const std::filesystem::path& program, int input, int output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input, 0);
  posix_spawn_file_actions_adddup2(&actions, output, 1);
  std::string name = program.string();
  char* argv[] = {name.data(), nullptr};
  pid_t child = 0;
  const int error = ::posix_spawn(&child, name.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0)
    throw std::runtime_error("double-dummy solver " + name + " cannot start: " + std::strerror(error));
  return child;
}

std::vector<SolvedDeal> SolveInChild(std::span<const deals::Deal> deals) {
  if (deals.size() > kMostDealsToSolve) throw std::runtime_error("double-dummy solver: too many deals");
  const Descriptor input = DealsToSolve(deals);
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) throw std::runtime_error("double-dummy solver: no pipe");
  const Descriptor from_child(pipe[0]);
  pid_t child = 0;
  {
    const Descriptor to_parent(pipe[1]);
    child = StartSolver(SolverProgram(), input.fd(), to_parent.fd());
  }
  std::vector<char> bytes = ReadAll(from_child.fd());
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  Answer answer;
  if (bytes.size() < sizeof answer || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("double-dummy solver: the solving process failed");
  std::memcpy(&answer, bytes.data(), sizeof answer);
  answer.message[sizeof answer.message - 1] = '\0';
  if (answer.code != RETURN_NO_FAULT) throw std::runtime_error(std::string("double-dummy solver, ") + answer.message);
  if (bytes.size() != sizeof answer + deals.size() * sizeof(SolvedDeal))
    throw std::runtime_error("double-dummy solver: an answer cut short");
  std::vector<SolvedDeal> solved(deals.size());
  std::memcpy(solved.data(), bytes.data() + sizeof answer, solved.size() * sizeof(SolvedDeal));
  return solved;
}

Par ParOf(const parResultsMaster& master) {
  Par par;
  par.score = master.score;
  for (int k = 0; k < std::clamp(master.number, 0, 10); ++k) {
    const contractType& c = master.contracts[k];
    // The solver counts its strains no trump first here, then spades .. clubs.
    const int strain = c.denom == 0 ? kNoTrump : c.denom - 1;
    par.contracts.push_back({c.level, strain, c.seats, c.overTricks, c.underTricks});
  }
  return par;
}

}  // namespace

std::vector<BoardAnalysis> AnalyseDeals(std::span<const deals::Deal> deals) {
  if (deals.empty()) return {};
  std::vector<SolvedDeal> solved = SolveInChild(deals);
  std::vector<BoardAnalysis> out;
  out.reserve(deals.size());
  for (std::size_t i = 0; i < deals.size(); ++i) {
    BoardAnalysis analysis;
    analysis.board = deals[i].board;
    for (int strain = 0; strain < kStrains; ++strain)
      for (int seat = 0; seat < deals::kSeats; ++seat)
        analysis.tricks[static_cast<std::size_t>(strain)][static_cast<std::size_t>(seat)] =
            solved[i].table.resTable[strain][seat];
    analysis.par = ParOf(solved[i].par);
    out.push_back(std::move(analysis));
  }
  return out;
}

std::string SolverVersion() {
  // The version of the solver's header, which is the installed library's.
  return std::to_string(DDS_VERSION / 10000) + "." + std::to_string(DDS_VERSION / 100 % 100) + "." +
         std::to_string(DDS_VERSION % 100);
}

}  // namespace doubledummy
