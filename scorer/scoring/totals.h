#pragma once
// Boards and running totals of the pairs of a session, rebuilt from the
// scored travellers, and the session results ranked from them.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "scorer/session/traveller.h"

namespace scorer {

// The travellers of a session in memory: traveller t (1..N) is the R records
// starting at (t - 1) * R, as in the session file.
struct SessionTravellers {
  int travellers = 0;             // N
  int records_per_traveller = 0;  // R
  std::vector<TravellerRecord> records;

  SessionTravellers() = default;
  SessionTravellers(int n, int r)
      : travellers(n), records_per_traveller(r), records(static_cast<std::size_t>(n) * static_cast<std::size_t>(r)) {}
  std::span<TravellerRecord> Traveller(int t);
  std::span<const TravellerRecord> Traveller(int t) const;
};

// The travellers of a whole session file's bytes, N travellers of R records
// after the header (already checked against the file's size).
SessionTravellers SessionTravellersOfFile(std::span<const std::uint8_t> session, int travellers,
                                          int records_per_traveller);

// The session's figures the totals depend on.
struct TotalsFigures {
  ScoringMethod method = ScoringMethod::kMatchpoints;
  int top = 0;               // session top, matchpoints of one board
  int boards_per_round = 1;  // IMP round sums run over these
  int imp_cap = 14;          // most IMPs a pair can win in one round
};

struct PairTotals {
  std::array<int, kMaxPairs + 1> boards{};         // boards the pair was scored on
  std::array<long double, kMaxPairs + 1> total{};  // matchpoints, or capped IMP round sums
  int processed = 0;                               // travellers that counted
};

// With all = true every traveller and every record counts. With all = false
// only travellers with entered records (entered[t] > 0) count, and an
// adjusted result counts only against present opponents and below 60 % of
// the top: a bye or an average-plus waits for the director's compensation.
// Pair numbers outside 1..168 are not in the table and are passed over.
PairTotals RebuildTotals(const SessionTravellers& session, const TotalsFigures& figures, bool all,
                         std::span<const std::uint8_t> entered = {});

struct PairResults {
  std::array<long double, kMaxPairs + 1> result{};  // percentage of the top, or IMPs
  std::vector<int> order;                           // pair numbers 1..P, best first
};

// result(p): under matchpoints 100 * total / (boards * top), 0 without a
// board (or without a top); under IMPs the total. Then the ranking.
PairResults ComputeSessionResults(const PairTotals& totals, int pairs, ScoringMethod method, int top);

// Pairs 1..pairs by result, highest first; equal results keep pair-number order.
std::vector<int> RankPairs(std::span<const long double> result, int pairs);

}  // namespace scorer
