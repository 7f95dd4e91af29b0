/*
 * Moves the congress pairs between congrp.arx and a fixed table, and rebuilds the file's content
 * from the table and from what the file still holds. Loading blanks every slot before filling from
 * record 1 up, so count alone tells which slots hold pairs read from the file. Saving gathers the
 * whole content in memory before RewriteFile runs, because the old file is one of its sources.
 */
#include "common/archive/pair_table.h"

#include <cstdio>
#include <vector>

#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/archive/text.h"
#include "common/archive/typed_file.h"

namespace archive {
namespace {

using namespace archive::literals;

}  // namespace

CongressPairTable::CongressPairTable() { BlankFrom(0); }

// A negative first counts as 0, and one above 168 changes nothing. The header, count and
// pairs_in_file are left alone, so LoadPairTable sets those itself.
void CongressPairTable::BlankFrom(int first) {
  for (int k = first < 0 ? 0 : first; k <= kMaxCongressPairs; ++k) {
    entries[k] = FreshPairRecord(static_cast<std::int16_t>(k));
    congress_numbers[k] = static_cast<std::int16_t>(k);
    working_values[k] = kPairWorkingValueReset;
    flags[k] = 0;
  }
}

PairTableLoad LoadPairTable(const std::filesystem::path& dir, CongressPairTable& table) {
  TypedFile file = TypedFile::OpenReadOnly(ResolveFile(dir, kPairArchiveFile), kPairRecordSize);
  std::size_t records = file.Count();
  table.header = records > 0 ? DecodePairArchiveHeader(file.Read(0)) : PairArchiveHeader{};
  // Record 0 is not a pair: a file of 401 records gives in_file 400 and held 168, and a file of
  // one record gives 0 for both.
  int in_file = records > 0 ? static_cast<int>(records - 1) : 0;
  int held = in_file < kMaxCongressPairs ? in_file : kMaxCongressPairs;
  table.BlankFrom(0);
  for (int k = 1; k <= held; ++k) {
    table.entries[k] = DecodePairRecord(file.Read(static_cast<std::size_t>(k)));
    table.congress_numbers[k] = table.entries[k].congress_number;
  }
  table.count = held;
  table.pairs_in_file = in_file;
  return {held, in_file};
}

std::vector<std::uint8_t> PairTableFileContent(const std::filesystem::path& dir, const CongressPairTable& table) {
  std::filesystem::path path = ResolveFile(dir, kPairArchiveFile);
  std::vector<std::uint8_t> kept_tail;
  PairRecordBytes header = EncodePairArchiveHeader(table.header);
  if (std::filesystem::exists(path)) {
    TypedFile file = TypedFile::OpenReadOnly(path, kPairRecordSize);
    // An existing record 0 replaces the one encoded from table.header, which is therefore written
    // only when the file is missing or empty.
    if (file.Count() > 0) file.Read(0, header);
    // With count 168 and 201 records in the file this keeps records 169 to 200, as raw bytes that
    // are never decoded.
    for (std::size_t k = static_cast<std::size_t>(table.count) + 1; k < file.Count(); ++k) {
      std::vector<std::uint8_t> record = file.Read(k);
      kept_tail.insert(kept_tail.end(), record.begin(), record.end());
    }
  }
  std::vector<std::uint8_t> content(header.begin(), header.end());
  for (int k = 1; k <= table.count; ++k) {
    PairRecordBytes record = EncodePairRecord(table.entries[k]);
    content.insert(content.end(), record.begin(), record.end());
  }
  content.insert(content.end(), kept_tail.begin(), kept_tail.end());
  return content;
}

void SavePairTable(const std::filesystem::path& dir, const CongressPairTable& table) {
  RewriteFile(ResolveFile(dir, kPairArchiveFile), PairTableFileContent(dir, table));
}

std::string PairCountNote(int count) {
  return std::string("В архиве "_cp) + RightAligned(count, 4) + std::string(" пар"_cp);
}

std::string PairOverflowNote(int pairs_in_file) {
  return std::string("В архиве "_cp) + std::to_string(pairs_in_file) +
         std::string(" пар, в конгрессе участвуют только первые 168 !"_cp);
}

}  // namespace archive
