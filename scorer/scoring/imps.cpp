#include "scorer/scoring/imps.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>

#include "common/archive/rounding.h"

#include "scorer/scoring/score_and_place.h"

namespace scorer {
namespace {

// Highest rounded difference of each IMP value 0 .. 23; above the last, 24.
constexpr std::array<int, 24> kImpUpperBounds = {14,  44,  84,   124,  164,  214,  264,  314,  364,  424,  494,  594,
                                                 744, 894, 1094, 1294, 1494, 1744, 1994, 2244, 2494, 2994, 3494, 3994};

constexpr int kOrdinaryLimit = 9000;  // a score beyond it in absolute value is an adjusted code

bool IsAdjustedScore(int code) { return std::abs(code) > kOrdinaryLimit; }

void ScoreAdjusted(TravellerRecord& record) {
  auto [ns, ew] = AdjustedImps(record.code);
  record.excluded = 1;
  record.SetImps(kAdjustedDatum, static_cast<std::int16_t>(ns), static_cast<std::int16_t>(ew));
}

// The IMPs of a difference already rounded to whole points, taken positive.
int ImpsOfPoints(std::int64_t points) {
  auto bound = std::lower_bound(kImpUpperBounds.begin(), kImpUpperBounds.end(), points);
  return static_cast<int>(bound - kImpUpperBounds.begin());
}

}  // namespace

int ImpScale(long double difference) {
  const int imps = ImpsOfPoints(archive::RoundHalfEven(difference < 0 ? -difference : difference));
  return difference > 0 ? imps : -imps;
}

std::pair<int, int> AdjustedImps(int code) {
  const int magnitude = std::abs(code);
  return {SignedImpValue((magnitude / 100) % 100), SignedImpValue(magnitude % 100)};
}

long double CapRoundSum(long double sum, int cap) { return sum > cap ? cap : sum; }

// The average of record j is the mean of the sorted scores at positions
// t + d + 1 ... t + d + (R - c), counted from the highest, where d adjusted
// codes stand first. Scores are whole numbers, so a sum over prefix sums of
// the sorted list is exactly the sum of the window whatever the order; with
// the own score discarded the window is read from the list without one
// occurrence of it. Equal scores get equal IMPs, so each run of them is
// worked out once.
bool ScoreTravellerIMP(std::span<TravellerRecord> records, const ImpOptions& options) {
  const int r = static_cast<int>(records.size());
  int adjusted = 0;
  for (const TravellerRecord& record : records) adjusted += IsAdjustedScore(record.code) ? 1 : 0;
  const int left_out = (options.discard_own ? 1 : 0) + 2 * options.trimmed + adjusted;
  if (left_out >= r || options.trimmed < 0 || r > kMaxRecordsPerTraveller) return false;

  // Each score with its record's place, highest score first.
  std::array<ScoreAndPlace, kMaxRecordsPerTraveller> sorted{};
  for (int i = 0; i < r; ++i) sorted[i] = ScoreAndPlaceOf(records[i].code, i);
  std::sort(sorted.begin(), sorted.begin() + r, std::greater<>());
  std::array<long long, kMaxRecordsPerTraveller + 1> prefix{};
  for (int i = 0; i < r; ++i) prefix[i + 1] = prefix[i] + ScoreOf(sorted[i]);
  auto sum = [&](int from, int to) { return to > from ? prefix[to] - prefix[from] : 0; };

  const int first = options.trimmed + adjusted;  // 0-based start of the window
  const int count = r - left_out;
  const int last = first + count;  // one past the end
  for (int run = 0; run < r;) {
    const int code = ScoreOf(sorted[run]);
    int end = run + 1;
    while (end < r && ScoreOf(sorted[end]) == code) ++end;
    if (IsAdjustedScore(code)) {
      for (int k = run; k < end; ++k) ScoreAdjusted(records[PlaceOf(sorted[k])]);
      run = end;
      continue;
    }
    long long window;
    if (!options.discard_own) {
      window = sum(first, last);
    } else {
      // `run` is the own score's first place in the sorted list; the window
      // positions at or after it read one place further on.
      window = sum(first, std::min(last, run)) + sum(std::max(first, run) + 1, last + 1);
    }
    // The average is window / count and the difference (code*count - window)
    // / count; both are rounded exactly in integers.
    const std::int64_t difference = std::int64_t{code} * count - window;
    const int imps = ImpsOfPoints(archive::RoundRatioHalfEven(difference < 0 ? -difference : difference, count));
    const int ns_imps = difference > 0 ? imps : -imps;
    const auto datum = static_cast<std::int16_t>(archive::RoundRatioHalfEven(window, count));
    for (int k = run; k < end; ++k)
      records[PlaceOf(sorted[k])].SetImps(datum, static_cast<std::int16_t>(ns_imps),
                                          static_cast<std::int16_t>(-ns_imps));
    run = end;
  }
  return true;
}

}  // namespace scorer
