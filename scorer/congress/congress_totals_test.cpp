/*
 * Checks the congress totals from both directions: forward from pair records to the printed lines,
 * and back from printed lines to the choices that gave them. The forward tests fill a small
 * in-memory archive, read it into entries, sort the entries and compare the ranking, the full
 * table and the footer with text written out by hand. The backward tests print a table for sixteen
 * pairs with a known number of leading pairs, then expect the search to recover that number, and
 * to find nothing once a line has been altered. Entries have to be sorted before they are ranked,
 * while FinishCongressTotals is given them as read.
 */
#include "scorer/congress/congress_totals.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "common/archive/cp866.h"

namespace scorer {
namespace {

using archive::ToCp866;

// A pair archive in memory with its participant list. Records are keyed by archive index, and the
// tests number them from 1 without gaps, because Read passes the number of records as the number
// of archive pairs.
struct Archive {
  std::map<int, archive::PairRecord> records;
  std::vector<archive::ParticipantEntry> participants;

  // Results and places are given from session 1 on and may stop early; later sessions keep what a
  // fresh record holds. At most kPairSessions values may be given, as the loops write straight
  // into the record's slots. Each call also appends a participant, so an index should be added
  // once.
  void Add(int index, int number, std::vector<long double> results, std::vector<int> places) {
    archive::PairRecord r = archive::FreshPairRecord(static_cast<std::int16_t>(index));
    r.name1 = "P" + std::to_string(index) + "a";
    r.name2 = "P" + std::to_string(index) + "b";
    r.city = "Tver";
    r.congress_number = static_cast<std::int16_t>(number);
    // The ranks add up to 5, which is why the tests expect a rank value of 5 for the pair and 2.5
    // per player.
    r.rank1 = 2;
    r.rank2 = 3;
    for (std::size_t s = 0; s < results.size(); ++s) r.results[s] = results[s];
    for (std::size_t s = 0; s < places.size(); ++s) r.places[s] = static_cast<std::int16_t>(places[s]);
    int played = 0;
    // A result of 0 means the session was not played: {50, 0, 70} gives two sessions.
    for (long double v : r.results) played += v > 0;
    r.sessions_played = static_cast<std::uint8_t>(played);
    records[index] = r;
    participants.push_back({static_cast<std::int16_t>(index), static_cast<std::int16_t>(number)});
  }
  // The function returned reads this archive through a pointer, so the archive must outlive it.
  // Records changed after the call are seen, since nothing is copied here.
  ArchiveRecordOf Lookup() const {
    return [this](int index) -> const archive::PairRecord* {
      auto found = records.find(index);
      return found == records.end() ? nullptr : &found->second;
    };
  }
  CongressRead Read(const CongressChoice& choice, bool full = false) const {
    return ReadCongressEntries(participants, static_cast<int>(records.size()), Lookup(), choice, full);
  }
};

// Sessions are numbered from 1 as on the printed table, and their marks are stored from 0.
CongressChoice Marked(std::initializer_list<int> sessions, bool cities = false) {
  CongressChoice choice;
  for (int s : sessions) choice.marked[static_cast<std::size_t>(s - 1)] = true;
  choice.cities = cities;
  choice.date_line = "Date";
  choice.title = "Title";
  return choice;
}

TEST(CongressTotals, SessionResultsTimesTheirWeights) {
  Archive a;
  a.Add(1, 101, {60, 55}, {1, 2});
  a.Add(2, 102, {50, 0, 70}, {2, 0, 1});
  CongressChoice choice = Marked({1, 2, 3});
  // Index 1 is session 2. Pair 101 gets 60 + 55 x 1.5 = 142.5, and pair 102, with 0 in that
  // session, gets 50 + 0 + 70 = 120.
  choice.weights[1] = 1.5L;
  CongressRead read = a.Read(choice);
  ASSERT_EQ(read.entries.size(), 2u);
  EXPECT_NEAR(read.entries[0].sum, 142.5L, 1e-12);
  EXPECT_EQ(read.entries[0].sessions, 2);
  EXPECT_NEAR(read.entries[1].sum, 120, 1e-12);
  EXPECT_EQ(read.entries[1].sessions, 2) << "played two of the three marked";
  EXPECT_EQ(read.entries[0].rank_value, 5);
  EXPECT_EQ(read.entries[0].line_text, "P1a-P1b");
  EXPECT_FALSE(read.participants_short);

  // Only session 3 marked: the pair that did not play it sums 0.
  read = a.Read(Marked({3}));
  // The pair stays in the entries although it has no result in the marked session: it is left out
  // only when it played nothing at all. Its two sessions played are cut to the one marked.
  EXPECT_EQ(read.entries[0].sum, 0);
  EXPECT_EQ(read.entries[0].sessions, 1) << "one marked session, at most";
}

TEST(CongressTotals, PairsThatPlayedNothingAndAShortParticipantList) {
  Archive a;
  a.Add(1, 101, {60}, {1});
  a.Add(2, 102, {}, {});
  a.Add(3, 103, {40}, {2});
  EXPECT_EQ(a.Read(Marked({1})).entries.size(), 2u);
  // The record of pair 103 stays while its participant goes, so the archive counts three pairs
  // against two listed. Of those two, pair 102 played nothing, which leaves one entry.
  a.participants.pop_back();
  CongressRead read = a.Read(Marked({1}));
  EXPECT_TRUE(read.participants_short);
  EXPECT_EQ(read.entries.size(), 1u);
}

// Positions 2 and 4 share 70 and positions 1 and 3 share 50. Each couple must come out in the
// order it went in, so the sort has to be stable.
TEST(CongressTotals, EqualSumsKeepTheirOrder) {
  std::vector<CongressEntry> entries(5);
  const long double sums[] = {50, 70, 50, 70, 60};
  for (int k = 0; k < 5; ++k) {
    entries[static_cast<std::size_t>(k)].position = k + 1;
    entries[static_cast<std::size_t>(k)].sum = sums[k];
  }
  SortCongressEntries(entries);
  std::vector<int> order;
  for (const auto& e : entries) order.push_back(e.position);
  EXPECT_EQ(order, (std::vector<int>{2, 4, 5, 1, 3}));
}

TEST(CongressTotals, FullTableRowsAndSeparators) {
  Archive a;
  a.Add(1, 101, {60, 55}, {1, 2});
  a.Add(2, 102, {50}, {2});
  CongressRead read = a.Read(Marked({1, 2}, true), true);
  // The width is that of a row: 4 for the number, 36 for the names with their bar, 26 for the
  // city, 7 for the rank, 13 for each of the two sessions and 9 for the sum, 108 in all.
  const std::string separator = std::string(56, '-') + std::string(4 * 13, '-');
  ASSERT_EQ(read.full_table.size(), 9u);
  EXPECT_EQ(read.full_table[0], "Date");
  EXPECT_EQ(read.full_table[1], "Title");
  EXPECT_EQ(read.full_table[2], separator);
  EXPECT_EQ(read.full_table[3], "  N " + std::string(34, ' ') +
                                    ToCp866("|          город          |Разряд|  1  сессия  |  2  сессия   СУММА  "));
  EXPECT_EQ(read.full_table[4], separator);
  EXPECT_EQ(read.full_table[5], " 101|P1a-P1b" + std::string(28, ' ') + "|Tver" + std::string(16 + 5, ' ') +
                                    "|  2.50|  60.000/  1|  55.000/  2| 115.000");
  EXPECT_EQ(read.full_table[6], separator);
  // A session without a result leaves its column blank but keeps the bar and the width, so the sum
  // of 50 still lines up with the row above.
  EXPECT_EQ(read.full_table[7], " 102|P2a-P2b" + std::string(28, ' ') + "|Tver" + std::string(16 + 5, ' ') +
                                    "|  2.50|  50.000/  2|            |  50.000");
}

// Compares the whole ranking line by line. The sums are 115, 95 and 70, and the third pair played
// one session against two, so a separator goes before it. Figures are filled in by hand, which
// keeps their calculation out of this test.
TEST(CongressTotals, RankingWithSeparatorsBetweenSessionCountsAndTheFooter) {
  Archive a;
  a.Add(1, 101, {60, 55}, {1, 2});
  a.Add(2, 102, {70}, {1});
  a.Add(3, 103, {50, 45}, {2, 1});
  CongressChoice choice = Marked({1, 2});
  CongressRead read = a.Read(choice);
  SortCongressEntries(read.entries);
  RankFigures figures;
  // Points are indexed by place, from 1. Master points print rounded, 3.2 as 3 and 1.4 as 1, and a
  // place with no points prints blanks.
  figures.master_points[1] = 3.2L;
  figures.master_points[2] = 1.4L;
  figures.rating_points[1] = 12;
  // Two prize places earn 2 and 1 points, as the last footer line shows.
  figures.prize_places = 2;
  figures.n1 = 0;
  CongressRanking ranking = CongressRankingLines(read.entries, read.longest, figures, choice);
  EXPECT_THAT(ranking.lines, ::testing::ElementsAreArray(std::vector<std::string>{
                                 "",
                                 ToCp866("    П о л о ж е н и е   п о с л е   2  с е с с и й"),
                                 std::string(7 + 11, ' ') + ToCp866(" NN  Cумма   Мб Рейтинг"),
                                 "  1.< 101>P1a-P1b  2 115.000   3    12",
                                 "  2.< 103>P3a-P3b  2  95.000   1      ",
                                 std::string(52, '-'),
                                 "  3.< 102>P2a-P2b  1  70.000          ",
                                 ToCp866("     Cредний разряд турнира    2.500"),
                                 ToCp866("     Cредний разряд 0 пар     0.000"),
                                 ToCp866("     Призовые баллы  - 2 - 1"),
                             }));
  // The screen rows hold the three pairs only; the separator appears in the lines but is not
  // counted here.
  EXPECT_EQ(ranking.screen.size(), 3u);
  EXPECT_EQ(ranking.footer.field_rank, 2.5L);
  EXPECT_EQ(ranking.footer.averaged_pairs, 0);
  EXPECT_EQ(ranking.footer.prize_points, (std::vector<int>{2, 1}));

  // Nothing marked: every sum is 0 and a matchpoint ranking lists nobody.
  CongressRead none = a.Read(Marked({}));
  // The entries need no sort here, because all the sums are equal.
  ranking = CongressRankingLines(none.entries, none.longest, RankFigures{}, Marked({}));
  EXPECT_TRUE(ranking.screen.empty());
}

// The places of a ranking, "  1.< 101>", and "-" for a separator line.
std::vector<std::string> Places(const CongressRanking& ranking) {
  // Recognises a pair's row by ".<" at offset 3 and keeps its first 10 characters, the place and
  // the congress number. Headings and footer lines match neither test and drop out, so the cases
  // can compare order and separators alone.
  std::vector<std::string> places;
  for (const std::string& line : ranking.lines) {
    if (line.starts_with("-")) places.push_back("-");
    else if (line.size() > 10 && line[3] == '.' && line[4] == '<') places.push_back(line.substr(0, 10));
  }
  return places;
}

TEST(CongressTotals, WhereTheRankingEndsAndWhereSeparatorsStand) {
  struct Case {
    const char* what;
    std::vector<std::vector<long double>> results;  // of congress numbers 101, 102, ...
    std::initializer_list<int> marked;
    bool matchpoints;
    std::vector<std::string> places;
  };
  // In the first two cases pair 102 played only session 2, so with session 1 marked it sums 0 and
  // sorts last. In the third case the sums are 90, 85 and 30 with 1, 2 and 1 sessions: going from
  // one session up to two draws no separator, going from two down to one does.
  const Case cases[] = {
      {"a matchpoint sum of exactly 0 ends the ranking",
       {{60}, {0, 55}, {40}},
       {1},
       true,
       {"  1.< 101>", "  2.< 103>"}},
      {"an IMP ranking lists a sum of 0",
       {{60}, {0, 55}, {40}},
       {1},
       false,
       {"  1.< 101>", "  2.< 103>", "  3.< 102>"}},
      {"a separator only before fewer sessions",
       {{90}, {40, 45}, {30}},
       {1, 2},
       true,
       {"  1.< 101>", "  2.< 102>", "-", "  3.< 103>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Archive a;
    for (std::size_t k = 0; k < c.results.size(); ++k) {
      const int index = static_cast<int>(k) + 1;
      // Congress numbers start at 101, and each place is 1 because the ranking is made from the
      // results.
      a.Add(index, 100 + index, c.results[k], std::vector<int>(c.results[k].size(), 1));
    }
    CongressChoice choice = Marked(c.marked);
    choice.matchpoints = c.matchpoints;
    CongressRead read = a.Read(choice);
    SortCongressEntries(read.entries);
    CongressRanking ranking = CongressRankingLines(read.entries, read.longest, RankFigures{}, choice);
    EXPECT_EQ(Places(ranking), c.places);
    // The screen must hold one row for each expected place, separators left out.
    EXPECT_EQ(ranking.screen.size(), static_cast<std::size_t>(std::count_if(c.places.begin(), c.places.end(),
                                                                            [](auto& p) { return p != "-"; })));
  }
}

// File order and ranking order differ on purpose. Averaging the first pairs of the file would give
// 6 / 4 = 1.5 for two leading pairs, where the ranking gives 12 / 4 = 3.
TEST(CongressTotals, TheFiguresComeFromTheConfirmedNumberOfLeadingPairs) {
  // In file order rank values 2, 4, 8 and sums 40, 60, 50: the ranking is
  // 102 (4), 103 (8), 101 (2).
  Archive a;
  a.Add(1, 101, {40}, {3});
  a.Add(2, 102, {60}, {1});
  a.Add(3, 103, {50}, {2});
  const long double rank_values[] = {2, 4, 8};
  for (int index = 1; index <= 3; ++index) {
    // Half of the value goes to each player, so the pair's rank value is the number in the table.
    a.records[index].rank1 = rank_values[index - 1] / 2;
    a.records[index].rank2 = rank_values[index - 1] / 2;
  }
  const CongressChoice choice = Marked({1});
  struct Case {
    int leading;
    long double average_rank;  // of the leading pairs of the ranking, per player
    std::string footer;
  } cases[] = {
      // Below 6 pairs the whole field is averaged, and the footer says so.
      {3, 14.0L / 6, "     Cредний разряд 3 пар     2.333"},
      {2, 12.0L / 4, "     Cредний разряд 2 пар     3.000"},
      {1, 4.0L / 2, "     Cредний разряд 1 пар     2.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leading);
    CongressTotalsTable table = FinishCongressTotals(a.Read(choice), c.leading, 26, TournamentKind::kOrdinary, choice);
    EXPECT_EQ(table.figures.n, c.leading);
    EXPECT_NEAR(table.figures.average_rank, c.average_rank, 1e-9);
    EXPECT_THAT(table.lines, ::testing::Contains(ToCp866(c.footer)));
    // The tournament's average rank is of every ranked pair.
    EXPECT_THAT(table.lines, ::testing::Contains(ToCp866("     Cредний разряд турнира    2.333")));
  }
}

// Sixteen pairs of two sessions, rank values 1.5 to 9.0 in file order and
// sums that rank them in another order, and the sources the search reads.
struct SixteenPairs {
  // Multiplying by 7 modulo 16 gives each pair a different first result, from 40 to 55, in an
  // order unlike the file's. The second result, from 45 to 49, shifts the sums a little more.
  Archive archive;
  SixteenPairs() {
    for (int index = 1; index <= 16; ++index) {
      archive.Add(index, 100 + index, {40.0L + (index * 7) % 16, 45.0L + index % 5}, {index, 17 - index});
      archive.records[index].rank1 = archive.records[index].rank2 = 0.5L + index * 0.25L;
    }
  }
  // The lookup points into this object's archive, so the object must live as long as the sources.
  // The 120 boards have to match the number Lines prints with, because the figures are worked out
  // from it.
  CongressSources Sources() const {
    CongressSources sources;
    sources.participants = archive.participants;
    sources.archive_pairs = static_cast<int>(archive.records.size());
    sources.record = archive.Lookup();
    sources.boards_in_congress = 120;
    return sources;
  }
  // The lines of "Congress.trn" of sessions 1 and 2, as the search
  // proposes them, for the leading pairs given.
  std::vector<std::string> Lines(int leading, bool full, bool cities = true) const {
    CongressChoice choice = Marked({1, 2}, cities);
    choice.title = ToCp866("  И т о г и   к о н г р е с с а ");
    choice.date_line = full ? "1.01.2027" : "";
    return FinishCongressTotals(archive.Read(choice, full), leading, 120, TournamentKind::kOrdinary, choice).lines;
  }
};

TEST(CongressTotalsOfLines, FindTheNumberOfLeadingPairsTheDirectorConfirmed) {
  const SixteenPairs pairs;
  // 12 and 13 leading pairs both average 12 pairs; below 6 the whole
  // number is averaged; 0 is the least the director may confirm.
  ASSERT_NE(pairs.Lines(12, false), pairs.Lines(13, false)) << "the figures tell 12 from 13";
  // Each number of leading pairs is tried with and without the full table and the city column,
  // since the search has to recover these choices from the text alone.
  for (int leading : {16, 13, 12, 9, 5, 1, 0})
    for (bool full : {false, true})
      for (bool cities : {true, false}) {
        SCOPED_TRACE(testing::Message() << leading << (full ? " full" : "") << (cities ? " cities" : ""));
        const std::vector<std::string> lines = pairs.Lines(leading, full, cities);
        const std::optional<CongressTotalsShown> shown = CongressTotalsOfLines(lines, pairs.Sources());
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->table.figures.n, leading);
        // The choice found must print the same text again, which is a stronger check than the
        // number of leading pairs by itself.
        EXPECT_EQ(shown->table.lines, lines);
        // All sixteen pairs are ranked however few of them lead.
        EXPECT_EQ(shown->table.sorted.size(), 16u);
        EXPECT_EQ(shown->choice.cities, cities);
        EXPECT_EQ(shown->choice.MarkedCount(), 2);
      }
}

TEST(CongressTotalsOfLines, LinesNoChoiceGivesAreNotTheTotals) {
  const SixteenPairs pairs;
  const std::vector<std::string> written = pairs.Lines(9, true, false);
  // The unaltered lines must be found first; otherwise the failures expected below would prove
  // nothing about the changes.
  ASSERT_TRUE(CongressTotalsOfLines(written, pairs.Sources()));
  // Gives the index of the first line with this start, or the number of lines when there is none.
  // The two assertions below stop the test in that case, before a change can index past the end.
  const auto line_with = [&](std::string_view start) {
    return std::find_if(written.begin(), written.end(), [&](const std::string& l) { return l.starts_with(start); }) -
           written.begin();
  };
  const auto averaged = static_cast<std::size_t>(line_with(ToCp866("     Cредний разряд 9 пар")));
  const auto first_place = static_cast<std::size_t>(line_with("  1.<"));
  ASSERT_LT(averaged, written.size());
  ASSERT_LT(first_place, written.size());
  const struct {
    const char* what;
    std::function<void(std::vector<std::string>&)> change;
  } cases[] = {
      {"a ranking line changed", [&](auto& l) { l[first_place].back() = l[first_place].back() == '1' ? '2' : '1'; }},
      {"averaged pairs no number of leading pairs gives",
       [&](auto& l) {
         // The last 9 characters are the printed average, which stays as it was, so only the
         // number of pairs is wrong. Counting bytes works because CP866 has one byte per
         // character.
         l[averaged] = ToCp866("     Cредний разряд 16 пар ") + l[averaged].substr(l[averaged].size() - 9);
       }},
      {"the averaged pairs of another number",
       [&](auto& l) {
         // Here the number is a plausible one, but the average and the other figures still belong
         // to 9 leading pairs.
         l[averaged] = ToCp866("     Cредний разряд 10 пар ") + l[averaged].substr(l[averaged].size() - 9);
       }},
      {"a place in the full table changed", [](auto& l) { l[5][l[5].find('/') + 3] ^= 1; }},
      {"no footer", [&](auto& l) { l.resize(averaged - 1); }},
      {"nothing", [](auto& l) { l.clear(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so that changes do not pile up.
    std::vector<std::string> lines = written;
    c.change(lines);
    EXPECT_FALSE(CongressTotalsOfLines(lines, pairs.Sources()));
  }
}

}  // namespace
}  // namespace scorer
