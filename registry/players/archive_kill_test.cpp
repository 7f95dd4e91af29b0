// The player archive written while the registry is killed at random moments:
// the save of a card (its record in kvam.arx, a new card's entry at the end
// of abc.arx), the walks of codes 43, 44 and 48 and the reorganisation of
// the new year are started again and again in a child and killed with
// SIGKILL somewhere in their run. Once the archive is opened again, every
// record of kvam.arx and of abc.arx must be the old or the new one, byte for
// byte, and no undo file may be left behind.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/archive/in_place_write.h"
#include "common/archive/player_archive.h"
#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"
#include "registry/players/year_walks.h"

namespace registry {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;
using Operation = std::function<void(const std::filesystem::path&)>;

constexpr int kPlayers = 2400;  // the index holds at most 2500

archive::PlayerRecord Player(int n, int version) {
  archive::PlayerRecord p = archive::NewPlayer(static_cast<std::int16_t>(n));
  p.surname = "Surname" + std::to_string(n % 97) + "v" + std::to_string(version);
  p.first_name = "Name" + std::to_string(n);
  p.status = static_cast<std::uint8_t>(n % 4);
  p.fee = static_cast<std::uint16_t>(n % 5 == 0 ? 0 : 100 + version);
  p.rating_points = {static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(version), 7};
  p.tournament_results[0] = static_cast<std::uint16_t>(n + version);
  return p;
}

void WriteArchive(const std::filesystem::path& dir) {
  Bytes bytes;
  for (int n = 0; n <= kPlayers; ++n) {
    archive::PlayerRecordBytes r = archive::EncodePlayerRecord(Player(n, 0));
    bytes.insert(bytes.end(), r.begin(), r.end());
  }
  archive::RewriteFile(dir / std::string(archive::kPlayerArchiveFile), bytes);
  archive::RebuildIndex(dir, true);
}

struct Files {
  Bytes archive, index;
};

Files Snapshot(const std::filesystem::path& dir) {
  return {archive::ReadWholeFile(dir / std::string(archive::kPlayerArchiveFile)),
          archive::ReadWholeFile(dir / std::string(archive::kPlayerIndexFile))};
}

void Restore(const std::filesystem::path& dir, const Files& files) {
  for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove(e.path());
  archive::RewriteFile(dir / std::string(archive::kPlayerArchiveFile), files.archive);
  archive::RewriteFile(dir / std::string(archive::kPlayerIndexFile), files.index);
}

// Every record of the file the one of `before` or of `after`, and the file
// a whole number of records.
void ExpectOldOrNewRecords(const Bytes& now, const Bytes& before, const Bytes& after, std::size_t size,
                           const char* file, const std::string& trial) {
  ASSERT_EQ(now.size() % size, 0u) << file << " " << trial;
  ASSERT_TRUE(now.size() == before.size() || now.size() == after.size()) << file << " " << trial;
  for (std::size_t at = 0; at < now.size(); at += size) {
    auto record = [&](const Bytes& b) {
      return at + size <= b.size() ? Bytes(b.begin() + at, b.begin() + at + size) : Bytes{};
    };
    const Bytes here = record(now);
    EXPECT_TRUE(here == record(before) || here == record(after)) << file << " record " << at / size << " " << trial;
  }
}

// The card of player n saved as the card screen saves it; a new card's
// entry goes to the end of the index.
Operation SaveCard(int n, int version) {
  return [n, version](const std::filesystem::path& dir) {
    std::optional<archive::PlayerArchive> players = archive::PlayerArchive::Open(dir);
    const bool fresh = n > players->players();
    players->Write(n, Player(n, version));
    if (fresh) archive::AppendToIndex(dir, Player(n, version), SIZE_MAX);
  };
}

void SleepFor(std::chrono::nanoseconds delay) {
  timespec ts{static_cast<time_t>(delay.count() / 1000000000), static_cast<long>(delay.count() % 1000000000)};
  ::nanosleep(&ts, nullptr);
}

struct Kind {
  const char* name;
  Operation operation;
};

TEST(KilledPlayerArchiveWrite, EveryRecordIsOldOrNewAfterAKillAtAnyMoment) {
  archive::TempDir work, reference;
  WriteArchive(work.path());
  const Files start = Snapshot(work.path());
  const Kind kinds[] = {
      {"the card of a player", SaveCard(1234, 1)},
      {"a new card", SaveCard(kPlayers + 1, 1)},
      {"walk 43", [](const std::filesystem::path& dir) { FeeYearOperation(dir, kClearFees); }},
      {"walk 44", [](const std::filesystem::path& dir) { FeeYearOperation(dir, kStatusFromFees); }},
      {"walk 48", [](const std::filesystem::path& dir) { FeeYearOperation(dir, kClearYearRatings); }},
      {"the new year", [](const std::filesystem::path& dir) { YearEndReorganisation(dir, 2025); }},
  };
  std::mt19937 random(20261231);
  for (const Kind& kind : kinds) {
    // The new files, and how long the operation takes when nobody kills it.
    Restore(reference.path(), start);
    const Clock::time_point begin = Clock::now();
    kind.operation(reference.path());
    const auto duration = Clock::now() - begin;
    const Files after = Snapshot(reference.path());
    ASSERT_NE(after.archive, start.archive) << kind.name;

    int killed = 0;
    for (int trial = 0; trial < 50; ++trial) {
      Restore(work.path(), start);
      const auto delay = std::chrono::duration_cast<std::chrono::nanoseconds>(duration * 1.2) *
                         std::uniform_real_distribution<double>(0.0, 1.0)(random);
      pid_t child = ::fork();
      if (child == 0) {
        kind.operation(work.path());
        ::_exit(0);
      }
      SleepFor(std::chrono::nanoseconds(static_cast<std::int64_t>(delay.count())));
      ::kill(child, SIGKILL);
      int status = 0;
      ::waitpid(child, &status, 0);
      if (WIFSIGNALED(status)) ++killed;

      archive::PlayerArchive::Open(work.path());  // the registry starts again
      const std::string what = std::string(kind.name) + ", trial " + std::to_string(trial);
      const Files now = Snapshot(work.path());
      ExpectOldOrNewRecords(now.archive, start.archive, after.archive, archive::kPlayerRecordSize, "kvam.arx", what);
      ExpectOldOrNewRecords(now.index, start.index, after.index, archive::kAlphaIndexRecordSize, "abc.arx", what);
      for (const char* name : {"kvam.arx", "abc.arx"})
        EXPECT_FALSE(std::filesystem::exists(archive::UndoFilePath(work / name))) << what;
    }
    EXPECT_GT(killed, 10) << kind.name << ": too few kills landed inside the operation";
  }
}

// The same save of a new card stopped at every few bytes of its record: the
// file size limit kills the writer (SIGXFSZ) the moment its write passes it,
// a torn write that a random kill seldom hits.
TEST(KilledPlayerArchiveWrite, ANewCardCutOffAtAnyByteLeavesWholeRecords) {
  archive::TempDir work, reference;
  WriteArchive(work.path());
  const Files start = Snapshot(work.path());
  const Operation save = SaveCard(kPlayers + 1, 1);
  Restore(reference.path(), start);
  save(reference.path());
  const Files after = Snapshot(reference.path());
  for (std::size_t cut = 0; cut <= archive::kPlayerRecordSize; cut += 17) {
    Restore(work.path(), start);
    pid_t child = ::fork();
    if (child == 0) {
      const rlim_t limit = start.archive.size() + cut;
      rlimit cap{limit, limit};
      ::setrlimit(RLIMIT_FSIZE, &cap);
      save(work.path());
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string what = "cut after " + std::to_string(cut) + " bytes";
    if (cut < archive::kPlayerRecordSize) EXPECT_TRUE(WIFSIGNALED(status)) << what;
    archive::PlayerArchive::Open(work.path());
    const Files now = Snapshot(work.path());
    ExpectOldOrNewRecords(now.archive, start.archive, after.archive, archive::kPlayerRecordSize, "kvam.arx", what);
    ExpectOldOrNewRecords(now.index, start.index, after.index, archive::kAlphaIndexRecordSize, "abc.arx", what);
  }
}

}  // namespace
}  // namespace registry
