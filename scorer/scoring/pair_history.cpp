/*
 * Walks a session's travellers in ascending order and builds one row for each record in which the
 * given pair sat, carrying its total from board to board. The scoring method picks the path:
 * matchpoints simply add up and become percentages, while IMPs are gathered by round and capped
 * before they enter the total.
 */
#include "scorer/scoring/pair_history.h"

#include "scorer/scoring/imps.h"

namespace scorer {
namespace {

// The round of record `index` of a traveller: its place within its section.
int RoundOfRecord(const std::vector<int>& section_records, int index) {
  // Numbering restarts in each section: with sections of 5 and 4 records, index 6 passes the first
  // as 1 and gives round 2.
  for (int records : section_records) {
    if (records <= 0) continue;
    if (index < records) return index + 1;
    index -= records;
  }
  return index + 1;
}

long double Percent(long double points, long double boards, int top) {
  return boards > 0 && top > 0 ? 100 * points / (boards * top) : 0;
}

}  // namespace

std::vector<PairBoard> PairBoards(const SessionTravellers& session, const PairHistoryFigures& f, int pair) {
  const bool imps = f.method == ScoringMethod::kImps;
  const int per_round = f.boards_per_round > 0 ? f.boards_per_round : 1;
  std::vector<PairBoard> boards;
  long double running = 0, round_sum = 0, closed_rounds = 0;
  int last_round = -1;
  for (int t = 1; t <= session.travellers; ++t) {
    std::span<const TravellerRecord> records = session.Traveller(t);
    for (std::size_t i = 0; i < records.size(); ++i) {
      const TravellerRecord& r = records[i];
      const bool ns = r.ns == pair, ew = r.ew == pair;
      if (!ns && !ew) continue;
      PairBoard b;
      b.traveller = t;
      b.round = RoundOfRecord(f.section_records, static_cast<int>(i));
      b.opponent = ns ? r.ew : r.ns;
      b.ns = ns;
      b.code = r.code;
      if (imps) {
        b.points = ns ? r.NsImps() : r.EwImps();
        // IMPs are capped per round of boards_per_round travellers.
        const int round = (t - 1) / per_round;
        if (round != last_round) {
          closed_rounds += CapRoundSum(round_sum, f.imp_cap);
          round_sum = 0;
          last_round = round;
        }
        round_sum += b.points;
        // The open round is capped afresh from its raw sum, so its later boards still count from
        // the uncapped figure.
        running = closed_rounds + CapRoundSum(round_sum, f.imp_cap);
        b.round_sum = round_sum;
      } else {
        b.points = ns ? r.NsResult() : r.EwResult();
        running += b.points;
        b.percent = Percent(b.points, 1, f.top);
        // The current board is not in the list yet, hence the + 1: 3 points and then 1 with top 4
        // give 100 * 4 / (2 * 4) = 50.
        b.running_percent = Percent(running, static_cast<long double>(boards.size() + 1), f.top);
      }
      b.running = running;
      boards.push_back(b);
    }
  }
  return boards;
}

}  // namespace scorer
