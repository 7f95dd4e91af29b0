#include "scorer/scoring/totals.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/archive/real48.h"

#include "scorer/scoring/imps.h"
#include "scorer/session/session_file.h"

namespace scorer {
namespace {

constexpr long double kCompensatedShare = 0.5999L;  // an adjusted result this high waits for compensation
constexpr std::size_t kNsRealInResults = 0;         // the two reals in the result area of a record
constexpr std::size_t kEwRealInResults = 6;

// A result as the totals add it up. Extended: the stored value itself.
// Exact: a whole number of 2^-48, for sessions whose every result is such a
// multiple below 2^13 and whose sums stay below 2^14: every extended
// addition of such values is exact (their ulp is at most 2^-49 there), so
// adding them as integers gives the same totals to the bit without the slow
// 80-bit loads and stores. A session off that grid is added up in extended
// precision from the start.
struct ExtendedSums {
  using Value = long double;
  static long double Real(Value v) { return v; }
  static Value Cap(Value sum, int cap) { return CapRoundSum(sum, cap); }
  bool ok = true;  // never gives up
  Value Matchpoints(const std::uint8_t* real) { return archive::DecodeReal48(real); }
  Value Imps(std::int16_t imps) { return imps; }
  void Watch(Value) {}
};

struct ExactSums {
  using Value = std::int64_t;
  static constexpr int kFractionBits = 48;
  static constexpr Value kLimit = Value{1} << (kFractionBits + 14);
  static constexpr long double kUnit = 1.0L / static_cast<long double>(Value{1} << kFractionBits);  // 2^-48, exact
  static long double Real(Value v) { return static_cast<long double>(v) * kUnit; }
  static Value Cap(Value sum, int cap) {
    const Value limit = Value{cap} << kFractionBits;
    return sum > limit ? limit : sum;
  }
  bool ok = true;  // false once a result or a sum is off the grid
  // The 6-byte real as a multiple of 2^-48: exponent byte 0 is 0; bytes 120
  // to 141 (2^-9 up to 2^13) hold 40 significant bits at or above 2^-48.
  Value Matchpoints(const std::uint8_t* real) {
    const int exponent = real[0];
    if (exponent == 0) return 0;
    if (exponent < 120 || exponent > 141) {
      ok = false;
      return 0;
    }
    std::uint64_t mantissa = 0;
    for (int i = 4; i >= 0; --i) mantissa = (mantissa << 8) | real[1 + i];
    const std::uint64_t significand = (std::uint64_t{1} << 39) | (mantissa & ((std::uint64_t{1} << 39) - 1));
    const auto magnitude = static_cast<Value>(significand << (exponent - 120));
    return (real[5] & 0x80) ? -magnitude : magnitude;
  }
  Value Imps(std::int16_t imps) { return Value{imps} * (Value{1} << kFractionBits); }
  void Watch(Value sum) {
    if (sum >= kLimit || sum <= -kLimit) ok = false;
  }
};

bool InTable(int pair) { return pair >= 1 && pair <= kMaxPairs; }

// The sums of the round being added up, kept only for the pairs that have
// one: an untouched sum is 0, and the cap (a byte) never turns 0 into
// anything else, so only they change at the close. A pair's first result
// of the round is its sum, as 0 + x is x exactly.
template <typename Sums>
struct RoundSums {
  using Value = typename Sums::Value;
  std::array<Value, kMaxPairs + 1> sum;
  std::array<bool, kMaxPairs + 1> touched{};
  std::array<std::uint8_t, kMaxPairs> pairs{};
  int count = 0;

  void Add(int pair, Value result, Sums& sums) {
    if (touched[pair]) {
      sum[pair] += result;
      sums.Watch(sum[pair]);
      return;
    }
    touched[pair] = true;
    pairs[count++] = static_cast<std::uint8_t>(pair);
    sum[pair] = result;
  }
};

// One side of a record: the pair's result goes into its round sum, and the
// board counts for the pair unless it is an adjusted result held back.
template <typename Sums>
inline __attribute__((always_inline)) void AddSide(int pair, int opponent, typename Sums::Value result, bool ordinary,
                                                   const TotalsFigures& f, bool all, Sums& sums,
                                                   RoundSums<Sums>& rounds, PairTotals& totals) {
  if (!InTable(pair)) return;
  if (all || ordinary || (opponent > 0 && Sums::Real(result) < kCompensatedShare * f.top)) {
    rounds.Add(pair, result, sums);
    totals.boards[pair] += 1;
  } else {
    rounds.Add(pair, result, sums);
    rounds.sum[pair] = 0;
  }
}

template <typename Sums>
void CloseRound(const TotalsFigures& f, Sums& sums, RoundSums<Sums>& rounds,
                std::array<typename Sums::Value, kMaxPairs + 1>& total) {
  const int count = rounds.count;
  for (int k = 0; k < count; ++k) {
    const int p = rounds.pairs[k];
    typename Sums::Value sum = rounds.sum[p];
    if (f.method == ScoringMethod::kImps) sum = Sums::Cap(sum, f.imp_cap);
    total[p] += sum;
    sums.Watch(total[p]);
    rounds.touched[p] = false;
  }
  rounds.count = 0;
}

// The rule of the running totals, over either kind of sums; false when the
// exact sums gave up (the totals are then not to be used).
template <typename Sums>
bool BuildTotals(const SessionTravellers& session, const TotalsFigures& f, bool all,
                 std::span<const std::uint8_t> entered, PairTotals& totals) {
  Sums sums;
  RoundSums<Sums> rounds;
  std::array<typename Sums::Value, kMaxPairs + 1> total{};
  const int per_round = f.boards_per_round > 0 ? f.boards_per_round : 1;
  const bool board_rounds = f.method == ScoringMethod::kMatchpoints || per_round == 1;
  const bool imps = f.method == ScoringMethod::kImps;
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
      const auto ns = imps ? sums.Imps(r.NsImps()) : sums.Matchpoints(&r.results[kNsRealInResults]);
      const auto ew = imps ? sums.Imps(r.EwImps()) : sums.Matchpoints(&r.results[kEwRealInResults]);
      AddSide(r.ns, r.ew, ns, ordinary, f, all, sums, rounds, totals);
      AddSide(r.ew, r.ns, ew, ordinary, f, all, sums, rounds, totals);
    }
    if (!sums.ok) return false;
    do ++next;
    while (next <= session.travellers && !counts(next));
    // A round also closes when the rest of it was not entered yet, so that
    // its boards are not lost from the running totals.
    if (board_rounds || next > session.travellers || round_of(next) != round_of(t)) CloseRound(f, sums, rounds, total);
  }
  if (!sums.ok) return false;
  for (std::size_t p = 0; p < total.size(); ++p) totals.total[p] = Sums::Real(total[p]);
  return true;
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
  if (BuildTotals<ExactSums>(session, f, all, entered, totals)) return totals;
  totals = PairTotals{};
  BuildTotals<ExtendedSums>(session, f, all, entered, totals);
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
