/*
 * Tests the HTML that DirectorPageHtml makes from a DirectorPageData, and the grid that
 * GridOfTables derives from table views. TwoTablesThreeRounds supplies the base data; a test then
 * changes the fields it is about and renders the page again. RowFrom cuts one table row out of the
 * page for an exact comparison, and Count tells how often a text occurs. The grid test builds its
 * own views with RoundOf, checks the cells and then the rows drawn from them.
 */
#include "scorer/tables/director_page.h"

#include "common/archive/cp866.h"

#include <gtest/gtest.h>

#include <string_view>

namespace scorer::tables {
namespace {

// The text from the first `from` on to the end of the row it is in.
std::string RowFrom(const std::string& html, std::string_view from) {
  std::size_t start = html.find(from);
  // A text that is not there gives an empty string, so the caller's comparison fails with a
  // readable message; substr at npos would throw instead.
  if (start == std::string::npos) return {};
  // The closing row tag is left out, which is why the expected strings stop at the last cell. If
  // there is none, end is npos and the huge length makes substr run to the end of the page.
  std::size_t end = html.find("</tr>", start);
  return html.substr(start, end - start);
}

std::size_t Count(const std::string& html, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = html.find(what); at != std::string::npos; at = html.find(what, at + 1)) ++n;
  return n;
}

DirectorPageData TwoTablesThreeRounds() {
  DirectorPageData d;
  d.session = "001";
  d.token = "0123abcd";
  d.grid.tables = 2;
  d.grid.rounds = 3;
  // A cell is its state, the boards entered and the boards due. They lie table by table: cell
  // (table, round) is at (table - 1) * 3 + round - 1, so the corrected one at index 3 is table 2,
  // round 1.
  d.grid.cells = {
      {RoundState::kEntered, 2, 2}, {RoundState::kMissing, 1, 2}, {RoundState::kMissing, 0, 0},
      {RoundState::kCorrected, 2, 2}, {RoundState::kMissing, 0, 2}, {RoundState::kEntered, 2, 2},
  };
  return d;
}

TEST(DirectorPage, EachCellOfTheGridShowsWhereTheTableStandsInThatRound) {
  std::string html = DirectorPageHtml(TwoTablesThreeRounds());
  // The state picks a cell's class and text, but 0 boards comes first: table 1's third round is
  // kMissing and still shows a dash. A kMissing cell with boards due shows entered over due, here
  // 1/2 and 0/2.
  struct Case {
    std::string_view row;
    std::string_view cells;
  } cases[] = {
      {"<tr><th>1</th>", "<tr><th>1</th><td class=\"in\">есть</td><td class=\"out\">1/2</td><td class=\"none\">—</td>"},
      {"<tr><th>2</th>", "<tr><th>2</th><td class=\"fix\">испр.</td><td class=\"out\">0/2</td><td class=\"in\">есть</td>"},
  };
  for (const Case& c : cases) EXPECT_EQ(RowFrom(html, c.row), c.cells);
  EXPECT_NE(html.find("<th>Тур 3</th>"), std::string::npos);
  // Headings and rows must stop at the grid's own sizes, 3 rounds and 2 tables.
  EXPECT_EQ(html.find("<th>Тур 4</th>"), std::string::npos);
  EXPECT_EQ(html.find("<tr><th>3</th>"), std::string::npos);
}

TEST(DirectorPage, ACellOutsideTheGridOrItsCellsIsASitOut) {
  DirectorGrid grid = TwoTablesThreeRounds().grid;
  EXPECT_EQ(grid.At(2, 1).state, RoundState::kCorrected);
  // Tables and rounds count from 1, so 0 is as far outside the grid as table 3 or round 4.
  for (auto [table, round] : {std::pair{0, 1}, {3, 1}, {1, 0}, {1, 4}}) EXPECT_EQ(grid.At(table, round).boards, 0);
  // Four cells leave table 1 whole and table 2 with its first round: (2, 3) would be index 5, past
  // the end, while (2, 1) at index 3 keeps its 2 boards.
  grid.cells.resize(4);  // fewer cells than the grid holds
  EXPECT_EQ(grid.At(2, 3).boards, 0);
  EXPECT_EQ(grid.At(2, 1).boards, 2);
}

TEST(DirectorPage, ATravellersTopWarningIsShownWithItsBoard) {
  DirectorPageData d = TwoTablesThreeRounds();
  EXPECT_EQ(DirectorPageHtml(d).find("class=\"warn\""), std::string::npos);
  // A warning is a board number and a CP866 text, which the page must both convert to UTF-8 and
  // escape: the arrow's angle brackets come out as entities.
  d.warnings = {{5, archive::ToCp866("Величина Мах неправильная 10<-->12 !")}, {7, "<b>"}};
  const std::string html = DirectorPageHtml(d);
  EXPECT_NE(html.find("<li>Сдача 5: Величина Мах неправильная 10&lt;--&gt;12 !</li>"), std::string::npos) << html;
  EXPECT_NE(html.find("<li>Сдача 7: &lt;b&gt;</li>"), std::string::npos);
  EXPECT_LT(html.find("class=\"warn\""), html.find("class=\"grid\""));
}

TEST(DirectorPage, StandingsAreTheLinesGivenInTheirOrderWithTheirFigures) {
  DirectorPageData d = TwoTablesThreeRounds();
  d.labels.resize(5);
  // The printed number differs from the index on purpose of the check: pair 3 must appear as 13,
  // so a page that printed the index would fail.
  for (int p = 0; p < 5; ++p) d.labels[static_cast<std::size_t>(p)].number = p + 10;
  // The blanks that pad the name on the right must be dropped, since the expected cell closes
  // right after the last letter. The other labels have no name and give an empty cell.
  d.labels[3].name = "\x88\xa2\xa0\xad\xae\xa2 - \x8f\xa5\xe2\xe0\xae\xa2   ";  // "Иванов - Петров" in CP866
  // The first figure is an index into labels. The place column is the position in this list, and
  // the last figure is printed with three decimals: 62.5 becomes 62.500.
  d.standings = {{3, 4, 37.5L, 62.5L}, {1, 4, 22.5L, 37.5L}, {4, 2, 15.0L, 50.0L}};
  std::string html = DirectorPageHtml(d);
  EXPECT_EQ(RowFrom(html, "<tr><td class=\"n\">1</td>"),
            "<tr><td class=\"n\">1</td><td class=\"n\">13</td><td>Иванов - Петров</td><td class=\"n\">4</td>"
            "<td class=\"n\">37.5</td><td class=\"n\">62.500</td>");
  EXPECT_EQ(RowFrom(html, "<tr><td class=\"n\">2</td>"),
            "<tr><td class=\"n\">2</td><td class=\"n\">11</td><td></td><td class=\"n\">4</td>"
            "<td class=\"n\">22.5</td><td class=\"n\">37.500</td>");
  // Pair 4 is third though its percentage is above pair 1's: the order is the figures' own.
  EXPECT_NE(RowFrom(html, "<tr><td class=\"n\">3</td>").find("<td class=\"n\">14</td>"), std::string::npos);
  EXPECT_NE(html.find("<th>Сумма</th><th>%</th>"), std::string::npos);

  d.method = ScoringMethod::kImps;
  // With IMPs the two columns for sum and percentage give way to one: the sum of 0 is not printed,
  // and the last figure appears as -3.250.
  d.standings = {{1, 4, 0, -3.25L}};
  html = DirectorPageHtml(d);
  EXPECT_EQ(html.find("<th>Сумма</th>"), std::string::npos);
  EXPECT_NE(html.find("<th>IMP</th>"), std::string::npos);
  EXPECT_EQ(RowFrom(html, "<tr><td class=\"n\">1</td>"),
            "<tr><td class=\"n\">1</td><td class=\"n\">11</td><td></td><td class=\"n\">4</td><td class=\"n\">-3.250</td>");

  d.standings.clear();
  EXPECT_NE(DirectorPageHtml(d).find("Ни одна пара ещё не сыграла сдачи."), std::string::npos);
}

TEST(DirectorPage, ArrivedResultsAreListedNewestFirstWithCorrectionsMarked) {
  DirectorPageData d = TwoTablesThreeRounds();
  // The numbers, contract, lead and score are given in column order, but the time, given last,
  // becomes the row's first cell. The flag before it fills the last cell with the correction mark.
  d.latest = {{2, 1, 4, 3, 7, "3NTS+1", "SK", 430, true, "19:42:07"}, {1, 1, 1, 1, 5, "PASS", "", 0, false, ""},
              {1, 2, 3, 1, 6, "4SXE-2", "", 300, false, "19:40:00"}};
  std::string html = DirectorPageHtml(d);
  EXPECT_EQ(RowFrom(html, "<tr><td>19:42:07</td>"),
            "<tr><td>19:42:07</td><td class=\"n\">2</td><td class=\"n\">1</td><td class=\"n\">4</td>"
            "<td class=\"n\">3</td><td class=\"n\">7</td><td>3NTS+1</td><td>SK</td><td class=\"n\">+430</td>"
            "<td>исправлено</td>");
  // This entry has no time, so its row is found by the empty first cell. A score of 0 takes no
  // plus sign, unlike +430.
  EXPECT_NE(RowFrom(html, "<tr><td></td>").find("<td>PASS</td><td></td><td class=\"n\">0</td><td></td>"),
            std::string::npos);
  EXPECT_LT(html.find("19:42:07"), html.find("19:40:00"));
  d.latest.clear();
  EXPECT_NE(DirectorPageHtml(d).find("Результатов ещё нет."), std::string::npos);
}

TEST(DirectorPage, EveryTextFromTheDataIsEscaped) {
  DirectorPageData d = TwoTablesThreeRounds();
  // One value holds the five characters that need escaping: both angle brackets, the double quote,
  // the ampersand and the apostrophe.
  const std::string evil = "<b>\"x\"&'";
  d.session = evil;
  // Unescaped, the leading quote and bracket would end the value attribute and the tag that hold
  // the token.
  d.token = "\"><script>";
  d.notices = {evil};
  d.labels = {{0, ""}, {1, "<i>"}};
  d.standings = {{1, 1, 1, 50}};
  d.latest = {{1, 1, 1, 1, 2, evil, evil, 50, false, evil}};
  std::string html = DirectorPageHtml(d);
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_EQ(html.find("<i>"), std::string::npos);
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("\"x\""), std::string::npos);
  EXPECT_NE(html.find("&lt;b&gt;&quot;x&quot;&amp;&#39;"), std::string::npos);
  EXPECT_NE(html.find("value=\"&quot;&gt;&lt;script&gt;\""), std::string::npos);
  // The checks for absent text would also pass if the page dropped the values; this count proves
  // that they are shown.
  EXPECT_EQ(Count(html, "&lt;b&gt;"), 6u);  // title, heading, notice, contract, lead, time
}

TEST(DirectorPage, APhonePageWithoutScriptAndAFormThatPostsEveryBoardField) {
  std::string html = DirectorPageHtml(TwoTablesThreeRounds());
  for (std::string_view part : {"<!DOCTYPE html>", "<html lang=\"ru\">", "<meta charset=\"utf-8\">",
                                "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">",
                                "<form method=\"post\" action=\"/director/board\">",
                                "<input type=\"hidden\" name=\"token\" value=\"0123abcd\">",
                                "<button type=\"submit\">"})
    EXPECT_NE(html.find(part), std::string::npos) << part;
  for (std::string_view field : {"table", "round", "board", "level", "strain", "doubling", "declarer", "tricks", "lead"})
    EXPECT_EQ(Count(html, "name=\"" + std::string(field) + "\""), 1u) << field;
  EXPECT_EQ(html.find("<script"), std::string::npos);
  // This searches the whole page, so a visible word or a style that begins with "on" after a space
  // would fail it too.
  EXPECT_EQ(html.find(" on"), std::string::npos);  // no event handler attributes
  EXPECT_EQ(Count(html, "<form"), 1u);
  EXPECT_EQ(Count(html, "<thead>"), Count(html, "<table"));  // every table is headed by th cells
}

// Two boards a round; `in` says which of them are in.
TableRound RoundOf(int round, std::initializer_list<bool> in) {
  TableRound r;
  r.round = round;
  r.pairs = {1, 2};
  int record = 0;
  // Braced values are evaluated left to right, so the first uses record before it is incremented:
  // round 1 gives 10 and 11, paired with 1 and 2.
  for (bool entered : in) r.boards.push_back({round * 10 + record, ++record, entered, 0, {}});
  return r;
}

TEST(DirectorPage, TheGridShowsATableBehindOnlyInRoundsTheFieldHasComeTo) {
  // Table 1 has both boards of round 1 and one of round 2; table 2 has none. Nobody has entered a
  // board of round 3.
  TableView first{1, 1, {RoundOf(1, {true, true}), RoundOf(2, {true, false}), RoundOf(3, {false, false})}, 2};
  TableView second{2, 1, {RoundOf(1, {false, false}), RoundOf(2, {false, false}), RoundOf(3, {false, false})}, 1};
  TableRound sit_out;
  // A round without boards is a sit-out.
  sit_out.round = 3;
  second.rounds[2] = sit_out;
  // 11 is the first value RoundOf gave that board. One corrected board is enough to make the whole
  // cell kCorrected.
  const CorrectedRecords corrected{{11, 2}};  // the second board of round 1
  const TableView views[] = {first, second};
  const DirectorGrid grid = GridOfTables(views, corrected);
  ASSERT_EQ(grid.tables, 2);
  ASSERT_EQ(grid.rounds, 3);
  struct Case {
    int table, round;
    RoundState state;
    int entered;
  } cases[] = {
      {1, 1, RoundState::kCorrected, 2},  {1, 2, RoundState::kMissing, 1},
      {1, 3, RoundState::kNotReached, 0}, {2, 1, RoundState::kMissing, 0},
      {2, 2, RoundState::kMissing, 0},  // table 1 has begun round 2: table 2 is behind
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.table) + "/" + std::to_string(c.round));
    EXPECT_EQ(grid.At(c.table, c.round).state, c.state);
    EXPECT_EQ(grid.At(c.table, c.round).entered, c.entered);
  }
  EXPECT_EQ(grid.At(2, 3).boards, 0) << "a sit-out stays one";

  DirectorPageData d = TwoTablesThreeRounds();
  d.grid = grid;
  const std::string html = DirectorPageHtml(d);
  // An unreached round is drawn as an empty cell, a sit-out as a dash, though both have the class
  // "none".
  EXPECT_EQ(RowFrom(html, "<tr><th>1</th>"),
            "<tr><th>1</th><td class=\"fix\">испр.</td><td class=\"out\">1/2</td><td class=\"none\"></td>");
  EXPECT_EQ(RowFrom(html, "<tr><th>2</th>"),
            "<tr><th>2</th><td class=\"out\">0/2</td><td class=\"out\">0/2</td><td class=\"none\">—</td>");
}

}  // namespace
}  // namespace scorer::tables
