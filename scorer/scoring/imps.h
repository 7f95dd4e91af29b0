#pragma once
// IMPs from the average: each ordinary result is compared with the mean
// (datum) of the other results of the board, optionally without its own
// score and without the t highest and t lowest scores, and the difference is
// turned into IMPs. Under this method the record's result area holds the
// datum and the NS and EW IMPs.

#include <span>

#include "scorer/session/traveller.h"

namespace scorer {

inline constexpr std::int16_t kAdjustedDatum = 9999;

struct ImpOptions {
  bool discard_own = false;  // the own score is left out of its average
  int trimmed = 0;           // scores dropped at the top and at the bottom
};

// The IMPs of a difference in points: the absolute difference is rounded
// (halves to even) and looked up on the scale whose boundaries lie midway
// between multiples of 10; the sign is that of the difference.
int ImpScale(long double difference);

// Scores the traveller in place. Returns false, leaving every record as it
// was, when too few scores remain for an average.
bool ScoreTravellerIMP(std::span<TravellerRecord> records, const ImpOptions& options);

// The IMPs of an adjusted code: (NS, EW), a value above 70 standing for
// value - 100.
std::pair<int, int> AdjustedImps(int code);

// A round's sum as it goes into the total: winnings are cut to the cap,
// losses are kept.
long double CapRoundSum(long double sum, int cap);

}  // namespace scorer
