// The program's deals and publish commands on a congress folder made with
// the libraries.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/archive/deal_file.h"
#include "common/archive/temp_dir.h"
#include "scorer/deals/diagram.h"
#include "tools/bridgetool/publish_testing.h"
#include "tools/bridgetool/tool_run_testing.h"

namespace {

using archive::TempDir;
using bridgetool::testing::CongressShape;
using bridgetool::testing::ReadText;
using bridgetool::testing::RunTool;
using bridgetool::testing::ToolRun;

// Binary mode keeps "\r\n" and control bytes as given, so line numbers and bytes reach the tool
// unchanged. An existing file is replaced, and the temporary stream closes at the end of the
// statement, so a RunTool call after it finds the whole text on disk.
void WriteText(const std::filesystem::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Iteration order of a directory is unspecified, so the names are sorted to let two listings be
// compared. Names alone are listed: a file whose content changed does not show.
std::vector<std::string> DirEntries(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs the command twice over the same deals: the first run has to solve the analysis, the second
// has to recognise it as still good, and only the wording of the output tells the two apart.
TEST(DealsCommand, WritesTheDealFileTheKeptDealsAndTheirAnalysis) {
  TempDir dir;
  const CongressShape shape{1, 3, 6};
  std::filesystem::path pbn = bridgetool::testing::WriteCongress(dir.path(), "001", shape);
  // The machine's file leaves board 6 out.
  std::vector<deals::Deal> dealt = bridgetool::testing::ShuffledDeals(5);
  // Replaces the six-board PBN that WriteCongress left under the same path, so the session still
  // has six boards while the file offers five.
  WriteText(pbn, deals::WritePbn(dealt));

  ToolRun run = RunTool({"deals", pbn.string(), "--session", "001", "--dir", dir.path().string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "hands.001: 5 of 6 boards; double-dummy analysis solved in analysis.001\n");
  EXPECT_EQ(run.err, "bridgetool: warning: " + pbn.string() + " has no deal of board 6\n");

  const std::string hands = ReadText(dir / "hands.001");
  // Six records for five deals: the file is sized by the boards of the session, and the record of
  // board 6 must read back as empty lines.
  ASSERT_EQ(hands.size(), 6 * archive::kDealRecordSize);
  // A view into hands, not a copy, so hands has to outlive the DealOfBoard calls below.
  std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(hands.data()), hands.size());
  for (const deals::Deal& deal : dealt) EXPECT_EQ(archive::DealOfBoard(bytes, deal.board), deals::DiagramLines(deal));
  EXPECT_EQ(archive::DealOfBoard(bytes, 6), archive::DealLines{});
  deals::PbnReading kept = deals::ReadPbn(ReadText(dir / "hands001.pbn"), 6);
  ASSERT_FALSE(kept.failure);
  EXPECT_EQ(kept.deals, dealt);

  // The same deals again: the cache stands.
  run = RunTool({"deals", pbn.string(), "--session", "001", "--dir", dir.path().string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "hands.001: 5 of 6 boards; double-dummy analysis unchanged in analysis.001\n");
}

TEST(DealsCommand, BadInputIsOneLineWithTheGamesLineAndWritesNothing) {
  TempDir dir;
  const CongressShape shape{1, 3, 6};
  std::filesystem::path pbn = bridgetool::testing::WriteCongress(dir.path(), "001", shape);
  const std::string good = ReadText(pbn);
  std::string fourteen = good;
  // The first hand of board 2 gets the first card of the second hand as well.
  {
    // The search for the deal starts at the tag of board 2, or it would stop at board 1. The
    // pattern is nine characters long, so deal + 9 is the first character of N's hand.
    std::size_t deal = fourteen.find("[Deal \"N:", fourteen.find("[Board \"2\"]"));
    std::size_t second = fourteen.find(' ', deal + 9);
    // A hand void in its first suit starts with a dot, so dots are skipped to reach a real card.
    // Adding that card to N's thirteen gives the fourteen the message reports.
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
    // The PBN file exists already, so overwriting it below leaves the listing the same, and a
    // difference afterwards can come only from the tool.
    const auto before = DirEntries(dir.path());
    WriteText(pbn, c.text);
    ToolRun run = RunTool({"deals", pbn.string(), "--session", "001", "--dir", dir.path().string()});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // rfind with position 0 can match at the start alone, which makes this a starts-with test.
    EXPECT_EQ(run.err.rfind("bridgetool: " + pbn.string() + c.line_prefix, 0), 0u) << run.err;
    EXPECT_EQ(DirEntries(dir.path()), before);
  }
  // The PBN still holds the text of the last case, yet the complaint expected here is about the
  // absent session file.
  ToolRun run = RunTool({"deals", pbn.string(), "--session", "002", "--dir", dir.path().string()});
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.err.find("boards.002: no such session file"), std::string::npos) << run.err;
}

TEST(PublishCommand, OnlySessionsThatCanBeReadArePublishedAndTheOthersAreSaid) {
  TempDir dir, out;
  bridgetool::testing::WriteCongress(dir.path(), "001", {1, 3, 6});
  // WriteCongress makes no results file; the recount writes Results.001, without which session 001
  // would not be considered for publishing.
  ASSERT_EQ(RunTool({"recount", (dir / "boards.001").string()}).status, 0);
  WriteText(dir / "Results.002", "   x\r\n");  // its session file is damaged
  WriteText(dir / "boards.002", "short");
  WriteText(dir / "Results.<a>", "   x\r\n");  // no session's name
  ToolRun run = RunTool({"publish", dir.path().string(), "--out", (out / "site").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  // Session 002 and the misnamed file cost a warning each but neither a page nor the exit status.
  EXPECT_EQ(run.out,
            (out / "site").string() + ": 15 pages of 1 session\n");  // style, index, standings, 6 boards, 6 cards
  EXPECT_NE(run.err.find("warning: Results.<a> is no results file of a session: left out\n"), std::string::npos);
  EXPECT_NE(run.err.find("warning: boards.002: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("session 001 has no deals"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(out / "site" / "s001-b6.html"));
  EXPECT_FALSE(std::filesystem::exists(out / "site" / "s002.html"));

  // A folder of other files is not taken for the site; nothing in it changes.
  WriteText(out / "letter.txt", "keep");
  // The folder now holds the site of the first run and a foreign file, so the refusal must come
  // although a site lies inside it.
  run = RunTool({"publish", dir.path().string(), "--out", out.path().string()});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(DirEntries(out.path()), (std::vector<std::string>{"letter.txt", "site"}));

  // With nothing to publish the output folder must not even be created.
  TempDir empty;
  run = RunTool({"publish", empty.path().string(), "--out", (out / "other").string()});
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.err.find("no session with a results file"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(out / "other"));

  // x.pbn does not exist here either, but status 2 instead of 3 shows that the session name itself
  // was refused, before any file was looked at.
  run = RunTool({"deals", "x.pbn", "--session", "../1", "--dir", dir.path().string()});
  EXPECT_EQ(run.status, 2);
}

}  // namespace
