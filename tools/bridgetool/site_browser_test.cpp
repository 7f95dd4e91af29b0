// The results site opened in a real browser: headless Chromium dumps the
// DOM of the pages as it built them, tidy checks every page, and the
// figures are compared with the system's own results files.

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "common/archive/cp866.h"
#include "common/archive/temp_dir.h"
#include "common/archive/text.h"
#include "common/archive/text_file.h"
#include "tools/bridgetool/publish_congress_testing.h"
#include "tools/bridgetool/publish_testing.h"
#include "tools/bridgetool/tool_run_testing.h"

namespace {

using archive::TempDir;
namespace fs = std::filesystem;

using bridgetool::testing::FinalTableLine;
using bridgetool::testing::Quoted;
using bridgetool::testing::ReadFinalTableLine;
using bridgetool::testing::ReadText;
using ProcessRun = bridgetool::testing::ToolRun;

// Shell passes its text to the shell as it stands, so callers quote each path themselves, while
// Tool gets its quoting from RunTool. Both end in RunCommand, which reports status -1 for a
// process that did not exit normally, so a check for status 0 catches a crash too.
ProcessRun Shell(const std::string& command) { return bridgetool::testing::RunCommand(command); }
ProcessRun Tool(const std::vector<std::string>& args) { return bridgetool::testing::RunTool(args); }

// Headless Chromium on a page of the site, with a profile of its own and no
// network to speak of; the sandbox cannot start as root, so only then is it off.
ProcessRun Chromium(const std::vector<std::string>& args, const fs::path& page) {
  // The profile folder has to last as long as the browser runs. Shell waits for the command to
  // finish, so the folder is still there for the whole run.
  TempDir profile;
  std::string command =
      "chromium-headless-shell --headless --disable-gpu --disable-quic --no-first-run "
      "--disable-background-networking --disable-component-update --disable-sync --user-data-dir=" +
      Quoted(profile.path().string());
  if (::geteuid() == 0) command += " --no-sandbox";
  for (const std::string& a : args) command += " " + Quoted(a);
  return Shell(command + " " + Quoted("file://" + fs::absolute(page).string()));
}

// The checks here don't stop the test: whatever the browser printed is returned, and the caller's
// own checks go on with it. Looking for the closing html tag catches a dump that is empty or cut
// short although the status is 0.
std::string Dom(const fs::path& page) {
  ProcessRun run = Chromium({"--dump-dom"}, page);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("</html>"), std::string::npos) << page;
  return run.out;
}

// The cells' texts of every row of the tables of class cls.
std::vector<std::vector<std::string>> Rows(const std::string& dom, const std::string& cls) {
  std::vector<std::vector<std::string>> rows;
  // The lazy groups stop at the first closing tag, so neighbouring rows and cells don't run
  // together. The dot doesn't match a line break, so a row is found only if it stands on one line,
  // and its tr must have no attributes; cells may have them. Tags inside a cell are dropped: a
  // link around 12 leaves 12.
  const std::regex row("<tr>(.*?)</tr>"), cell("<t[dh][^>]*>(.*?)</t[dh]>"), tag("<[^>]*>");
  for (std::size_t start = dom.find("<table class=\"" + cls + "\">"); start != std::string::npos;
       start = dom.find("<table class=\"" + cls + "\">", start + 1)) {
    // Without a closing tag the count is npos - start, still more than is left, so substr takes
    // everything to the end of the page.
    const std::string table = dom.substr(start, dom.find("</table>", start) - start);
    for (auto r = std::sregex_iterator(table.begin(), table.end(), row); r != std::sregex_iterator(); ++r) {
      // The cell iterators point into this string, so it has to be a named copy that outlives the
      // inner loop.
      const std::string text = (*r)[1];
      std::vector<std::string> cells;
      for (auto c = std::sregex_iterator(text.begin(), text.end(), cell); c != std::sregex_iterator(); ++c)
        cells.push_back(std::regex_replace(std::string((*c)[1]), tag, ""));
      // Heading rows are kept like the others, which is why callers expect one row more than there
      // are entries. A page without such a table gives an empty list.
      rows.push_back(cells);
    }
  }
  return rows;
}

// Cards of the hand cells: a suit symbol and its ranks.
std::set<std::string> Cards(const std::string& dom, int& count) {
  // The set drops repeats and count does not, so the two together prove a full pack: a card shown
  // twice in place of another gives count 52 but only 51 in the set.
  std::set<std::string> cards;
  count = 0;
  // Suits and letter ranks take several bytes in UTF-8 and this regex works byte by byte, so they
  // are written as alternatives, not inside brackets. Each rank follows one space, and a void suit
  // matches with no ranks and adds nothing. "♠ 10 2" gives ♠10 and ♠2.
  const std::regex suit("(♠|♥|♦|♣)((?: (?:Т|К|Д|В|10|[2-9]))*)"), rank("Т|К|Д|В|10|[2-9]");
  for (const auto& row : Rows(dom, "deal"))
    for (const std::string& text : row)
      for (auto m = std::sregex_iterator(text.begin(), text.end(), suit); m != std::sregex_iterator(); ++m) {
        const std::string ranks = (*m)[2];
        for (auto r = std::sregex_iterator(ranks.begin(), ranks.end(), rank); r != std::sregex_iterator(); ++r) {
          cards.insert(std::string((*m)[1]) + r->str());
          ++count;
        }
      }
  return cards;
}

// Place, congress number, name and result of each pair of a results file.
std::vector<std::vector<std::string>> ResultsFilePairs(const fs::path& path) {
  std::vector<std::vector<std::string>> pairs;
  std::vector<std::string> lines = archive::ReadTextLines(path);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string line = archive::ToUtf8(lines[i]);
    // The fields are cut from the CP866 bytes, where a character is one byte and the columns hold.
    // In UTF-8 a Cyrillic name would take two bytes a letter and push the result out of column 40.
    // Only the name is converted, after the cut. A line shorter than 40 bytes makes substr throw.
    const std::string cp = lines[i];
    pairs.push_back(
        {std::string(archive::TrimBlanks(cp.substr(0, 3))), std::string(archive::TrimBlanks(cp.substr(5, 4))),
         archive::ToUtf8(archive::TrimBlanks(cp.substr(10, 30))), std::string(archive::TrimBlanks(cp.substr(40)))});
  }
  return pairs;
}

// Each test gets a newly written congress of two sessions and a site published from it. The
// outcome of publish is kept in publish_ and not checked in SetUp, so every test asserts its
// status first, and the board test can also compare its warnings word for word.
class SiteInBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    // As the tests below count them, these sizes give 16 pairs, 8 boards and 8 results on each
    // board.
    const fs::path pbn = bridgetool::testing::WriteCongress(congress_.path(), "001", {2, 4, 8});
    // A failed ASSERT in SetUp ends it, and the test body is then not run, so no test works on a
    // half-made congress.
    ASSERT_EQ(Tool({"recount", (congress_ / "boards.001").string()}).status, 0);
    // Only session 001 gets deals. Session 002 stays without them on purpose, to bring out the
    // warning and the board pages without diagrams.
    ASSERT_EQ(Tool({"deals", pbn.string(), "--session", "001", "--dir", congress_.path().string()}).status, 0);
    // The second session: the same travellers scored in IMPs, without deals.
    fs::copy_file(congress_ / "boards.001", congress_ / "boards.002");
    ASSERT_EQ(Tool({"recount", (congress_ / "boards.002").string(), "--imp"}).status, 0);
    // The totals must be committed before publish runs. They are made up and don't agree with the
    // pair archive, which causes the second warning the board test expects.
    archive::TextFileWriter totals(congress_ / "Congress.trn");
    totals.Line(archive::ToCp866("    П о л о ж е н и е   п о с л е   2  с е с с и й"));
    totals.Line(archive::ToCp866("  1.< 101>Иванов1 И. - Петров1 П.   2  104.250"));
    totals.Commit();
    publish_ = Tool({"publish", congress_.path().string(), "--out", site_.string()});
  }

  std::vector<fs::path> Pages() const {
    std::vector<fs::path> pages;
    for (const auto& e : fs::directory_iterator(site_))
      if (e.path().extension() == ".html") pages.push_back(e.path());
    // A directory iterator gives entries in no fixed order; sorting makes the pages come in the
    // same order on every run.
    std::sort(pages.begin(), pages.end());
    return pages;
  }

  TempDir congress_;
  TempDir out_;
  // Members are initialised in the order they are declared, so out_ must stay above site_. The
  // fixture doesn't create this folder; that is left to publish.
  fs::path site_ = out_ / "site";
  ProcessRun publish_;
};

TEST_F(SiteInBrowser, StandingsHoldEveryPairAndFigureOfTheResultsFiles) {
  ASSERT_EQ(publish_.status, 0) << publish_.err;
  for (const char* extension : {"001", "002"}) {
    SCOPED_TRACE(extension);
    const std::vector<std::vector<std::string>> rows =
        Rows(Dom(site_ / ("s" + std::string(extension) + ".html")), "standings");
    const std::vector<std::vector<std::string>> pairs =
        ResultsFilePairs(congress_ / ("Results." + std::string(extension)));
    // Both sizes are asserted before the loop, since it indexes rows[i + 1] for each pair: row 0
    // of the page is the heading.
    ASSERT_EQ(pairs.size(), 16u);
    ASSERT_EQ(rows.size(), pairs.size() + 1);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      const std::vector<std::string>& row = rows[i + 1];
      EXPECT_EQ(row[0], pairs[i][0]);
      EXPECT_EQ(row[1], pairs[i][1]);
      // rfind at position 0 tests for a beginning, so the cell may carry more text after the name
      // from the file.
      EXPECT_EQ(row[2].rfind(pairs[i][2], 0), 0u) << row[2];
      EXPECT_EQ(row.back(), pairs[i][3]);
    }
  }
}

TEST_F(SiteInBrowser, BoardPagesShowTheDealAndTheAnalysisWhereThereAreDeals) {
  ASSERT_EQ(publish_.status, 0) << publish_.err;
  // The session without deals is published all the same, and said on
  // stderr; so is the congress totals' file of lines made up by hand.
  EXPECT_EQ(publish_.err,
            "bridgetool: warning: session 002 has no deals (hands002.pbn; bridgetool deals brings them in): its "
            "boards are published without diagrams\n"
            "bridgetool: warning: Congress.trn is not the congress totals of the pair archive as it stands now (make "
            "them again): the congress page shows it as written\n");
  for (int t = 1; t <= 8; ++t) {
    SCOPED_TRACE(t);
    const std::string dom = Dom(site_ / ("s001-b" + std::to_string(t) + ".html"));
    int count = 0;
    EXPECT_EQ(Cards(dom, count).size(), 52u);
    EXPECT_EQ(count, 52);
    int figures = 0;
    // The first cell of each row is skipped as its label. regex_match needs the whole cell to be a
    // number from 0 to 13, so headings in words add nothing. Four hands by five denominations make
    // 20 figures.
    for (const auto& row : Rows(dom, "dd"))
      for (std::size_t c = 1; c < row.size(); ++c) figures += std::regex_match(row[c], std::regex("[0-9]|1[0-3]"));
    EXPECT_EQ(figures, 20);
    EXPECT_EQ(Rows(dom, "traveller").size(), 1u + 8u);
    EXPECT_NE(dom.find("Пар: "), std::string::npos);

    const std::string imps = Dom(site_ / ("s002-b" + std::to_string(t) + ".html"));
    // Without deals there must be no diagram at all, yet the traveller keeps its heading and 8
    // results.
    EXPECT_TRUE(Rows(imps, "deal").empty());
    EXPECT_EQ(Rows(imps, "traveller").size(), 1u + 8u);
  }
  const std::string card = Dom(site_ / "s001-p1.html");
  EXPECT_EQ(Rows(card, "card").size(), 1u + 8u);  // pair 1 plays every board once
}

TEST_F(SiteInBrowser, EveryLinkResolvesEveryPageIsTidyAndScreenshotsAreTaken) {
  ASSERT_EQ(publish_.status, 0) << publish_.err;
  const std::vector<fs::path> pages = Pages();
  // That makes 2 + 2 * 25 = 52 pages.
  EXPECT_EQ(pages.size(), 1u + 1u + 2 * (1u + 8u + 16u));  // index, congress, per session standings, boards, cards
  const std::regex link("(?:href|src)=\"([^\"]*)\"");
  for (const fs::path& page : pages) {
    SCOPED_TRACE(page.filename().string());
    const std::string html = ReadText(page);
    for (auto m = std::sregex_iterator(html.begin(), html.end(), link); m != std::sregex_iterator(); ++m) {
      const std::string target = (*m)[1];
      EXPECT_EQ(target.find(':'), std::string::npos) << target;  // no scheme: relative
      EXPECT_NE(target.front(), '/') << target;
      // Targets are looked up from the site's one flat folder, and as plain file names, so a link
      // with a fragment after # would fail here.
      EXPECT_TRUE(fs::is_regular_file(site_ / target)) << target;
    }
    // tidy exits with 1 for warnings and 2 for errors, so status 0 refuses both.
    ProcessRun tidy = Shell("tidy -q -e " + Quoted(page.string()));
    EXPECT_EQ(tidy.status, 0) << tidy.err;
    EXPECT_EQ(tidy.err, "");
  }
  // The links as the browser resolves them, from the standings page.
  const std::string dom = Dom(site_ / "s001.html");
  for (auto m = std::sregex_iterator(dom.begin(), dom.end(), link); m != std::sregex_iterator(); ++m)
    EXPECT_TRUE(fs::is_regular_file(site_ / (*m)[1].str())) << (*m)[1];

  const char* build = std::getenv("BRIDGE_BINARY_DIR");
  // The screenshots go to the build folder, or the current one if the variable is unset, so that
  // they outlast the temporary site.
  const fs::path shots = fs::path(build ? build : ".") / "site-screenshots";
  fs::create_directories(shots);
  for (const auto& [page, shot] : {std::pair{"s001.html", "standings.png"}, std::pair{"s001-b1.html", "board.png"}}) {
    // An old picture is removed first; otherwise the exists check below would pass on one left by
    // an earlier run.
    fs::remove(shots / shot);
    ProcessRun run = Chromium({"--window-size=1000,1400", "--screenshot=" + (shots / shot).string()}, site_ / page);
    EXPECT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(fs::exists(shots / shot)) << shot;
    // A PNG file begins with one non-text byte followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(ReadText(shots / shot).substr(1, 3), "PNG");
  }
}

// The page's width and the viewport's as the browser lays the page out at
// width x height: a copy of the page beside it with a probe that writes them
// into the DOM (the site itself has no script).
std::pair<int, int> LaidOutWidth(const fs::path& page, int width, int height) {
  // The copy lies in the same folder so that the page's relative links, its styles among them,
  // still resolve.
  const fs::path probe = page.parent_path() / ("probe-" + page.filename().string());
  std::string html = ReadText(page);
  // The probe goes in just before the last closing body tag, so the content above it is already
  // parsed when it measures. The copy is then written through a temporary stream, which closes the
  // file before the browser opens it.
  html.insert(html.rfind("</body>"),
              "<script>document.body.setAttribute('data-widths', document.documentElement.scrollWidth + ' ' + "
              "window.innerWidth)</script>");
  { std::ofstream(probe) << html; }
  ProcessRun run =
      Chromium({"--window-size=" + std::to_string(width) + "," + std::to_string(height), "--dump-dom"}, probe);
  // Removed before the result is judged, so the site is left as it was even when the measuring
  // fails.
  fs::remove(probe);
  std::smatch m;
  if (!std::regex_search(run.out, m, std::regex("data-widths=\"([0-9]+) ([0-9]+)\""))) {
    ADD_FAILURE() << run.err;
    // Zeros would pass a plain "page not wider than viewport" check, so the failure is recorded
    // here and not left to the caller.
    return {0, 0};
  }
  return {std::stoi(m[1]), std::stoi(m[2])};
}

TEST_F(SiteInBrowser, OnAPhoneNoPageScrollsSideways) {
  ASSERT_EQ(publish_.status, 0) << publish_.err;
  for (const char* page : {"s001.html", "s001-b1.html", "s002-b1.html", "s001-p1.html"}) {
    SCOPED_TRACE(page);
    // The width is compared with the viewport the browser reports, not with the 390 asked for.
    // Content 430 wide in a viewport of 390 gives 430 > 390 and fails.
    const auto [page_width, viewport] = LaidOutWidth(site_ / page, 390, 844);
    EXPECT_GT(viewport, 0);
    EXPECT_LE(page_width, viewport);
  }
}

TEST_F(SiteInBrowser, ACardsRunningPercentageEndsAtThePairsStandingsPercentage) {
  ASSERT_EQ(publish_.status, 0) << publish_.err;
  const std::vector<std::vector<std::string>> standings = Rows(Dom(site_ / "s001.html"), "standings");
  ASSERT_GT(standings.size(), 1u);
  // Every fifth row is enough, as each card costs more browser runs: of 16 pairs, rows 1, 6, 11
  // and 16 are taken.
  for (std::size_t i = 1; i < standings.size(); i += 5) {
    const std::string number = standings[i][1];
    // The pair's card is the link of its number.
    const std::string dom = Dom(site_ / "s001.html");
    // The number in a card's file name is not assumed to be the pair's number, so the card is
    // found by the link's text. The match points into dom, which therefore has to stay alive while
    // link is used.
    std::smatch link;
    ASSERT_TRUE(std::regex_search(dom, link, std::regex("<a href=\"(s001-p[0-9]+\\.html)\">" + number + "</a>")));
    const std::vector<std::vector<std::string>> card = Rows(Dom(site_ / link[1].str()), "card");
    ASSERT_GT(card.size(), 1u);
    EXPECT_EQ(card.back().back(), standings[i].back()) << number;
  }
}

TEST_F(SiteInBrowser, ScreenshotsOfTheThreeKindsOfPageAtPhoneAndDeskWidths) {
  ASSERT_EQ(publish_.status, 0) << publish_.err;
  const char* build = std::getenv("BRIDGE_BINARY_DIR");
  const fs::path shots = fs::path(build ? build : ".") / "site-screenshots";
  fs::create_directories(shots);
  // Two widths by three pages give six pictures, named like standings-390.png.
  for (const auto& [width, height] : {std::pair{390, 844}, std::pair{1280, 900}})
    for (const auto& [page, kind] :
         {std::pair{"s001.html", "standings"}, std::pair{"s001-b1.html", "board"}, std::pair{"s001-p1.html", "card"}}) {
      const fs::path shot = shots / (std::string(kind) + "-" + std::to_string(width) + ".png");
      fs::remove(shot);
      ProcessRun run = Chromium(
          {"--window-size=" + std::to_string(width) + "," + std::to_string(height), "--screenshot=" + shot.string()},
          site_ / page);
      EXPECT_EQ(run.status, 0) << run.err;
      ASSERT_TRUE(fs::exists(shot)) << shot;
      EXPECT_EQ(ReadText(shot).substr(1, 3), "PNG");
    }
}

// A congress whose two sessions have their final results made, with
// penalties and pairs level, and its congress totals.
class FinalCongressInBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    bridgetool::testing::WriteFinalCongress(congress_.path());
    // Nothing is recounted here: WriteFinalCongress leaves the folder ready, and only publish is
    // run on it.
    publish_ = Tool({"publish", congress_.path().string(), "--out", site_.string()});
  }

  TempDir congress_;
  TempDir out_;
  fs::path site_ = out_ / "site";
  ProcessRun publish_;
};

TEST_F(FinalCongressInBrowser, StandingsAreTheFinalTableOfSessTrnRowByRow) {
  ASSERT_EQ(publish_.status, 0) << publish_.err;
  // "is not" is part of the warning about totals that don't match the pair archive; here they must
  // match.
  EXPECT_EQ(publish_.err.find("is not"), std::string::npos) << publish_.err;
  for (const char* extension : {"001", "002"}) {
    SCOPED_TRACE(extension);
    const std::string dom = Dom(site_ / ("s" + std::string(extension) + ".html"));
    // The word means "preliminary"; a session with final results must not be shown as such.
    EXPECT_EQ(dom.find("Предварительные"), std::string::npos);
    const std::vector<std::vector<std::string>> rows = Rows(dom, "standings");
    const std::vector<std::string> lines =
        archive::ReadTextLines(congress_ / ("Sess" + std::string(extension) + ".trn"));
    ASSERT_EQ(rows.size(), 1u + 16u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Место", "Пара", "Игроки", "Город", "Штраф", "Сумма", "%", "Мб"}));
    int shared = 0, penalised = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
      SCOPED_TRACE(i);
      const std::string line = archive::ToUtf8(lines[i + 2]);
      const std::optional<FinalTableLine> printed = ReadFinalTableLine(line);
      ASSERT_TRUE(printed) << line;
      const std::vector<std::string>& row = rows[i];
      const std::string& names = printed->names_and_city;
      // The file prints names and city as one field and the page splits them. The field must begin
      // with the names cell, and what is left after them, trimmed, must begin with the city cell.
      EXPECT_EQ(names.rfind(row[2], 0), 0u) << names;
      EXPECT_EQ(std::string(archive::TrimBlanks(names.substr(row[2].size()))).rfind(row[3], 0), 0u) << names;
      EXPECT_EQ(row[0], printed->place);
      EXPECT_EQ(row[1], printed->pair);
      EXPECT_EQ(row[4], printed->penalty);
      EXPECT_EQ(row[5], printed->total);
      EXPECT_EQ(row[6], printed->percent);
      EXPECT_EQ(row[7], printed->master_points);
      // Row 1 has only the heading above it, so the comparison of places starts at row 2.
      if (i > 1 && row[0] == rows[i - 1][0]) ++shared;
      if (!row[4].empty()) ++penalised;
    }
    // These guard the test itself: without a shared place and a penalty in each session, the
    // comparisons above would not have covered those cases.
    EXPECT_GE(shared, 1);
    EXPECT_GE(penalised, 1);
  }
}

TEST_F(FinalCongressInBrowser, TheCongressPageLinksEveryPairAndIsTidyAtBothWidths) {
  ASSERT_EQ(publish_.status, 0) << publish_.err;
  const std::string dom = Dom(site_ / "congress.html");
  const std::vector<std::vector<std::string>> rows = Rows(dom, "congress");
  std::size_t placed = 0;
  // Only rows whose first cell begins with a digit count as placed pairs, which leaves headings
  // out. The cast is needed because bytes of Cyrillic text can be negative as char, and isdigit
  // must not be given those.
  for (const auto& row : rows) placed += row.size() > 1 && !row[0].empty() && std::isdigit(static_cast<unsigned char>(row[0][0]));
  EXPECT_EQ(placed, 16u);
  const std::regex link("href=\"([^\"]*)\"");
  std::size_t cards = 0;
  for (auto m = std::sregex_iterator(dom.begin(), dom.end(), link); m != std::sregex_iterator(); ++m) {
    EXPECT_TRUE(fs::is_regular_file(site_ / (*m)[1].str())) << (*m)[1];
    cards += (*m)[1].str().find("-p") != std::string::npos;
  }
  EXPECT_EQ(cards, 16u * 3u);  // the pair, and its result in each session
  for (const char* page : {"congress.html", "s001.html", "index.html"}) {
    ProcessRun tidy = Shell("tidy -q -e " + Quoted((site_ / page).string()));
    EXPECT_EQ(tidy.status, 0) << page << tidy.err;
    const auto [page_width, viewport] = LaidOutWidth(site_ / page, 390, 844);
    EXPECT_LE(page_width, viewport) << page;
  }
  const char* build = std::getenv("BRIDGE_BINARY_DIR");
  const fs::path shots = fs::path(build ? build : ".") / "site-screenshots";
  fs::create_directories(shots);
  for (const auto& [width, height] : {std::pair{390, 844}, std::pair{1280, 900}})
    for (const auto& [page, kind] : {std::pair{"congress.html", "congress"}, std::pair{"s001.html", "final-standings"}}) {
      const fs::path shot = shots / (std::string(kind) + "-" + std::to_string(width) + ".png");
      fs::remove(shot);
      ProcessRun run = Chromium(
          {"--window-size=" + std::to_string(width) + "," + std::to_string(height), "--screenshot=" + shot.string()},
          site_ / page);
      EXPECT_EQ(run.status, 0) << run.err;
      ASSERT_TRUE(fs::exists(shot)) << shot;
      EXPECT_EQ(ReadText(shot).substr(1, 3), "PNG");
    }
}

TEST(SiteOfTheLargestSession, NoPageIsOver200Kilobytes) {
  TempDir congress, out;
  const fs::path pbn = bridgetool::testing::WriteCongress(congress.path(), "001", {6, 14, 38});
  ASSERT_EQ(Tool({"recount", (congress / "boards.001").string()}).status, 0);
  ASSERT_EQ(Tool({"deals", pbn.string(), "--session", "001", "--dir", congress.path().string()}).status, 0);
  ProcessRun run = Tool({"publish", congress.path().string(), "--out", (out / "site").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  // The 209 pages are the index, the congress page, the standings, 38 boards and 168 pair cards.
  EXPECT_EQ(run.out, (out / "site").string() + ": 209 pages of 1 session\n");
  std::uintmax_t largest = 0;
  // Every file in the folder is measured, not just the pages, so the limit of 204,800 bytes holds
  // for whatever publish puts there.
  for (const auto& e : fs::directory_iterator(out / "site")) largest = std::max(largest, fs::file_size(e.path()));
  EXPECT_LE(largest, 200u * 1024u);
  EXPECT_GT(largest, 10u * 1024u);  // the standings of 168 pairs are there
}

}  // namespace
