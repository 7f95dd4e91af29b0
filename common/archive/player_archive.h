#pragma once
// Read access to the player archive "kvam.arx" for the pair archive work.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "common/archive/player_record.h"
#include "common/archive/typed_file.h"

namespace archive {

class PlayerArchiveReader {
 public:
  // Opens kvam.arx of dir when it is there; without it no player is found.
  explicit PlayerArchiveReader(const std::filesystem::path& dir);

  bool present() const { return file_.is_open(); }
  // Record count minus one: record 0 is not a player.
  int players() const;
  // The record of player n, or nothing when n is not a record of the archive.
  std::optional<PlayerRecord> Find(int n) const;

 private:
  TypedFile file_;
};

// Rewrites City.tmp for the player lookup of one city: record 0 is a copy of
// last_read (the index record last read), then every abc.arx record from
// record 1 on whose city code is city_code, in index order. Returns the
// entries after record 0.
std::size_t WriteCityIndex(const std::filesystem::path& dir, const AlphaIndexRecord& last_read, std::uint8_t city_code);

}  // namespace archive
