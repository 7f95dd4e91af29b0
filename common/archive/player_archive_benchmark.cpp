// The save of one card in a national archive of 32 000 players (15 MB): in
// place with its undo file, against writing the whole archive anew.

#include <benchmark/benchmark.h>

#include "common/archive/file_names.h"
#include "common/archive/player_archive.h"
#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"

namespace {

// Record numbers are signed 16-bit, so a larger value must stay at or below 32767 or the cast in
// WriteArchive wraps.
constexpr int kPlayers = 32000;

void WriteArchive(const std::filesystem::path& dir) {
  std::vector<std::uint8_t> bytes;
  // Runs to kPlayers inclusive because record 0 is not a player: 32 001 records of 476 bytes make
  // 15 232 476 bytes.
  for (int n = 0; n <= kPlayers; ++n) {
    archive::PlayerRecordBytes r = archive::EncodePlayerRecord(archive::NewPlayer(static_cast<std::int16_t>(n)));
    bytes.insert(bytes.end(), r.begin(), r.end());
  }
  archive::RewriteFile(dir / std::string(archive::kPlayerArchiveFile), bytes);
}

void BM_SaveOneCardInPlace(benchmark::State& state) {
  // Declared before players and so destroyed after it; the directory object outlives the archive
  // opened in it.
  archive::TempDir dir;
  WriteArchive(dir.path());
  std::optional<archive::PlayerArchive> players = archive::PlayerArchive::Open(dir.path());
  archive::PlayerRecord card = players->Read(12345);
  for (auto _ : state) {
    // The fee changes in each pass, so no save repeats the card of the pass before.
    ++card.fee;
    players->Write(12345, card);
  }
}
BENCHMARK(BM_SaveOneCardInPlace)->Unit(benchmark::kMillisecond);

void BM_SaveOneCardByWholeRewrite(benchmark::State& state) {
  archive::TempDir dir;
  WriteArchive(dir.path());
  std::optional<archive::PlayerArchive> players = archive::PlayerArchive::Open(dir.path());
  std::vector<archive::PlayerRecordBytes> records = players->ReadAll();
  for (auto _ : state) {
    // One byte of one record changes, yet the whole vector is handed over.
    ++records[12345][0];
    players->RewriteAll(records);
  }
}
BENCHMARK(BM_SaveOneCardByWholeRewrite)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
