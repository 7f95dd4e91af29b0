// The codes of the table server, made and kept by "bridgetool serve".

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/archive/temp_dir.h"
#include "scorer/tables/codes.h"
#include "tools/bridgetool/messages.h"
#include "tools/bridgetool/publish_testing.h"
#include "tools/bridgetool/tool_run_testing.h"

namespace {

using archive::TempDir;
using bridgetool::testing::RunTool;
using bridgetool::testing::ToolRun;

// A file that cannot be opened reads as empty text, so a missing code sheet shows up as a failed
// comparison or parse in the test that asked for it.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The nine permission bits alone, without the file type. A missing file gives 0, which differs
// from the expected 0600, so the mode check also fails when the file was not written.
unsigned ModeOf(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 0777;
}

// Runs the tool three times on one directory: the first run makes the codes, the second must leave
// them as they are, and the third, with --new-codes, must replace them. The order matters, since
// each later run is compared with the codes parsed after the first.
TEST(ServeCodes, EveryTableGetsACodeKeptForTheOwnerOnlyUntilTheDirectorAsksForNewOnes) {
  TempDir dir;
  bridgetool::testing::WriteSession(dir / "boards.001", {.sections = 2, .tables = 4, .boards = 8});
  ToolRun run = RunTool({"serve", dir.path().string(), "--session", "001", "--codes", "--listen", "10.0.0.5:80"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::filesystem::path kept = dir / "tablecodes.001";
  std::optional<scorer::tables::TableCodes> codes = scorer::tables::ParseCodesFile(ReadText(kept));
  ASSERT_TRUE(codes);
  EXPECT_EQ(codes->table.size(), 8u);  // 4 tables in each of 2 sections
  for (const auto& path : {kept, dir / "tablecodes-001.txt", dir / "tablecodes-001.html"})
    EXPECT_EQ(ModeOf(path), 0600u) << path;
  const std::string sheet = ReadText(dir / "tablecodes-001.txt");
  // Tables are numbered through the sections, so table[7] is table 8, the fourth table of the
  // second section, and its address ends in /t/8. The address comes from --listen.
  EXPECT_NE(sheet.find("Стол 8  код " + codes->table[7] + "  http://10.0.0.5:80/t/8"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find(codes->director), std::string::npos);
  EXPECT_NE(ReadText(dir / "tablecodes-001.html").find(codes->table[0]), std::string::npos);

  ASSERT_EQ(RunTool({"serve", dir.path().string(), "--session", "001", "--codes"}).status, 0);
  EXPECT_EQ(scorer::tables::ParseCodesFile(ReadText(kept)), codes);  // kept, not made again

  ASSERT_EQ(RunTool({"serve", dir.path().string(), "--session", "001", "--new-codes"}).status, 0);
  std::optional<scorer::tables::TableCodes> renewed = scorer::tables::ParseCodesFile(ReadText(kept));
  ASSERT_TRUE(renewed);
  EXPECT_NE(renewed->director, codes->director);
  EXPECT_NE(renewed->table, codes->table);
  EXPECT_EQ(ModeOf(kept), 0600u);
}

// The refused commands all run in one directory, so the check after the loop that no code file
// exists covers every one of them. The same directory then serves for the damaged code file.
TEST(ServeCodes, ABadCommandOrSessionIsRefusedAndWritesNothing) {
  TempDir dir;
  bridgetool::testing::WriteSession(dir / "boards.001", {.sections = 1, .tables = 3, .boards = 6});
  const std::string d = dir.path().string();
  using bridgetool::exit_code::kDamaged;
  using bridgetool::exit_code::kUsage;
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  // The first six cases are faults of the command itself: a session name with a path in it, two
  // options that exclude each other, an address without a port, --site beside --codes, no session,
  // and an address with markup characters. The last is well formed but names session 002, which
  // was not written here, hence the other status.
  for (const Case& c : std::vector<Case>{
           {{"serve", d, "--session", "../1", "--codes"}, kUsage},
           {{"serve", d, "--session", "001", "--codes", "--new-codes"}, kUsage},
           {{"serve", d, "--session", "001", "--listen", "127.0.0.1"}, kUsage},
           {{"serve", d, "--session", "001", "--codes", "--site", "out"}, kUsage},
           {{"serve", d, "--codes"}, kUsage},
           {{"serve", d, "--session", "001", "--codes", "--listen", "x\"><script>"}, kUsage},
           {{"serve", d, "--session", "002", "--codes"}, kDamaged},
       }) {
    ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.status, c.status) << c.args.back() << run.err;
    EXPECT_FALSE(run.err.empty());
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "tablecodes.001"));
  EXPECT_FALSE(std::filesystem::exists(dir / "tablecodes.002"));
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // tool runs. Plain --codes is enough to replace a file that does not parse.
  std::ofstream(dir / "tablecodes.001") << "director short\n";  // damaged: made again
  ASSERT_EQ(RunTool({"serve", d, "--session", "001", "--codes"}).status, 0);
  std::optional<scorer::tables::TableCodes> codes = scorer::tables::ParseCodesFile(ReadText(dir / "tablecodes.001"));
  ASSERT_TRUE(codes);
  EXPECT_EQ(codes->table.size(), 3u);
  EXPECT_EQ(ModeOf(dir / "tablecodes.001"), 0600u);
}

}  // namespace
