#include "scorer/scoring/matchpoints.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "common/archive/cp866.h"
#include "common/archive/fields.h"
#include "common/archive/real48.h"

#include "scorer/scoring/score_and_place.h"

namespace scorer {
namespace {

using namespace archive::literals;

constexpr std::string_view kTopWarningText = "Величина Мах неправильная "_cp;
constexpr std::size_t kNsResultInArea = 0;  // the reals inside the result area
constexpr std::size_t kEwResultInArea = 6;

// A is the value of a result before comparison, B what each better result
// takes away from it (half of it for an equal one).
struct Valuation {
  long double a = 0;
  long double b = 0;
};

// Neuberg: with `unscored` results that cannot be compared and k = N - unscored
// comparable ones, A = unscored/k + (top - 2*unscored)*N/k and
// B = (top - 2*(top - A)) / (k - 1). With a single comparable result B is not
// defined; no comparison uses it then, and the result stays at A.
Valuation Neuberg(int expected, int top, int unscored) {
  const int comparable = expected - unscored;
  const int c = top - 2 * unscored;
  Valuation v;
  v.a = static_cast<long double>(unscored) / comparable + static_cast<long double>(c) * expected / comparable;
  v.b = comparable > 1 ? (top - 2 * (top - v.a)) / (comparable - 1) : 0;
  return v;
}

enum class Side { kNs, kEw };

// The comparison of every member with every other member, in record order:
// the value starts at A and loses B for each result better for the other
// side and B/2 for each equal one.
long double ComparedValue(std::span<const TravellerRecord> records, std::span<const int> members, int own,
                          const Valuation& v, Side side) {
  const int score = records[own].code;
  long double value = v.a;
  for (int j : members) {
    if (j == own) continue;
    const int other = records[j].code;
    if (side == Side::kNs ? other > score : other < score) {
      value -= v.b;
    } else if (other == score) {
      value -= v.b / 2;
    }
  }
  return value;
}

// When A and B/2 are multiples of 2^-16 of moderate size, every step of the
// comparison above is exact in extended precision, so its value is
// A - (2*better + equal) * B/2 whatever the order of the steps.
bool ComparisonIsExact(const Valuation& v) {
  auto fits = [](long double x) {
    long double scaled = x * 65536.0L;
    return std::fabs(x) < 1048576.0L && std::floor(scaled) == scaled;
  };
  return fits(v.a) && fits(v.b / 2);
}

// In that case every value met is a whole number of 2^-16, and so are the
// results of the counts: with them as such numbers (and none of them past
// the 40 bits a stored real holds) the results are coded by integer
// operations alone, into the same bytes.
constexpr int kGridBits = 16;
struct GridValuation {
  std::int64_t a = 0, half = 0, top = 0;  // A, B/2 and the top in units of 2^-16
};

std::optional<GridValuation> OnTheGrid(const Valuation& v, int top) {
  if (!ComparisonIsExact(v)) return std::nullopt;
  // Scaling by a power of two is exact: a product, not the library's slow ldexp.
  constexpr long double kGridScale = std::int64_t{1} << kGridBits;
  const GridValuation g{static_cast<std::int64_t>(v.a * kGridScale), static_cast<std::int64_t>(v.b / 2 * kGridScale),
                        std::int64_t{top} * (std::int64_t{1} << kGridBits)};
  // A result is A less at most 2 * 84 halves, or the top less that.
  const std::int64_t reach = std::abs(g.a) + 2 * kMaxRecordsPerTraveller * std::abs(g.half) + std::abs(g.top);
  if (reach >= (std::int64_t{1} << 40)) return std::nullopt;
  return g;
}

// Otherwise the record-order comparison and the value from the counts differ
// by a few roundings of extended precision: at most 84 steps of 2^-64 of the
// largest magnitude met. This bound is 2^-54 of it, well above that.
long double RecordOrderError(const Valuation& v, int top) {
  const long double largest = std::fabs(v.a) + kMaxRecordsPerTraveller * std::fabs(v.b) + std::abs(top);
  return std::ldexp(largest, -54);
}

void StoreNs(TravellerRecord& record, long double ns, int top) { record.SetResults(ns, top - ns); }
void StoreEw(TravellerRecord& record, long double ew) { archive::PutReal(record.results, kEwResultInArea, ew); }

// The members grouped by score. A member's results depend only on how many
// members score higher, lower or the same, so each distinct score (a class)
// has its results coded once. A board has few distinct scores: grouping
// through a small hash table and sorting the distinct scores alone costs far
// less than sorting every member. Only the first `count` classes and the
// first n members' entries are set.
struct ScoreClasses {
  int count = 0;
  std::array<int, kMaxRecordsPerTraveller> score;        // of each class
  std::array<int, kMaxRecordsPerTraveller> size;         // members with that score
  std::array<int, kMaxRecordsPerTraveller> lower;        // members with a lower score
  std::array<std::uint8_t, kMaxRecordsPerTraveller> of;  // the class of each member
};

// 256 slots for at most 84 scores keep the probes short; the multiplier
// spreads scores that differ by multiples of 10 over the slots.
constexpr int kSlotBits = 8;
constexpr unsigned kSlotMask = (1u << kSlotBits) - 1;
unsigned SlotOf(int code) { return (static_cast<std::uint32_t>(code) * 0x9E3779B1u) >> (32 - kSlotBits); }

void GroupByScore(std::span<const TravellerRecord> records, std::span<const int> members, ScoreClasses& classes) {
  std::array<std::uint8_t, 1u << kSlotBits> slot{};  // a class + 1, 0 while free
  classes.count = 0;
  for (std::size_t m = 0; m < members.size(); ++m) {
    const int code = records[members[m]].code;
    unsigned h = SlotOf(code);
    while (slot[h] != 0 && classes.score[slot[h] - 1] != code) h = (h + 1) & kSlotMask;
    if (slot[h] == 0) {
      classes.score[classes.count] = code;
      classes.size[classes.count] = 0;
      slot[h] = static_cast<std::uint8_t>(++classes.count);
    }
    const int k = slot[h] - 1;
    ++classes.size[k];
    classes.of[m] = static_cast<std::uint8_t>(k);
  }
}

// The distinct scores sorted, each with its class, give every class the
// members below it. A board has a handful of distinct scores, which an
// insertion sort orders fastest.
void CountLower(ScoreClasses& classes) {
  std::array<ScoreAndPlace, kMaxRecordsPerTraveller> sorted;  // the first count are set
  for (int k = 0; k < classes.count; ++k) {
    const ScoreAndPlace word = ScoreAndPlaceOf(classes.score[k], k);
    int i = k;
    for (; i > 0 && sorted[i - 1] > word; --i) sorted[i] = sorted[i - 1];
    sorted[i] = word;
  }
  int below = 0;
  for (int i = 0; i < classes.count; ++i) {
    const int k = PlaceOf(sorted[i]);
    classes.lower[k] = below;
    below += classes.size[k];
  }
}

// The result area of a record: the NS real, then the EW real.
using ResultArea = std::array<std::uint8_t, 2 * sizeof(archive::Real48Bytes)>;

// The two reals of the results of `halves` half-comparisons lost, into
// `area`; false when the bytes are not those of the comparison in record
// order, which then has to be made.
bool CodeClass(int halves, const Valuation& v, int top, const std::optional<GridValuation>& grid, bool exact,
               long double error, Side side, ResultArea& area) {
  std::uint8_t* ns = area.data() + kNsResultInArea;
  std::uint8_t* ew = area.data() + kEwResultInArea;
  if (grid) {
    const std::int64_t counted = grid->a - halves * grid->half;
    archive::EncodeScaledReal48(counted, kGridBits, ns);
    archive::EncodeScaledReal48(side == Side::kNs ? grid->top - counted : counted, kGridBits, ew);
    return true;
  }
  const long double counted = v.a - static_cast<long double>(halves) * (v.b / 2);
  archive::EncodeReal48(counted, ns);
  archive::EncodeReal48(side == Side::kNs ? top - counted : counted, ew);
  // Near a rounding edge of the stored real only the comparison in record
  // order gives its bytes.
  return exact || (archive::StoredAlikeWithin(counted, error) &&
                   (side == Side::kEw || archive::StoredAlikeWithin(top - counted, error)));
}

// EW-only scoring leaves the NS real as it was.
void StoreArea(TravellerRecord& record, const ResultArea& area, Side side) {
  if (side == Side::kNs) std::copy(area.begin(), area.end(), record.results.begin());
  else std::copy(area.begin() + kEwResultInArea, area.end(), record.results.begin() + kEwResultInArea);
}

// The value starts at A and loses B/2 for each member of the class but
// itself and B for each member beating it: higher scores beat NS, lower
// ones EW.
void ScoreMembers(std::span<TravellerRecord> records, std::span<const int> members, const Valuation& v, int top,
                  Side side) {
  const int n = static_cast<int>(members.size());
  ScoreClasses classes;
  GroupByScore(records, members, classes);
  CountLower(classes);

  const std::optional<GridValuation> grid = OnTheGrid(v, top);
  const bool exact = grid.has_value() || ComparisonIsExact(v);
  const long double error = exact ? 0 : RecordOrderError(v, top);
  std::array<ResultArea, kMaxRecordsPerTraveller> areas;  // the first count are set
  std::array<bool, kMaxRecordsPerTraveller> counted;
  for (int k = 0; k < classes.count; ++k) {
    const int lower = classes.lower[k], size = classes.size[k];
    const int beaten_by = side == Side::kNs ? n - lower - size : lower;
    counted[k] = CodeClass(2 * beaten_by + size - 1, v, top, grid, exact, error, side, areas[k]);
  }
  for (int m = 0; m < n; ++m) {
    const int own = members[m], k = classes.of[m];
    if (counted[k]) {
      StoreArea(records[own], areas[k], side);
    } else {
      const long double value = ComparedValue(records, members, own, v, side);
      if (side == Side::kNs) StoreNs(records[own], value, top);
      else StoreEw(records[own], value);
    }
  }
}

int OrdinaryMembers(std::span<const TravellerRecord> records, std::array<int, kMaxRecordsPerTraveller>& members) {
  int count = 0;
  for (std::size_t i = 0; i < records.size() && i < members.size(); ++i) {
    if (IsOrdinaryRecord(records[i])) members[count++] = static_cast<int>(i);
  }
  return count;
}

bool ScoreTraveller(std::span<TravellerRecord> records, const MatchpointFigures& f, Side side) {
  if (static_cast<int>(records.size()) - f.adjusted < 2) return false;
  Valuation v;
  if (f.adjusted > f.expected - 1) {
    v.a = f.expected - 1;
  } else {
    v = Neuberg(f.expected, f.top, f.adjusted);
  }
  std::array<int, kMaxRecordsPerTraveller> members;  // the first count are set
  int count = OrdinaryMembers(records, members);
  ScoreMembers(records, std::span<const int>(members.data(), static_cast<std::size_t>(count)), v, f.top, side);
  return true;
}

}  // namespace

bool IsEmptyRecord(const TravellerRecord& record) { return record.ns + record.ew < 1 && record.code == kAdjustedBase; }

bool IsOrdinaryRecord(const TravellerRecord& record) { return record.excluded == 0; }

MatchpointFigures CountMatchpointFigures(std::span<const TravellerRecord> records) {
  const int r = static_cast<int>(records.size());
  MatchpointFigures f{r, 2 * r - 2, 0};
  for (const TravellerRecord& record : records) {
    if (IsOrdinaryRecord(record)) continue;
    if (IsEmptyRecord(record)) {
      f.expected -= 1;
      f.top -= 2;
    } else {
      f.adjusted += 1;
    }
  }
  return f;
}

std::optional<std::string> TopWarning(int top, int session_top) {
  if (top == session_top) return std::nullopt;
  std::string text(kTopWarningText);
  text += std::to_string(top) + "<-->" + std::to_string(session_top) + " !";
  return text;
}

bool ScoreTravellerMP(std::span<TravellerRecord> records, const MatchpointFigures& figures) {
  return ScoreTraveller(records, figures, Side::kNs);
}

bool ScoreTravellerEW(std::span<TravellerRecord> records, const MatchpointFigures& figures) {
  return ScoreTraveller(records, figures, Side::kEw);
}

void ScoreTravellerGroups(std::span<TravellerRecord> records, std::span<const std::uint8_t> groups, int group_count,
                          const MatchpointFigures& f) {
  const int r = static_cast<int>(records.size());
  for (int g = 1; g <= group_count; ++g) {
    std::array<int, kMaxRecordsPerTraveller> members{};
    int size = 0, count = 0, unscored_in_group = 0;
    for (int i = 0; i < r && i < static_cast<int>(groups.size()); ++i) {
      if (groups[i] != g) continue;
      ++size;
      if (IsOrdinaryRecord(records[i])) members[count++] = i;
      else ++unscored_in_group;
    }
    const int unscored = f.expected - size + unscored_in_group;  // q
    // With no comparable result in the group A would divide by zero.
    if (r - unscored <= 1 || f.expected - unscored < 1) continue;
    Valuation v = Neuberg(f.expected, f.top, unscored);
    ScoreMembers(records, std::span<const int>(members.data(), static_cast<std::size_t>(count)), v, f.top, Side::kNs);
  }
}

}  // namespace scorer
