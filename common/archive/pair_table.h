#pragma once
// The in-memory copy of the pair archive of the congress.
//
// The congress holds at most 168 pairs. An archive file may hold more
// ("Сколько пар ? " accepts up to 400, the import any number): the table then
// holds the first 168, says so through Overflow(), and SavePairTable keeps
// the records after the table's last pair exactly as they are in the file,
// so no pair is ever lost by a save.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/archive/pair_record.h"

namespace archive {

inline constexpr int kMaxCongressPairs = 168;
inline constexpr long double kPairWorkingValueReset = 3.0L;

struct CongressPairTable {
  // Record 0 of the file, the congress's scoring marker and title.
  PairArchiveHeader header;
  // entries[k] is pair k for k = 1..count; entries[0] stands for the header
  // record and is kept blank, the header itself lives in `header`.
  std::array<PairRecord, kMaxCongressPairs + 1> entries;
  std::array<std::int16_t, kMaxCongressPairs + 1> congress_numbers{};
  // Working values the congress steps keep beside each entry.
  std::array<long double, kMaxCongressPairs + 1> working_values{};
  std::array<std::uint8_t, kMaxCongressPairs + 1> flags{};
  int count = 0;          // pairs held, 0..168
  int pairs_in_file = 0;  // pairs in congrp.arx when it was loaded

  CongressPairTable();

  bool imps() const { return header.imps; }
  const std::string& title() const { return header.title; }
  // More pairs in the file than the table can hold.
  bool Overflow() const { return pairs_in_file > count; }
  // Entries first..168 to the blank state, with their working values.
  void BlankFrom(int first);
};

struct PairTableLoad {
  int count = 0;          // pairs now in the table
  int pairs_in_file = 0;  // pairs in the file
  bool overflow() const { return pairs_in_file > count; }
};

// Reads congrp.arx of dir into the table. A trailing partial record is not a
// pair; a file without record 0 reads as a matchpoint congress with no title.
PairTableLoad LoadPairTable(const std::filesystem::path& dir, CongressPairTable& table);

// Recreates congrp.arx: record 0 as it stands in the file (the congress
// parameters rewrite it on their own), the table's pairs 1..count, then every
// record after the table's last pair copied from the file as it is: the pairs
// beyond the 168th, and pairs the pair screen appended since the last load.
void SavePairTable(const std::filesystem::path& dir, const CongressPairTable& table);
// The content SavePairTable writes, for an operation that writes the archive
// together with other files (FileSetRewrite).
std::vector<std::uint8_t> PairTableFileContent(const std::filesystem::path& dir, const CongressPairTable& table);

// "В архиве " + the count in 4 positions + " пар" (CP866).
std::string PairCountNote(int count);
// The warning for a file with more pairs than the congress takes (CP866).
std::string PairOverflowNote(int pairs_in_file);

}  // namespace archive
