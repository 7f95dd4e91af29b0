#include "scorer/congress/congress_totals.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "common/archive/cp866.h"
#include "scorer/congress/congress.h"
#include "scorer/congress/report_figures.h"

namespace scorer {
namespace {

using namespace archive::literals;
using namespace report_figures;

constexpr int kListedPlaces = 168;
// The footer's lines of the average ranks: kAverageRank, then "турнира "
// or the pairs averaged and kOfPairs.
constexpr std::string_view kAverageRank = "     Cредний разряд "_cp;
constexpr std::string_view kOfPairs = " пар "_cp;

// The fixed 56 characters are the row's number 4, bar 1, names 35, bar 1, rank 6, bar 1 and sum 8.
// A session cell with its bar adds 13 and the city cell 26, so cities count as two columns: two
// sessions with cities give 56 + 4 x 13 = 108.
std::string SeparatorLine(const CongressChoice& choice) {
  std::string line(56, '-');
  const int columns = choice.MarkedCount() + (choice.cities ? 2 : 0);
  for (int k = 0; k < columns; ++k) line += std::string(13, '-');
  return line;
}

std::vector<std::string> FullTableHeading(const CongressChoice& choice) {
  std::string heading = "  N " + std::string(34, ' ');
  if (choice.cities) heading += "|          город          "_cp;
  heading += "|Разряд"_cp;
  for (int s = 0; s < archive::kPairSessions; ++s)
    if (choice.marked[static_cast<std::size_t>(s)]) heading += "| " + Whole(s + 1, 2) + std::string("  сессия  "_cp);
  heading += " СУММА  "_cp;
  return {choice.date_line, choice.title, SeparatorLine(choice), heading, SeparatorLine(choice)};
}

std::string FullTableRow(const archive::PairRecord& r, int number, long double sum, const CongressChoice& choice) {
  std::string row = Whole(number, 4) + "|" + PaddedTo(r.name1 + r.separator + r.name2, 35) + "|";
  // A city typed on the pair screen is padded to 20; one imported may not be.
  if (choice.cities) row += PaddedTo(r.city, 20) + "     |";
  row += Fixed(r.PairRank(), 6, 2) + "|";
  for (int s = 0; s < archive::kPairSessions; ++s) {
    const std::size_t i = static_cast<std::size_t>(s);
    if (!choice.marked[i]) continue;
    // The place decides whether the cell is filled, so a result without a place stays blank. The
    // 12 spaces equal the 8 + 1 + 3 characters of a filled cell and keep the later columns in
    // line.
    row += r.places[i] > 0 ? Fixed(r.results[i], 8, 3) + "/" + Whole(r.places[i], 3) : std::string(12, ' ');
    row += "|";
  }
  return row + Fixed(sum, 8, 3);
}

}  // namespace

int CongressChoice::MarkedCount() const { return static_cast<int>(std::count(marked.begin(), marked.end(), true)); }

CongressRead ReadCongressEntries(const std::vector<archive::ParticipantEntry>& participants, int archive_pairs,
                                 const ArchiveRecordOf& record, const CongressChoice& choice, bool full_table) {
  CongressRead read;
  if (full_table) read.full_table = FullTableHeading(choice);
  const int marked = choice.MarkedCount();
  for (int k = 0; k < archive_pairs; ++k) {
    if (k >= static_cast<int>(participants.size())) {
      read.participants_short = true;
      break;
    }
    const archive::ParticipantEntry& entry = participants[static_cast<std::size_t>(k)];
    const archive::PairRecord* r = record(entry.pair_index);
    if (r == nullptr || r->sessions_played < 1) continue;
    long double sum = 0;
    for (int s = 0; s < archive::kPairSessions; ++s) {
      const std::size_t i = static_cast<std::size_t>(s);
      if (choice.marked[i]) sum += choice.weights[i] * r->results[i];
    }
    sum = Finite(sum);
    if (full_table) {
      read.full_table.push_back(FullTableRow(*r, entry.congress_number, sum, choice));
      read.full_table.push_back(SeparatorLine(choice));
    }
    CongressEntry e;
    e.position = k + 1;
    e.pair_index = entry.pair_index;
    for (std::size_t i = 0; i < archive::kPairSessions; ++i) {
      e.results[i] = r->results[i];
      e.places[i] = r->places[i];
    }
    e.number = entry.congress_number;
    e.sum = sum;
    e.sessions = std::min<int>(marked, r->sessions_played);
    e.rank_value = r->rank1 + r->rank2;
    e.line_text = (r->name1 + r->separator + r->name2).substr(0, 43);
    e.city = r->city;
    read.longest = std::max(read.longest, e.line_text.size());
    read.entries.push_back(std::move(e));
  }
  return read;
}

void SortCongressEntries(std::vector<CongressEntry>& entries) {
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
      if (entries[i + 1].sum > entries[i].sum) {
        std::swap(entries[i], entries[i + 1]);
        changed = true;
      }
    }
  }
}

RankInputs CongressRankInputs(const std::vector<CongressEntry>& sorted, int leading, int boards, TournamentKind kind) {
  RankInputs inputs;
  inputs.boards = boards;
  inputs.kind = kind;
  // Asking for 10 leading pairs out of 6 takes all 6, and a negative number takes none. The
  // entries must be sorted already, or the ranks would come from the wrong pairs.
  leading = std::clamp(leading, 0, static_cast<int>(sorted.size()));
  for (int i = 0; i < leading; ++i) inputs.ranks.push_back(sorted[static_cast<std::size_t>(i)].rank_value);
  return inputs;
}

std::vector<CongressPlace> CongressPlaces(const std::vector<CongressEntry>& sorted, const RankFigures& figures,
                                          const CongressChoice& choice) {
  std::vector<CongressPlace> places;
  for (std::size_t k = 0; k < sorted.size() && k < static_cast<std::size_t>(kListedPlaces); ++k) {
    const CongressEntry& e = sorted[k];
    if (e.sessions < 1 || e.number < 1) break;
    if (choice.matchpoints && !(e.sum > 0)) break;
    CongressPlace p;
    p.place = static_cast<int>(k) + 1;
    p.entry = &e;
    if (p.place <= kMasterPointPlaces) {
      const long double mp = figures.master_points[static_cast<std::size_t>(p.place)];
      const long double pr = figures.rating_points[static_cast<std::size_t>(p.place)];
      if (mp > 0.5L) p.master_points = mp;
      if (pr > 0.49L) p.rating_points = pr;
    }
    if (p.place <= figures.prize_places) p.prize_points = figures.prize_places - p.place + 1;
    p.separator_after = k + 1 < sorted.size() && sorted[k + 1].sessions < e.sessions;
    places.push_back(p);
  }
  return places;
}

namespace {

// What the ranking's lines hold whatever the figures: the heading of the
// sessions counted and of the columns (without " Рейтинг", which only prize
// places bring), and for each place its line up to the sum, whether a
// separator follows it, and its line of the screen.
struct RankingStem {
  std::string sessions;
  std::string columns;
  std::vector<std::string> rows;
  std::vector<bool> separator_after;
  std::vector<std::string> screen;
};

RankingStem RankingStemOf(const std::vector<CongressEntry>& sorted, std::size_t longest, const CongressChoice& choice) {
  RankingStem stem;
  stem.sessions = std::string("    П о л о ж е н и е   п о с л е "_cp) + Whole(choice.MarkedCount(), 3) +
                  std::string("  с е с с и й"_cp);
  stem.columns = std::string(longest + 11 + (choice.cities ? 20 : 0), ' ') + std::string(" NN  Cумма   Мб"_cp);
  // Where the ranking stops does not depend on the figures.
  for (const CongressPlace& p : CongressPlaces(sorted, RankFigures{}, choice)) {
    const CongressEntry& e = *p.entry;
    stem.screen.push_back(std::to_string(p.place) + ".<" + std::to_string(e.number) + " " + std::to_string(e.sessions) +
                          ">" + e.line_text + " " + Fixed(e.sum, 8, 3));
    std::string row = Whole(p.place, 3) + ".<" + Whole(e.number, 4) + ">" + PaddedTo(e.line_text, longest + 1);
    if (choice.cities) row += PaddedTo(e.city, 20);
    stem.rows.push_back(row + Whole(e.sessions, 2) + Fixed(e.sum, 8, 3));
    stem.separator_after.push_back(p.separator_after);
  }
  return stem;
}

const std::string& SessionCountSeparator() {
  static const std::string line(52, '-');
  return line;
}

// The ranking of the stem with the figures: the master and rating points
// of each place and the footer.
CongressRanking RankingOf(const RankingStem& stem, const std::vector<CongressEntry>& sorted, const RankFigures& figures,
                          const CongressChoice& choice) {
  CongressRanking out;
  auto& lines = out.lines;
  lines.reserve(stem.rows.size() * 2 + 6);
  lines.push_back("");
  lines.push_back(stem.sessions);
  lines.push_back(figures.prize_places > 0 ? stem.columns + std::string(" Рейтинг"_cp) : stem.columns);
  const std::vector<CongressPlace> places = CongressPlaces(sorted, figures, choice);
  for (std::size_t k = 0; k < places.size() && k < stem.rows.size(); ++k) {
    const CongressPlace& p = places[k];
    std::string line = stem.rows[k];
    if (p.place <= kMasterPointPlaces || p.place <= figures.rating_places) {
      line += p.master_points ? Fixed(*p.master_points, 4, 0) : std::string(4, ' ');
      line += p.rating_points ? Fixed(*p.rating_points, 6, 0) : std::string(6, ' ');
    }
    lines.push_back(std::move(line));
    if (stem.separator_after[k]) lines.push_back(SessionCountSeparator());
  }
  out.screen = stem.screen;
  out.footer = CongressFooterOf(sorted, figures);
  for (std::string& line : CongressFooterLines(out.footer)) lines.push_back(std::move(line));
  return out;
}

}  // namespace

CongressRanking CongressRankingLines(const std::vector<CongressEntry>& sorted, std::size_t longest,
                                     const RankFigures& figures, const CongressChoice& choice) {
  return RankingOf(RankingStemOf(sorted, longest, choice), sorted, figures, choice);
}

CongressFooter CongressFooterOf(const std::vector<CongressEntry>& sorted, const RankFigures& figures) {
  CongressFooter footer;
  long double rank_sum = 0;
  for (const CongressEntry& e : sorted) rank_sum += e.rank_value;
  footer.field_rank = sorted.empty() ? 0 : 0.5L * rank_sum / static_cast<long double>(sorted.size());
  footer.averaged_pairs = figures.averaged_pairs;
  footer.leading_rank = figures.average_rank;
  for (int place = 1; place <= figures.prize_places; ++place) footer.prize_points.push_back(figures.PrizePoints(place));
  return footer;
}

std::vector<std::string> CongressFooterLines(const CongressFooter& footer) {
  std::vector<std::string> lines;
  lines.push_back(std::string(kAverageRank) + std::string("турнира "_cp) + Fixed(footer.field_rank, 8, 3));
  lines.push_back(std::string(kAverageRank) + std::to_string(footer.averaged_pairs) + std::string(kOfPairs) +
                  Fixed(footer.leading_rank, 9, 3));
  if (!footer.prize_points.empty()) {
    std::string prizes("     Призовые баллы "_cp);
    for (int points : footer.prize_points) prizes += " - " + std::to_string(points);
    lines.push_back(prizes);
  }
  return lines;
}

CongressTotalsTable FinishCongressTotals(CongressRead read, int leading, int boards, TournamentKind kind,
                                         const CongressChoice& choice) {
  CongressTotalsTable table;
  // Only the entries are moved out here, so longest and full_table can still be used below.
  // Sorting must come before the rank inputs are taken, because those read the entries from the
  // front.
  table.sorted = std::move(read.entries);
  SortCongressEntries(table.sorted);
  table.figures = ComputeTournamentRank(CongressRankInputs(table.sorted, leading, boards, kind));
  table.ranking = CongressRankingLines(table.sorted, read.longest, table.figures, choice);
  table.lines = std::move(read.full_table);
  table.lines.insert(table.lines.end(), table.ranking.lines.begin(), table.ranking.lines.end());
  return table;
}

}  // namespace scorer

namespace scorer {
namespace {

// The sessions a director may have counted: the first one, two, ... nine
// (the choice starts with the sessions played so far marked), and the
// sessions in which some pair has a place.
std::vector<std::array<bool, archive::kPairSessions>> MarkedCandidates(const CongressSources& sources) {
  std::vector<std::array<bool, archive::kPairSessions>> out;
  std::array<bool, archive::kPairSessions> placed{};
  for (int k = 1; k <= sources.archive_pairs; ++k)
    if (const archive::PairRecord* r = sources.record(k))
      for (std::size_t i = 0; i < archive::kPairSessions; ++i) placed[i] = placed[i] || r->places[i] > 0;
  out.push_back(placed);
  for (std::size_t n = 1; n <= archive::kPairSessions; ++n) {
    std::array<bool, archive::kPairSessions> first{};
    for (std::size_t i = 0; i < n; ++i) first[i] = true;
    if (first != placed) out.push_back(first);
  }
  return out;
}

std::vector<int> BoardCandidates(const CongressSources& sources,
                                 const std::array<bool, archive::kPairSessions>& marked) {
  std::vector<int> out{sources.boards_in_congress};
  if (std::optional<int> played = BoardsOfMarkedSessions(marked, sources.session_boards))
    if (*played != sources.boards_in_congress) out.push_back(*played);
  if (sources.boards_in_congress != 26) out.push_back(26);
  return out;
}

// The pairs averaged that the footer prints: "     Cредний разряд 12 пар ...".
// The line of the whole field has "турнира " where the number stands.
std::optional<int> PrintedAveragedPairs(const std::vector<std::string>& lines) {
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    if (!line->starts_with(kAverageRank)) continue;
    const char* first = line->data() + kAverageRank.size();
    const char* end = line->data() + line->size();
    int pairs = 0;
    const auto [after, error] = std::from_chars(first, end, pairs);
    if (error == std::errc() && after != first && std::string_view(after, end).starts_with(kOfPairs)) return pairs;
  }
  return std::nullopt;
}

// The numbers of leading pairs the director may have confirmed (0 to the
// pairs ranked) that average the pairs printed; the proposed one, every
// ranked pair, first.
std::vector<int> LeadingCandidates(int ranked, int printed) {
  std::vector<int> out;
  if (AveragedPairs(ranked) == printed) out.push_back(ranked);
  for (int leading = 0; leading < ranked; ++leading)
    if (AveragedPairs(leading) == printed) out.push_back(leading);
  return out;
}

bool EndsWith(const std::vector<std::string>& lines, const std::vector<std::string>& tail) {
  return lines.size() >= tail.size() &&
         std::equal(tail.begin(), tail.end(), lines.end() - static_cast<long>(tail.size()));
}

// Whether the lines from `at` on are a ranking of the stem, whatever its
// figures: the headings, each place's line up to its sum, the separators,
// and the two or three lines of the footer after them.
bool StemMatches(const std::vector<std::string>& lines, std::size_t at, const RankingStem& stem) {
  if (lines.size() < at + 3 || !lines[at].empty() || lines[at + 1] != stem.sessions ||
      !lines[at + 2].starts_with(stem.columns))
    return false;
  std::size_t i = at + 3;
  for (std::size_t k = 0; k < stem.rows.size(); ++k) {
    if (i >= lines.size() || !lines[i++].starts_with(stem.rows[k])) return false;
    if (stem.separator_after[k] && (i >= lines.size() || lines[i++] != SessionCountSeparator())) return false;
  }
  return lines.size() - i == 2 || lines.size() - i == 3;
}

CongressChoice ChoiceOf(const CongressSources& sources, const std::array<bool, archive::kPairSessions>& marked,
                        bool cities) {
  CongressChoice choice;
  choice.marked = marked;
  for (std::size_t i = 0; i < archive::kPairSessions; ++i) choice.weights[i] = sources.weights[i].value_or(1);
  choice.matchpoints = sources.matchpoints;
  choice.cities = cities;
  choice.title = "  И т о г и   к о н г р е с с а "_cp;
  return choice;
}

// The figures that give the file's ranking from `at` on, for the pairs
// sorted and their stem. Only the figures are worked out for each number
// of boards, kind and leading pairs, and the ranking is made only for
// those whose footer is the file's.
std::optional<CongressTotalsTable> TotalsOfRanking(const std::vector<std::string>& lines, std::size_t at,
                                                   const std::vector<CongressEntry>& sorted, const RankingStem& stem,
                                                   const CongressChoice& choice, const CongressSources& sources,
                                                   int printed_pairs) {
  const std::vector<int> leading = LeadingCandidates(static_cast<int>(sorted.size()), printed_pairs);
  for (int boards : BoardCandidates(sources, choice.marked))
    for (TournamentKind kind : {TournamentKind::kOrdinary, TournamentKind::kLocal})
      for (int n : leading) {
        RankFigures figures = ComputeTournamentRank(CongressRankInputs(sorted, n, boards, kind));
        if (!EndsWith(lines, CongressFooterLines(CongressFooterOf(sorted, figures)))) continue;
        CongressRanking ranking = RankingOf(stem, sorted, figures, choice);
        if (lines.size() != at + ranking.lines.size() ||
            !std::equal(ranking.lines.begin(), ranking.lines.end(), lines.begin() + static_cast<long>(at)))
          continue;
        return CongressTotalsTable{sorted, std::move(figures), std::move(ranking), lines};
      }
  return std::nullopt;
}

}  // namespace

std::optional<CongressTotalsShown> CongressTotalsOfLines(const std::vector<std::string>& lines,
                                                         const CongressSources& sources) {
  // A file without the footer's averaged pairs is none this program wrote.
  const std::optional<int> printed_pairs = PrintedAveragedPairs(lines);
  if (!printed_pairs) return std::nullopt;
  for (const auto& marked : MarkedCandidates(sources))
    for (bool cities : {true, false}) {
      // The pairs, their order and the ranking's lines but for the figures
      // are those of the sessions and the cities alone: a choice whose
      // ranking is not the file's goes no further.
      CongressChoice choice = ChoiceOf(sources, marked, cities);
      CongressRead read =
          ReadCongressEntries(sources.participants, sources.archive_pairs, sources.record, choice, false);
      if (read.participants_short || read.entries.empty()) continue;
      SortCongressEntries(read.entries);
      const RankingStem stem = RankingStemOf(read.entries, read.longest, choice);
      for (bool full : {false, true}) {
        // The full table: five lines of heading, then a row and a separator
        // for each pair.
        const std::size_t at = full ? 5 + 2 * read.entries.size() : 0;
        if (!StemMatches(lines, at, stem)) continue;
        choice.date_line = full ? lines.front() : std::string();
        if (full) {
          const std::vector<std::string> table =
              ReadCongressEntries(sources.participants, sources.archive_pairs, sources.record, choice, true).full_table;
          if (table.size() != at || !std::equal(table.begin(), table.end(), lines.begin())) continue;
        }
        if (std::optional<CongressTotalsTable> totals =
                TotalsOfRanking(lines, at, read.entries, stem, choice, sources, *printed_pairs))
          return CongressTotalsShown{choice, std::move(*totals)};
      }
    }
  return std::nullopt;
}

}  // namespace scorer
