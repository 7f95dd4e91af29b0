/*
 * Builds records with sensible defaults and writes them out as whole archive files, so that a test
 * states only the fields it cares about. The record makers start from the fresh records of the
 * library, and the writers join the encoded records and hand them to RewriteFile, replacing the
 * file if it is there. RecordAt goes the other way and cuts one pair record out of the bytes of a
 * file.
 */
#pragma once
// Helpers of the archive tests: archives written from plain records.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/archive/city_record.h"
#include "common/archive/cp866.h"
#include "common/archive/pair_record.h"
#include "common/archive/player_record.h"
#include "common/archive/typed_file.h"

namespace archive::testing {

inline PairRecord Pair(std::int16_t number, std::string name1, std::string name2 = "B") {
  PairRecord r = FreshPairRecord(number);
  r.name1 = std::move(name1);
  r.name2 = std::move(name2);
  return r;
}

inline PairArchiveHeader Header(bool imps, std::string title) {
  // Decoding a fresh pair record as a header fills the bytes behind the title with those of such a
  // record; the header carries them along when it is encoded again.
  PairArchiveHeader h = DecodePairArchiveHeader(EncodePairRecord(FreshPairRecord(0)));
  h.imps = imps;
  h.title = std::move(title);
  return h;
}

inline std::vector<std::uint8_t> ArchiveBytes(const PairArchiveHeader& header, const std::vector<PairRecord>& pairs) {
  std::vector<std::uint8_t> bytes;
  auto add = [&bytes](const PairRecordBytes& b) { bytes.insert(bytes.end(), b.begin(), b.end()); };
  // The header goes first, so pairs[0] becomes record 1.
  add(EncodePairArchiveHeader(header));
  for (const PairRecord& pair : pairs) add(EncodePairRecord(pair));
  return bytes;
}

inline void WriteArchive(const std::filesystem::path& dir, const std::vector<PairRecord>& pairs,
                         const PairArchiveHeader& header = Header(false, ""), const std::string& name = "congrp.arx") {
  // The name is used as given, which lets a test write the file in another letter case.
  RewriteFile(dir / name, ArchiveBytes(header, pairs));
}

// kvam.arx of the given players (record 0 is an empty slot).
inline void WritePlayers(const std::filesystem::path& dir, const std::vector<PlayerRecord>& players) {
  std::vector<std::uint8_t> bytes;
  auto add = [&bytes](const PlayerRecordBytes& b) { bytes.insert(bytes.end(), b.begin(), b.end()); };
  add(EncodePlayerRecord(NewPlayer(0)));
  for (const PlayerRecord& player : players) add(EncodePlayerRecord(player));
  RewriteFile(dir / "kvam.arx", bytes);
}

// City.arx of the cities named (UTF-8) in code order from 0, every one with
// the same short name.
inline void WriteCities(const std::filesystem::path& dir, std::initializer_list<std::string_view> names,
                        std::string_view short_name = "") {
  std::vector<std::uint8_t> bytes;
  for (std::string_view name : names) {
    CityRecordBytes b = EncodeCityRecord({ToCp866(name), ToCp866(short_name)});
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  RewriteFile(dir / kCityDirectoryFile, bytes);
}

inline PlayerRecord Player(std::int16_t number, std::string surname, long double rank = 5.0L) {
  PlayerRecord p = NewPlayer(number);
  p.surname = std::move(surname);
  p.rank = rank;
  return p;
}

// k counts the header as 0, so pair 5 is at k = 5 and starts at byte 5 * kPairRecordSize. The file
// must hold at least k + 1 records.
inline PairRecordBytes RecordAt(const std::vector<std::uint8_t>& file, std::size_t k) {
  PairRecordBytes b{};
  std::copy_n(file.begin() + static_cast<long>(k * kPairRecordSize), kPairRecordSize, b.begin());
  return b;
}

}  // namespace archive::testing
