#pragma once
// The records of congrp.arx as bytes, for the operations that rewrite the
// archive whole.

#include <filesystem>
#include <span>
#include <vector>

#include "common/archive/pair_record.h"

namespace scorer {

// Every record of congrp.arx of dir, record 0 first; a missing or empty
// archive gives a fresh record 0 alone.
std::vector<archive::PairRecordBytes> ArchiveRecords(const std::filesystem::path& dir);
// congrp.arx rewritten with these records in one atomic replacement.
void RewriteArchive(const std::filesystem::path& dir, std::span<const archive::PairRecordBytes> records);

}  // namespace scorer
