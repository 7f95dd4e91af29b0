#pragma once
// The final results of a session: penalties on the session totals, the
// final places with their master points, the table "Sess" + number + ".trn",
// and each pair's result and place stored into the pair archive.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/archive/pair_table.h"
#include "common/archive/typed_file.h"
#include "scorer/congress/tournament_rank.h"

namespace scorer {

// What a completed session leaves for its final results. Vectors are
// indexed by session pair number (pair k of the session is entry k of the
// congress pair table); index 0 is unused.
struct CompletedSession {
  std::string extension;  // of the session's files: "001"
  bool matchpoints = true;
  int top = 0;                    // matchpoints of one board
  long double maximum_total = 0;  // top x boards played
  int boards_played = 0;
  int pairs = 0;                    // of the session
  std::vector<long double> totals;  // matchpoints, or IMPs
  std::vector<int> boards;          // boards the pair was scored on
  std::vector<int> order;           // pair numbers, best first, as the standings rank them
};

// "Sess" + session number text + ".trn".
std::string SessionTableName(std::string_view extension);

// Matchpoints: a penalty is entered as a number of penalties of 5 % of the
// top each; IMPs: in IMPs. A negative entry is a bonus.
long double PenaltyOfEntry(long double entry, bool matchpoints, int top);
// The entry that gives the penalty back (20 x penalty / top), 0 without a top.
long double EntryOfPenalty(long double penalty, bool matchpoints, int top);
inline constexpr double kPenaltyEntryLimit = 1000;

// The penalties of a session whose scoring method changes. Each keeps the
// figure the director typed for it, its entry: a count of 5 % penalties
// under matchpoints becomes as many IMPs, and IMPs become as many penalties,
// so a session converted and converted back has every penalty it had.
std::vector<long double> ConvertedPenalties(std::span<const long double> penalties, bool from_matchpoints, int top);

// The session's penalty file as it stands, without changing it: the
// penalties of pairs 1..pairs (0 where the file ends or when there is none).
std::vector<long double> ReadPenaltiesAsTheyStand(const std::filesystem::path& dir, std::string_view extension,
                                                  int pairs);
// When the session in dir changes its method (from_matchpoints: it was
// scored by matchpoints): its penalty file, converted, added to the files
// of the change; nothing when it has no penalty file or no penalty.
void AddConvertedPenaltyFile(const std::filesystem::path& dir, std::string_view extension, bool from_matchpoints,
                             int top, archive::FileSetRewrite& files);

// The pairs listed, in the order of the standings: every pair that played a
// board; in a matchpoint session not those whose total is 0.
std::vector<int> ListedPairs(const CompletedSession& session);

// Pairs of the penalty file: the session's, or more when a pair number of
// the session lies above them.
int PenaltyPairs(const CompletedSession& session);

// The listing on a screen of screen_rows: two columns a page, each of the
// rows between the title row and the question window of the last four rows.
// A listing of more pairs than a 25-row page holds takes 50 rows where the
// display has them; on 25 it goes on page after page.
int RowsPerColumn(int screen_rows);
bool ListingNeedsFiftyLines(int listed);
std::vector<std::vector<int>> ListingPages(const std::vector<int>& listed, int rows_per_column);

// Places of totals in order, highest first: a total less than 0.5 below the
// total above it shares that pair's place.
std::vector<int> SharedPlaces(const std::vector<long double>& totals);

// Points of a position 1..n (index 0 unused) when the pairs of a shared
// place share the points of the places they cover: the average of those
// places' points, where a group that earns something gets at least 1. Only
// groups that start within the first 84 places share; the others keep 0.
std::vector<long double> SharedPoints(const std::vector<int>& places, const std::vector<long double>& points_of_place);

// How a pair of the congress shows in the table.
struct FinalPair {
  int number = 0;               // congress number
  std::string name;             // CP866, player 1 - player 2
  std::string city;             // CP866
  long double rank_value = 10;  // the sum of the two players' ranks
};

struct FinalRow {
  int pair = 0;  // session pair number
  int place = 0;
  long double total = 0;    // after the penalty
  long double penalty = 0;  // deducted
  long double percent = 0;  // matchpoints: of the maximum total
  long double master_points = 0;
  long double prize_points = 0;
};

struct FinalTable {
  bool matchpoints = true;
  int boards_played = 0;
  std::vector<FinalRow> rows;    // final order
  long double average_rank = 0;  // of the tournament, per player
  RankFigures figures;
};

// Penalties by session pair number; pairs by session pair number too (pairs
// past the vector show under their own number with the default rank).
FinalTable BuildFinalTable(const CompletedSession& session, const std::vector<long double>& penalties,
                           const std::vector<FinalPair>& pairs, int boards_in_congress, TournamentKind kind);

struct TableOptions {
  std::string date_line;  // CP866
  std::string title;      // CP866; no title line when empty
  bool cities = true;
  bool ranks = false;
  bool penalties = false;
};

// The lines of "Sess00n.trn" (CP866).
std::vector<std::string> SessionTableLines(const FinalTable& table, const std::vector<FinalPair>& pairs,
                                           const TableOptions& options);
// The figures that end a row of the table: the total and the percentage
// (matchpoints) or the IMPs, then the master points of the first 84 places.
std::string TableRowFigures(const FinalRow& row, bool matchpoints);
// True when the rows of a written "Sess00n.trn" are the rows of `table`:
// the same places, pair numbers and figures, one for one, whatever the
// options (cities, ranks, penalties) it was printed with.
bool TableLinesShow(const std::vector<std::string>& lines, const FinalTable& table,
                    const std::vector<FinalPair>& pairs);

// Result and place of every pair of the table in the slot of session
// (1..9), in the entries 1..count of the pair table; pairs not listed get
// 0 and 0. Then each pair's sessions played is recounted:
// the slots with a result above 0 (an IMP result may be 0 or below, so in an
// IMP session the slots with a place count).
void StoreSessionResults(archive::CongressPairTable& pairs, int session, const FinalTable& table);

}  // namespace scorer
