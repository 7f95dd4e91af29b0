// Two writers of one session at the same moment, 200 times: a converting
// recount to IMPs and one back to matchpoints started together. Whatever
// the order, each run is a whole change written with its journal entry, or
// a refusal with exit status 3 that names the writer at work and writes
// nothing: the entries follow one another image by image (no writer worked
// from an image the other had replaced), the last one is the session file,
// the results file is the session's, and no temporary or lock is left.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/archive/file_names.h"
#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"
#include "scorer/scoring/matchpoints.h"
#include "scorer/session/journal_file.h"
#include "scorer/session/session_file.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// One Mitchell section of four tables, six travellers entered and scored.
void WriteSmallSession(const std::filesystem::path& path) {
  auto state = std::make_unique<scorer::SessionState>();
  scorer::SessionState& s = *state;
  s.sections = 1;
  s.Section(1) = {scorer::MovementKind::kMitchell, 2, 4, 4};
  s.current_kind = scorer::MovementKind::kMitchell;
  s.pairs = 8;
  s.travellers = 6;
  s.boards_per_round = 2;
  s.rounds = 3;
  s.boards_played = 6;
  s.tables = 4;
  s.records = 4;
  s.results_expected = 4;
  s.top = 6;
  for (int t = 1; t <= s.travellers; ++t)
    for (int j = 1; j <= 4; ++j)
      s.movement.at(t, j) = {static_cast<std::int16_t>(j), static_cast<std::int16_t>(5 + (j + t) % 4)};
  scorer::CreateSessionFile(path, s);
  archive::TypedFile file = archive::TypedFile::Open(path, scorer::kTravellerRecordSize);
  for (int t = 1; t <= s.travellers; ++t) {
    scorer::ReadTraveller(file, s, t);
    std::span<scorer::TravellerRecord> records(s.buffer.data(), 4);
    for (int j = 0; j < 4; ++j)
      records[static_cast<std::size_t>(j)].code = static_cast<std::int16_t>(((t * 37 + j * 11) % 23) * 30 - 200);
    scorer::ScoreTravellerMP(records, scorer::CountMatchpointFigures(records));
    scorer::WriteTraveller(file, s, t);
  }
}

struct Writer {
  pid_t pid = 0;
  std::filesystem::path err;
};

Writer Start(const std::filesystem::path& session, const char* method, const std::filesystem::path& err) {
  Writer run{::fork(), err};
  if (run.pid == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    int errors = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(null, 1);
    ::dup2(errors, 2);
    ::execl(BRIDGETOOL_PROGRAM, BRIDGETOOL_PROGRAM, "recount", session.c_str(), method, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return run;
}

int Wait(const Writer& run) {
  int status = 0;
  ::waitpid(run.pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Text(const std::filesystem::path& path) {
  Bytes bytes = archive::ReadWholeFile(path);
  return {bytes.begin(), bytes.end()};
}

TEST(ConcurrentWriters, EachIsAWholeJournalledChangeOrAClearRefusal) {
  // The race is the same on a file system in memory, where the flushes of
  // 400 runs do not make the test wait for the disk.
  if (std::filesystem::is_directory("/dev/shm")) ::setenv("TMPDIR", "/dev/shm", 1);
  archive::TempDir dir, logs;
  const auto session = dir / "boards.001";
  WriteSmallSession(session);
  int done = 0, refused = 0;
  for (int trial = 0; trial < 200; ++trial) {
    const Bytes before = archive::ReadWholeFile(session);
    Writer a = Start(session, "--imp", logs / "a"), b = Start(session, "--mp", logs / "b");
    for (const Writer* run : {&a, &b}) {
      const int status = Wait(*run);
      const std::string err = Text(run->err);
      if (status == 0) {
        ++done;
      } else {
        ASSERT_EQ(status, 3) << "trial " << trial << ": " << err;
        EXPECT_NE(err.find("the session is being written by bridgetool (pid "), std::string::npos) << err;
        ++refused;
      }
    }
  }
  const Bytes now = archive::ReadWholeFile(session);
  const scorer::JournalView view = scorer::ReadJournalOf(session, now);
  EXPECT_EQ(view.read.damage, scorer::JournalDamage::kNone);
  EXPECT_EQ(view.agreement, scorer::JournalAgreement::kAgrees);
  ASSERT_GE(view.counted, 200u) << "at least one change a trial";
  ASSERT_LE(view.counted, static_cast<std::size_t>(done));
  for (std::size_t i = 1; i < view.counted; ++i) {
    const scorer::JournalEntry &earlier = view.read.entries[i - 1], &later = view.read.entries[i];
    ASSERT_EQ(later.number, earlier.number + 1);
    ASSERT_EQ(later.before_crc, earlier.after_crc) << "entry " << later.number << " was made from a replaced image";
    ASSERT_EQ(later.before_size, earlier.after_size);
  }
  EXPECT_TRUE(scorer::StaleCompanions(session, view).empty()) << "the results file is the session's";
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(archive::IsRewriteTemporary(name)) << name;
    EXPECT_EQ(name.find(".lock"), std::string::npos) << name;
  }
  std::printf("%d runs done, %d refused\n", done, refused);
}

}  // namespace
