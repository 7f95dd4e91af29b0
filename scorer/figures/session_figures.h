#pragma once
// A session seen whole, and the one place its figures are worked out from
// it: the running standings during the entry, the standings of the results
// file, the standings in the congress, the pair history's figures, and the
// final results with penalties, shared places, master and prize points and
// the session slot of the pair archive. The entry screen, the final results
// screens, the tool, the site, the demo and the fuzzers all take their
// figures from here; none of them works one out for itself.
//
// Pure: values in, values out. The one function that starts from bytes
// (DecodeSessionValue) decodes a file someone else has read.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/archive/pair_table.h"
#include "scorer/congress/final_results.h"
#include "scorer/scoring/results_text.h"
#include "scorer/scoring/totals.h"
#include "scorer/session/session_file.h"
#include "scorer/session/session_state.h"

namespace scorer {

// The session as one value: what its header and tail keep, and every
// traveller as it stands.
struct SessionValue {
  SessionHeader header;
  SessionTravellers travellers;
};

// The value of a session image whose header is already checked against its
// size (N travellers of R records after the header).
SessionValue SessionValueOf(const SessionHeader& header, std::span<const std::uint8_t> image);
// The whole bytes of a session file decoded: kReady with the value, or kEmpty
// or kDamaged (with the message) leaving the value alone.
SessionFileCheck DecodeSessionValue(std::span<const std::uint8_t> image, SessionValue& value);

// The header's figures the totals depend on; a header without boards per
// round sums its IMP rounds board by board.
TotalsFigures TotalsFiguresOf(const SessionHeader& header);

struct SessionStandings {
  PairTotals totals;
  PairResults results;  // every pair number a traveller can hold is ranked
};

// The standings of the results file and of the final results: every
// traveller and every record counts.
SessionStandings FinalStandings(const SessionValue& session);
// The running standings during the entry: only the travellers with entered
// records (entered[t] > 0, t = 1..N) count, and an adjusted result only
// against a present pair and below 60 % of the top.
SessionStandings RunningStandings(const SessionValue& session, std::span<const std::uint8_t> entered);

// The pairs of the standings that have a board, best first: the lines of the
// results file, numbered 1, 2, ... in this order.
std::vector<int> RankedPairs(const SessionStandings& standings);

// --- The standings in the congress -----------------------------------------

// From the second session of a congress on, the standings add this
// session's results, weighted, to the weighted results of the earlier
// sessions kept in the pair archive.
struct CongressWeighting {
  int session = 0;                   // of the congress, 1..9; 0 outside one
  std::vector<long double> earlier;  // by session pair number
  long double weight = 1;            // of this session
  bool available() const { return session >= 2 && !earlier.empty(); }
};

// The session number of a session's extension ("003" -> 3), 0 when it is not
// a number.
int CongressSessionOf(std::string_view extension);
// weights[s - 1] is the weight of session s (1 when it has none).
CongressWeighting CongressWeightingOf(const archive::CongressPairTable& pairs, int session,
                                      std::span<const long double> weights);

struct StandingLine {
  int pair = 0;
  int boards = 0;
  long double total = 0;   // matchpoints or IMPs of this session
  long double result = 0;  // percentage or IMPs; in the congress, the weighted sum
};

// The lines of the standings window, best first, the pairs without a board
// left out; with a weighting the congress order and values.
std::vector<StandingLine> StandingLines(const SessionStandings& standings, const CongressWeighting* congress = nullptr);

// The figures of a pair's history: board rows by the movement of its
// section. Without a pair (0), those of the session alone.
PairHistoryFigures HistoryFiguresOf(const SessionValue& session, int pair = 0);

// --- Final results ------------------------------------------------------------

// What the final results take from the session, in the order of its
// standings.
CompletedSession CompletedSessionOf(const SessionValue& session, const SessionStandings& standings,
                                    std::string extension);

// Labels of the printouts, by session pair number 0..168: pair k of the
// archive under its congress number as player 1 + " - " + player 2 (at most
// 43 characters), the others under their own number as "Имя не введено";
// entry 0 is the bye, "Свободный тур".
std::vector<PairLabel> SessionPairLabels(const archive::CongressPairTable& pairs);
// The pairs of the final table: numbers and names of the labels, cities and
// ranks of the archive.
std::vector<FinalPair> FinalPairsOf(const archive::CongressPairTable& pairs, PairLabels labels);

// What the congress figures of the program add to the final table.
struct FinalFigures {
  int boards_in_congress = 26;
  TournamentKind kind = TournamentKind::kOrdinary;
};

// The final results of a session: its final standings, the penalties by
// session pair number, the places shared by the rule, master and prize
// points.
FinalTable FinalResultsOf(const CompletedSession& completed, const std::vector<long double>& penalties,
                          const std::vector<FinalPair>& pairs, const FinalFigures& figures);

}  // namespace scorer
