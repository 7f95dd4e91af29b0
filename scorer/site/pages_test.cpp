/*
 * Builds small tournaments in memory, turns them into the pages of a web site and checks the HTML
 * that comes out. SmallSession makes a session with scores, names, a contract and a deal set by
 * hand, which a test may alter before it goes into a CongressSite. PagesOf runs SitePages on that
 * and files the pages by name; TableRows then cuts one table out of a page as plain cell text, to
 * compare with literal rows. Expected text is UTF-8, as the pages are, while Russian text in the
 * input passes through ToCp866 first.
 */
#include "scorer/site/site.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <regex>
#include <set>

#include "common/archive/cp866.h"
#include "scorer/deals/pbn.h"

namespace site {
namespace {

using archive::ToCp866;

// Two boards of one Mitchell section of two tables: pairs 1, 2 north-south,
// 3, 4 east-west; top 2.
SessionSite SmallSession(scorer::ScoringMethod method) {
  // The steps follow their dependencies: travellers first, totals rebuilt from them, results
  // computed from the totals. A test that changes the travellers afterwards must repeat the last
  // two, or the standings would still describe the old scores.
  SessionSite s;
  s.extension = "002";
  s.method = method;
  s.top = 2;
  s.history = {method, 2, 1, 14, {2}, 2};
  s.travellers = scorer::SessionTravellers(2, 2);
  // Scores are from the north-south side, so -50 appears on the page as 50 for east-west. Code
  // 10060 is an adjusted score, shown as 0%60%: no points for north-south and 60 % of the top of
  // 2, that is 1.2, for east-west.
  struct Row {
    int t, ns, ew, code;
    long double ns_points, ew_points;
  } rows[] = {{1, 1, 3, 420, 2, 0}, {1, 2, 4, -50, 0, 2}, {2, 1, 4, 10060, 0, 1.2L}, {2, 2, 3, 110, 1, 1}};
  for (const Row& r : rows) {
    // The slot within a board's traveller is also the round that the pair cards print, so here
    // pair 1 plays both its boards in round 1.
    auto& rec = s.travellers.Traveller(r.t)[static_cast<std::size_t>(r.ns - 1)];
    rec.ns = static_cast<std::int16_t>(r.ns);
    rec.ew = static_cast<std::int16_t>(r.ew);
    rec.code = static_cast<std::int16_t>(r.code);
    rec.excluded = scorer::IsAdjustedCode(r.code) ? 1 : 0;
    // In the IMP form ew_points is not used: 2, 1 and 0 north-south points become 6, 3 and 0 IMPs,
    // and east-west gets the same figure with the opposite sign.
    if (method == scorer::ScoringMethod::kImps)
      rec.SetImps(100, static_cast<std::int16_t>(r.ns_points * 3), static_cast<std::int16_t>(-r.ns_points * 3));
    else rec.SetResults(r.ns_points, r.ew_points);
  }
  s.totals = scorer::RebuildTotals(s.travellers, {method, 2, 1, 14}, true);
  s.results = scorer::ComputeSessionResults(s.totals, scorer::kMaxPairs, method, 2);
  // Indexed by pair number, hence the extra element: slot 0 stays empty, like the first entry of
  // names.
  s.labels.resize(scorer::kMaxPairs + 1);
  s.cities.resize(scorer::kMaxPairs + 1);
  const char* names[] = {"", "Иванов - Петров", "Смирнов & Co - <Орлов>", "Козлов - Попов", "Лебедев - Новиков"};
  for (int k = 1; k <= 4; ++k) {
    // The number shown to readers, 11 to 14, differs on purpose from the pair's index, 1 to 4, so
    // a page that prints the wrong one fails. Page names such as s002-p1.html use the index.
    s.labels[static_cast<std::size_t>(k)] = {10 + k, ToCp866(names[k])};
    // Odd pairs get a city padded with blanks; the standings must show it without them.
    s.cities[static_cast<std::size_t>(k)] = ToCp866(k % 2 ? "Москва              " : "Тверь");
  }
  // One entry for each traveller slot, two boards of two. Only the first slot of board 1 has a
  // contract, so board 2's traveller has to leave out its contract columns.
  s.contracts = {ToCp866("4♠ С"), "", "", ""};
  deals::PbnReading reading = deals::ReadPbn(
      "[Board \"1\"]\n[Dealer \"N\"]\n[Vulnerable \"None\"]\n"
      "[Deal \"N:J3.K874.K97.KJ62 A954.Q965.A.AT73 876.J32.QT83.Q94 KQT2.AT.J6542.85\"]\n",
      2);
  EXPECT_FALSE(reading.failure);
  s.deals = reading.deals;
  doubledummy::BoardAnalysis a;
  a.board = 1;
  // One row for each denomination, spades first and notrump last. The board page puts notrump on
  // top, so the last row here, 7 6 7 6, is the first one below the heading there.
  a.tricks = {{{8, 5, 8, 5}, {9, 4, 9, 4}, {6, 7, 6, 7}, {10, 3, 10, 3}, {7, 6, 7, 6}}};
  a.par = {420, {{4, 1, 4, 0, 0}}};
  s.analysis = {a};
  return s;
}

// Emplace refuses a name that is already present, so two pages with the same name fail the test
// instead of one hiding the other. The name is copied and only the content moved, which keeps
// p.name intact for the message.
std::map<std::string, std::string> PagesOf(const CongressSite& c) {
  std::map<std::string, std::string> out;
  for (SitePage& p : SitePages(c)) EXPECT_TRUE(out.emplace(p.name, std::move(p.content)).second) << p.name;
  return out;
}

// The text of the cells of the rows of the first table of class cls.
std::vector<std::vector<std::string>> TableRows(const std::string& page, const std::string& cls) {
  // If the page has no such table, start is npos and substr throws, so the test fails rather than
  // comparing an empty table.
  std::size_t start = page.find("<table class=\"" + cls + "\">");
  std::size_t end = page.find("</table>", start);
  std::string table = page.substr(start, end - start);
  std::vector<std::vector<std::string>> rows;
  // A dot does not match a line break in these expressions, so a row must stand on one line, and
  // its tag must be a bare <tr>. Tags inside a cell are dropped but entities stay, which is why
  // expected names contain &amp; and &lt;.
  std::regex row("<tr>(.*?)</tr>"), cell("<t[dh][^>]*>(.*?)</t[dh]>"), tag("<[^>]*>");
  for (auto r = std::sregex_iterator(table.begin(), table.end(), row); r != std::sregex_iterator(); ++r) {
    // A named copy, because the cell iterators point into it for as long as the inner loop runs.
    std::string text = (*r)[1];
    std::vector<std::string> cells;
    for (auto c = std::sregex_iterator(text.begin(), text.end(), cell); c != std::sregex_iterator(); ++c)
      cells.push_back(std::regex_replace(std::string((*c)[1]), tag, ""));
    rows.push_back(cells);
  }
  return rows;
}

TEST(SitePages, StandingsListTheRankedPairsWithNamesCitiesTotalsAndPercentages) {
  // With a top of 2 on two boards a pair can reach 4: pair 4 has 2 + 1.2 = 3.2, or 80 %, pair 1
  // has 2, and pairs 2 and 3 have 1 each.
  CongressSite c{ToCp866("Кубок города"), {SmallSession(scorer::ScoringMethod::kMatchpoints)}, {}, {}};
  auto pages = PagesOf(c);
  // Pair 4's 80 % puts it first, and the equal 25 % keep pair-number order:
  // the order is the system's ranking.
  const std::vector<std::vector<std::string>> expected = {
      {"Место", "Пара", "Игроки", "Город", "Сумма", "%"},
      {"1", "14", "Лебедев - Новиков", "Тверь", "3.2", "80.000"},
      {"2", "11", "Иванов - Петров", "Москва", "2", "50.000"},
      {"3", "12", "Смирнов &amp; Co - &lt;Орлов&gt;", "Тверь", "1", "25.000"},
      {"4", "13", "Козлов - Попов", "Москва", "1", "25.000"},
  };
  EXPECT_EQ(TableRows(pages.at("s002.html"), "standings"), expected);
  EXPECT_NE(pages.at("index.html").find("Кубок города"), std::string::npos);
  EXPECT_NE(pages.at("s002.html").find("Смирнов &amp; Co - &lt;Орлов&gt;"), std::string::npos);
}

TEST(SitePages, AFigureWiderThanItsColumnIsShownWhole) {
  SessionSite s = SmallSession(scorer::ScoringMethod::kMatchpoints);
  // Set after the results were computed, so nothing recalculates it before the page is made.
  s.results.result[1] = 1e70L;  // as a damaged results file may hold
  CongressSite c{ToCp866("Кубок"), {s}, {}, {}};
  char figure[128];
  // 1e70 has no exact binary form, so the expected digits are printed from the same value instead
  // of typed in. They take 71 digits, a point and three decimals, 75 characters, which fit the
  // buffer.
  std::snprintf(figure, sizeof figure, "%.3Lf", 1e70L);
  const auto rows = TableRows(PagesOf(c).at("s002.html"), "standings");
  // Looked up by name, since the changed figure may also change the pair's place.
  auto row = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.at(2) == "Иванов - Петров"; });
  ASSERT_NE(row, rows.end());
  EXPECT_EQ(row->back(), figure);
  EXPECT_GT(row->back().size(), 64u);
}

TEST(SitePages, ImpStandingsShowTheImps) {
  // The sums are 6 + 0 for pair 1, 0 + 3 for pair 2, 0 + 0 for pair 4 and -6 - 3 for pair 3. There
  // is no percentage column.
  CongressSite c{"", {SmallSession(scorer::ScoringMethod::kImps)}, {}, {}};
  const std::vector<std::vector<std::string>> expected = {
      {"Место", "Пара", "Игроки", "Город", "IMP"},
      {"1", "11", "Иванов - Петров", "Москва", "6.000"},
      {"2", "12", "Смирнов &amp; Co - &lt;Орлов&gt;", "Тверь", "3.000"},
      {"3", "14", "Лебедев - Новиков", "Тверь", "0.000"},
      {"4", "13", "Козлов - Попов", "Москва", "-9.000"},
  };
  EXPECT_EQ(TableRows(PagesOf(c).at("s002.html"), "standings"), expected);
}

TEST(SitePages, BoardPageShowsTheDealTheAnalysisAndTheTraveller) {
  CongressSite c{"", {SmallSession(scorer::ScoringMethod::kMatchpoints)}, {}, {}};
  auto pages = PagesOf(c);
  const std::string& board = pages.at("s002-b1.html");
  auto hands = TableRows(board, "deal");
  std::set<std::string> cards;
  int count = 0;
  // Suits and Russian ranks take several bytes in UTF-8, and a bracket set would match single
  // bytes of them, so they are written as alternatives. A repeated group keeps only its last
  // match; the whole run of ranks is therefore captured and split by a second expression.
  std::regex card("(♠|♥|♦|♣)((?: (?:Т|К|Д|В|10|[2-9]))*)");
  for (const auto& row : hands)
    for (const std::string& cell : row)
      for (auto m = std::sregex_iterator(cell.begin(), cell.end(), card); m != std::sregex_iterator(); ++m) {
        std::string ranks = (*m)[2];
        std::regex rank("(Т|К|Д|В|10|[2-9])");
        for (auto r = std::sregex_iterator(ranks.begin(), ranks.end(), rank); r != std::sregex_iterator(); ++r) {
          cards.insert(std::string((*m)[1]) + std::string((*r)[1]));
          ++count;
        }
      }
  // The two checks work together: 52 cards found and 52 different ones mean that none is missing
  // or shown twice.
  EXPECT_EQ(count, 52);
  EXPECT_EQ(cards.size(), 52u);
  EXPECT_NE(board.find("Сдает С<br>В зоне: никто"), std::string::npos);

  auto dd = TableRows(board, "dd");
  ASSERT_EQ(dd.size(), 6u);
  EXPECT_EQ(dd[1], (std::vector<std::string>{"БК", "7", "6", "7", "6"}));
  EXPECT_EQ(dd[2], (std::vector<std::string>{"♠", "8", "5", "8", "5"}));
  EXPECT_NE(board.find("Пар: +420 (за С-Ю): 4<span class=\"h\">♥</span> С-Ю"), std::string::npos);

  auto traveller = TableRows(board, "traveller");
  ASSERT_EQ(traveller.size(), 3u);
  EXPECT_EQ(traveller[0], (std::vector<std::string>{"С-Ю", "Игроки С-Ю", "В-З", "Игроки В-З", "Контракт", "Разыгрывал",
                                                    "Счёт С-Ю", "Счёт В-З", "Очки С-Ю", "% С-Ю", "Очки В-З", "% В-З"}));
  // The entered contract is split into contract and declarer, and the score stands in the column
  // of the side that earned it. Percentages are of the top on the board, so 2 of 2 is 100.0.
  EXPECT_EQ(traveller[1], (std::vector<std::string>{"11", "Иванов - Петров", "13", "Козлов - Попов", "4♠", "С", "420",
                                                    "", "2", "100.0", "0", "0.0"}));
  EXPECT_EQ(traveller[2], (std::vector<std::string>{"12", "Смирнов &amp; Co - &lt;Орлов&gt;", "14", "Лебедев - Новиков",
                                                    "", "", "", "50", "0", "0.0", "2", "100.0"}));

  // Board 2 has no deal: no diagram, the traveller alone; an adjusted score in its notation.
  const std::string& second = pages.at("s002-b2.html");
  EXPECT_EQ(second.find("class=\"deal\""), std::string::npos);
  auto rows = TableRows(second, "traveller");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].size(), 10u);  // no contract columns
  // By the NS score, the adjusted score after the played ones.
  EXPECT_EQ(rows[1], (std::vector<std::string>{"12", "Смирнов &amp; Co - &lt;Орлов&gt;", "13", "Козлов - Попов", "110",
                                               "", "1", "50.0", "1", "50.0"}));
  EXPECT_EQ(rows[2], (std::vector<std::string>{"11", "Иванов - Петров", "14", "Лебедев - Новиков", "0%60%", "", "0",
                                               "0.0", "1.2", "60.0"}));
  // Previous / next and the list of all boards.
  EXPECT_NE(second.find("<a href=\"s002-b1.html\">← сдача 1</a>"), std::string::npos);
  EXPECT_NE(second.find("<p class=\"boards\">Сдачи: <a href=\"s002-b1.html\">1</a> <a href=\"s002-b2.html\">2</a>"),
            std::string::npos);
}

TEST(SitePages, WithoutDealsTheLinesOfADealFileMadeElsewhereAreShownAsWritten) {
  SessionSite s = SmallSession(scorer::ScoringMethod::kMatchpoints);
  // Both must go: the diagram is drawn from the deals and the trick table from the analysis, and
  // the test expects neither on the page.
  s.deals.clear();
  s.analysis.clear();
  s.deal_file.resize(2);
  // Angle brackets must come out escaped, while in the next line $ and # must turn into the spade
  // and heart signs.
  s.deal_file[0][1] = ToCp866("Сдача 1 <N>");
  s.deal_file[0][2] = "$ AKQ  # 432";
  CongressSite c{"", {s}, {}, {}};
  auto pages = PagesOf(c);
  const std::string& board = pages.at("s002-b1.html");
  EXPECT_EQ(board.find("class=\"deal\""), std::string::npos);
  EXPECT_EQ(board.find("class=\"dd\""), std::string::npos);
  EXPECT_NE(board.find("<pre class=\"deal-lines\">\nСдача 1 &lt;N&gt;\n♠ AKQ  ♥ 432\n"), std::string::npos) << board;
  EXPECT_EQ(pages.at("s002-b2.html").find("deal-lines"), std::string::npos);  // its record is empty
}

TEST(SitePages, PairCardListsRoundsOpponentsScoresAndTheRunningTotal) {
  CongressSite c{"", {SmallSession(scorer::ScoringMethod::kMatchpoints)}, {}, {}};
  auto rows = TableRows(PagesOf(c).at("s002-p1.html"), "card");
  ASSERT_EQ(rows.size(), 3u);
  // The last two columns accumulate: 2 of a possible 2 is 100 %, and after the 0 on board 2 it is
  // 2 of 4, or 50 %.
  EXPECT_EQ(rows[1], (std::vector<std::string>{"1", "1", "С-Ю", "13", "Козлов - Попов", "4♠ С", "420", "2", "100.0",
                                               "2.00", "100.000"}));
  EXPECT_EQ(rows[2], (std::vector<std::string>{"1", "2", "С-Ю", "14", "Лебедев - Новиков", "", "0%60%", "0", "0.0",
                                               "2.00", "50.000"}));
}

// Pair 3 meets pair 2 on board 2 in the first round and pair 1 on board 1 in
// the second: its card lists them in that order and adds up in that order.
TEST(SitePages, PairCardListsTheBoardsInTheOrderPlayed) {
  SessionSite s = SmallSession(scorer::ScoringMethod::kMatchpoints);
  // Swapping the slots swaps the rounds, and each record carries its pairs and scores along. The
  // contracts are not swapped: 4♠ stays with the first slot of board 1, so pair 3's line for that
  // board has no contract.
  std::swap(s.travellers.Traveller(1)[0], s.travellers.Traveller(1)[1]);
  std::swap(s.travellers.Traveller(2)[0], s.travellers.Traveller(2)[1]);
  s.totals = scorer::RebuildTotals(s.travellers, {s.method, 2, 1, 14}, true);
  s.results = scorer::ComputeSessionResults(s.totals, scorer::kMaxPairs, s.method, 2);
  CongressSite c{"", {s}, {}, {}};
  auto rows = TableRows(PagesOf(c).at("s002-p3.html"), "card");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1], (std::vector<std::string>{"1", "2", "В-З", "12", "Смирнов &amp; Co - &lt;Орлов&gt;", "", "110",
                                               "1", "50.0", "1.00", "50.000"}));
  EXPECT_EQ(rows[2], (std::vector<std::string>{"2", "1", "В-З", "11", "Иванов - Петров", "", "420", "0", "0.0", "1.00",
                                               "25.000"}));
}

TEST(SitePages, EnteredContractsReadInPbnLetters) {
  // Input may mix Russian and Latin letters, suit signs and either case; the result is in PBN
  // letters, with 0 as declarer when none was entered. Text that does not read as a whole
  // contract, such as a level of 8 or a suit spelled out, gives no value at all.
  const struct {
    const char* text;
    std::optional<EnteredContract> contract;
  } cases[] = {
      {"4S", EnteredContract{"4S", 0}},
      {"4♠ С", EnteredContract{"4S", 'N'}},
      {"3бк в", EnteredContract{"3NT", 'E'}},
      {"3NT W", EnteredContract{"3NT", 'W'}},
      {"5Чхх Ю", EnteredContract{"5HXX", 'S'}},
      {"2♦X З", EnteredContract{"2DX", 'W'}},
      {"1Т", EnteredContract{"1C", 0}},
      {"пас", EnteredContract{"Pass", 0}},
      {"", std::nullopt},
      {"8S", std::nullopt},
      {"4 пики", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadEnteredContract(ToCp866(c.text)), c.contract) << c.text;
}

TEST(SitePages, EveryLinkIsRelativeAndNamesAWrittenPage) {
  SessionSite first = SmallSession(scorer::ScoringMethod::kMatchpoints);
  first.final_results = {ToCp866("  Итоги сессии"), " 1.<  14>"};
  SessionSite second = SmallSession(scorer::ScoringMethod::kImps);
  // The extension is part of the page names, so two sessions with the same one would collide in
  // PagesOf.
  second.extension = "003";
  CongressSite c{ToCp866("Кубок"), {first, second}, {ToCp866("    П о л о ж е н и е")}, {}};
  auto pages = PagesOf(c);
  // 18 pages: the index and the style sheet, then standings, two boards and four pairs for each
  // session, then congress.html and the final results of the first session. The second has no
  // final results and so gets no such page.
  EXPECT_EQ(pages.size(), 2u + 2 * (1 + 2 + 4) + 1 + 1);
  std::regex link("(href|src)=\"([^\"]*)\"");
  for (const auto& [name, content] : pages) {
    SCOPED_TRACE(name);
    if (name == "style.css") continue;
    EXPECT_EQ(content.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_EQ(content.find("<script"), std::string::npos);
    // The whole link must equal a page name, so an absolute address, a folder or a #fragment would
    // fail as well as a missing page.
    for (auto m = std::sregex_iterator(content.begin(), content.end(), link); m != std::sregex_iterator(); ++m)
      EXPECT_TRUE(pages.count((*m)[2])) << (*m)[2];
  }
  EXPECT_NE(pages.at("congress.html").find("П о л о ж е н и е"), std::string::npos);
  EXPECT_NE(pages.at("s002-final.html").find(" 1.&lt;  14&gt;"), std::string::npos);
  EXPECT_NE(pages.at("style.css").find("@media print"), std::string::npos);
}

// Twenty strong pairs over 250 boards: a tournament with prize places.
TEST(SitePages, TheCongressPageEndsWithTheFiguresTheFileEndsWith) {
  scorer::CongressChoice choice;
  choice.marked[0] = true;
  choice.cities = false;
  scorer::CongressRead read;
  for (int k = 1; k <= 20; ++k) {
    scorer::CongressEntry e;
    e.position = e.pair_index = k;
    e.number = 100 + k;
    e.sum = 80 - k;
    e.sessions = 1;
    // The values run evenly from 0.2625 to 0.5, so their average is 0.25 + 10.5 * 0.0125 =
    // 0.38125, printed as 0.381.
    e.rank_value = 0.25L + k * 0.0125L;
    e.line_text = "P" + std::to_string(k);
    // The entries are built by hand, so the longest line length has to be kept in step with them
    // here.
    read.longest = std::max(read.longest, e.line_text.size());
    read.entries.push_back(e);
  }
  const scorer::CongressTotalsTable table =
      scorer::FinishCongressTotals(read, 20, 250, scorer::TournamentKind::kOrdinary, choice);
  CongressSite c{"", {SmallSession(scorer::ScoringMethod::kMatchpoints)}, table.lines, {{choice, table}}};
  const std::string page = PagesOf(c).at("congress.html");

  // "     Cредний разряд турнира    0.381" is said "Средний разряд турнира: 0.381".
  std::vector<std::string> file, shown;
  // The file spells the first word with a Latin C, the page with a Cyrillic one, so the pattern
  // must keep the Latin letter and the rebuilt text the other.
  const std::regex average("     Cредний разряд (турнира|\\d+ пар) +([-0-9.]+)"),
      prizes("     Призовые баллы ((?: - \\d+)+)");
  for (const std::string& line : table.lines) {
    std::smatch m;
    // Needs a name of its own because the match results point into it.
    const std::string text = archive::ToUtf8(line);
    if (std::regex_match(text, m, average)) file.push_back("Средний разряд " + m[1].str() + ": " + m[2].str());
    // The captured list starts with " - ", and substr(3) drops that first separator.
    if (std::regex_match(text, m, prizes)) file.push_back("Призовые баллы: " + m[1].str().substr(3));
  }
  // Stops here if the lines were not recognised; otherwise two empty lists would compare equal
  // below and the test would pass without checking anything.
  ASSERT_EQ(file.size(), 3u) << "two averages and the prize points";
  EXPECT_GE(table.figures.prize_places, 2);
  const std::regex figure("((Средний разряд|Призовые баллы)[^<]*: [-0-9. ]+)(<br>|</p>)");
  for (auto m = std::sregex_iterator(page.begin(), page.end(), figure); m != std::sregex_iterator(); ++m)
    shown.push_back((*m)[1]);
  EXPECT_EQ(shown, file);
}

}  // namespace
}  // namespace site
