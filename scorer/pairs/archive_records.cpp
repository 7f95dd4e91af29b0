/*
 * Hands out the pair archive as raw record bytes and writes such records back as one file, so that
 * a caller can change single fields and keep all other bytes.
 */
#include "scorer/pairs/archive_records.h"

#include "common/archive/file_names.h"
#include "common/archive/pair_archive_io.h"
#include "common/archive/typed_file.h"

namespace scorer {

std::vector<archive::PairRecordBytes> ArchiveRecords(const std::filesystem::path& dir) {
  std::vector<archive::PairRecordBytes> records;
  if (archive::FindFile(dir, archive::kPairArchiveFile)) records = archive::ReadRawPairRecords(dir);
  // Callers can rely on records[0] being there without checking the size first.
  if (records.empty()) records.push_back(archive::EncodePairRecord(archive::FreshPairRecord(0)));
  return records;
}

void RewriteArchive(const std::filesystem::path& dir, std::span<const archive::PairRecordBytes> records) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(records.size() * archive::kPairRecordSize);
  for (const auto& record : records) bytes.insert(bytes.end(), record.begin(), record.end());
  archive::RewriteFile(archive::ResolveFile(dir, archive::kPairArchiveFile), bytes);
}

}  // namespace scorer
