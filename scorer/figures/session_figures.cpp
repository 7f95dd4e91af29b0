/*
 * Turns the image of a session into a SessionValue and derives the standings, the congress order,
 * the pair history and the final table from it. Decoding comes first; FinalStandings or
 * RunningStandings then sums and ranks the travellers, and StandingLines and CompletedSessionOf
 * work from that result without going through the records again. For the final table
 * SessionPairLabels feeds FinalPairsOf, whose pairs join the completed session in FinalResultsOf.
 * The functions share no state; what one needs of another is passed in. Pair numbers index the
 * vectors directly, which is why these have a slot 0.
 */
#include "scorer/figures/session_figures.h"

#include <algorithm>
#include <memory>

#include "common/archive/cp866.h"
#include "scorer/scoring/recount.h"

namespace scorer {
namespace {

using namespace archive::literals;

constexpr std::size_t kPairNameWidth = 43;

std::size_t Index(int k) { return static_cast<std::size_t>(k); }

// The section of the records holding the pair (1 when none does).
int SectionOfPair(const SessionValue& session, int pair) {
  const SessionHeader& h = session.header;
  for (int t = 1; t <= session.travellers.travellers; ++t) {
    std::span<const TravellerRecord> records = session.travellers.Traveller(t);
    auto it = std::find_if(records.begin(), records.end(),
                           [pair](const TravellerRecord& r) { return r.ns == pair || r.ew == pair; });
    if (it == records.end()) continue;
    const int index = static_cast<int>(it - records.begin());
    // The sections are tried in ascending order, so the first one whose end lies past the record's
    // index is the one holding it. Only the first traveller with the pair is consulted.
    for (int s = 1; s <= h.sections; ++s)
      if (index < h.SectionOffset(s) + h.Section(s).records) return s;
    return 1;
  }
  return 1;
}

}  // namespace

SessionValue SessionValueOf(const SessionHeader& header, std::span<const std::uint8_t> image) {
  return {header, SessionTravellersOfFile(image, header.travellers, header.records)};
}

SessionFileCheck DecodeSessionValue(std::span<const std::uint8_t> image, SessionValue& value) {
  auto state = std::make_unique<SessionState>();
  SessionFileCheck check = ReadSessionBytes(image, *state);
  if (check.status != SessionFileStatus::kReady) return check;
  // Only the header part of the state is taken over; the travellers are decoded from the image.
  // Any other status has returned above, before the caller's value is assigned.
  value = SessionValueOf(*state, image);
  return check;
}

TotalsFigures TotalsFiguresOf(const SessionHeader& h) {
  return {h.method, h.top, std::max(h.boards_per_round, 1), h.imp_cap};
}

// Every pair number a traveller can hold is ranked, not only 1 .. pairs of the
// session: with the pair-number control on the numbers are archive indexes of
// the congress, which may be above the session's count. Pairs without a board
// are left out of the lists anyway.
SessionStandings FinalStandings(const SessionValue& s) {
  SessionStandings standings;
  standings.totals = RebuildTotals(s.travellers, TotalsFiguresOf(s.header), true);
  standings.results = ComputeSessionResults(standings.totals, kMaxPairs, s.header.method, s.header.top);
  return standings;
}

SessionStandings RunningStandings(const SessionValue& s, std::span<const std::uint8_t> entered) {
  SessionStandings standings;
  standings.totals = RebuildTotals(s.travellers, TotalsFiguresOf(s.header), false, entered);
  standings.results = ComputeSessionResults(standings.totals, kMaxPairs, s.header.method, s.header.top);
  return standings;
}

// Keeps the order of the ranking and only filters it. The range test stands before the board count
// because the pair number is used as an index there.
std::vector<int> RankedPairs(const SessionStandings& standings) {
  std::vector<int> ranked;
  for (int pair : standings.results.order)
    if (pair >= 1 && pair <= kMaxPairs && standings.totals.boards[Index(pair)] >= 1) ranked.push_back(pair);
  return ranked;
}

int CongressSessionOf(std::string_view extension) {
  if (extension.empty()) return 0;
  int session = 0;
  for (char ch : extension) {
    // The size test runs before the next digit is added, so a long run of digits gives 0 instead
    // of overflowing. The last digit is not tested again: the result can still exceed kMaxPairs,
    // and CongressWeightingOf checks the range itself.
    if (ch < '0' || ch > '9' || session > kMaxPairs) return 0;
    session = session * 10 + (ch - '0');
  }
  return session;
}

CongressWeighting CongressWeightingOf(const archive::CongressPairTable& pairs, int session,
                                      std::span<const long double> weights) {
  CongressWeighting view;
  view.session = session;
  // Returning here leaves `earlier` empty, which makes available() false, and StandingLines then
  // shows the session alone.
  if (session < 2 || session > archive::kPairSessions) return view;
  auto weight_of = [&](int s) { return Index(s - 1) < weights.size() ? weights[Index(s - 1)] : 1.0L; };
  view.weight = weight_of(session);
  view.earlier.assign(kMaxPairs + 1, 0);
  // Stops before the current session, since StandingLines adds that one from the fresh standings
  // and it would otherwise count twice. Pairs past the archive's count keep an earlier sum of 0.
  for (int s = 1; s < session; ++s)
    for (int k = 1; k <= pairs.count && k <= kMaxPairs; ++k)
      view.earlier[Index(k)] += weight_of(s) * pairs.entries[Index(k)].results[Index(s - 1)];
  return view;
}

std::vector<StandingLine> StandingLines(const SessionStandings& standings, const CongressWeighting* congress) {
  const PairTotals& totals = standings.totals;
  // A copy, so the weighting below leaves the percentages of the standings as they are.
  std::vector<long double> value(standings.results.result.begin(), standings.results.result.end());
  const bool weighted = congress != nullptr && congress->available();
  if (weighted)
    for (int p = 1; p <= kMaxPairs; ++p) {
      const long double earlier = Index(p) < congress->earlier.size() ? congress->earlier[Index(p)] : 0;
      // With 80 from earlier sessions, a weight of 0.5 and 50 % now, the value becomes 80 + 0.5 x
      // 50 = 105.
      value[Index(p)] = earlier + congress->weight * value[Index(p)];
    }
  std::vector<StandingLine> lines;
  // The weighted sums can reverse the order of the session, so they are ranked anew; without them
  // the stored order still holds.
  const std::vector<int> order = weighted ? RankPairs(value, kMaxPairs) : standings.results.order;
  for (int p : order) {
    // A pair with earlier results but no board in this session is ranked above, yet gets no line.
    if (p < 1 || p > kMaxPairs || totals.boards[Index(p)] < 1) continue;
    lines.push_back({p, totals.boards[Index(p)], totals.total[Index(p)], value[Index(p)]});
  }
  return lines;
}

PairHistoryFigures HistoryFiguresOf(const SessionValue& session, int pair) {
  const SessionHeader& h = session.header;
  PairHistoryFigures f;
  f.method = h.method;
  f.top = h.top;
  f.boards_per_round = std::max(h.boards_per_round, 1);
  f.imp_cap = h.imp_cap;
  for (int s = 1; s <= h.sections; ++s) f.section_records.push_back(h.Section(s).records);
  const SectionShape& shape = h.Section(pair > 0 ? SectionOfPair(session, pair) : 1);
  // A section read back from the file has no boards per round of its own:
  // the header holds one figure for the whole session.
  const int boards_per_round = shape.boards_per_round > 0 ? shape.boards_per_round : h.boards_per_round;
  // In a Mitchell section the rows are records times boards per round, so 2 records and 2 boards
  // give 4; with any other movement there is a row for every traveller. A figure of 0 boards
  // counts as 1.
  f.board_rows = shape.kind == MovementKind::kMitchell ? shape.records * std::max(boards_per_round, 1) : h.travellers;
  return f;
}

CompletedSession CompletedSessionOf(const SessionValue& session, const SessionStandings& standings,
                                    std::string extension) {
  const SessionHeader& h = session.header;
  CompletedSession c;
  c.extension = std::move(extension);
  c.matchpoints = h.method == ScoringMethod::kMatchpoints;
  c.top = h.top;
  c.boards_played = h.boards_played;
  // Widened before multiplying, so the product is not formed in int: a top of 2 over 4 boards
  // gives 8.
  c.maximum_total = static_cast<long double>(h.top) * h.boards_played;
  c.pairs = h.pairs;
  c.totals.assign(standings.totals.total.begin(), standings.totals.total.end());
  c.boards.assign(standings.totals.boards.begin(), standings.totals.boards.end());
  // Passed on as ranked, without the filter of RankedPairs; the board counts beside it tell which
  // pairs have played.
  c.order = standings.results.order;
  return c;
}

std::vector<PairLabel> SessionPairLabels(const archive::CongressPairTable& pairs) {
  std::vector<PairLabel> labels(kMaxPairs + 1);
  labels[0] = {0, std::string("Свободный тур"_cp)};
  // Every number gets the placeholder first, and the archive's pairs then overwrite theirs, so a
  // lookup by any number up to kMaxPairs finds a label.
  for (int k = 1; k <= kMaxPairs; ++k) labels[Index(k)] = {k, std::string("Имя не введено"_cp)};
  for (int k = 1; k <= pairs.count && k <= kMaxPairs; ++k) {
    const archive::PairRecord& pair = pairs.entries[Index(k)];
    std::string name = pair.name1 + " - " + pair.name2;
    if (name.size() > kPairNameWidth) name.resize(kPairNameWidth);
    labels[Index(k)] = {pair.congress_number, name};
  }
  return labels;
}

std::vector<FinalPair> FinalPairsOf(const archive::CongressPairTable& table, PairLabels labels) {
  std::vector<FinalPair> pairs(archive::kMaxCongressPairs + 1);
  for (int k = 0; k <= archive::kMaxCongressPairs; ++k) {
    const archive::PairRecord& r = table.entries[Index(k)];
    FinalPair& p = pairs[Index(k)];
    // Outside 1..count the index itself serves as the number, so the result has an entry for each
    // index and can be addressed by session pair number.
    p.number = k >= 1 && k <= table.count ? r.congress_number : k;
    p.name = LabelOf(labels, k).name;
    p.city = r.city;
    p.rank_value = r.rank1 + r.rank2;
  }
  return pairs;
}

FinalTable FinalResultsOf(const CompletedSession& completed, const std::vector<long double>& penalties,
                          const std::vector<FinalPair>& pairs, const FinalFigures& figures) {
  return BuildFinalTable(completed, penalties, pairs, figures.boards_in_congress, figures.kind);
}

}  // namespace scorer
