// `bridgetool undo` killed at random moments. Whatever instant the kill
// falls on (during the append of the entry, between the append and the
// rename, between the renames of the session and its results, after them),
// the session file is the old or the new one, the journal read against it
// counts exactly the entries that led to it, and the same undo run again
// ends the work: the session as asked, its results file written from it.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"
#include "scorer/session/journal_file.h"
#include "scorer/session/session_file.h"
#include "tools/bridgetool/largest_session.h"

namespace scorer {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

pid_t StartTool(std::vector<std::string> args) {
  args.insert(args.begin(), BRIDGETOOL_PROGRAM);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    if (!getenv("SHOWERR")) ::dup2(null, 2);
    ::execv(BRIDGETOOL_PROGRAM, argv.data());
    ::_exit(127);
  }
  return pid;
}

pid_t StartUndo(const std::filesystem::path& session, const char* to) {
  return StartTool({"undo", session.string(), "--to", to});
}

int Wait(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(KilledUndo, TheJournalAlwaysAgreesWithTheSessionFile) {
  archive::TempDir dir;
  const auto session = dir / "boards.001", journal = dir / "journal.001", results = dir / "Results.001";
  // The largest session, then converted to IMPs: a change of every record,
  // as large as an entry of the undo gets.
  bridgetool::testing::WriteLargestSession(session);
  const Bytes first = archive::ReadWholeFile(session);
  archive::RewriteFile(session, Bytes{});
  CommitSession(session, first, {JournalOperation::kNewSession});
  ASSERT_EQ(Wait(StartTool({"recount", session.string(), "--imp"})), 0);
  const Bytes second = archive::ReadWholeFile(session);
  const Bytes old_journal = archive::ReadWholeFile(journal);
  const Bytes second_results = archive::ReadWholeFile(results);

  // The session, then its results (so never newer than the session), then the journal.
  auto reset = [&] {
    archive::RewriteFile(session, second);
    archive::RewriteFile(results, second_results);
    archive::RewriteFile(journal, old_journal);
  };
  std::vector<Clock::duration> runs;
  Bytes first_results;
  for (int k = 0; k < 5; ++k) {
    reset();
    auto start = Clock::now();
    ASSERT_EQ(Wait(StartUndo(session, "1")), 0);
    runs.push_back(Clock::now() - start);
    first_results = archive::ReadWholeFile(results);
  }
  ASSERT_NE(first_results, second_results);
  std::sort(runs.begin(), runs.end());
  const auto span_us = std::chrono::duration_cast<std::chrono::microseconds>(runs[2]).count() * 6 / 5 + 1;

  std::mt19937 random(20261224);
  std::uniform_int_distribution<long> delay(0, span_us);
  int old_state = 0, torn_tails = 0, pending = 0, undone = 0, stale_results = 0;
  for (int trial = 0; trial < 120; ++trial) {
    reset();
    pid_t pid = StartUndo(session, "1");
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(pid, SIGKILL);
    Wait(pid);

    const Bytes now = archive::ReadWholeFile(session);
    const JournalView view = ReadJournalOf(session, now);
    ASSERT_TRUE(now == first || now == second) << "trial " << trial << ": the session file is torn";
    ASSERT_NE(view.agreement, JournalAgreement::kDiverged) << "trial " << trial;
    if (now == first) {
      ASSERT_EQ(view.counted, 3u) << "trial " << trial << ": the undo reached the file, so its entry counts";
      ++undone;
    } else {
      ASSERT_EQ(view.counted, 2u) << "trial " << trial;
      if (view.read.damaged_bytes > 0) ++torn_tails;
      if (view.agreement == JournalAgreement::kPending) ++pending;
      if (view.read.damaged_bytes == 0 && view.agreement == JournalAgreement::kAgrees) ++old_state;
    }
    // The journal still leads back to every state it counts ...
    ASSERT_EQ(*ImageAfterEntry(view, now, 1).image, first) << "trial " << trial;
    ASSERT_EQ(*ImageAfterEntry(view, now, 0).image, Bytes{}) << "trial " << trial;
    const bool was_undone = now == first;
    if (was_undone && archive::ReadWholeFile(results) != first_results) ++stale_results;
    // ... and the same undo again ends the work, whichever half was done.
    ASSERT_EQ(Wait(StartUndo(session, "1")), 0) << "trial " << trial;
    const Bytes after = archive::ReadWholeFile(session);
    const JournalView next = ReadJournalOf(session, after);
    ASSERT_EQ(after, first) << "trial " << trial;
    ASSERT_EQ(archive::ReadWholeFile(results), first_results) << "trial " << trial << ": the results are the session's";
    ASSERT_EQ(next.read.damaged_bytes, 0u) << "trial " << trial;
    ASSERT_EQ(next.agreement, JournalAgreement::kAgrees) << "trial " << trial;
    ASSERT_EQ(next.counted, 3u) << "trial " << trial;
    ASSERT_EQ(next.read.entries.back().number, 3u) << "trial " << trial;
  }
  EXPECT_GT(undone, 0);
  EXPECT_GT(old_state + torn_tails + pending, 0);
  std::printf(
      "kills: %d before the append, %d during it, %d between it and the rename, %d after (%d before the "
      "results were renamed)\n",
      old_state, torn_tails, pending, undone, stale_results);
}

}  // namespace
}  // namespace scorer
