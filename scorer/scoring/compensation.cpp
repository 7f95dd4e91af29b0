#include "scorer/scoring/compensation.h"

#include <cmath>

#include "common/archive/rounding.h"
#include "scorer/scoring/matchpoints.h"

namespace scorer {
namespace {

constexpr long double kCompensationLine = 60;  // percent

long double PercentOf(long double total, int boards, int top) {
  return boards > 0 ? 100 * total / (static_cast<long double>(boards) * top) : 0;
}

struct Listed {
  int traveller = 0;
  int index = 0;
  bool sits_ns = false;
  bool bye = false;  // kind 1: the opponents are absent; else kind 2
};

// A record of the pair that the compensation may change: an adjusted result
// (never an ordinary one) of at least 60 % for the pair, or any adjusted
// result of a flagged pair or against absent opponents.
bool IsCandidate(const TravellerRecord& r, bool sits_ns, bool flagged) {
  if (r.excluded == 0 || !IsAdjustedCode(r.code)) return false;
  auto [ns_percent, ew_percent] = MatchpointPercentages(r.code);
  const int percent = sits_ns ? ns_percent : ew_percent;
  const int opponent = sits_ns ? r.ew : r.ns;
  return percent >= kCompensationLine || flagged || opponent == 0;
}

std::vector<Listed> ListRecords(const SessionTravellers& session, int pair, bool flagged) {
  std::vector<Listed> listed;
  for (int t = 1; t <= session.travellers; ++t) {
    std::span<const TravellerRecord> records = session.Traveller(t);
    for (std::size_t i = 0; i < records.size(); ++i) {
      const TravellerRecord& r = records[i];
      if (r.ns != pair && r.ew != pair) continue;
      const bool sits_ns = r.ns == pair;
      if (!IsCandidate(r, sits_ns, flagged) || listed.size() == kCompensatedRecordsMax) continue;
      listed.push_back({t, static_cast<int>(i), sits_ns, (sits_ns ? r.ew : r.ns) == 0});
    }
  }
  return listed;
}

int PercentCode(long double result, int top) { return static_cast<int>(archive::RoundHalfEven(100 * result / top)); }

// The code written from the results: the pair's own side is new, the other
// side's percentage stays.
std::int16_t CompensatedCode(const TravellerRecord& r, bool sits_ns, int top) {
  const int ew = PercentCode(r.EwResult(), top);
  const int ns =
      sits_ns ? static_cast<int>(std::floor(100 * r.NsResult() / top + 0.5L)) : MatchpointPercentages(r.code).first;
  return static_cast<std::int16_t>(kAdjustedBase + 100 * ns + ew);
}

}  // namespace

std::vector<int> PairsNeedingCompensation(const PairTotals& totals, int pairs, const CompensationFigures& f,
                                          std::span<const bool> flagged) {
  std::vector<int> needing;
  for (int p = 1; p <= pairs && p <= kMaxPairs; ++p) {
    const int boards = totals.boards[p];
    // A pair with no counted board has no percentage of its own: its byes
    // would fall to 0 if it were compensated.
    if (boards < 1) continue;
    const bool is_flagged = static_cast<std::size_t>(p) < flagged.size() && flagged[static_cast<std::size_t>(p)];
    if (totals.total[p] <= boards * f.top * 6 / 10 || is_flagged || (boards >= 1 && boards < f.boards_played))
      needing.push_back(p);
  }
  return needing;
}

std::vector<int> ApplyCompensation(int pair, SessionTravellers& session, PairTotals& totals,
                                   const CompensationFigures& f, bool flagged) {
  std::vector<int> changed;
  if (f.top <= 0 || pair < 1 || pair > kMaxPairs) return changed;
  const long double p0 = PercentOf(totals.total[pair], totals.boards[pair], f.top);

  const TotalsFigures figures{ScoringMethod::kMatchpoints, f.top, 1, 0};
  PairTotals rebuilt = RebuildTotals(session, figures, false,
                                     std::vector<std::uint8_t>(static_cast<std::size_t>(session.travellers) + 1, 1));
  totals.boards[pair] = rebuilt.boards[pair];
  totals.total[pair] = rebuilt.total[pair];
  if (totals.boards[pair] < 1) return changed;
  const bool fewer_boards = totals.boards[pair] < f.boards_played;
  const long double p = PercentOf(totals.total[pair], totals.boards[pair], f.top);
  if (!fewer_boards && p <= kCompensationLine && !flagged) return changed;
  if (!fewer_boards && p0 <= kCompensationLine) return changed;  // the records were not kept in the list

  // Every record touched gets the pair's own percentage: a bye always, an
  // average-plus only for a pair above 60 % or flagged as such.
  const long double value = p0 * f.top / 100;
  for (const Listed& item : ListRecords(session, pair, flagged)) {
    if (!item.bye && !(p0 > kCompensationLine || flagged)) continue;
    TravellerRecord& r = session.Traveller(item.traveller)[static_cast<std::size_t>(item.index)];
    const long double old = item.sits_ns ? r.NsResult() : r.EwResult();
    if (item.sits_ns) r.SetResults(value, r.EwResult());
    else r.SetResults(r.NsResult(), value);
    r.code = CompensatedCode(r, item.sits_ns, f.top);
    totals.total[pair] += value - old;
    if (changed.empty() || changed.back() != item.traveller) changed.push_back(item.traveller);
  }
  return changed;
}

std::array<bool, kMaxPairs + 1> PairsAboveSixtyPercent(const PairTotals& totals, int maximum_total) {
  std::array<bool, kMaxPairs + 1> flagged{};
  if (maximum_total <= 0) return flagged;
  for (int p = 1; p <= kMaxPairs; ++p) {
    long double total = totals.total[static_cast<std::size_t>(p)];
    flagged[static_cast<std::size_t>(p)] = 100 * total / maximum_total > 60;
  }
  return flagged;
}

}  // namespace scorer
