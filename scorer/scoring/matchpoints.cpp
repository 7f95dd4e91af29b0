#include "scorer/scoring/matchpoints.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/archive/cp866.h"
#include "common/archive/fields.h"

namespace scorer {
namespace {

using namespace archive::literals;

constexpr std::string_view kTopWarningText = "Величина Мах неправильная "_cp;
constexpr std::size_t kEwResultInArea = 6;  // the EW real inside the result area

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
// A - (2*better + equal) * B/2 whatever the order of the steps; the counts
// then come from a sorted list instead of a comparison with every result.
bool ComparisonIsExact(const Valuation& v) {
  auto fits = [](long double x) {
    long double scaled = x * 65536.0L;
    return std::fabs(x) < 1048576.0L && std::floor(scaled) == scaled;
  };
  return fits(v.a) && fits(v.b / 2);
}

void StoreNs(TravellerRecord& record, long double ns, int top) { record.SetResults(ns, top - ns); }
void StoreEw(TravellerRecord& record, long double ew) { archive::PutReal(record.results, kEwResultInArea, ew); }

void ScoreMembers(std::span<TravellerRecord> records, std::span<const int> members, const Valuation& v, int top,
                  Side side) {
  if (!ComparisonIsExact(v)) {
    std::array<long double, kMaxRecordsPerTraveller> values{};
    for (std::size_t m = 0; m < members.size(); ++m)
      values[m] = ComparedValue(records, members, members[m], v, side);
    for (std::size_t m = 0; m < members.size(); ++m) {
      if (side == Side::kNs) StoreNs(records[members[m]], values[m], top);
      else StoreEw(records[members[m]], values[m]);
    }
    return;
  }
  std::array<int, kMaxRecordsPerTraveller> sorted{};
  for (std::size_t m = 0; m < members.size(); ++m) sorted[m] = records[members[m]].code;
  auto begin = sorted.begin(), end = sorted.begin() + static_cast<std::ptrdiff_t>(members.size());
  std::sort(begin, end);
  const long double half = v.b / 2;
  for (int i : members) {
    const int score = records[i].code;
    auto low = std::lower_bound(begin, end, score), high = std::upper_bound(begin, end, score);
    const long double equal = static_cast<long double>(high - low - 1);
    const long double beaten_by = static_cast<long double>(side == Side::kNs ? end - high : low - begin);
    const long double value = v.a - (2 * beaten_by + equal) * half;
    if (side == Side::kNs) StoreNs(records[i], value, top);
    else StoreEw(records[i], value);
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
  std::array<int, kMaxRecordsPerTraveller> members{};
  int count = OrdinaryMembers(records, members);
  ScoreMembers(records, std::span<const int>(members.data(), static_cast<std::size_t>(count)), v, f.top, side);
  return true;
}

}  // namespace

bool IsEmptyRecord(const TravellerRecord& record) {
  return record.ns + record.ew < 1 && record.code == kAdjustedBase;
}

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

void ScoreTravellerGroups(std::span<TravellerRecord> records, std::span<const std::uint8_t> groups,
                          int group_count, const MatchpointFigures& f) {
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
