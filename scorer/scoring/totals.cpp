#include "scorer/scoring/totals.h"

#include <algorithm>

#include "scorer/scoring/imps.h"
#include "scorer/session/session_file.h"

namespace scorer {
namespace {

constexpr long double kCompensatedShare = 0.5999L;  // an adjusted result this high waits for compensation

bool InTable(int pair) { return pair >= 1 && pair <= kMaxPairs; }

// The sums of the round being added up, kept only for the pairs that have
// one: an untouched sum is 0, and the cap (a byte) never turns 0 into
// anything else, so only they change at the close. A pair's first result
// of the round is its sum, as 0 + x is x exactly.
struct RoundSums {
  std::array<long double, kMaxPairs + 1> sum;
  std::array<bool, kMaxPairs + 1> touched{};
  std::array<std::uint8_t, kMaxPairs> pairs{};
  int count = 0;

  void Add(int pair, long double result) {
    if (touched[pair]) {
      sum[pair] += result;
      return;
    }
    touched[pair] = true;
    pairs[count++] = static_cast<std::uint8_t>(pair);
    sum[pair] = result;
  }
};

// One side of a record: the pair's result goes into its round sum, and the
// board counts for the pair unless it is an adjusted result held back.
void AddSide(int pair, int opponent, long double result, bool ordinary, const TotalsFigures& f, bool all,
             RoundSums& rounds, PairTotals& totals) {
  if (!InTable(pair)) return;
  if (all || ordinary || (opponent > 0 && result < kCompensatedShare * f.top)) {
    rounds.Add(pair, result);
    totals.boards[pair] += 1;
  } else {
    rounds.Add(pair, result);
    rounds.sum[pair] = 0;
  }
}

void CloseRound(const TotalsFigures& f, RoundSums& rounds, PairTotals& totals) {
  const int count = rounds.count;
  for (int k = 0; k < count; ++k) {
    const int p = rounds.pairs[k];
    long double sum = rounds.sum[p];
    if (f.method == ScoringMethod::kImps) sum = CapRoundSum(sum, f.imp_cap);
    totals.total[p] += sum;
    rounds.touched[p] = false;
  }
  rounds.count = 0;
}

}  // namespace

SessionTravellers SessionTravellersOfFile(std::span<const std::uint8_t> session, int travellers,
                                          int records_per_traveller) {
  SessionTravellers out(travellers, records_per_traveller);
  for (int t = 1; t <= travellers; ++t) {
    const RecordRange range = TravellerRecordRange(t, records_per_traveller);
    std::span<TravellerRecord> records = out.Traveller(t);
    for (std::size_t j = 0; j < range.count; ++j)
      records[j] =
          DecodeTravellerRecord(session.subspan((range.first + j) * kTravellerRecordSize, kTravellerRecordSize));
  }
  return out;
}

std::span<TravellerRecord> SessionTravellers::Traveller(int t) {
  return std::span<TravellerRecord>(records).subspan(static_cast<std::size_t>(t - 1) * records_per_traveller,
                                                     static_cast<std::size_t>(records_per_traveller));
}

std::span<const TravellerRecord> SessionTravellers::Traveller(int t) const {
  return std::span<const TravellerRecord>(records).subspan(static_cast<std::size_t>(t - 1) * records_per_traveller,
                                                           static_cast<std::size_t>(records_per_traveller));
}

PairTotals RebuildTotals(const SessionTravellers& session, const TotalsFigures& f, bool all,
                         std::span<const std::uint8_t> entered) {
  PairTotals totals;
  RoundSums rounds;
  const int per_round = f.boards_per_round > 0 ? f.boards_per_round : 1;
  const bool board_rounds = f.method == ScoringMethod::kMatchpoints || per_round == 1;
  auto counts = [&](int t) {
    return all || (static_cast<std::size_t>(t) < entered.size() && entered[static_cast<std::size_t>(t)] > 0);
  };
  auto round_of = [&](int t) { return (t - 1) / per_round; };

  int next = 1;
  while (next <= session.travellers && !counts(next)) ++next;
  while (next <= session.travellers) {
    const int t = next;
    ++totals.processed;
    for (const TravellerRecord& r : session.Traveller(t)) {
      const bool ordinary = r.excluded == 0;
      const bool imps = f.method == ScoringMethod::kImps;
      AddSide(r.ns, r.ew, imps ? r.NsImps() : r.NsResult(), ordinary, f, all, rounds, totals);
      AddSide(r.ew, r.ns, imps ? r.EwImps() : r.EwResult(), ordinary, f, all, rounds, totals);
    }
    do ++next;
    while (next <= session.travellers && !counts(next));
    // A round also closes when the rest of it was not entered yet, so that
    // its boards are not lost from the running totals.
    if (board_rounds || next > session.travellers || round_of(next) != round_of(t)) CloseRound(f, rounds, totals);
  }
  return totals;
}

PairResults ComputeSessionResults(const PairTotals& totals, int pairs, ScoringMethod method, int top) {
  PairResults results;
  pairs = std::clamp(pairs, 0, kMaxPairs);
  for (int p = 1; p <= pairs; ++p) {
    if (method == ScoringMethod::kImps) {
      results.result[p] = totals.total[p];
    } else if (totals.boards[p] > 0 && top > 0) {
      results.result[p] = 100 * totals.total[p] / (static_cast<long double>(totals.boards[p]) * top);
    }
  }
  results.order = RankPairs(results.result, pairs);
  return results;
}

std::vector<int> RankPairs(std::span<const long double> result, int pairs) {
  std::vector<int> order;
  for (int p = 1; p <= pairs && static_cast<std::size_t>(p) < result.size(); ++p) order.push_back(p);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return result[a] > result[b]; });
  return order;
}

}  // namespace scorer
