/*
 * Creates whichever of the two player archive files the folder lacks and returns their names; a
 * second call then writes nothing.
 */
#include "common/archive/empty_player_archive.h"

#include "common/archive/file_names.h"
#include "common/archive/player_record.h"
#include "common/archive/typed_file.h"

namespace archive {

std::vector<std::string> WriteEmptyPlayerArchive(const std::filesystem::path& dir) {
  std::vector<std::string> written;
  // FindFile disregards case, so a copy in capitals counts as present.
  if (!FindFile(dir, kPlayerArchiveFile)) {
    RewriteFile(dir / std::string(kPlayerArchiveFile), EncodePlayerRecord(NewPlayer(0)));
    written.emplace_back(kPlayerArchiveFile);
  }
  if (!FindFile(dir, kPlayerIndexFile)) {
    RewriteFile(dir / std::string(kPlayerIndexFile), EncodeAlphaIndexRecord(AlphaIndexRecord{}));
    written.emplace_back(kPlayerIndexFile);
  }
  return written;
}

}  // namespace archive
