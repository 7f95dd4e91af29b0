#include "common/archive/player_archive.h"

#include <vector>

#include "common/archive/file_names.h"

namespace archive {

PlayerArchiveReader::PlayerArchiveReader(const std::filesystem::path& dir) {
  if (std::optional<std::filesystem::path> path = FindFile(dir, kPlayerArchiveFile))
    file_ = TypedFile::OpenReadOnly(*path, kPlayerRecordSize);
}

int PlayerArchiveReader::players() const {
  if (!present() || file_.Count() == 0) return 0;
  return static_cast<int>(file_.Count() - 1);
}

std::optional<PlayerRecord> PlayerArchiveReader::Find(int n) const {
  if (n < 1 || n > players()) return std::nullopt;
  return DecodePlayerRecord(file_.Read(static_cast<std::size_t>(n)));
}

std::size_t WriteCityIndex(const std::filesystem::path& dir, const AlphaIndexRecord& last_read, std::uint8_t city_code) {
  TypedFile index = TypedFile::OpenReadOnly(ResolveFile(dir, kPlayerIndexFile), kAlphaIndexRecordSize);
  AlphaIndexRecordBytes first = EncodeAlphaIndexRecord(last_read);
  std::vector<std::uint8_t> bytes(first.begin(), first.end());
  std::size_t entries = 0;
  AlphaIndexRecordBytes raw;
  for (std::size_t k = 1; k < index.Count(); ++k) {
    index.Read(k, raw);
    if (DecodeAlphaIndexRecord(raw).city_code != city_code) continue;
    bytes.insert(bytes.end(), raw.begin(), raw.end());
    ++entries;
  }
  RewriteFile(ResolveFile(dir, kCityIndexFile), bytes);
  return entries;
}

}  // namespace archive
