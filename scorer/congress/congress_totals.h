#pragma once
// The congress totals: every pair's session results over the sessions the
// director marks, each times its weight, ranked, with the full table of
// every session's result and place, and the ranking of "Congress.trn".

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "common/archive/pair_record.h"
#include "scorer/congress/tournament_rank.h"

namespace scorer {

inline constexpr std::string_view kCongressTableName = "Congress.trn";

struct CongressChoice {
  std::array<bool, archive::kPairSessions> marked{};
  std::array<long double, archive::kPairSessions> weights{1, 1, 1, 1, 1, 1, 1, 1, 1};
  bool matchpoints = true;
  bool cities = true;
  std::string date_line;  // CP866
  std::string title;      // CP866

  int MarkedCount() const;
};

struct CongressEntry {
  int position = 0;  // in "Pairstot.rnk" order, from 1
  int number = 0;    // congress number
  long double sum = 0;
  int sessions = 0;             // marked sessions, at most the sessions played
  long double rank_value = 10;  // the sum of the two players' ranks
  std::string line_text;        // CP866, player 1, the separator, player 2
  std::string city;             // CP866
};

struct CongressRead {
  std::vector<CongressEntry> entries;   // the pairs that played, in file order
  std::vector<std::string> full_table;  // the full table's lines (when asked for)
  bool participants_short = false;      // "Pairstot.rnk" ended before the archive's pairs
  std::size_t longest = 0;              // the longest line text
};

// record(index) gives the archive record a participant entry points to, or
// nothing when there is none. At most archive_pairs entries are read.
using ArchiveRecordOf = std::function<const archive::PairRecord*(int index)>;
CongressRead ReadCongressEntries(const std::vector<archive::ParticipantEntry>& participants, int archive_pairs,
                                 const ArchiveRecordOf& record, const CongressChoice& choice, bool full_table);

// Highest sum first; adjacent entries change places only when the lower one
// is strictly greater, so equal sums keep their "Pairstot.rnk" order.
void SortCongressEntries(std::vector<CongressEntry>& entries);

// Rank values of the leading pairs (entries sorted), for the figures.
RankInputs CongressRankInputs(const std::vector<CongressEntry>& sorted, int leading, int boards, TournamentKind kind);

struct CongressRanking {
  std::vector<std::string> lines;   // of the file
  std::vector<std::string> screen;  // one per place, as the screen lists them
};

// The ranking after the figures: heading, one line per place with the
// separators between session counts, and the footer.
CongressRanking CongressRankingLines(const std::vector<CongressEntry>& sorted, std::size_t longest,
                                     const RankFigures& figures, const CongressChoice& choice);

// The rest of the totals once the pairs are read and the director has
// chosen the kind and the number of leading pairs: the entries sorted, the
// figures of the leading pairs, the ranking, and every line of the file
// (the full table, when read, then the ranking).
struct CongressTotalsTable {
  std::vector<CongressEntry> sorted;
  RankFigures figures;
  CongressRanking ranking;
  std::vector<std::string> lines;
};
CongressTotalsTable FinishCongressTotals(CongressRead read, int leading, int boards, TournamentKind kind,
                                         const CongressChoice& choice);

}  // namespace scorer
