/*
 * Converts the penalties of a session between a vector indexed by pair and a file of 6-byte reals,
 * and keeps that file in order. Reading can also write: a file that is missing or has a broken
 * length is replaced by zeros through ClearPenalties, which goes through WritePenalties like any
 * other write.
 */
#include "common/archive/penalty_file.h"

#include <algorithm>

#include "common/archive/fields.h"
#include "common/archive/file_names.h"
#include "common/archive/typed_file.h"

namespace archive {

std::string PenaltyFileName(std::string_view extension) { return "penalty." + std::string(extension); }

std::vector<long double> DecodePenalties(std::span<const std::uint8_t> bytes, int pairs) {
  // A negative pairs counts as 0 and leaves just entry 0.
  std::vector<long double> penalties(static_cast<std::size_t>(std::max(pairs, 0)) + 1, 0.0L);
  // 18 bytes are 3 records: with pairs = 4, entries 1 and 2 are read while 3 and 4 stay 0.
  const std::size_t records = bytes.size() / kPenaltyRecordSize;
  for (std::size_t p = 1; p < penalties.size() && p < records; ++p)
    penalties[p] = GetReal(bytes, p * kPenaltyRecordSize);
  return penalties;
}

std::vector<std::uint8_t> EncodePenalties(std::span<const long double> penalties, int pairs) {
  const std::size_t records = static_cast<std::size_t>(std::max(pairs, 0)) + 1;
  std::vector<std::uint8_t> bytes(records * kPenaltyRecordSize, 0);
  for (std::size_t p = 1; p < records; ++p)
    PutReal(bytes, p * kPenaltyRecordSize, p < penalties.size() ? penalties[p] : 0.0L);
  return bytes;
}

std::vector<long double> ReadPenalties(const std::filesystem::path& dir, std::string_view extension, int pairs) {
  auto found = FindFile(dir, PenaltyFileName(extension));
  if (found) {
    std::vector<std::uint8_t> bytes = ReadWholeFile(*found);
    // An empty file passes this test too and decodes to zeros without being rewritten.
    if (bytes.size() % kPenaltyRecordSize == 0) return DecodePenalties(bytes, pairs);
  }
  ClearPenalties(dir, extension, pairs);
  return std::vector<long double>(static_cast<std::size_t>(std::max(pairs, 0)) + 1, 0.0L);
}

void WritePenalties(const std::filesystem::path& dir, std::string_view extension,
                    std::span<const long double> penalties, int pairs) {
  RewriteFile(ResolveFile(dir, PenaltyFileName(extension)), EncodePenalties(penalties, pairs));
}

void ClearPenalties(const std::filesystem::path& dir, std::string_view extension, int pairs) {
  // With an empty span EncodePenalties writes 0 for every pair.
  WritePenalties(dir, extension, {}, pairs);
}

}  // namespace archive
