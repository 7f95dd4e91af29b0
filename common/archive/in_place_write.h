#pragma once
// A write of whole records into a file in place that a kill or a failed
// write cannot leave torn. Before the records are written, the bytes they
// replace (and the size of the file) go into an undo file beside it,
// ".<name>.undo", flushed to the disk; the undo file goes once the records
// are on the disk. An undo file found later belongs to a write that never
// finished: UndoInterruptedWrite puts the old bytes back, so every record is
// the old or the new one, byte for byte. The undo file names the file it
// belongs to (device and inode), so one left from before a rewrite of the
// whole file (a rename) is never applied to the new file.
//
// One in-place write costs a few small flushes however large the file is,
// where writing the whole file anew costs the whole file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "common/archive/typed_file.h"

namespace archive {

std::filesystem::path UndoFilePath(const std::filesystem::path& file);

// Writes records (whole records) from record `first` on; a write past the end
// grows the file. On failure the old content is put back before the error
// is thrown.
void WriteRecordsInPlace(TypedFile& file, std::size_t first, std::span<const std::uint8_t> records);

// Puts back what an interrupted in-place write of path changed and removes
// the undo file; true when there was something to undo. An undo file that
// is torn itself (the kill came while it was written: the records were not
// touched yet) or belongs to another file is removed unused.
bool UndoInterruptedWrite(const std::filesystem::path& path);

}  // namespace archive
