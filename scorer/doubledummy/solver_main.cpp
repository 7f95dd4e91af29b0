// bridgetool-solver: solves the deals it reads on its standard input with
// the DDS solver and writes their tables and par on its standard output
// (solver_exchange.h). A program of its own, so that the programs that
// analyse deals need not load the solver, nor be linked to shared libraries
// at all: loading it sets up memory for all its threads, and its clean-up
// at exit (FreeMemory, run after its static objects are gone) crashes a
// process that loaded it, so this one ends without exit handlers.

#include <dds/dll.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "scorer/doubledummy/analysis.h"
#include "scorer/doubledummy/solver_exchange.h"

namespace doubledummy {
namespace {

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

int UsableCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  return static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN));  // a mask wider than cpu_set_t
}

bool ReadExactly(int fd, void* data, std::size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    ssize_t n = ::read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

Answer Failure(int code, const char* call) {
  Answer answer;
  char line[80] = {};
  ErrorMessage(code, line);
  answer.code = code;
  std::snprintf(answer.message, sizeof answer.message, "%s: %s", call, line);
  return answer;
}

Answer Solve(const std::vector<deals::Deal>& deals, std::vector<SolvedDeal>& solved) {
  const SolverResources resources =
      ResourcesFor(UsableCpus(), static_cast<int>(std::min<std::size_t>(deals.size(), kTablesPerCall)));
  SetResources(resources.megabytes, resources.threads);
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
    if (int code = CalcAllTables(input.get(), -1, filter, results.get(), par.get()); code != RETURN_NO_FAULT)
      return Failure(code, "CalcAllTables");
    for (std::size_t i = 0; i < count; ++i) {
      const deals::Deal& deal = deals[first + i];
      SolvedDeal& out = solved[first + i];
      out.table = results->results[i];
      if (int code = DealerParBin(&out.table, &out.par, static_cast<int>(deal.dealer),
                                  SolverVulnerability(deal.vulnerability));
          code != RETURN_NO_FAULT)
        return Failure(code, "DealerParBin");
    }
  }
  return {};
}

int Run() {
  std::uint32_t count = 0;
  if (!ReadExactly(0, &count, sizeof count) || count > kMostDealsToSolve) return 2;
  std::vector<deals::Deal> deals(count);
  if (!ReadExactly(0, deals.data(), deals.size() * sizeof(deals::Deal))) return 2;
  std::vector<SolvedDeal> solved;
  const Answer answer = Solve(deals, solved);
  bool sent = WriteAll(1, &answer, sizeof answer);
  if (sent && answer.code == RETURN_NO_FAULT) sent = WriteAll(1, solved.data(), solved.size() * sizeof(SolvedDeal));
  return sent ? 0 : 1;
}

}  // namespace
}  // namespace doubledummy

int main() { ::_exit(doubledummy::Run()); }
