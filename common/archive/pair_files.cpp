/*
 * Keeps the files of the pair archive in step while pairs are written, dropped, cleared, created
 * or sorted. Operations on the whole archive build its new content in memory and replace the file
 * in one rewrite. abcpair.arx and Pairstot.rnk refer to pairs by record position, so they can only
 * be rebuilt after congrp.arx has its new order. The caller's table is loaded last, from the
 * finished archive.
 */
#include "common/archive/pair_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "common/archive/cp866.h"
#include "common/archive/errors.h"
#include "common/archive/fields.h"
#include "common/archive/file_names.h"
#include "common/archive/pair_archive_io.h"
#include "common/archive/player_archive.h"
#include "common/archive/typed_file.h"

namespace archive {
namespace {

using namespace archive::literals;

using namespace pair_field;

// Taken straight from the bytes, so a record that is only filtered or moved need not be decoded
// and encoded again.
std::int16_t CongressNumberOf(const PairRecordBytes& raw) { return GetInt16(raw, kNumberAt); }

std::filesystem::path ArchivePath(const std::filesystem::path& dir) { return ResolveFile(dir, kPairArchiveFile); }

// The work copy holds record 0 and at most the pairs an Integer can number.
constexpr std::uintmax_t kMaxWorkCopyBytes = (32768 + 1) * kPairRecordSize;

TypedFile OpenOrCreateArchive(const std::filesystem::path& dir) {
  std::filesystem::path path = ArchivePath(dir);
  if (std::filesystem::exists(path)) return TypedFile::Open(path, kPairRecordSize);
  return TypedFile::Create(path, kPairRecordSize);
}

void Append(std::vector<std::uint8_t>& bytes, std::span<const std::uint8_t> record) {
  bytes.insert(bytes.end(), record.begin(), record.end());
}

void WriteWorkCopy(const std::filesystem::path& dir, const std::vector<PairRecordBytes>& records) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(records.size() * kPairRecordSize);
  for (const PairRecordBytes& record : records) Append(bytes, record);
  RewriteFile(ResolveFile(dir, kPairWorkCopyFile), bytes);
}

// Record 0 of an archive being replaced, or a fresh one for a file without it.
PairRecordBytes HeaderRecordOf(const std::vector<PairRecordBytes>& records) {
  // Something must stand at position 0 of what is written back: the loops over pairs start at 1
  // and would skip a pair placed there.
  if (!records.empty()) return records[0];
  return EncodePairRecord(FreshPairRecord(0));
}

// Overwrites the rank alone, and only when Find returns a record for the number; otherwise the
// rank already in raw stays.
void TakePlayerRank(PairRecordBytes& raw, std::size_t number_at, std::size_t rank_at,
                    const PlayerArchiveReader& players) {
  if (std::optional<PlayerRecord> player = players.Find(GetInt16(raw, number_at))) PutReal(raw, rank_at, player->rank);
}

}  // namespace

std::string MissingFileMessage(std::string_view name) {
  return std::string("В каталоге отсутствует файл "_cp) + std::string(name) + " !";
}

// exists tells what was found on entry: it stays false for a file created here. mandatory has an
// effect only together with report, since the silent branch creates the file and sets no stop.
FileCheck CheckFile(const std::filesystem::path& dir, std::string_view name, bool report, bool mandatory) {
  FileCheck check;
  check.exists = FindFile(dir, name).has_value();
  if (check.exists) return check;
  if (report) {
    check.message = MissingFileMessage(name);
    check.stop = mandatory;
  } else {
    TypedFile::Create(dir / std::string(name), 1);
  }
  return check;
}

// A missing city directory ends the start-up before anything else is checked or created. The
// player index is looked at only when the player archive is present, so a missing archive is not
// followed by a message about its index.
PairFiles OpenPairFiles(const std::filesystem::path& dir) {
  PairFiles files;
  files.dir = dir;
  auto note = [&files](const FileCheck& check) {
    if (!check.message.empty()) files.messages.push_back(check.message);
    return check.exists;
  };
  if (!note(CheckFile(dir, kCityDirectoryFile, true, true))) {
    files.stop = true;
    return files;
  }
  if (note(CheckFile(dir, kPlayerArchiveFile, true))) {
    files.player_archive = true;
    files.players = PlayerArchiveReader(dir).players();
    if (note(CheckFile(dir, kPlayerIndexFile, true))) {
      TypedFile index = TypedFile::OpenReadOnly(ResolveFile(dir, kPlayerIndexFile), kAlphaIndexRecordSize);
      files.index_entries = index.Count() > 0 ? static_cast<int>(index.Count() - 1) : 0;
    }
  }
  // In a directory that cannot be written the archive is not made: the
  // congress then has no pairs, and nothing else is lost.
  bool no_header = !std::filesystem::exists(ArchivePath(dir)) ||
                   TypedFile::OpenReadOnly(ArchivePath(dir), kPairRecordSize).Count() == 0;
  if (no_header && DirectoryWritable(dir)) {
    PairRecord header;
    WritePairRecord(dir, 0, header, true);
  }
  files.alpha_index = note(CheckFile(dir, kPairAlphaIndexFile, true));
  files.cities = LoadCityDirectory(dir);
  return files;
}

// For a new pair the early return leaves the file alone, so the caller can fill in the buffer and
// call again without fresh. It also precedes the range check, so a negative index throws only when
// a record is to be written. With records 0..2 on disk, writing index 5 first adds fresh records 3
// and 4.
void WritePairRecord(const std::filesystem::path& dir, int index, PairRecord& buffer, bool fresh) {
  if (fresh) buffer = FreshPairRecord(static_cast<std::int16_t>(index));
  buffer.separator = "-";
  if (fresh && index != 0) return;
  if (index < 0) throw std::out_of_range("pair record " + std::to_string(index));
  TypedFile file = OpenOrCreateArchive(dir);
  // A record past the end would leave a gap of zero bytes (ranks of 0.0, no
  // sex); the gap gets fresh records instead.
  for (std::size_t k = file.Count(); k < static_cast<std::size_t>(index); ++k)
    file.Write(k, EncodePairRecord(FreshPairRecord(static_cast<std::int16_t>(k))));
  file.Write(static_cast<std::size_t>(index), EncodePairRecord(buffer));
}

void WritePairArchiveHeader(const std::filesystem::path& dir, bool imps, std::string_view title,
                            CongressPairTable* table) {
  TypedFile file = OpenOrCreateArchive(dir);
  PairRecordBytes raw = EncodePairRecord(FreshPairRecord(0));
  // raw starts as a fresh record and is replaced only if the file has a record 0, so a file just
  // created gets a complete header too.
  if (file.Count() > 0) file.Read(0, raw);
  PairArchiveHeader header = DecodePairArchiveHeader(raw);
  header.imps = imps;
  header.title = std::string(title.substr(0, kPairTitleLength));
  header.raw = EncodePairArchiveHeader(header);
  file.Write(0, header.raw);
  // The table follows after the write and takes the encoded bytes in raw along, so it matches the
  // file.
  if (table != nullptr) table->header = header;
}

std::size_t RebuildParticipants(const std::filesystem::path& dir) {
  std::vector<PairRecordBytes> records = ReadRawPairRecords(dir);
  std::vector<std::uint8_t> bytes;
  std::size_t entries = 0;
  for (std::size_t k = 1; k < records.size(); ++k) {
    std::int16_t number = CongressNumberOf(records[k]);
    // Only 0 is left out, a negative number is kept: congress numbers 12, 0 and -4 in records 1..3
    // give the entries (1, 12) and (3, -4).
    if (number == 0) continue;
    Append(bytes, EncodeParticipantEntry({static_cast<std::int16_t>(k), number}));
    ++entries;
  }
  RewriteFile(ResolveFile(dir, kParticipantsFile), bytes);
  return entries;
}

// The order matters: the work copy is read into memory before it is deleted, and both rebuilds
// read congrp.arx, so they must follow its rewrite.
int ReplaceArchiveByWorkCopy(const std::filesystem::path& dir, const ArchiveProgress& progress) {
  std::filesystem::path work_copy = ResolveFile(dir, kPairWorkCopyFile);
  std::filesystem::path archive = ArchivePath(dir);
  // The work copy becomes the archive by one rewrite, which keeps the rules
  // of every rewrite (a protected archive is refused, a link is followed)
  // and leaves the old or the new archive whole after a crash.
  std::vector<std::uint8_t> records = ReadWholeFile(work_copy, kMaxWorkCopyBytes);
  ::unlink(work_copy.c_str());  // refused or done, the work copy has served
  RewriteFile(archive, records);
  RebuildParticipants(dir);
  RebuildAlphaIndex(dir, progress);
  return CountPairsInArchive(dir);
}

PairTableLoad CompactPairArchive(const std::filesystem::path& dir, CongressPairTable& table,
                                 const ArchiveProgress& index_progress, PairProgram program) {
  std::vector<PairRecordBytes> records = ReadRawPairRecords(dir);
  PlayerArchiveReader players(dir);
  std::vector<PairRecordBytes> kept{HeaderRecordOf(records)};
  const bool registry = program == PairProgram::kRegistry;
  for (std::size_t k = 1; k < records.size(); ++k) {
    PairRecordBytes raw = records[k];
    // Dropping a pair closes the gap: congress numbers 5, 0 and 7 in records 1..3 leave 5 and 7 in
    // records 1 and 2, so record positions held from before no longer fit.
    if (CongressNumberOf(raw) <= 0) continue;
    const bool both = GetInt16(raw, kArchive1At) > 0 && GetInt16(raw, kArchive2At) > 0;
    if (!registry || both) {
      TakePlayerRank(raw, kArchive1At, kRank1At, players);
      TakePlayerRank(raw, kArchive2At, kRank2At, players);
    }
    kept.push_back(raw);
  }
  // The scorer goes through the work copy because ReplaceArchiveByWorkCopy also rebuilds
  // Pairstot.rnk; the registry's path below rebuilds the alphabetical index alone.
  if (!registry) {
    WriteWorkCopy(dir, kept);
    ReplaceArchiveByWorkCopy(dir, index_progress);
    return LoadPairTable(dir, table);
  }
  std::vector<std::uint8_t> bytes;
  for (const auto& raw : kept) bytes.insert(bytes.end(), raw.begin(), raw.end());
  RewriteFile(ArchivePath(dir), bytes);  // one step: the old archive or the new one, never half
  RebuildAlphaIndex(dir, index_progress);
  return LoadPairTable(dir, table);
}

// Records keep their positions, names and congress numbers, so neither derived file is rebuilt. An
// archive without records stays empty: unlike CompactPairArchive, this adds no header.
PairTableLoad ClearSessionData(const std::filesystem::path& dir, CongressPairTable& table, PairProgram program) {
  std::vector<PairRecordBytes> records = ReadRawPairRecords(dir);
  std::vector<std::uint8_t> bytes;
  for (std::size_t k = 0; k < records.size(); ++k) {
    PairRecordBytes raw = records[k];
    // Results (9 reals), places (9 int16) and the sessions played are
    // adjacent, and a zero real is six zero bytes. The title of record 0
    // lies before them.
    if (k > 0 || program == PairProgram::kRegistry)
      std::fill(raw.begin() + kResultsAt, raw.begin() + kSessionsAt + 1, std::uint8_t{0});
    bytes.insert(bytes.end(), raw.begin(), raw.end());
  }
  RewriteFile(ArchivePath(dir), bytes);
  return LoadPairTable(dir, table);
}

PairTableLoad CreatePairArchive(const std::filesystem::path& dir, CongressPairTable& table, int pairs,
                                const ArchiveProgress& index_progress) {
  if (pairs < 1 || pairs > kMaxArchivePairs)
    throw std::invalid_argument("a new archive holds 1.." + std::to_string(kMaxArchivePairs) + " pairs");
  PairArchiveHeader header = DecodePairArchiveHeader(EncodePairRecord(FreshPairRecord(0)));
  std::filesystem::path path = ArchivePath(dir);
  if (std::filesystem::exists(path)) {
    TypedFile old = TypedFile::OpenReadOnly(path, kPairRecordSize);
    if (old.Count() > 0) {
      // Only these two fields are carried over; the other bytes of the new record 0 come from a
      // fresh one.
      PairArchiveHeader previous = DecodePairArchiveHeader(old.Read(0));
      header.imps = previous.imps;
      header.title = previous.title;
    }
  }
  std::vector<std::uint8_t> bytes;
  Append(bytes, EncodePairArchiveHeader(header));
  // Pair k gets k as its congress number, so the file starts out in congress order; 400 pairs make
  // 401 records.
  for (int k = 1; k <= pairs; ++k) Append(bytes, EncodePairRecord(FreshPairRecord(static_cast<std::int16_t>(k))));
  RewriteFile(path, bytes);
  RebuildAlphaIndex(dir, index_progress);
  return LoadPairTable(dir, table);
}

PairTableLoad ReorganisePairArchive(const std::filesystem::path& dir, CongressPairTable& table,
                                    const ArchiveProgress& progress, const ArchiveProgress& index_progress) {
  std::vector<PairRecordBytes> records = ReadRawPairRecords(dir);
  std::vector<std::pair<std::int16_t, std::size_t>> order;  // (congress number, record)
  for (std::size_t k = 1; k < records.size(); ++k) {
    // Numbers and positions are sorted, and the records are copied once afterwards. Numbers 9, 4
    // and 9 in records 1..3 give the record order 2, 1, 3. No pair is dropped: those numbered 0 or
    // below come first.
    order.emplace_back(CongressNumberOf(records[k]), k);
    if (progress.step) progress.step(k, records.size() - 1);
  }
  if (progress.sorting) progress.sorting();
  // The same order as an exchange sort that swaps only strictly greater numbers.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<PairRecordBytes> sorted{HeaderRecordOf(records)};
  for (const auto& [number, k] : order) sorted.push_back(records[k]);
  WriteWorkCopy(dir, sorted);
  ReplaceArchiveByWorkCopy(dir, index_progress);
  return LoadPairTable(dir, table);
}

std::string_view ReorganiseTitle() { return "Реорганизация парного архива. Минуточку..."_cp; }
std::string_view ReorganiseSorting() { return "   Сортировка. Ждите ..."_cp; }

}  // namespace archive
