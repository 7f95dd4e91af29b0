// Feeds arbitrary bytes as the files of the pair archive set to the start-up
// of the scorer: City.arx, congrp.arx, kvam.arx and abc.arx are cut from the
// input, then OpenPairFiles, LoadPairTable, LoadCityDirectory and the player
// look-up read them.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "common/archive/city_record.h"
#include "common/archive/errors.h"
#include "common/archive/pair_files.h"
#include "common/archive/pair_table.h"
#include "common/archive/player_archive.h"
#include "fuzz/scratch.h"

namespace {

std::size_t Word(const std::uint8_t* at) { return std::size_t{at[0]} | std::size_t{at[1]} << 8; }

}  // namespace

// Byte 0 says which files are there (1 City.arx, 2 congrp.arx, 4 kvam.arx,
// 8 abc.arx); bytes 1-2 and 3-4 are the sizes of City.arx and congrp.arx;
// they follow, and the rest is kvam.arx then abc.arx, split in the middle.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const fuzzing::ScratchDir& dir = fuzzing::ScratchDir::Get();
  dir.Clear();
  const std::uint8_t present = data[0];
  const std::uint8_t* rest = data + 5;
  std::size_t left = size - 5;
  auto take = [&](std::size_t wanted) {
    std::size_t n = std::min(wanted, left);
    const std::uint8_t* at = rest;
    rest += n;
    left -= n;
    return std::pair{at, n};
  };
  auto [cities, cities_size] = take(Word(data + 1));
  auto [pairs, pairs_size] = take(Word(data + 3));
  auto [players, players_size] = take(left / 2);
  auto [index, index_size] = take(left);
  if (present & 1) dir.Write("City.arx", cities, cities_size);
  if (present & 2) dir.Write("congrp.arx", pairs, pairs_size);
  if (present & 4) dir.Write("kvam.arx", players, players_size);
  if (present & 8) dir.Write("abc.arx", index, index_size);
  try {
    archive::PairFiles files = archive::OpenPairFiles(dir.path());
    if (files.stop) return 0;
    archive::CongressPairTable table;
    archive::PairTableLoad load = archive::LoadPairTable(dir.path(), table);
    if (table.count < 0 || table.count > archive::kMaxCongressPairs || load.count != table.count) __builtin_trap();
    archive::CityDirectory directory = archive::LoadCityDirectory(dir.path());
    (void)directory;
    archive::PlayerArchiveReader reader(dir.path());
    for (int n : {0, 1, reader.players(), reader.players() + 1, -1}) (void)reader.Find(n);
  } catch (const archive::RunTimeError&) {
  }
  return 0;
}
