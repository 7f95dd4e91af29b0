#include "scorer/doubledummy/analysis.h"

#include <dds/dll.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#ifndef DDS_LIBRARY_NAME
#define DDS_LIBRARY_NAME "libdds.so.0"
#endif

namespace doubledummy {
namespace {

// The solver runs in a child process that loads it, solves, sends the
// tables back through a pipe and ends without running exit handlers. The
// program itself never loads it, for two reasons: loading it sets up memory
// for all its threads (some 45 ms that every run of the tool would pay,
// though most never solve: a site published from the cache, a recount, a
// show), and the solver's own clean-up at exit (FreeMemory, run after its
// static objects are gone) crashes a process that opened it.

// What the child sends for each deal.
struct SolvedDeal {
  ddTableResults table;
  parResultsMaster par;
};

// The head of the child's answer: RETURN_NO_FAULT, or the solver's error.
struct Answer {
  int code = RETURN_NO_FAULT;
  char message[96] = {};
};

// The solver's vulnerability codes: 0 none, 1 both, 2 north-south, 3 east-west.
int SolverVulnerability(deals::Vulnerability vulnerability) {
  switch (vulnerability) {
    case deals::Vulnerability::kNone: return 0;
    case deals::Vulnerability::kBoth: return 1;
    case deals::Vulnerability::kNorthSouth: return 2;
    case deals::Vulnerability::kEastWest: return 3;
  }
  return 0;
}

// The most tables one call takes with all five strains.
constexpr int kTablesPerCall = MAXNOOFBOARDS / DDS_STRAINS;

// The solver's budget: it keeps the largest sizes of its tables (30 MB a
// small one, 160 MB a large one) within 1.3 times the megabytes it is
// given, and runs at most 16 threads. Left to itself it sizes both by the
// machine's cores, whatever the process may use: 15 threads with large
// tables and 1 GB on two CPUs.
constexpr int kMostSolverThreads = 16;
constexpr int kSmallTableMegabytes = 30;
constexpr int kLargeTableMegabytes = 160;
// A large table saves a tenth to a fifth of a thread's work but takes some
// 100 MB where a small one takes 12: the first thread has one while the
// largest sizes of all the tables stay within this (up to four threads).
constexpr int kLargestSizesWithALargeTable = 250;

int UsableCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  return static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN));  // a mask wider than cpu_set_t
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

template <typename F>
F Function(void* library, const char* name) {
  return reinterpret_cast<F>(::dlsym(library, name));
}

// In the child: solve every deal and write the answer, then the deals.
Answer Solve(std::span<const deals::Deal> deals, std::vector<SolvedDeal>& solved) {
  Answer answer;
  void* library = ::dlopen(DDS_LIBRARY_NAME, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    answer.code = RETURN_UNKNOWN_FAULT;
    std::snprintf(answer.message, sizeof answer.message, "%s", ::dlerror());
    return answer;
  }
  auto calc_all_tables = Function<decltype(&::CalcAllTables)>(library, "CalcAllTables");
  auto dealer_par_bin = Function<decltype(&::DealerParBin)>(library, "DealerParBin");
  auto error_message = Function<decltype(&::ErrorMessage)>(library, "ErrorMessage");
  auto set_resources = Function<decltype(&::SetResources)>(library, "SetResources");
  if (!calc_all_tables || !dealer_par_bin || !error_message || !set_resources) {
    answer.code = RETURN_UNKNOWN_FAULT;
    std::snprintf(answer.message, sizeof answer.message, "%s lacks the functions used", DDS_LIBRARY_NAME);
    return answer;
  }
  auto fail = [&](int code, const char* call) {
    char line[80] = {};
    error_message(code, line);
    answer.code = code;
    std::snprintf(answer.message, sizeof answer.message, "%s: %s", call, line);
    return answer;
  };
  const SolverResources resources =
      ResourcesFor(UsableCpus(), static_cast<int>(std::min<std::size_t>(deals.size(), kTablesPerCall)));
  set_resources(resources.megabytes, resources.threads);
  auto input = std::make_unique<ddTableDeals>();
  auto results = std::make_unique<ddTablesRes>();
  auto par = std::make_unique<allParResults>();
  solved.resize(deals.size());
  for (std::size_t first = 0; first < deals.size(); first += kTablesPerCall) {
    const std::size_t count = std::min<std::size_t>(kTablesPerCall, deals.size() - first);
    input->noOfTables = static_cast<int>(count);
    for (std::size_t i = 0; i < count; ++i)
      for (int seat = 0; seat < deals::kSeats; ++seat)
        for (int suit = 0; suit < deals::kSuits; ++suit)
          input->deals[i].cards[seat][suit] =
              deals[first + i].hands[static_cast<std::size_t>(seat)][static_cast<std::size_t>(suit)];
    int filter[DDS_STRAINS] = {0, 0, 0, 0, 0};
    if (int code = calc_all_tables(input.get(), -1, filter, results.get(), par.get()); code != RETURN_NO_FAULT)
      return fail(code, "CalcAllTables");
    for (std::size_t i = 0; i < count; ++i) {
      const deals::Deal& deal = deals[first + i];
      SolvedDeal& out = solved[first + i];
      out.table = results->results[i];
      if (int code = dealer_par_bin(&out.table, &out.par, static_cast<int>(deal.dealer),
                                    SolverVulnerability(deal.vulnerability));
          code != RETURN_NO_FAULT)
        return fail(code, "DealerParBin");
    }
  }
  return answer;
}

[[noreturn]] void RunChild(std::span<const deals::Deal> deals, int fd) {
  std::vector<SolvedDeal> solved;
  Answer answer = Solve(deals, solved);
  bool sent = WriteAll(fd, &answer, sizeof answer);
  if (sent && answer.code == RETURN_NO_FAULT) sent = WriteAll(fd, solved.data(), solved.size() * sizeof(SolvedDeal));
  ::_exit(sent ? 0 : 1);
}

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

std::vector<SolvedDeal> SolveInChild(std::span<const deals::Deal> deals) {
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) throw std::runtime_error("double-dummy solver: no pipe");
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(pipe[0]);
    ::close(pipe[1]);
    throw std::runtime_error("double-dummy solver: no process");
  }
  if (child == 0) {
    ::close(pipe[0]);
    RunChild(deals, pipe[1]);
  }
  ::close(pipe[1]);
  std::vector<char> bytes = ReadAll(pipe[0]);
  ::close(pipe[0]);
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

SolverResources ResourcesFor(int usable_cpus, int tables) {
  const int strains = std::clamp(tables, 0, kMostSolverThreads) * DDS_STRAINS;
  const int threads = std::clamp(std::min(usable_cpus, strains), 1, kMostSolverThreads);
  const int small_ones = threads * kSmallTableMegabytes;
  const int one_large = small_ones - kSmallTableMegabytes + kLargeTableMegabytes;
  const int largest_sizes = one_large <= kLargestSizesWithALargeTable ? one_large : small_ones;
  return {threads, (largest_sizes * 10 + 12) / 13};  // divided by 1.3, rounded up
}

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
