// The program's deals and publish commands on a congress folder made with
// the libraries.

#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <map>
#include <regex>
#include <sstream>

#include "common/archive/deal_file.h"
#include "common/archive/directory_rewrite.h"
#include "common/archive/cp866.h"
#include "common/archive/pair_archive_io.h"
#include "common/archive/pair_table.h"
#include "scorer/congress/congress.h"
#include "scorer/congress/congress_totals.h"
#include "common/archive/penalty_file.h"
#include "common/archive/temp_dir.h"
#include "common/archive/text.h"
#include "common/archive/text_file.h"
#include "scorer/deals/diagram.h"
#include "scorer/deals/pbn.h"
#include "scorer/figures/session_figures.h"
#include "tools/bridgetool/publish.h"
#include "tools/bridgetool/publish_congress_testing.h"
#include "tools/bridgetool/publish_testing.h"
#include "tools/bridgetool/tool_run_testing.h"
#include "tools/newinstall/install.h"

namespace {

using archive::TempDir;
using bridgetool::testing::CongressShape;
using bridgetool::testing::FinalTableLine;
using bridgetool::testing::ReadFinalTableLine;
using bridgetool::testing::ReadText;
using bridgetool::testing::RunTool;
using bridgetool::testing::ToolRun;

// Binary mode keeps "\r\n" and NUL bytes as given. An existing file is replaced whole, and the
// temporary stream is closed at the end of the statement, so the next tool run reads the complete
// text.
void WriteText(const std::filesystem::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A directory is iterated in no particular order, so the names are sorted to let two listings be
// compared with ==. Folders are listed beside files but not entered.
std::vector<std::string> DirEntries(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Identifies the file behind a name, to tell a page that was kept from one rewritten with the same
// bytes. 0 means that stat failed.
ino_t InodeOf(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Runs the command twice on the same five deals: the first run has to solve them, the second has
// to find the analysis current. Both runs succeed although the session has six boards, as a board
// without a deal is only a warning.
TEST(DealsCommand, WritesTheDealFileTheKeptDealsAndTheirAnalysis) {
  TempDir dir;
  const CongressShape shape{1, 3, 6};
  std::filesystem::path pbn = bridgetool::testing::WriteCongress(dir.path(), "001", shape);
  // The machine's file leaves board 6 out.
  std::vector<deals::Deal> dealt = bridgetool::testing::ShuffledDeals(5);
  // Replaces the six-board file that WriteCongress made. The session itself still has 6 boards,
  // which is what makes board 6 missing rather than unknown.
  WriteText(pbn, deals::WritePbn(dealt));

  ToolRun run = RunTool({"deals", pbn.string(), "--session", "001", "--dir", dir.path().string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "hands.001: 5 of 6 boards; double-dummy analysis solved in analysis.001\n");
  EXPECT_EQ(run.err, "bridgetool: warning: " + pbn.string() + " has no deal of board 6\n");

  const std::string hands = ReadText(dir / "hands.001");
  // The deal file has a record for each board of the session, not for each deal read: 6 records
  // here, although only 5 deals were given.
  ASSERT_EQ(hands.size(), 6 * archive::kDealRecordSize);
  // The span only points into hands, so that string has to stay alive and unchanged while the
  // records are read.
  std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(hands.data()), hands.size());
  for (const deals::Deal& deal : dealt) EXPECT_EQ(archive::DealOfBoard(bytes, deal.board), deals::DiagramLines(deal));
  // The record of the board left out reads back as empty lines, so a missing deal can be told from
  // a real one.
  EXPECT_EQ(archive::DealOfBoard(bytes, 6), archive::DealLines{});
  // The PBN file kept beside the deal file has to give the same deals when read again, not merely
  // similar text. The 6 is the session's board count, against which the reader checks board
  // numbers.
  deals::PbnReading kept = deals::ReadPbn(ReadText(dir / "hands001.pbn"), 6);
  ASSERT_FALSE(kept.failure);
  EXPECT_EQ(kept.deals, dealt);

  // The same deals again: the cache stands.
  run = RunTool({"deals", pbn.string(), "--session", "001", "--dir", dir.path().string()});
  ASSERT_EQ(run.status, 0) << run.err;
  // "unchanged" in place of "solved" is the only sign here that the cached analysis was used
  // again.
  EXPECT_EQ(run.out, "hands.001: 5 of 6 boards; double-dummy analysis unchanged in analysis.001\n");
}

// Runs one bad PBN text after another over the same file and expects the same from all of them:
// status 3, nothing on out, one line on err that names the file and the line, and no file added or
// removed.
TEST(DealsCommand, BadInputIsOneLineWithTheGamesLineAndWritesNothing) {
  TempDir dir;
  const CongressShape shape{1, 3, 6};
  std::filesystem::path pbn = bridgetool::testing::WriteCongress(dir.path(), "001", shape);
  const std::string good = ReadText(pbn);
  std::string fourteen = good;
  // The first hand of board 2 gets the first card of the second hand as well.
  {
    // [Deal "N: is 9 characters long, so deal + 9 is the first character of North's hand. The next
    // hand starts after the first blank; leading dots are skipped because they stand for suits
    // without cards, and the character found there is a card.
    std::size_t deal = fourteen.find("[Deal \"N:", fourteen.find("[Board \"2\"]"));
    std::size_t second = fourteen.find(' ', deal + 9);
    std::size_t first_card = fourteen.find_first_not_of('.', second + 1);
    fourteen.insert(deal + 9, 1, fourteen[first_card]);  // into its spades, so the suit may hold it twice
  }
  struct Case {
    std::string name, text, line_prefix;
  } cases[] = {
      {"binary",
       std::string("\x7f"
                   "ELF\x02\x01\x01\0\0",
                   9) +
           "\n",
       ":1: this is not a PBN text file"},
      {"missing tag", "[Board \"1\"]\n[Dealer \"N\"]\n[Deal \"N:...\"]\n", ":1: the game has no [Vulnerable] tag"},
      {"board twice",
       good + "\r\n[Board \"2\"]\r\n[Dealer \"E\"]\r\n[Vulnerable \"NS\"]\r\n[Deal \"" +
           deals::PbnDealText(bridgetool::testing::ShuffledDeals(1)[0]) + "\"]\r\n",
       ":34: board 2 is given twice (first at line 9)"},
      {"fourteen cards", fourteen, ":9: board 2: the hand of N holds 14 cards, not 13"},
      {"outside the session",
       "[Board \"7\"]\n[Dealer \"N\"]\n[Vulnerable \"None\"]\n[Deal \"" +
           deals::PbnDealText(bridgetool::testing::ShuffledDeals(1)[0]) + "\"]\n",
       ":1: board 7 is not a board of the session (1 .. 6)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken before the bad text is written, but the PBN file exists already, so overwriting it
    // does not change the list. Only a file the command made or removed would.
    const auto before = DirEntries(dir.path());
    WriteText(pbn, c.text);
    ToolRun run = RunTool({"deals", pbn.string(), "--session", "001", "--dir", dir.path().string()});
    // Status 3 is a failure in the data or the files; a wrong command line gives 2, as the tests
    // with "../1" and without --pbn show.
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // rfind with position 0 can match only at the start, so this compares > 0 nowhere else: the
    // message must begin with the prefix. What follows the prefix is left open.
    EXPECT_EQ(run.err.rfind("bridgetool: " + pbn.string() + c.line_prefix, 0), 0u) << run.err;
    EXPECT_EQ(DirEntries(dir.path()), before);
  }
  // The PBN file still holds the last bad case, a board 7, yet the message is about the session
  // file: without a session there is nothing to check the boards against.
  ToolRun run = RunTool({"deals", pbn.string(), "--session", "002", "--dir", dir.path().string()});
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.err.find("boards.002: no such session file"), std::string::npos) << run.err;
}

// Puts one good session beside a damaged one and a results file whose name is no session's. The
// good one is published with status 0 and the other two become warnings; the later parts check the
// cases that do fail and that they leave the disk alone.
TEST(PublishCommand, OnlySessionsThatCanBeReadArePublishedAndTheOthersAreSaid) {
  TempDir dir, out;
  bridgetool::testing::WriteCongress(dir.path(), "001", {1, 3, 6});
  ASSERT_EQ(RunTool({"recount", (dir / "boards.001").string()}).status, 0);
  // A results file is what makes a session a candidate for the site. Without this one session 002
  // would not be tried at all, and the damage to boards.002 would go unseen.
  WriteText(dir / "Results.002", "   x\r\n");  // its session file is damaged
  WriteText(dir / "boards.002", "short");
  WriteText(dir / "Results.<a>", "   x\r\n");  // no session's name
  ToolRun run = RunTool({"publish", dir.path().string(), "--out", (out / "site").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  // One section of three tables is 6 pairs, hence the 6 cards: 1 + 1 + 1 + 6 + 6 = 15. The damaged
  // session adds no page and is not counted.
  EXPECT_EQ(run.out,
            (out / "site").string() + ": 15 pages of 1 session\n");  // style, index, standings, 6 boards, 6 cards
  EXPECT_NE(run.err.find("warning: Results.<a> is no results file of a session: left out\n"), std::string::npos);
  EXPECT_NE(run.err.find("warning: boards.002: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("session 001 has no deals"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(out / "site" / "s001-b6.html"));
  EXPECT_FALSE(std::filesystem::exists(out / "site" / "s002.html"));

  // A folder of other files is not taken for the site; nothing in it changes.
  WriteText(out / "letter.txt", "keep");
  // The target now is the parent folder, which holds letter.txt and the site folder but was not
  // itself written by a publication. Replacing it would lose both, so the command has to refuse.
  run = RunTool({"publish", dir.path().string(), "--out", out.path().string()});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(DirEntries(out.path()), (std::vector<std::string>{"letter.txt", "site"}));

  TempDir empty;
  // The target does not exist before the run and must not exist after it: a congress without
  // results may not leave an empty site behind.
  run = RunTool({"publish", empty.path().string(), "--out", (out / "other").string()});
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.err.find("no session with a results file"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(out / "other"));

  // A session extension becomes part of file names, so one with a path in it is refused as a usage
  // error, status 2. The test makes no x.pbn, and the status is still not the 3 of a file that
  // cannot be read.
  run = RunTool({"deals", "x.pbn", "--session", "../1", "--dir", dir.path().string()});
  EXPECT_EQ(run.status, 2);
}

// The table server publishes in its own process after every traveller.
TEST(PublishSite, PublishesInProcessAndWithoutASessionWritesNothing) {
  // Calls PublishSite directly, first with a session and then without one. The result is judged by
  // the returned counts and warnings, where the command's tests read the printed lines.
  TempDir dir, out;
  bridgetool::testing::WriteCongress(dir.path(), "001", {1, 3, 6});
  ASSERT_EQ(RunTool({"recount", (dir / "boards.001").string()}).status, 0);
  const bridgetool::PublishedSite site = bridgetool::PublishSite(dir.path(), out / "site");
  EXPECT_EQ(site.sessions, 1u);
  EXPECT_EQ(site.pages, 15u);
  // The folder has one entry more than the pages counted, the mark by which a later publication
  // recognises it as a site it may replace. The count of pages leaves the mark out.
  EXPECT_EQ(site.pages + 1, DirEntries(out / "site").size());  // and the mark of a written folder
  EXPECT_NE(ReadText(out / "site" / "s001.html").find("s001-p1.html"), std::string::npos);
  // Exactly one warning: the missing deals are the only thing to report, and a second line here
  // would be a false alarm for the director.
  ASSERT_EQ(site.warnings.size(), 1u);
  EXPECT_NE(site.warnings[0].find("session 001 has no deals"), std::string::npos);

  // Without a session left nothing is written: the site published stays.
  std::filesystem::remove(dir / "boards.001");
  std::filesystem::remove(dir / "Results.001");
  // Publishes over the existing site. No session is reported by sessions == 0, not by an
  // exception, so a caller has to look at the count to know that the old site was left standing.
  const bridgetool::PublishedSite none = bridgetool::PublishSite(dir.path(), out / "site");
  EXPECT_EQ(none.sessions, 0u);
  EXPECT_TRUE(std::filesystem::exists(out / "site" / "s001.html"));
  // The same with a target that does not exist yet: no pages, and no folder made.
  EXPECT_EQ(bridgetool::PublishSite(dir.path(), out / "other").pages, 0u);
  EXPECT_FALSE(std::filesystem::exists(out / "other"));
}

// The site published again after a traveller changed is the site made
// afresh, byte for byte; every page that did not change keeps its file (the
// same inode), every other is new.
TEST(PublishSite, ARepublishedSiteIsTheSiteMadeAfreshAndKeepsTheFilesOfUnchangedPages) {
  // Publishes, changes one traveller, then publishes both over the old site and into a new folder.
  // The new folder serves as the reference for the bytes, the first publication as the reference
  // for which pages may keep their files.
  TempDir dir, out;
  bridgetool::testing::WriteCongress(dir.path(), "001", {2, 3, 6});
  ASSERT_EQ(RunTool({"recount", (dir / "boards.001").string()}).status, 0);
  const std::filesystem::path site = out / "site";
  // Two sections of three tables are 12 pairs, so there are 12 cards: 3 common pages, 6 boards and
  // 12 cards make 21.
  ASSERT_EQ(bridgetool::PublishSite(dir.path(), site).pages, 21u);
  struct Before {
    std::string bytes;
    ino_t inode;
  };
  std::map<std::string, Before> before;
  // The bytes and the inode have to be recorded now, because the next publication puts another
  // folder in this one's place.
  for (const std::string& name : DirEntries(site)) before[name] = {ReadText(site / name), InodeOf(site / name)};

  bridgetool::testing::RaiseFirstScore(dir / "boards.001", 2, 400);
  // The standings come from the recount, so it has to run between the changed score and the
  // publication. Otherwise the results file would still belong to the old traveller.
  ASSERT_EQ(RunTool({"recount", (dir / "boards.001").string()}).status, 0);
  ASSERT_EQ(bridgetool::PublishSite(dir.path(), site).pages, 21u);
  ASSERT_EQ(bridgetool::PublishSite(dir.path(), out / "fresh").pages, 21u);
  // With the same names in both folders, the loop over one covers the other as well. It stops here
  // if a page is missing or left over.
  ASSERT_EQ(DirEntries(site), DirEntries(out / "fresh"));
  std::size_t kept = 0, changed = 0;
  for (const std::string& name : DirEntries(site)) {
    if (name == archive::kDirectoryMark) continue;  // each folder's own
    const std::string bytes = ReadText(site / name);
    EXPECT_EQ(bytes, ReadText(out / "fresh" / name)) << name;
    const bool same = bytes == before.at(name).bytes;
    // Checks both directions: equal bytes must keep the inode, different bytes must not. The
    // comparison can be relied on because the new folder is written while the old one still
    // exists, so a new file cannot be given the inode number of an old page.
    EXPECT_EQ(InodeOf(site / name) == before.at(name).inode, same) << name;
    // The conditional yields the counter itself, not a copy, so the increment lands in kept or
    // changed. The two counts show afterwards that neither branch was empty.
    ++(same ? kept : changed);
  }
  EXPECT_GT(kept, 1u);     // the other boards' pages, the style sheet
  EXPECT_GT(changed, 1u);  // the board, the standings, the cards
  // The two entries are site and fresh.
  EXPECT_EQ(DirEntries(out.path()).size(), 2u);  // no temporary or old folder is left
}

}  // namespace

namespace official {

using namespace scorer;

// The cells of every row of the table of class `cls` on a page.
std::vector<std::vector<std::string>> TableRows(const std::string& page, const std::string& cls) {
  // Cuts the page down to one table and takes it apart with patterns, which is enough for the
  // site's own plain markup: a row is a bare <tr>, written on one line because '.' does not match
  // a line break. Links and other tags inside a cell are dropped and their text stays. The heading
  // row is row 0.
  std::vector<std::vector<std::string>> rows;
  const std::size_t start = page.find("<table class=\"" + cls + "\">");
  // A page without such a table gives no rows, so callers check the number of rows before they
  // index them.
  if (start == std::string::npos) return rows;
  const std::string table = page.substr(start, page.find("</table>", start) - start);
  static const std::regex row("<tr>(.*?)</tr>"), cell("<t[dh][^>]*>(.*?)</t[dh]>"), tag("<[^>]*>");
  for (auto r = std::sregex_iterator(table.begin(), table.end(), row); r != std::sregex_iterator(); ++r) {
    std::vector<std::string> cells;
    // The cell iterator keeps pointers into the string it searches, so the row's text needs a
    // named copy that lives as long as the loop.
    const std::string text = (*r)[1];
    for (auto c = std::sregex_iterator(text.begin(), text.end(), cell); c != std::sregex_iterator(); ++c)
      cells.push_back(std::regex_replace(std::string((*c)[1]), tag, ""));
    rows.push_back(cells);
  }
  return rows;
}

// The demo congress, its session with penalties that make a shared place of
// a pair above another (98.2 against 98) beside the pairs exactly level
// (91 and 91), and its final table made as the scorer makes it with the
// penalties printed, for the congress figures given.
void MakeFinalResults(const std::filesystem::path& dir, const FinalFigures& figures) {
  // Builds everything a finished session has on disk: the session, the penalties and the final
  // table made from both. It returns void because ASSERT_EQ needs that, and callers wrap it in
  // ASSERT_NO_FATAL_FAILURE so that they do not go on with a half-made folder.
  install::PrepareWorkingDirectory(dir, {"г. Москва", true});
  SessionValue session;
  ASSERT_EQ(DecodeSessionValue(archive::ReadWholeFile(dir / "boards.001"), session).status, SessionFileStatus::kReady);
  const auto table = std::make_unique<archive::CongressPairTable>();
  archive::LoadPairTable(dir, *table);
  const SessionStandings standings = FinalStandings(session);
  const CompletedSession completed = CompletedSessionOf(session, standings, "001");
  // Pairs are numbered from 1 to 16 and index the vector directly, so it has 17 elements and
  // element 0 is unused.
  std::vector<long double> penalties(17, 0);
  // order lists pair numbers by place from 0, so order[1] is the pair second before penalties. The
  // entry 13 becomes a penalty of 7.80, which takes its 106 down to 98.2, just above the 98 of the
  // next pair.
  penalties[static_cast<std::size_t>(completed.order[1])] = PenaltyOfEntry(13, true, session.header.top);
  // A negative entry is a bonus, here for the pair tenth before penalties, so both signs pass
  // through the table.
  penalties[static_cast<std::size_t>(completed.order[9])] = PenaltyOfEntry(-1, true, session.header.top);
  // The same penalties go into the penalty file and into the final table below. A publication
  // compares the two, and a table made with others is no longer taken as the session's final
  // results.
  archive::WritePenalties(dir, "001", penalties, 16);
  const std::vector<FinalPair> pairs = FinalPairsOf(*table, SessionPairLabels(*table));
  const FinalTable final_table = FinalResultsOf(completed, penalties, pairs, figures);
  archive::TextFileWriter writer(dir / "Sess001.trn");
  for (const std::string& line : SessionTableLines(final_table, pairs, {"date", "title", true, true, true}))
    writer.Line(line);
  writer.Commit();
}

// name becomes the last part of the test's name, so it may hold only letters, digits and
// underscores.
struct OfficialCase {
  const char* name;
  FinalFigures figures;
};

class OfficialTable : public ::testing::TestWithParam<OfficialCase> {};

// Compares the page with the file the scorer wrote, cell by cell, instead of with numbers repeated
// in the test. Names and city, columns 2 and 3, are not compared here.
TEST_P(OfficialTable, TheStandingsPageIsTheFinalTableRowByRow) {
  TempDir dir, out;
  ASSERT_NO_FATAL_FAILURE(MakeFinalResults(dir.path(), GetParam().figures));
  ToolRun run = RunTool({"publish", dir.path().string(), "--out", (out / "site").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  // Without this check a rejected final table would show up only as puzzling differences in the
  // rows below.
  EXPECT_EQ(run.err.find("Sess001.trn is not"), std::string::npos) << run.err;
  const std::vector<std::vector<std::string>> rows = TableRows(ReadText(out / "site" / "s001.html"), "standings");
  const std::vector<std::string> lines = archive::ReadTextLines(dir / "Sess001.trn");
  // A heading and 16 pairs. It has to be an ASSERT, since the loop and the checks after it index
  // the rows.
  ASSERT_EQ(rows.size(), 1u + 16u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Место", "Пара", "Игроки", "Город", "Штраф", "Сумма", "%", "Мб"}));
  int shared = 0;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    // The file has three lines before its first pair, so page row 1 is lines[3]. The file is in
    // CP866 and the page in UTF-8, hence the conversion before the fields are read.
    const std::string line = archive::ToUtf8(lines[i + 2]);
    const std::optional<FinalTableLine> printed = ReadFinalTableLine(line);
    ASSERT_TRUE(printed) << line;
    const std::vector<std::string>& row = rows[i];
    EXPECT_EQ(row[0], printed->place);
    EXPECT_EQ(row[1], printed->pair);
    EXPECT_EQ(row[4], printed->penalty);
    EXPECT_EQ(row[5], printed->total);
    EXPECT_EQ(row[6], printed->percent);
    EXPECT_EQ(row[7], printed->master_points);
    // Counts a row that repeats the place above it, so two pairs sharing a place add one. The test
    // i > 1 keeps the heading out of the comparison.
    if (i > 1 && row[0] == rows[i - 1][0]) ++shared;
  }
  // The penalised pair, 0.2 above the next, shares its place; so do the
  // pairs exactly level further down.
  EXPECT_EQ(rows[2][4], "7.80");
  EXPECT_EQ(rows[2][0], "2");
  EXPECT_EQ(rows[3][0], "2");
  // At least one from the penalised pair with its neighbour and one from the pairs exactly level.
  EXPECT_GE(shared, 2);
}

// The same session with two sets of congress figures, since the page has to match the file
// whichever figures the file was made with.
INSTANTIATE_TEST_SUITE_P(Figures, OfficialTable,
                         ::testing::Values(OfficialCase{"AtStartUp", {}},
                                           OfficialCase{"BoardsOfTheSessionLocal", {14, TournamentKind::kLocal}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OfficialTable, BeforeTheFinalResultsTheStandingsAreProvisionalAndWithoutPenalties) {
  TempDir dir, out;
  ASSERT_NO_FATAL_FAILURE(MakeFinalResults(dir.path(), {}));
  // Only the final table goes; the penalty file stays. The page must not apply those penalties on
  // its own, as the standings are official only with the table.
  std::filesystem::remove(dir / "Sess001.trn");
  ToolRun run = RunTool({"publish", dir.path().string(), "--out", (out / "site").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string page = ReadText(out / "site" / "s001.html");
  EXPECT_NE(page.find("Предварительные итоги, без штрафов"), std::string::npos);
  const std::vector<std::vector<std::string>> rows = TableRows(page, "standings");
  ASSERT_EQ(rows.size(), 1u + 16u);
  // The columns for the penalty and the master points are gone, so the total moves from index 5 to
  // index 4.
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Место", "Пара", "Игроки", "Город", "Сумма", "%"}));
  // This is the pair that the final table shows with 7.80 taken off, at 98.2. Here it keeps its
  // full 106.
  EXPECT_EQ(rows[2][4], "106") << "the total before its penalty";
}

TEST(OfficialTable, AFinalTableThatNoLongerFitsItsSessionIsSaidAndShownWithoutMasterPoints) {
  TempDir dir, out;
  ASSERT_NO_FATAL_FAILURE(MakeFinalResults(dir.path(), {}));
  // Sets the 16 pairs' penalties to zero after the table was made with 7.80 and a bonus, so the
  // table and the penalty file contradict each other. The publication still succeeds and reports
  // the mismatch as a warning.
  archive::WritePenalties(dir.path(), "001", std::vector<long double>(17, 0), 16);  // taken back since
  ToolRun run = RunTool({"publish", dir.path().string(), "--out", (out / "site").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("Sess001.trn is not the final results of boards.001"), std::string::npos) << run.err;
  const std::vector<std::vector<std::string>> rows = TableRows(ReadText(out / "site" / "s001.html"), "standings");
  ASSERT_EQ(rows.size(), 1u + 16u);
  // With "%" as the last heading there is no column of master points: those of the outdated table
  // are not shown.
  EXPECT_EQ(rows[0].back(), "%");
}

}  // namespace official

namespace congress_page {

using namespace scorer;
using namespace archive::literals;

// Returns a string of its own rather than a view, so it can be used on a temporary such as the
// result of ToUtf8.
std::string Trimmed(std::string_view text) { return std::string(archive::TrimBlanks(text)); }

// The figures of a ranking line of "Congress.trn", by their columns:
// "  3.<   3>Иванов - Петров   Москва   2 145.500  12    40".
struct RankingLine {
  std::string place, number, names, city, sessions, sum, master_points, rating;
};
// Cuts the line by fixed columns while it is still CP866, where a letter is one byte, and converts
// each piece afterwards. In UTF-8 a Cyrillic letter takes two bytes and the columns would no
// longer fit. names_width varies with the file and comes from its heading.
RankingLine ReadRankingLine(const std::string& cp866, std::size_t names_width) {
  auto field = [&](std::size_t at, std::size_t width) {
    // A line may end before its last columns. A field that starts past the end is empty, where
    // substr would throw.
    return at < cp866.size() ? Trimmed(archive::ToUtf8(cp866.substr(at, width))) : std::string();
  };
  // With names 30 wide the city starts at 40, the sessions at 60, the sum at 62, the master points
  // at 70 and the rating at 74.
  const std::size_t city = 10 + names_width, sessions = city + 20;
  return {field(0, 3),        field(5, 4),        field(10, names_width), field(city, 20),
          field(sessions, 2), field(sessions + 2, 8), field(sessions + 10, 4), field(sessions + 14, 6)};
}

// Reads Congress.trn in its two parts, the full table by pair number and the ranking by place, and
// compares the page with both: the ranking gives the order and the totals, the full table each
// session's result and place. The links are checked on the raw page, since TableRows drops them.
TEST(CongressPage, IsTheTableOfCongressTrnRowByRowWithEveryPairLinkedToItsCard) {
  TempDir dir, out;
  bridgetool::testing::WriteFinalCongress(dir.path());
  ToolRun run = RunTool({"publish", dir.path().string(), "--out", (out / "site").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("Congress.trn is not"), std::string::npos) << run.err;
  const std::string page = ReadText(out / "site" / "congress.html");
  const std::vector<std::vector<std::string>> rows = official::TableRows(page, "congress");

  // The file: the full table (a row and a separator for each pair) and the
  // ranking after it, between its heading and the footer.
  const std::vector<std::string> lines = archive::ReadTextLines(dir / std::string(kCongressTableName));
  std::map<std::string, std::vector<std::string>> full;  // by congress number: the cells between '|'
  std::size_t heading = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(" NN  ") != std::string::npos) heading = i;
    // Takes only lines before the ranking and skips the table's own heading, known by the word for
    // the rating column. The literal is converted to CP866 because the lines are.
    if (heading == 0 && lines[i].find('|') != std::string::npos && lines[i].find("Разряд"_cp) == std::string::npos) {
      std::vector<std::string> cells;
      std::stringstream cut(lines[i]);
      for (std::string cell; std::getline(cut, cell, '|');) cells.push_back(Trimmed(archive::ToUtf8(cell)));
      // The key is the trimmed number as text, the same form in which ReadRankingLine returns it,
      // so the two parts can be joined by it further down.
      full[cells[0]] = cells;
    }
  }
  ASSERT_GT(heading, 0u);
  // " NN" starts at the column of the session count, which is 10 + names width + 20. Found at 60,
  // it gives 60 - 31 + 1 = 30 for the names.
  const std::size_t names_width = lines[heading].find(" NN") - 31 + 1;
  std::vector<RankingLine> ranking;
  for (std::size_t i = heading + 1; i < lines.size(); ++i) {
    // Only a pair's line has ".<" after its place; separators and the footer are passed over.
    if (lines[i].find(".<") == std::string::npos) continue;
    ranking.push_back(ReadRankingLine(lines[i], names_width));
  }
  ASSERT_EQ(ranking.size(), 16u);

  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Место", "Пара", "Игроки", "Город", "Сессия 1, %", "Место",
                                               "Сессия 2, %", "Место", "Сессий", "Сумма", "Мб"}));
  std::vector<std::vector<std::string>> placed;
  for (std::size_t i = 1; i < rows.size(); ++i)
    if (rows[i].size() > 1) placed.push_back(rows[i]);  // a line between session counts has one cell
  // Equal lengths are needed before the two lists are walked side by side, row i against line i.
  ASSERT_EQ(placed.size(), ranking.size());
  int level = 0;
  for (std::size_t i = 0; i < ranking.size(); ++i) {
    SCOPED_TRACE(i);
    const RankingLine& r = ranking[i];
    const std::vector<std::string>& row = placed[i];
    ASSERT_EQ(row.size(), 11u);
    EXPECT_EQ(row[0], r.place);
    EXPECT_EQ(row[1], r.number);
    EXPECT_EQ(row[2], r.names);
    EXPECT_EQ(row[3], r.city);
    EXPECT_EQ(row[8], r.sessions);
    EXPECT_EQ(row[9], r.sum);
    EXPECT_EQ(row[10], r.master_points);
    // Each session's result and place as the full table has them: "55.000/  3".
    const std::vector<std::string>& cells = full.at(r.number);
    ASSERT_EQ(cells.size(), 7u);
    for (int session = 0; session < 2; ++session) {
      // The first four cells of the full table come before the sessions, so session 0 is cell 4
      // and session 1 cell 5. The page splits each into two columns: 4 and 5 for the first
      // session, 6 and 7 for the second.
      const std::string& cell = cells[static_cast<std::size_t>(4 + session)];
      // "55.000/  3" gives "55.000" before the slash and, in the next line, "3" after it.
      EXPECT_EQ(row[static_cast<std::size_t>(4 + 2 * session)], Trimmed(cell.substr(0, cell.find('/'))));
      EXPECT_EQ(row[static_cast<std::size_t>(5 + 2 * session)], Trimmed(cell.substr(cell.find('/') + 1)));
    }
    // Sums are compared as printed, which is how a reader sees two pairs as level.
    if (i > 0 && r.sum == ranking[i - 1].sum) ++level;
  }
  EXPECT_GE(level, 1) << "the congress has pairs level on their sum";

  // Every pair leads to its card, and each session's result to the card of
  // that session.
  const std::regex row_pattern("<tr><td class=\"n\">\\d+</td><td class=\"n\"><a href=\"s002-p(\\d+)\\.html\">\\d+</a></td>"
                               ".*?<a href=\"s001-p\\1\\.html\">[-0-9.]+</a>.*?<a href=\"s002-p\\1\\.html\">[-0-9.]+</a>");
  // The \1 in the pattern repeats the number caught in the first link, so a row counts only if all
  // three links lead to the same pair. 16 matches mean that no pair's row has a wrong or missing
  // link.
  EXPECT_EQ(std::distance(std::sregex_iterator(page.begin(), page.end(), row_pattern), std::sregex_iterator()), 16);
  for (int pair = 1; pair <= 16; ++pair)
    EXPECT_TRUE(std::filesystem::exists(out / "site" / ("s002-p" + std::to_string(pair) + ".html"))) << pair;
}

TEST(CongressPage, ACongressTrnThatNoLongerFitsTheArchiveIsSaidAndShownAsWritten) {
  TempDir dir, out;
  bridgetool::testing::WriteFinalCongress(dir.path());
  // The totals were made with the weight 1.5 for session 2. With 2 in the archive the sums in the
  // file no longer follow from it.
  WriteSessionWeight(dir.path(), 2, 2);  // changed since
  ToolRun run = RunTool({"publish", dir.path().string(), "--out", (out / "site").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("Congress.trn is not the congress totals of the pair archive"), std::string::npos) << run.err;
  const std::string page = ReadText(out / "site" / "congress.html");
  // The page then has no table of its own and shows the file's text in a <pre> block, so nothing
  // is presented as checked that did not agree.
  EXPECT_EQ(page.find("<table class=\"congress\">"), std::string::npos);
  EXPECT_NE(page.find("<pre>"), std::string::npos);
}

// The master points of the ranking lines of "Congress.trn", place by place.
std::vector<std::string> MasterPointsOfRanking(const std::vector<std::string>& lines) {
  // Finds the ranking by the same heading as the test above and derives the width of the names
  // from it in the same way. A file without a ranking gives an empty list.
  const auto heading = std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.find(" NN  ") != l.npos; });
  if (heading == lines.end()) return {};
  const std::size_t names_width = heading->find(" NN") - 31 + 1;
  std::vector<std::string> points;
  for (auto line = heading + 1; line != lines.end(); ++line)
    if (line->find(".<") != std::string::npos) points.push_back(ReadRankingLine(*line, names_width).master_points);
  return points;
}

// What the last lines of "Congress.trn" print: "     Cредний разряд турнира    2.833",
// "     Cредний разряд 12 пар     2.625", as the page says them.
std::vector<std::string> FooterOfFile(const std::vector<std::string>& lines) {
  // The file's word begins with a Latin C and the page's with a Cyrillic one, so the phrase is
  // written anew here and only the figures are taken from the file. The lines must match from end
  // to end, with five leading blanks.
  const std::regex field("     Cредний разряд турнира +([-0-9.]+)"),
      leading("     Cредний разряд (\\d+) пар +([-0-9.]+)");
  std::vector<std::string> said;
  for (const std::string& cp866 : lines) {
    const std::string line = archive::ToUtf8(cp866);
    std::smatch m;
    // At most one of the two patterns fits a line, as one has a word where the other has a number.
    // The results keep the order of the file.
    if (std::regex_match(line, m, field)) said.push_back("Средний разряд турнира: " + m[1].str());
    if (std::regex_match(line, m, leading)) said.push_back("Средний разряд " + m[1].str() + " пар: " + m[2].str());
  }
  return said;
}

std::vector<std::string> FooterOfPage(const std::string& page) {
  // Neither '<' nor ':' may stand between the phrase and its colon, so a match cannot run on into
  // another element or swallow two figures.
  const std::regex figure("(Средний разряд [^<:]*: [-0-9.]+)");
  std::vector<std::string> said;
  for (auto m = std::sregex_iterator(page.begin(), page.end(), figure); m != std::sregex_iterator(); ++m)
    said.push_back((*m)[1]);
  return said;
}

// Makes the congress anew for each number of leading pairs, 16 being all of the ranked ones, and
// checks that the page follows the file's master points and footer. The points are kept by number
// so that the runs can be compared at the end.
TEST(CongressPage, TotalsForAnyNumberOfLeadingPairsAreTheTableWithTheFiguresOfTheFileBelowIt) {
  std::map<int, std::vector<std::string>> master_points;  // by the leading pairs
  for (int leading : {16, 12, 5}) {
    SCOPED_TRACE(leading);
    TempDir dir, out;
    bridgetool::testing::WriteFinalCongress(dir.path(), leading);
    ToolRun run = RunTool({"publish", dir.path().string(), "--out", (out / "site").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("Congress.trn is not"), std::string::npos) << run.err;
    const std::string page = ReadText(out / "site" / "congress.html");
    const std::vector<std::string> lines = archive::ReadTextLines(dir / std::string(kCongressTableName));

    std::vector<std::string> shown;
    for (const std::vector<std::string>& row : official::TableRows(page, "congress"))
      if (row.size() == 11u && row[0] != "Место") shown.push_back(row[10]);
    master_points[leading] = MasterPointsOfRanking(lines);
    EXPECT_EQ(shown, master_points[leading]);

    const std::vector<std::string> footer = FooterOfFile(lines);
    ASSERT_EQ(footer.size(), 2u);
    // The number of pairs in the footer is asked of AveragedPairs, since it need not be the number
    // of leading pairs given.
    EXPECT_EQ(footer[1].rfind("Средний разряд " + std::to_string(AveragedPairs(leading)) + " пар: ", 0), 0u);
    EXPECT_EQ(FooterOfPage(page), footer);
    EXPECT_LT(page.find("</table>"), page.find(footer[0])) << "below the table";
  }
  // The comparisons in the loop would also hold if the number of leading pairs had no effect.
  // These two lines show that it changes the points.
  EXPECT_NE(master_points[12], master_points[16]);
  EXPECT_NE(master_points[5], master_points[16]);
}

}  // namespace congress_page

namespace {

// The columns a table's tag declares hold every row whole, and what they
// are called is PBN's.
void ExpectRowsFitTheirHeader(const std::vector<deals::PbnTable>& tables) {
  // Passes when there are no tables, so callers assert the number of tables first. The failure
  // message gives the table's line in the PBN text.
  for (const deals::PbnTable& table : tables)
    for (const auto& row : table.rows) EXPECT_EQ(row.size(), table.columns.size()) << "line " << table.line;
}

// Takes a session through recount, deals and export, then reads the exported file with the
// project's own readers and compares it with the kept deals and the results file.
TEST(ExportCommand, WritesEveryBoardWithItsDealScoreTableAndTheStandings) {
  TempDir dir, out;
  const CongressShape shape{1, 3, 6};
  const std::filesystem::path dealer = bridgetool::testing::WriteCongress(dir.path(), "001", shape);
  ASSERT_EQ(RunTool({"recount", (dir / "boards.001").string()}).status, 0);
  // Board 6 has no deal: its game goes without [Deal].
  std::vector<deals::Deal> dealt = bridgetool::testing::ShuffledDeals(5);
  WriteText(dealer, deals::WritePbn(dealt));
  ASSERT_EQ(RunTool({"deals", dealer.string(), "--session", "001", "--dir", dir.path().string()}).status, 0);

  const std::filesystem::path pbn = out / "results.pbn";
  ToolRun run = RunTool({"export", (dir / "boards.001").string(), "--pbn", pbn.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, pbn.string() + ": 6 boards of session 001, 5 with deals\n");
  const std::string text = ReadText(pbn);

  // Our reader takes the deals back as the session keeps them, once the game
  // without a deal is left out.
  const std::size_t sixth = text.rfind("[Event", text.find("[Board \"6\"]"));
  // sixth is where the last game begins: from its [Board] tag the search runs back to the nearest
  // [Event, which opens the game.
  ASSERT_NE(sixth, std::string::npos);
  EXPECT_EQ(text.find("[Deal ", sixth), std::string::npos);
  deals::PbnReading reading = deals::ReadPbn(text.substr(0, sixth), 6);
  ASSERT_FALSE(reading.failure) << reading.failure->what;
  EXPECT_EQ(reading.deals, deals::ReadPbn(ReadText(dir / "hands001.pbn"), 6).deals);
  // Dealer and vulnerability follow from the board number, so they are written even without a
  // deal: the dealer moves round N, E, S, W, which gives E for board 6, and its vulnerability is
  // EW.
  EXPECT_NE(text.find("[Board \"6\"]\r\n[Dealer \"E\"]\r\n[Vulnerable \"EW\"]\r\n"), std::string::npos);

  const std::vector<deals::PbnTable> scores = deals::ReadPbnTables(text, "ScoreTable");
  ASSERT_EQ(scores.size(), 6u);
  ExpectRowsFitTheirHeader(scores);
  EXPECT_EQ(scores[0].columns, (std::vector<std::string>{"PairId_NS", "PairId_EW", "Contract", "Declarer", "Score_NS",
                                                         "Score_EW", "MP_NS", "MP_EW"}));
  for (const deals::PbnTable& table : scores) {
    ASSERT_EQ(table.rows.size(), 3u);  // one section of three tables
    // The contract typed as "n♠ С" is read in PBN letters.
    EXPECT_TRUE(std::regex_match(table.rows[0][2], std::regex("[1-7]S"))) << table.rows[0][2];
    EXPECT_EQ(table.rows[0][3], "N");
    // != between two conditions means exactly one of them: the score stands on the side that made
    // it and the other side has "-".
    for (const auto& row : table.rows) EXPECT_TRUE((row[4] == "-") != (row[5] == "-")) << row[4] << " " << row[5];
  }

  const std::vector<deals::PbnTable> totals = deals::ReadPbnTables(text, "TotalScoreTable");
  ASSERT_EQ(totals.size(), 1u);
  ExpectRowsFitTheirHeader(totals);
  EXPECT_EQ(totals[0].columns,
            (std::vector<std::string>{"Rank", "PairId", "TotalScoreMP", "TotalPercentage", "NrBoards", "Names"}));
  // The standings as the results file has them: place, number, result.
  const std::vector<std::string> results = archive::ReadTextLines(dir / "Results.001");
  // The results file has one heading line more than the table has rows, so row i belongs to
  // results[i + 1].
  ASSERT_EQ(totals[0].rows.size() + 1, results.size());
  for (std::size_t i = 0; i < totals[0].rows.size(); ++i) {
    const std::string line = results[i + 1];
    // The results file has fixed columns: the place in the first 3, the pair's number in 4 from
    // column 5, the result from column 40 to the end.
    EXPECT_EQ(totals[0].rows[i][0], std::string(archive::TrimBlanks(line.substr(0, 3))));
    EXPECT_EQ(totals[0].rows[i][1], std::string(archive::TrimBlanks(line.substr(5, 4))));
    EXPECT_EQ(totals[0].rows[i][3], std::string(archive::TrimBlanks(line.substr(40))));
  }
}

// The same export after a recount in IMPs. The expected values come from the session file itself,
// decoded here, so each row is checked against the record it was made from.
TEST(ExportCommand, AnImpSessionHasItsImpsUnderTheColumnsItsTablesDeclare) {
  TempDir dir, out;
  const CongressShape shape{2, 3, 4};
  bridgetool::testing::WriteCongress(dir.path(), "001", shape);
  ASSERT_EQ(RunTool({"recount", (dir / "boards.001").string(), "--imp"}).status, 0);
  const std::filesystem::path pbn = out / "results.pbn";
  ToolRun run = RunTool({"export", (dir / "boards.001").string(), "--pbn", pbn.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = ReadText(pbn);
  std::size_t games = 0;
  // Searching again from at + 1 moves past the tag just found. One tag per game makes 4 for the 4
  // boards.
  for (std::size_t at = text.find("[Scoring \"IMP\"]"); at != std::string::npos; at = text.find("[Scoring \"IMP\"]", at + 1))
    ++games;
  EXPECT_EQ(games, 4u);

  scorer::SessionValue session;
  ASSERT_EQ(scorer::DecodeSessionValue(archive::ReadWholeFile(dir / "boards.001"), session).status,
            scorer::SessionFileStatus::kReady);
  const std::vector<deals::PbnTable> scores = deals::ReadPbnTables(text, "ScoreTable");
  ASSERT_EQ(scores.size(), 4u);
  ExpectRowsFitTheirHeader(scores);
  for (std::size_t t = 0; t < scores.size(); ++t) {
    SCOPED_TRACE(t + 1);
    const deals::PbnTable& table = scores[t];
    EXPECT_EQ(table.columns, (std::vector<std::string>{"PairId_NS", "PairId_EW", "Contract", "Declarer", "Score_NS",
                                                       "Score_EW", "IMP_NS", "IMP_EW"}));
    // Row by row the records of the traveller: the pairs under their
    // congress numbers (100 + the session's), each side's IMPs.
    std::span<const scorer::TravellerRecord> records = session.travellers.Traveller(static_cast<int>(t + 1));
    ASSERT_EQ(table.rows.size(), records.size());
    // Rows of zeros would agree with records of zeros, so each board must have at least one result
    // other than 0 for the comparison to mean anything.
    bool nonzero = false;
    for (std::size_t i = 0; i < records.size(); ++i) {
      const auto& row = table.rows[i];
      EXPECT_EQ(row[0], std::to_string(100 + records[i].ns));
      EXPECT_EQ(row[1], std::to_string(100 + records[i].ew));
      EXPECT_EQ(row[6], std::to_string(records[i].NsImps()));
      EXPECT_EQ(row[7], std::to_string(records[i].EwImps()));
      nonzero = nonzero || records[i].NsImps() != 0;
    }
    EXPECT_TRUE(nonzero);
  }

  const std::vector<deals::PbnTable> totals = deals::ReadPbnTables(text, "TotalScoreTable");
  ASSERT_EQ(totals.size(), 1u);
  ExpectRowsFitTheirHeader(totals);
  // IMPs have no percentage, so that column is absent and the number of boards moves up to index
  // 3.
  EXPECT_EQ(totals[0].columns, (std::vector<std::string>{"Rank", "PairId", "TotalScoreIMP", "NrBoards", "Names"}));
  // The IMPs of each pair as the results file has them.
  const std::vector<std::string> results = archive::ReadTextLines(dir / "Results.001");
  ASSERT_EQ(totals[0].rows.size() + 1, results.size());
  for (std::size_t i = 0; i < totals[0].rows.size(); ++i) {
    const std::string line = results[i + 1];
    EXPECT_EQ(totals[0].rows[i][1], std::string(archive::TrimBlanks(line.substr(5, 4))));
    // Compared as numbers, because the two files need not print the same value with the same
    // digits.
    EXPECT_EQ(std::stold(totals[0].rows[i][2]), std::stold(std::string(archive::TrimBlanks(line.substr(40)))))
        << line;
    EXPECT_EQ(totals[0].rows[i][3], "4");
  }
}

// Covers a session file that is absent, one that is damaged, a file that is no session's, and a
// command line without --pbn. The first three give status 3, the last 2.
TEST(ExportCommand, BadInputIsOneLineAndWritesNothing) {
  TempDir dir, out;
  bridgetool::testing::WriteCongress(dir.path(), "001", {1, 3, 6});
  WriteText(dir / "boards.002", "short");
  const std::filesystem::path pbn = out / "results.pbn";
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"export", (dir / "boards.003").string(), "--pbn", pbn.string()}, 3, "boards.003: no such session file"},
      {{"export", (dir / "boards.002").string(), "--pbn", pbn.string()}, 3, "boards.002: "},
      {{"export", (dir / "congrp.arx").string(), "--pbn", pbn.string()}, 3, "no session file"},
      {{"export", (dir / "boards.001").string()}, 2, "export takes FILE --pbn OUT.pbn"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1]);
    ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    // All cases share one output path that is never made beforehand, so a file found here was left
    // by a failed export.
    EXPECT_FALSE(std::filesystem::exists(pbn));
  }
}

}  // namespace
