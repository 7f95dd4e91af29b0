// `bridgetool undo` killed at random moments. Whatever instant the kill
// falls on (during the append of the entry, between the append and the
// rename, after the rename), the session file is the old or the new one,
// the journal read against it counts exactly the entries that led to it, and
// the next change goes on from there.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <thread>

#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"
#include "scorer/session/journal_file.h"
#include "scorer/session/session_file.h"

namespace scorer {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

pid_t StartUndo(const std::filesystem::path& session, const char* to) {
  pid_t pid = ::fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execl(BRIDGETOOL_PROGRAM, BRIDGETOOL_PROGRAM, "undo", session.c_str(), "--to", to, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A session of 38 travellers of 84 records, and a change of every record of
// it: the entry of the undo is as large as an entry gets.
Bytes LargestSession(std::uint8_t salt) {
  auto s = std::make_unique<SessionState>();
  s->sections = 1;
  s->Section(1) = {MovementKind::kOther, 1, 84, 84};
  s->pairs = 168;
  s->travellers = 38;
  s->records = 84;
  s->top = 166;
  for (int t = 1; t <= 38; ++t)
    for (int j = 1; j <= 84; ++j)
      s->movement.at(t, j) = {static_cast<std::int16_t>(j), static_cast<std::int16_t>(84 + (j + salt) % 84 + 1)};
  return ComposeSessionFile(*s);
}

TEST(KilledUndo, TheJournalAlwaysAgreesWithTheSessionFile) {
  archive::TempDir dir;
  const auto session = dir / "boards.001", journal = dir / "journal.001";
  const Bytes first = LargestSession(0), second = LargestSession(7);
  archive::TypedFile::Create(session, kTravellerRecordSize).Close();
  CommitSession(session, first, {JournalOperation::kNewSession});
  CommitSession(session, second, {JournalOperation::kPairNumbers});
  const Bytes old_journal = archive::ReadWholeFile(journal);

  auto reset = [&] {
    archive::RewriteFile(session, second);
    archive::RewriteFile(journal, old_journal);
  };
  std::vector<Clock::duration> runs;
  for (int k = 0; k < 5; ++k) {
    reset();
    auto start = Clock::now();
    ASSERT_EQ(Wait(StartUndo(session, "1")), 0);
    runs.push_back(Clock::now() - start);
  }
  std::sort(runs.begin(), runs.end());
  const auto span_us = std::chrono::duration_cast<std::chrono::microseconds>(runs[2]).count() * 6 / 5 + 1;

  std::mt19937 random(20261224);
  std::uniform_int_distribution<long> delay(0, span_us);
  int old_state = 0, torn_tails = 0, pending = 0, undone = 0;
  for (int trial = 0; trial < 200; ++trial) {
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
    // ... and the next change goes on from the entries that count.
    const bool was_undone = now == first;
    ASSERT_EQ(Wait(StartUndo(session, was_undone ? "2" : "1")), 0) << "trial " << trial;
    const Bytes after = archive::ReadWholeFile(session);
    const JournalView next = ReadJournalOf(session, after);
    ASSERT_EQ(after, was_undone ? second : first) << "trial " << trial;
    ASSERT_EQ(next.read.damaged_bytes, 0u) << "trial " << trial;
    ASSERT_EQ(next.agreement, JournalAgreement::kAgrees) << "trial " << trial;
    ASSERT_EQ(next.counted, view.counted + 1) << "trial " << trial;
    ASSERT_EQ(next.read.entries.back().number, view.counted + 1) << "trial " << trial;
  }
  EXPECT_GT(undone, 0);
  EXPECT_GT(old_state + torn_tails + pending, 0);
  std::printf("kills: %d before the append, %d during it, %d between it and the rename, %d after\n", old_state,
              torn_tails, pending, undone);
}

}  // namespace
}  // namespace scorer
