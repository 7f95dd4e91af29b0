// The recount killed at random moments: a converting recount of the largest
// session is started again and again and killed with SIGKILL somewhere in its
// run. Whenever it dies the session file and the results file must each be
// the old or the new one byte for byte, the results never newer than the
// session, and the run after it must leave no temporary file behind.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/archive/file_names.h"
#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"
#include "tools/bridgetool/largest_session.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

pid_t StartRecount(const std::filesystem::path& session) {
  pid_t pid = ::fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execl(BRIDGETOOL_PROGRAM, BRIDGETOOL_PROGRAM, "recount", session.c_str(), "--imp", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

void Put(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> Temporaries(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (archive::IsRewriteTemporary(entry.path().filename().string()))
      names.push_back(entry.path().filename().string());
  return names;
}

TEST(KilledRecount, LeavesTheOldOrTheNewFilesAndNoTemporaryAfterTheNextRun) {
  archive::TempDir dir;
  const std::filesystem::path session = dir / "boards.001", results = dir / "Results.001";
  bridgetool::testing::WriteLargestSession(session);
  // The old state: the matchpoint session with its results file.
  ASSERT_EQ(Wait(StartRecount(session)), 0);  // a first run converts to IMPs ...
  const Bytes new_session = archive::ReadWholeFile(session), new_results = archive::ReadWholeFile(results);
  bridgetool::testing::WriteLargestSession(session);
  Put(results, Bytes{'o', 'l', 'd', '\r', '\n'});
  const Bytes old_session = archive::ReadWholeFile(session), old_results = archive::ReadWholeFile(results);
  ASSERT_NE(old_session, new_session);

  // The kills are spread over a little more than a whole run.
  std::vector<Clock::duration> runs;
  for (int k = 0; k < 5; ++k) {
    Put(session, old_session);
    auto start = Clock::now();
    ASSERT_EQ(Wait(StartRecount(session)), 0);
    runs.push_back(Clock::now() - start);
  }
  std::sort(runs.begin(), runs.end());
  const auto span_us = std::chrono::duration_cast<std::chrono::microseconds>(runs[2]).count() * 6 / 5 + 1;

  std::mt19937 random(20261224);
  std::uniform_int_distribution<long> delay(0, span_us);
  int old_files = 0, session_only = 0, both_new = 0, left_temporaries = 0;
  constexpr int kTrials = 300;
  for (int trial = 0; trial < kTrials; ++trial) {
    Put(session, old_session);
    Put(results, old_results);
    pid_t pid = StartRecount(session);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(pid, SIGKILL);
    Wait(pid);

    const Bytes s = archive::ReadWholeFile(session), r = archive::ReadWholeFile(results);
    const bool s_new = s == new_session, r_new = r == new_results;
    ASSERT_TRUE(s_new || s == old_session) << "trial " << trial << ": the session file is torn";
    ASSERT_TRUE(r_new || r == old_results) << "trial " << trial << ": the results file is torn";
    ASSERT_FALSE(r_new && !s_new) << "trial " << trial << ": results newer than the session";
    (s_new ? (r_new ? both_new : session_only) : old_files) += 1;
    if (!Temporaries(dir.path()).empty()) ++left_temporaries;

    // The next run, left to finish, mends everything.
    ASSERT_EQ(Wait(StartRecount(session)), 0) << "trial " << trial;
    EXPECT_EQ(archive::ReadWholeFile(session), new_session) << "trial " << trial;
    EXPECT_EQ(archive::ReadWholeFile(results), new_results) << "trial " << trial;
    ASSERT_EQ(Temporaries(dir.path()), std::vector<std::string>{}) << "trial " << trial;
  }
  // The kills fell both before and after the renames.
  EXPECT_GT(old_files, 0);
  EXPECT_GT(session_only + both_new, 0);
  std::printf("kills: %d old, %d session only new, %d both new; %d left a temporary\n", old_files, session_only,
              both_new, left_temporaries);
}

}  // namespace
