/*
 * Turns the fixed-size record files of a directory into vectors and writes the pair archive back
 * whole. The readers that return records share ReadAll, which opens the file read-only and hands
 * the bytes of each record to a decoder, so position k of a result is record k on disk.
 */
#include "common/archive/pair_archive_io.h"

#include <algorithm>

#include "common/archive/file_names.h"
#include "common/archive/typed_file.h"

namespace archive {
namespace {

// The element type follows from what decode returns, so another kind of record needs just its size
// and a decoder.
template <typename Decode>
auto ReadAll(const std::filesystem::path& dir, std::string_view name, std::size_t size, Decode decode) {
  TypedFile file = TypedFile::OpenReadOnly(ResolveFile(dir, name), size);
  std::vector<decltype(decode(std::vector<std::uint8_t>{}))> out;
  out.reserve(file.Count());
  for (std::size_t k = 0; k < file.Count(); ++k) out.push_back(decode(file.Read(k)));
  return out;
}

}  // namespace

std::vector<PairRecord> ReadPairRecords(const std::filesystem::path& dir) {
  return ReadAll(dir, kPairArchiveFile, kPairRecordSize,
                 [](const std::vector<std::uint8_t>& b) { return DecodePairRecord(b); });
}

std::vector<PairRecordBytes> ReadRawPairRecords(const std::filesystem::path& dir) {
  return ReadAll(dir, kPairArchiveFile, kPairRecordSize, [](const std::vector<std::uint8_t>& b) {
    PairRecordBytes raw;
    std::copy(b.begin(), b.end(), raw.begin());
    return raw;
  });
}

int CountPairsInArchive(const std::filesystem::path& dir) {
  TypedFile file = TypedFile::OpenReadOnly(ResolveFile(dir, kPairArchiveFile), kPairRecordSize);
  // Record 0 is not a pair: 401 records count as 400 pairs, and a file without records gives 0
  // rather than -1.
  return file.Count() > 0 ? static_cast<int>(file.Count() - 1) : 0;
}

std::vector<PairRecordBytes> PairArchiveRecords(const std::filesystem::path& dir) {
  std::vector<PairRecordBytes> records;
  // The file is looked up first because reading a missing one throws. After the next line the
  // result has at least record 0, so callers may use records[0] unchecked.
  if (FindFile(dir, kPairArchiveFile)) records = ReadRawPairRecords(dir);
  if (records.empty()) records.push_back(EncodePairRecord(FreshPairRecord(0)));
  return records;
}

// Record 0 has to be among the records passed in; an empty span leaves an empty archive.
void RewritePairArchive(const std::filesystem::path& dir, std::span<const PairRecordBytes> records) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(records.size() * kPairRecordSize);
  for (const auto& record : records) bytes.insert(bytes.end(), record.begin(), record.end());
  RewriteFile(ResolveFile(dir, kPairArchiveFile), bytes);
}

std::vector<AlphaEntry> ReadAlphaEntries(const std::filesystem::path& dir) {
  return ReadAll(dir, kPairAlphaIndexFile, kAlphaEntrySize,
                 [](const std::vector<std::uint8_t>& b) { return DecodeAlphaEntry(b); });
}

std::vector<ParticipantEntry> ReadParticipants(const std::filesystem::path& dir) {
  return ReadAll(dir, kParticipantsFile, kParticipantEntrySize,
                 [](const std::vector<std::uint8_t>& b) { return DecodeParticipantEntry(b); });
}

std::vector<std::int16_t> ReadSeeding(const std::filesystem::path& dir) {
  return ReadAll(dir, kSeedingFile, kSeedEntrySize,
                 [](const std::vector<std::uint8_t>& b) { return DecodeSeedEntry(b); });
}

}  // namespace archive
