#pragma once
// Double-dummy analysis of the deals of a session by the DDS solver: the
// tricks each declarer takes in each strain, and the par contracts and
// score of the board for its dealer and vulnerability.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "scorer/deals/deal.h"

namespace doubledummy {

// Strains in the solver's order: the four suits (spades first), then no trump.
inline constexpr int kStrains = 5;
inline constexpr int kNoTrump = 4;

// tricks[strain][declarer]: tricks the declarer takes, declarers as deals::Seat.
using TrickTable = std::array<std::array<int, deals::kSeats>, kStrains>;

// One par contract: "4S by NS, one overtrick" or "5H doubled by EW, two down".
struct ParContract {
  int level = 0;        // 1 .. 7
  int strain = 0;       // as in TrickTable
  int seats = 0;        // 0 N, 1 E, 2 S, 3 W, 4 NS, 5 EW
  int overtricks = 0;   // made contracts
  int undertricks = 0;  // sacrifices, doubled
  bool operator==(const ParContract&) const = default;
};

struct Par {
  int score = 0;  // north-south's view
  std::vector<ParContract> contracts;
  bool operator==(const Par&) const = default;
};

struct BoardAnalysis {
  int board = 0;
  TrickTable tricks{};
  Par par;
  bool operator==(const BoardAnalysis&) const = default;
};

// The threads and memory the solver is given: a thread for each CPU the
// process may use, never more than the strains to solve nor than the solver
// holds; and memory for a table of each thread: while the threads are few
// the first one's table is large, the others' small, so that the memory
// follows the threads rather than the machine's cores.
struct SolverResources {
  int threads = 1;
  int megabytes = 0;  // as the solver counts its budget
  bool operator==(const SolverResources&) const = default;
};
SolverResources ResourcesFor(int usable_cpus, int tables);

// Solves every deal, up to 40 tables in one call that spreads them over the
// solver's threads, in the program bridgetool-solver, which it starts and
// waits for, on the threads ResourcesFor gives for the CPUs the process may
// use. A deal the solver refuses throws std::runtime_error with the
// solver's own message; so does a solver program that cannot be started or
// that fails.
std::vector<BoardAnalysis> AnalyseDeals(std::span<const deals::Deal> deals);

// "2.9.0": the version of the installed solver.
std::string SolverVersion();

}  // namespace doubledummy
