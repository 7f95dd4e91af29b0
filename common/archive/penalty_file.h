#pragma once
// "penalty." + session number text: the penalties of a session, a typed
// file of 6-byte reals. Record 0 is always 0; record p holds the penalty of
// pair p of the congress pair table (in matchpoints or IMPs, 0 = none, a
// negative value is a bonus). Records past the end of the file count as 0.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/archive/record_layout.h"

namespace archive {

inline constexpr std::size_t kPenaltyRecordSize = 6;
inline constexpr FieldSpec kPenaltyFields[] = {{"penalty", 0, FieldKind::kReal}};
inline constexpr RecordLayout kPenaltyLayout{"penalties", kPenaltyRecordSize, kPenaltyFields};

// "penalty." + extension ("penalty.001" for the first session).
std::string PenaltyFileName(std::string_view extension);

// Penalties indexed by pair, 0..pairs (entry 0 unused and 0): the records of
// the file, 0 for pairs past its end. Record 0 and a trailing partial record
// are not read.
std::vector<long double> DecodePenalties(std::span<const std::uint8_t> bytes, int pairs);
// Record 0 = 0, then the penalties of pairs 1..pairs (0 where the vector ends).
std::vector<std::uint8_t> EncodePenalties(std::span<const long double> penalties, int pairs);

// Reads the penalty file of the session in dir (any case of its name). A
// file that is missing or is not a whole number of records is rewritten with
// zeros for pairs 1..pairs; its penalties are then all 0.
std::vector<long double> ReadPenalties(const std::filesystem::path& dir, std::string_view extension, int pairs);
// Rewrites the file (atomically) with record 0 and pairs 1..pairs.
void WritePenalties(const std::filesystem::path& dir, std::string_view extension,
                    std::span<const long double> penalties, int pairs);
// A new session starts without penalties: record 0 and a zero per pair.
void ClearPenalties(const std::filesystem::path& dir, std::string_view extension, int pairs);

}  // namespace archive
