/*
 * Collects the boards one pair played from all travellers of a session and adds up its running
 * score over them. Each matching record first becomes a row holding only its own figures, then the
 * rows are put in the order asked for, and only then are the running figures filled in. That order
 * matters, because the totals depend on which rows come before.
 */
#include "scorer/scoring/pair_history.h"

#include <algorithm>

#include "scorer/scoring/imps.h"

namespace scorer {
namespace {

// The round of record `index` of a traveller: its place within its section.
int RoundOfRecord(const std::vector<int>& section_records, int index) {
  // Takes off the size of each section passed until the index falls inside one: with sections of 8
  // and 6 records, index 9 becomes 1 in the second, so round 2. An index beyond all sections
  // counts on from the last one's end.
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

// The records of the pair with the figures of the record alone.
std::vector<PairBoard> BoardsOfPair(const SessionTravellers& session, const PairHistoryFigures& f, int pair) {
  const bool imps = f.method == ScoringMethod::kImps;
  std::vector<PairBoard> boards;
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
      } else {
        b.points = ns ? r.NsResult() : r.EwResult();
        b.percent = Percent(b.points, 1, f.top);
      }
      boards.push_back(b);
    }
  }
  return boards;
}

// The running figures in the order of the rows; IMPs are capped per round of
// boards_per_round travellers, whose boards a pair plays together.
void AddUpRunning(std::vector<PairBoard>& boards, const PairHistoryFigures& f) {
  const bool imps = f.method == ScoringMethod::kImps;
  const int per_round = f.boards_per_round > 0 ? f.boards_per_round : 1;
  long double running = 0, round_sum = 0, closed_rounds = 0;
  int last_round = -1;
  for (std::size_t k = 0; k < boards.size(); ++k) {
    PairBoard& b = boards[k];
    if (imps) {
      // Travellers are numbered from 1, so with 3 boards per round travellers 1 to 3 give round 0
      // and traveller 4 gives round 1.
      const int round = (b.traveller - 1) / per_round;
      if (round != last_round) {
        closed_rounds += CapRoundSum(round_sum, f.imp_cap);
        round_sum = 0;
        last_round = round;
      }
      round_sum += b.points;
      // The open round is capped afresh from its raw sum after each board, so later boards can
      // still bring a capped round back under the limit.
      running = closed_rounds + CapRoundSum(round_sum, f.imp_cap);
      b.round_sum = round_sum;
    } else {
      running += b.points;
      b.running_percent = Percent(running, static_cast<long double>(k + 1), f.top);
    }
    b.running = running;
  }
}

}  // namespace

std::vector<PairBoard> PairBoards(const SessionTravellers& session, const PairHistoryFigures& f, int pair,
                                  BoardOrder order) {
  std::vector<PairBoard> boards = BoardsOfPair(session, f, pair);
  if (order == BoardOrder::kPlayed)
    std::stable_sort(boards.begin(), boards.end(), [](const PairBoard& a, const PairBoard& b) {
      return a.round != b.round ? a.round < b.round : a.traveller < b.traveller;
    });
  AddUpRunning(boards, f);
  return boards;
}

}  // namespace scorer
