/*
 * Loads the player entries of an index file into memory, leaving out its dummy.
 */
#include "common/archive/player_lookup.h"

#include "common/archive/file_names.h"
#include "common/archive/typed_file.h"

namespace archive {

std::vector<AlphaIndexRecord> ReadPlayerIndex(const std::filesystem::path& dir, std::string_view name) {
  std::vector<AlphaIndexRecord> records;
  std::optional<std::filesystem::path> path = FindFile(dir, name);
  if (!path) return records;
  TypedFile file = TypedFile::OpenReadOnly(*path, kAlphaIndexRecordSize);
  AlphaIndexRecordBytes raw;
  // Element i of the result is therefore record i + 1; a file without records gives an empty list.
  for (std::size_t k = 1; k < file.Count(); ++k) {
    file.Read(k, raw);
    records.push_back(DecodeAlphaIndexRecord(raw));
  }
  return records;
}

}  // namespace archive
