#pragma once
// The congress totals: every pair's session results over the sessions the
// director marks, each times its weight, ranked, with the full table of
// every session's result and place, and the ranking of "Congress.trn".

#include <array>
#include <functional>
#include <optional>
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
  int position = 0;    // in "Pairstot.rnk" order, from 1
  int pair_index = 0;  // the archive record: the pair's number in every session
  int number = 0;      // congress number
  long double sum = 0;
  int sessions = 0;             // marked sessions, at most the sessions played
  long double rank_value = 10;  // the sum of the two players' ranks
  std::string line_text;        // CP866, player 1, the separator, player 2
  std::string city;             // CP866
  // Every session's result and place as the archive holds them (place 0:
  // not placed in that session).
  std::array<long double, archive::kPairSessions> results{};
  std::array<int, archive::kPairSessions> places{};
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

// One place of the ranking with the figures the file prints beside it:
// master points ("Мб") above 0.5 and rating points ("Рейтинг") above 0.49
// within the places that get them, and the prize points of the place.
struct CongressPlace {
  int place = 0;
  const CongressEntry* entry = nullptr;  // into the sorted entries
  std::optional<long double> master_points;
  std::optional<long double> rating_points;
  int prize_points = 0;
  bool separator_after = false;  // the next pair has played fewer sessions
};
// The places the ranking lists, in order (it stops at the first pair
// without a session or a congress number, after place 168, and in a
// matchpoint congress at the first sum not above 0).
std::vector<CongressPlace> CongressPlaces(const std::vector<CongressEntry>& sorted, const RankFigures& figures,
                                          const CongressChoice& choice);

// The figures the ranking ends with: the average rank per player of the
// whole field and of the leading pairs averaged, and the prize points of
// places 1, 2, ... (none without prize places).
struct CongressFooter {
  long double field_rank = 0;
  int averaged_pairs = 0;
  long double leading_rank = 0;
  std::vector<int> prize_points;
};
CongressFooter CongressFooterOf(const std::vector<CongressEntry>& sorted, const RankFigures& figures);
std::vector<std::string> CongressFooterLines(const CongressFooter& footer);

struct CongressRanking {
  std::vector<std::string> lines;   // of the file
  std::vector<std::string> screen;  // one per place, as the screen lists them
  CongressFooter footer;            // the figures of the last lines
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

// What the congress totals are made of, as the files hold it: the pairs of
// the archive and "Pairstot.rnk", the sessions' weights and boards played.
struct CongressSources {
  std::vector<archive::ParticipantEntry> participants;
  int archive_pairs = 0;
  ArchiveRecordOf record;
  bool matchpoints = true;
  std::array<std::optional<long double>, archive::kPairSessions> weights{};  // as stored; none: 1
  std::array<int, archive::kPairSessions> session_boards{};                  // 0: not known
  int boards_in_congress = 26;  // what the program proposes without them
};

// The totals a written "Congress.trn" shows, with the choice they were made
// with. The director's choices (the sessions counted, the boards, the kind
// of tournament, the leading pairs, the cities, the full table) are kept in
// no file: they are looked for among those the program proposes, and the
// choice whose lines are the file's, line for line (the date line aside),
// is taken. Nothing when none is. The number of leading pairs is any the
// director may confirm (0 to the pairs ranked) whose averaged pairs are
// those the file's footer prints.
struct CongressTotalsShown {
  CongressChoice choice;
  CongressTotalsTable table;
};
std::optional<CongressTotalsShown> CongressTotalsOfLines(const std::vector<std::string>& lines,
                                                         const CongressSources& sources);

}  // namespace scorer
