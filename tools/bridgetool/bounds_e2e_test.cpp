// Every file the tool reads is bounded by its layout: a 1 GB sparse file in
// the place of any of them is refused with a message, or only the part its
// layout uses is read, and the tool's memory stays small.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/archive/temp_dir.h"
#include "tools/bridgetool/publish_testing.h"
#include "tools/bridgetool/tool_run_testing.h"

namespace {

using archive::TempDir;
using bridgetool::testing::ReadText;
using bridgetool::testing::RunTool;
using ::testing::HasSubstr;

// The sanitizers' shadow memory is no memory of the program's own.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kMostKilobytes = 400 * 1024;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr long kMostKilobytes = 400 * 1024;
#else
constexpr long kMostKilobytes = 50 * 1024;
#endif
#else
constexpr long kMostKilobytes = 50 * 1024;
#endif

constexpr std::uintmax_t kGigabyte = std::uintmax_t{1} << 30;

struct MeasuredRun {
  int status = -1;
  std::string err;
  long peak_kilobytes = 0;  // the child's largest resident set
};

// The tool in a child of its own, so that its peak memory is its alone.
MeasuredRun RunMeasured(const std::vector<std::string>& args) {
  TempDir scratch;
  const std::string err_path = (scratch / "err").string();
  pid_t child = ::fork();
  if (child == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(null, 1);
    ::dup2(err, 2);
    std::vector<char*> argv{const_cast<char*>(BRIDGETOOL_PROGRAM)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(BRIDGETOOL_PROGRAM, argv.data());
    ::_exit(127);
  }
  MeasuredRun run;
  int raw = 0;
  struct rusage usage {};
  if (::wait4(child, &raw, 0, &usage) == child && WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
  run.peak_kilobytes = usage.ru_maxrss;
  run.err = ReadText(err_path);
  return run;
}

void GrowSparse(const std::filesystem::path& path) { std::filesystem::resize_file(path, kGigabyte); }

void MakeSparse(const std::filesystem::path& path) {
  std::filesystem::remove(path);
  { std::ofstream touch(path); }
  GrowSparse(path);
}

class HugeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    pbn_ = bridgetool::testing::WriteCongress(dir.path(), "001", {1, 3, 6});
    unscored_ = ReadText(session());
    ASSERT_EQ(RunTool({"score", session().string()}).status, 0);
    ASSERT_EQ(RunTool({"deals", pbn_.string(), "--session", "001", "--dir", dir.path().string()}).status, 0);
    { std::ofstream(dir / "Sess001.trn") << "Session table\r\n"; }
    { std::ofstream(dir / "Congress.trn") << "Congress table\r\n"; }
  }
  std::filesystem::path session() const { return dir / "boards.001"; }
  MeasuredRun Publish() { return RunMeasured({"publish", dir.path().string(), "--out", (dir / "site").string()}); }

  std::uintmax_t LargestPage() {
    std::uintmax_t largest = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir / "site"))
      if (e.is_regular_file()) largest = std::max(largest, e.file_size());
    return largest;
  }

  TempDir dir;
  std::filesystem::path pbn_;
  std::string unscored_;
};

// A text file or the kept deals too large for any session: publish leaves
// them out with a warning and publishes the rest.
TEST_F(HugeFile, PublishLeavesOutTextFilesAndDealsLargerThanTheirLayouts) {
  struct Case {
    const char* file;
    const char* warning;
  } cases[] = {
      {"Congress.trn", "Congress.trn: read (1073741824 bytes, at most 16777216 fit its layout)"},
      {"Sess001.trn", "Sess001.trn: read (1073741824 bytes, at most 16777216 fit its layout)"},
      {"Results.001", "Results.001: read (1073741824 bytes, at most 16777216 fit its layout)"},
      {"hands001.pbn", "hands001.pbn: too large for the deals of a session"},
      // Only the records of the session's boards and travellers are read.
      {"hands.001", nullptr},
      {"contract.001", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::filesystem::path path = dir / c.file;
    const std::string kept = ReadText(path);
    if (c.warning) MakeSparse(path);
    else GrowSparse(path);
    MeasuredRun run = Publish();
    EXPECT_EQ(run.status, 0) << run.err;
    if (c.warning) EXPECT_THAT(run.err, HasSubstr(c.warning));
    EXPECT_LT(run.peak_kilobytes, kMostKilobytes);
    EXPECT_LT(LargestPage(), 1u << 20);
    std::filesystem::remove(path);
    std::ofstream(path, std::ios::binary) << kept;
  }
}

// The analysis is a cache: a file larger than any analysis is not read but
// solved again (the solver's own memory is not the reader's, so it is not
// measured here).
TEST_F(HugeFile, AnAnalysisLargerThanAnyIsSolvedAgain) {
  GrowSparse(dir / "analysis.001");
  MeasuredRun run = Publish();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_LT(std::filesystem::file_size(dir / "analysis.001"), 1u << 20);
}

// A reader refuses them; a writer refuses the session, and sets the
// journal aside whole (unread) to begin a new one, saying so.
TEST_F(HugeFile, SessionAndJournalLargerThanTheirLayoutsAreRefusedOrSetAside) {
  const std::filesystem::path journal = dir / "journal.001";
  const std::string session_bytes = ReadText(session()), journal_bytes = ReadText(journal);
  struct Case {
    const char* what;
    bool unscored;  // the session as entered, so that score has a change to journal
    std::filesystem::path huge;
    std::vector<std::string> args;
    int status;
    const char* message;
    const char* kept_as = nullptr;  // where the huge file is afterwards, when not in its place
  } cases[] = {
      {"publish, the session",
       false,
       session(),
       {"publish", dir.path().string(), "--out", (dir / "site").string()},
       3,
       "boards.001: read (1073741824 bytes"},
      {"history, the session", false, session(), {"history", session().string()}, 3, "fit its layout"},
      {"history, the journal", false, journal, {"history", session().string()}, 3, "fit its layout"},
      {"score, the journal",
       false,
       journal,
       {"score", session().string()},
       0,
       "отложен целиком как journal.001.damaged",
       "journal.001.damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.unscored) std::ofstream(session(), std::ios::binary) << unscored_;
    MakeSparse(c.huge);
    MeasuredRun run = RunMeasured(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_THAT(run.err, HasSubstr(c.message));
    EXPECT_THAT(run.err, HasSubstr("1073741824 "));
    EXPECT_LT(run.peak_kilobytes, kMostKilobytes);
    // refused or set aside, never cut or rewritten
    EXPECT_EQ(std::filesystem::file_size(c.kept_as ? dir / c.kept_as : c.huge), kGigabyte);
    if (c.kept_as) std::filesystem::remove(dir / c.kept_as);
    if (c.unscored) EXPECT_EQ(ReadText(session()), unscored_);
    std::filesystem::remove(session());
    std::filesystem::remove(journal);
    std::ofstream(session(), std::ios::binary) << session_bytes;
    std::ofstream(journal, std::ios::binary) << journal_bytes;
  }
}

}  // namespace
