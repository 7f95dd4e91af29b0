#pragma once
// Whole-file reads of the pair archive and its side files, and the rewrite
// of the archive whole.

#include <filesystem>
#include <span>
#include <vector>

#include "common/archive/pair_record.h"

namespace archive {

// Every record of congrp.arx in dir, record 0 included (decoded as a pair
// record, which is what a fresh file holds there). A trailing partial record
// is left out. Throws RunTimeError when the file cannot be read.
std::vector<PairRecord> ReadPairRecords(const std::filesystem::path& dir);
// The same records as bytes, for copies that must keep every byte.
std::vector<PairRecordBytes> ReadRawPairRecords(const std::filesystem::path& dir);
// The pairs counted in congrp.arx: records minus one, never below 0.
int CountPairsInArchive(const std::filesystem::path& dir);

// Every record of congrp.arx of dir as bytes, record 0 first; a missing or
// empty archive gives a fresh record 0 alone.
std::vector<PairRecordBytes> PairArchiveRecords(const std::filesystem::path& dir);
// congrp.arx rewritten with these records in one atomic replacement.
void RewritePairArchive(const std::filesystem::path& dir, std::span<const PairRecordBytes> records);

std::vector<AlphaEntry> ReadAlphaEntries(const std::filesystem::path& dir);
std::vector<ParticipantEntry> ReadParticipants(const std::filesystem::path& dir);
std::vector<std::int16_t> ReadSeeding(const std::filesystem::path& dir);

}  // namespace archive
