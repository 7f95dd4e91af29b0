#pragma once
// A score of a traveller and the place of its record in one word: sorting
// the words sorts the scores and keeps where each came from, so that a walk
// over runs of equal scores reaches every record of the run.

#include <cstdint>

namespace scorer {

using ScoreAndPlace = std::uint32_t;

inline constexpr int kPlaceBits = 8;  // at most 84 records

inline ScoreAndPlace ScoreAndPlaceOf(int code, int place) {
  return (static_cast<std::uint32_t>(code + 32768) << kPlaceBits) | static_cast<std::uint32_t>(place);
}
inline int ScoreOf(ScoreAndPlace word) { return static_cast<int>(word >> kPlaceBits) - 32768; }
inline int PlaceOf(ScoreAndPlace word) { return static_cast<int>(word & ((1u << kPlaceBits) - 1)); }

}  // namespace scorer
