#pragma once
// The small files of a congress that the scorer writes and the tool shows.
//
// "Congress.inf": records of one Integer, the first three the counts of
// the preliminary, final and consolation sessions.
// "Weight." + session number text: one record, the session's weight as a
// 6-byte real.

#include <cstddef>

#include "common/archive/record_layout.h"

namespace archive {

inline constexpr std::size_t kCongressInfoRecordSize = 2;
inline constexpr FieldSpec kCongressInfoFields[] = {{"value", 0, FieldKind::kInteger}};
inline constexpr RecordLayout kCongressInfoLayout{"congress composition", kCongressInfoRecordSize, kCongressInfoFields};

inline constexpr std::size_t kWeightRecordSize = 6;
inline constexpr FieldSpec kWeightFields[] = {{"weight", 0, FieldKind::kReal}};
inline constexpr RecordLayout kWeightLayout{"session weight", kWeightRecordSize, kWeightFields};

}  // namespace archive
