#include "common/archive/player_archive.h"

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

}  // namespace archive
