/*
 * Turns the standings of a completed session into its final table, and moves that table to and
 * from text and the pair archive. BuildFinalTable takes the listed pairs, deducts penalties, sorts
 * again, and shares places and points between ties; SessionTableLines prints the result,
 * TableLinesShow checks written lines against it, and StoreSessionResults copies it into the pair
 * records. Penalties are kept in the units of the scoring method, so a change of method converts
 * them through the entry the director typed. Pair numbers index the vectors from 1, while rows and
 * places count from 0.
 */
#include "scorer/congress/final_results.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/archive/penalty_file.h"
#include "scorer/congress/report_figures.h"

namespace scorer {
namespace {

using namespace archive::literals;
using namespace report_figures;

// Reads an entry by number, giving the fallback for a number below 0 or past the end. Vectors
// shorter than the pair numbers are therefore allowed, and a missing entry counts as 0 by default.
template <typename T>
T At(const std::vector<T>& v, int k, T otherwise = T{}) {
  return k >= 0 && k < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(k)] : otherwise;
}

// A pair without an entry still gets a row, under its own number, with no name and the default
// rank value.
FinalPair PairOf(const std::vector<FinalPair>& pairs, int pair) {
  if (pair >= 0 && pair < static_cast<int>(pairs.size())) return pairs[static_cast<std::size_t>(pair)];
  FinalPair fallback;
  fallback.number = pair;
  return fallback;
}

// The place and the congress number that start a row of the table.
std::string RowStart(const FinalRow& row, const FinalPair& pair) {
  // A place of up to three digits fills three columns, which puts ".<" at offset 3, where
  // TableLinesShow looks for it.
  return Whole(row.place, 3) + ".<" + Whole(pair.number, 4) + ">";
}

// Printing and checking share this text: TableLinesShow finds the rows by it, so tables already
// written are recognised only while it stays the same.
constexpr std::string_view kTableHeading = "  M    #";

// A penalty file holds record 0 and one record per pair of the congress.
constexpr std::uintmax_t kLargestPenaltyFile = (archive::kMaxCongressPairs + 1) * archive::kPenaltyRecordSize;

}  // namespace

std::string SessionTableName(std::string_view extension) { return "Sess" + std::string(extension) + ".trn"; }

// With a top of 24, an entry of 2 costs 2 x 0.05 x 24 = 2.4 matchpoints.
long double PenaltyOfEntry(long double entry, bool matchpoints, int top) {
  return matchpoints ? entry * 0.05L * top : entry;
}

// The inverse of PenaltyOfEntry: 20 x 2.4 / 24 = 2. The test of top avoids a division by zero.
long double EntryOfPenalty(long double penalty, bool matchpoints, int top) {
  if (!matchpoints) return penalty;
  return top > 0 ? 20 * penalty / top : 0;
}

// Goes back to the entry under the old method, then forward under the new one. With a top of 24,
// 2.4 matchpoints become an entry of 2 and so 2 IMPs. Without a top, matchpoint penalties all
// become 0.
std::vector<long double> ConvertedPenalties(std::span<const long double> penalties, bool from_matchpoints, int top) {
  std::vector<long double> converted;
  converted.reserve(penalties.size());
  for (long double penalty : penalties)
    converted.push_back(PenaltyOfEntry(EntryOfPenalty(penalty, from_matchpoints, top), !from_matchpoints, top));
  return converted;
}

std::vector<long double> ReadPenaltiesAsTheyStand(const std::filesystem::path& dir, std::string_view extension,
                                                  int pairs) {
  auto found = archive::FindFile(dir, archive::PenaltyFileName(extension));
  // Entry 0 is unused, hence one more than the number of pairs. A negative number is taken as 0.
  if (!found) return std::vector<long double>(static_cast<std::size_t>(std::max(pairs, 0)) + 1, 0.0L);
  return archive::DecodePenalties(archive::ReadWholeFile(*found, kLargestPenaltyFile), pairs);
}

void AddConvertedPenaltyFile(const std::filesystem::path& dir, std::string_view extension, bool from_matchpoints,
                             int top, archive::FileSetRewrite& files) {
  auto found = archive::FindFile(dir, archive::PenaltyFileName(extension));
  if (!found) return;
  const std::vector<std::uint8_t> bytes = archive::ReadWholeFile(*found, kLargestPenaltyFile);
  // Record 0 belongs to no pair, so a file of 21 records covers 20 pairs. The size of the file
  // decides, not the session, so every record in it is converted.
  const int pairs = static_cast<int>(bytes.size() / archive::kPenaltyRecordSize) - 1;
  const std::vector<long double> penalties = archive::DecodePenalties(bytes, pairs);
  // Zeros convert to zeros, so such a file is left out of the change.
  if (std::all_of(penalties.begin(), penalties.end(), [](long double p) { return p == 0; })) return;
  files.Add(*found, archive::EncodePenalties(ConvertedPenalties(penalties, from_matchpoints, top), pairs));
}

// Filters the standings without reordering them. A pair with no entry in boards reads as 0 boards
// and drops out. A total of 0 is a real result in IMPs, so that test is for matchpoints only.
std::vector<int> ListedPairs(const CompletedSession& s) {
  std::vector<int> listed;
  for (int pair : s.order) {
    if (At(s.boards, pair) <= 0) continue;
    if (s.matchpoints && At(s.totals, pair) == 0) continue;
    listed.push_back(pair);
  }
  return listed;
}

// A session of 20 pairs that lists a pair 24 needs 24 entries.
int PenaltyPairs(const CompletedSession& s) {
  int pairs = s.pairs;
  for (int pair : ListedPairs(s)) pairs = std::max(pairs, pair);
  return pairs;
}

int RowsPerColumn(int screen_rows) { return std::max(1, screen_rows - 5); }
// A 25-row screen holds 20 rows in each of two columns, so 40 pairs fit and 41 ask for more lines.
bool ListingNeedsFiftyLines(int listed) { return listed > 2 * RowsPerColumn(25); }

// With 20 rows a column, 90 pairs give pages of 40, 40 and 10; an empty listing gives no page. A
// row count below 1 is taken as 1, since a page of 0 would never advance the loop.
std::vector<std::vector<int>> ListingPages(const std::vector<int>& listed, int rows_per_column) {
  std::vector<std::vector<int>> pages;
  const std::size_t page = static_cast<std::size_t>(std::max(rows_per_column, 1)) * 2;
  for (std::size_t k = 0; k < listed.size(); k += page)
    pages.emplace_back(listed.begin() + static_cast<long>(k),
                       listed.begin() + static_cast<long>(std::min(k + page, listed.size())));
  return pages;
}

// Each total is compared with the one just above it, not with the first of its group, so ties can
// chain: 100, 99.6, 99.2 and 98 give places 1, 1, 1 and 4. A gap of exactly 0.5 is no tie.
std::vector<int> SharedPlaces(const std::vector<long double>& totals) {
  std::vector<int> places(totals.size());
  for (std::size_t i = 0; i < totals.size(); ++i) {
    const bool tied = i > 0 && std::fabs(totals[i - 1] - totals[i]) < 0.5L;
    places[i] = tied ? places[i - 1] : static_cast<int>(i) + 1;
  }
  return places;
}

// Handles one group of equal places at a time. Places 1, 2, 2, 4 with points 5, 3, 2, 1 give 5,
// 2.5, 2.5, 1. Places are indexed from 0 and points from 1, so places[last] in the loop is the
// position after last.
std::vector<long double> SharedPoints(const std::vector<int>& places, const std::vector<long double>& points_of_place) {
  const int n = static_cast<int>(places.size());
  std::vector<long double> shared(static_cast<std::size_t>(n) + 1, 0.0L);
  for (int first = 1; first <= n;) {
    int last = first;
    while (last < n && places[static_cast<std::size_t>(last)] == places[static_cast<std::size_t>(first - 1)]) ++last;
    if (first <= kMasterPointPlaces) {
      long double sum = 0;
      // A group may run past the last place that has points; the places beyond it add 0 but still
      // count in the average.
      for (int i = first; i <= last; ++i) sum += At(points_of_place, i, 0.0L);
      long double average = sum / (last - first + 1);
      // The Part's rule lifts a shared average below 0.5 to 1; a group
      // whose places earn nothing keeps nothing.
      if (last > first && average > 0 && average < 0.5L) average = 1;
      for (int i = first; i <= last; ++i) shared[static_cast<std::size_t>(i)] = average;
    }
    first = last + 1;
  }
  return shared;
}

FinalTable BuildFinalTable(const CompletedSession& s, const std::vector<long double>& penalties,
                           const std::vector<FinalPair>& pairs, int boards_in_congress, TournamentKind kind) {
  FinalTable table;
  table.matchpoints = s.matchpoints;
  table.boards_played = s.boards_played;
  std::vector<int> listed = ListedPairs(s);
  // The same figure serves for sorting and for the rows. A negative penalty raises the total.
  // Listing was settled on the totals before penalties, so a pair brought down to 0 by a penalty
  // keeps its row.
  auto total_of = [&](int pair) { return At(s.totals, pair, 0.0L) - At(penalties, pair, 0.0L); };
  // Stable, so pairs with equal totals stay in the order of the standings.
  std::stable_sort(listed.begin(), listed.end(), [&](int a, int b) { return total_of(a) > total_of(b); });

  std::vector<long double> totals;
  RankInputs inputs;
  inputs.boards = boards_in_congress;
  inputs.kind = kind;
  long double rank_sum = 0;
  for (int pair : listed) {
    totals.push_back(total_of(pair));
    // Ranks are added in the final order, matching the totals entry for entry.
    inputs.ranks.push_back(PairOf(pairs, pair).rank_value);
    rank_sum += PairOf(pairs, pair).rank_value;
  }
  // In an IMP session the rank calculation gets no totals.
  if (s.matchpoints) inputs.session_totals = totals;
  table.figures = ComputeTournamentRank(inputs);
  // A rank value is the sum of two players, hence the half: values 5 and 7 give 0.5 x 12 / 2 = 3.
  // With nobody listed the average stays 0.
  if (!listed.empty()) table.average_rank = 0.5L * rank_sum / static_cast<long double>(listed.size());

  const std::vector<int> places = SharedPlaces(totals);
  std::vector<long double> mp_of_place(table.figures.master_points.begin(), table.figures.master_points.end());
  std::vector<long double> prize_of_place(kMasterPointPlaces + 1, 0.0L);
  for (int i = 1; i <= kMasterPointPlaces; ++i)
    prize_of_place[static_cast<std::size_t>(i)] = table.figures.PrizePoints(i);
  const std::vector<long double> mp = SharedPoints(places, mp_of_place);
  const std::vector<long double> prize = SharedPoints(places, prize_of_place);

  for (std::size_t i = 0; i < listed.size(); ++i) {
    FinalRow row;
    row.pair = listed[i];
    row.place = places[i];
    row.total = totals[i];
    row.penalty = At(penalties, listed[i], 0.0L);
    // Without a maximum the percentage stays 0, which avoids dividing by zero.
    if (s.matchpoints && s.maximum_total > 0) row.percent = row.total * 100 / s.maximum_total;
    // Shared points count positions from 1, while i starts at 0.
    row.master_points = mp[i + 1];
    row.prize_points = prize[i + 1];
    table.rows.push_back(row);
  }
  return table;
}

std::vector<std::string> SessionTableLines(const FinalTable& table, const std::vector<FinalPair>& pairs,
                                           const TableOptions& options) {
  // The longest name sets the width of the name column in the heading and in every row.
  std::size_t longest = 0;
  for (const FinalRow& row : table.rows) longest = std::max(longest, PairOf(pairs, row.pair).name.size());

  std::vector<std::string> lines;
  lines.push_back("       " + options.date_line);
  if (!options.title.empty()) lines.push_back("           " + options.title);
  std::string heading = std::string(kTableHeading) + std::string(longest, ' ');
  if (options.cities) heading += "    г о р о д    "_cp;
  if (options.ranks) heading += "   R    ";
  if (options.penalties) heading += "  Штрафы "_cp;
  heading += table.matchpoints ? "    Сумма      %     Mб"_cp : "      IMP  Mб"_cp;
  lines.push_back(heading);

  for (const FinalRow& row : table.rows) {
    const FinalPair pair = PairOf(pairs, row.pair);
    std::string line = RowStart(row, pair) + PaddedTo(pair.name, longest);
    if (options.cities) line += " " + PaddedTo(pair.city.substr(0, 15), 15);
    if (options.ranks) line += "[" + Fixed(pair.rank_value, 5, 2) + "] ";
    // Nine spaces stand in for a penalty of 0, the width of the brackets, the figure and the
    // spaces around them, so later columns stay aligned.
    if (options.penalties) line += row.penalty != 0 ? " [" + Fixed(row.penalty, 5, 2) + "] " : std::string(9, ' ');
    lines.push_back(line + TableRowFigures(row, table.matchpoints));
  }

  // The first average covers all listed pairs, the second only the pairs the tournament rank was
  // averaged over.
  lines.push_back(std::string("     Cредний разряд "_cp) + std::string("турнира "_cp) +
                  Fixed(table.average_rank, 8, 3));
  lines.push_back(std::string("     Cредний разряд "_cp) + std::to_string(table.figures.averaged_pairs) +
                  std::string(" пар "_cp) + Fixed(table.figures.average_rank, 9, 3));
  lines.push_back(std::string("     Сыграно сдач :"_cp) + Whole(table.boards_played, 3));
  lines.push_back("");
  lines.push_back("");
  return lines;
}

std::string TableRowFigures(const FinalRow& row, bool matchpoints) {
  std::string figures = matchpoints ? Fixed(row.total, 9, 3) + Fixed(row.percent, 8, 3) : Fixed(row.total, 8, 1);
  // Places after 84 end without a master point column, and points of 0.5 or less print as blanks.
  if (row.place <= kMasterPointPlaces)
    figures += row.master_points > 0.5L ? Fixed(row.master_points, 4, 0) : std::string(3, ' ');
  return figures;
}

// Compares only the start and the end of each row. Names, cities, ranks and penalties lie between
// them, so tables printed with different options still match.
bool TableLinesShow(const std::vector<std::string>& lines, const FinalTable& table,
                    const std::vector<FinalPair>& pairs) {
  auto heading =
      std::find_if(lines.begin(), lines.end(), [](const std::string& line) { return line.starts_with(kTableHeading); });
  // With fewer lines after the heading than rows, the loop below would read past the end.
  if (heading == lines.end() || static_cast<std::size_t>(lines.end() - heading - 1) < table.rows.size()) return false;
  auto written = heading + 1;
  for (const FinalRow& row : table.rows) {
    const std::string& line = *written++;
    if (!line.starts_with(RowStart(row, PairOf(pairs, row.pair))) ||
        !line.ends_with(TableRowFigures(row, table.matchpoints)))
      return false;
  }
  // No further pair follows the last one.
  return written == lines.end() || written->find(".<") != 3;
}

void StoreSessionResults(archive::CongressPairTable& pairs, int session, const FinalTable& table) {
  if (session < 1 || session > archive::kPairSessions) return;
  const std::size_t slot = static_cast<std::size_t>(session - 1);
  // Cleared before storing, so a pair that was listed in an earlier table and is not in this one
  // keeps no old result.
  for (int k = 1; k <= pairs.count; ++k) {
    archive::PairRecord& r = pairs.entries[static_cast<std::size_t>(k)];
    r.results[slot] = 0;
    r.places[slot] = 0;
  }
  for (const FinalRow& row : table.rows) {
    // A pair number outside the archive table has no record to store into.
    if (row.pair < 1 || row.pair > pairs.count) continue;
    archive::PairRecord& r = pairs.entries[static_cast<std::size_t>(row.pair)];
    r.results[slot] = table.matchpoints ? row.percent : row.total;
    r.places[slot] = static_cast<std::int16_t>(std::clamp(row.place, 0, 500));
  }
  // Sessions are counted afresh from the slots and not added up, so storing the same session twice
  // does not count it twice.
  for (int k = 1; k <= pairs.count; ++k) {
    archive::PairRecord& r = pairs.entries[static_cast<std::size_t>(k)];
    int played = 0;
    for (int s = 0; s < archive::kPairSessions; ++s) {
      const std::size_t i = static_cast<std::size_t>(s);
      if (table.matchpoints ? r.results[i] > 0 : r.places[i] > 0) ++played;
    }
    r.sessions_played = static_cast<std::uint8_t>(played);
  }
}

}  // namespace scorer
