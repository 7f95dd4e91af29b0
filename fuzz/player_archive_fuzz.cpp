// Feeds arbitrary bytes as a player archive and its alphabetical index to
// the readers and the rebuild of the index: whatever the files hold, the
// rebuild reads no record past the archive and lists only its players.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/archive/errors.h"
#include "common/archive/player_archive.h"
#include "common/archive/typed_file.h"
#include "fuzz/scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace archive;
  if (size < 2) return 0;
  // The first byte says where the archive ends and the index begins.
  std::size_t split = std::min<std::size_t>(size - 1, (data[0] * 37u) % (size - 1) + 1);
  std::vector<std::uint8_t> players(data + 1, data + split), index(data + split, data + size);
  const std::filesystem::path& dir = fuzzing::ScratchDir::Get().path();
  RewriteFile(dir / "kvam.arx", players);
  RewriteFile(dir / "abc.arx", index);
  const bool full = (data[0] & 1) != 0;
  IndexRebuild r = RebuildIndex(dir, full);
  const std::size_t archive_players =
      players.size() / kPlayerRecordSize == 0 ? 0 : players.size() / kPlayerRecordSize - 1;
  if (!r.too_many && r.entries > archive_players) __builtin_trap();
  for (const AlphaIndexRecord& entry : ReadIndex(dir / "abc.arx")) {
    if (entry.number < 0 || static_cast<std::size_t>(entry.number) > archive_players) __builtin_trap();
  }
  return 0;
}
