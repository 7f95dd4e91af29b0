#include "scorer/doubledummy/analysis.h"

#include <dds/dll.h>
#include <dlfcn.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <stdexcept>

#ifndef DDS_LIBRARY_NAME
#define DDS_LIBRARY_NAME "libdds.so.0"
#endif

namespace doubledummy {
namespace {

// The solver is loaded when a deal is first solved, not with the program:
// loading it sets up memory for all its threads, some 45 ms that every run
// of the tool would pay, though most never solve (a site published from the
// cache, a recount, a show).
struct Solver {
  decltype(&::CalcAllTables) calc_all_tables = nullptr;
  decltype(&::DealerParBin) dealer_par_bin = nullptr;
  decltype(&::ErrorMessage) error_message = nullptr;
};

template <typename F>
void Bind(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(::dlsym(library, name));
  if (function == nullptr) throw std::runtime_error(std::string("double-dummy solver: no function ") + name);
}

const Solver& LoadedSolver() {
  static Solver solver;
  static std::once_flag once;
  std::call_once(once, [] {
    void* library = ::dlopen(DDS_LIBRARY_NAME, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) throw std::runtime_error(std::string("double-dummy solver: ") + ::dlerror());
    Solver loaded;
    Bind(library, "CalcAllTables", loaded.calc_all_tables);
    Bind(library, "DealerParBin", loaded.dealer_par_bin);
    Bind(library, "ErrorMessage", loaded.error_message);
    solver = loaded;
  });
  return solver;
}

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

void Check(int code, const char* call) {
  if (code == RETURN_NO_FAULT) return;
  char line[80] = {};
  LoadedSolver().error_message(code, line);
  throw std::runtime_error(std::string("double-dummy solver, ") + call + ": " + line);
}

Par ParOf(ddTableResults& table, const deals::Deal& deal) {
  parResultsMaster master{};
  Check(LoadedSolver().dealer_par_bin(&table, &master, static_cast<int>(deal.dealer), SolverVulnerability(deal.vulnerability)),
        "DealerParBin");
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

// The most tables one call takes with all five strains.
constexpr int kTablesPerCall = MAXNOOFBOARDS / DDS_STRAINS;

void AnalyseChunk(std::span<const deals::Deal> chunk, std::vector<BoardAnalysis>& out) {
  auto input = std::make_unique<ddTableDeals>();
  auto results = std::make_unique<ddTablesRes>();
  auto par = std::make_unique<allParResults>();
  input->noOfTables = static_cast<int>(chunk.size());
  for (std::size_t i = 0; i < chunk.size(); ++i)
    for (int seat = 0; seat < deals::kSeats; ++seat)
      for (int suit = 0; suit < deals::kSuits; ++suit)
        input->deals[i].cards[seat][suit] = chunk[i].hands[static_cast<std::size_t>(seat)][static_cast<std::size_t>(suit)];
  int filter[DDS_STRAINS] = {0, 0, 0, 0, 0};
  Check(LoadedSolver().calc_all_tables(input.get(), -1, filter, results.get(), par.get()), "CalcAllTables");
  for (std::size_t i = 0; i < chunk.size(); ++i) {
    BoardAnalysis analysis;
    analysis.board = chunk[i].board;
    ddTableResults& table = results->results[i];
    for (int strain = 0; strain < kStrains; ++strain)
      for (int seat = 0; seat < deals::kSeats; ++seat)
        analysis.tricks[static_cast<std::size_t>(strain)][static_cast<std::size_t>(seat)] = table.resTable[strain][seat];
    analysis.par = ParOf(table, chunk[i]);
    out.push_back(std::move(analysis));
  }
}

}  // namespace

std::vector<BoardAnalysis> AnalyseDeals(std::span<const deals::Deal> deals) {
  std::vector<BoardAnalysis> out;
  out.reserve(deals.size());
  for (std::size_t first = 0; first < deals.size(); first += kTablesPerCall)
    AnalyseChunk(deals.subspan(first, std::min<std::size_t>(kTablesPerCall, deals.size() - first)), out);
  return out;
}

std::string SolverVersion() {
  // The version of the solver's header, which is the installed library's.
  return std::to_string(DDS_VERSION / 10000) + "." + std::to_string(DDS_VERSION / 100 % 100) + "." +
         std::to_string(DDS_VERSION % 100);
}

}  // namespace doubledummy
