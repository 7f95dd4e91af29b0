#pragma once
// One playing of a board: the 19-byte record of the session file, which is
// also the layout of the in-memory traveller buffer.
//
//   0 int16  NS pair (0 = none)        6 byte  1 = takes no part in comparisons
//   2 int16  EW pair (0 = none)        7..18   results:
//   4 int16  score code                  matchpoints: NS real at 7, EW real at 13
//                                        IMPs: datum at 7, NS IMPs at 9, EW IMPs at 11
//
// The result area is kept as raw bytes so that a record read and written
// again is the same to the byte under either method.

#include <array>
#include <cstdint>
#include <span>
#include <utility>

namespace scorer {

enum class ScoringMethod : std::uint8_t { kMatchpoints, kImps };

inline constexpr std::size_t kTravellerRecordSize = 19;
inline constexpr int kMaxTravellers = 38;
inline constexpr int kMaxRecordsPerTraveller = 84;
inline constexpr int kMaxPairs = 168;
inline constexpr int kMaxSections = 6;

struct TravellerRecord {
  std::int16_t ns = 0;
  std::int16_t ew = 0;
  std::int16_t code = 0;
  std::uint8_t excluded = 1;
  std::array<std::uint8_t, 12> results{};

  long double NsResult() const;  // matchpoints
  long double EwResult() const;
  void SetResults(long double ns_result, long double ew_result);

  std::int16_t Datum() const;  // IMPs
  std::int16_t NsImps() const;
  std::int16_t EwImps() const;
  void SetImps(std::int16_t datum, std::int16_t ns_imps, std::int16_t ew_imps);

  bool operator==(const TravellerRecord&) const = default;
};

using TravellerRecordBytes = std::array<std::uint8_t, kTravellerRecordSize>;

TravellerRecordBytes EncodeTravellerRecord(const TravellerRecord& record);
TravellerRecord DecodeTravellerRecord(std::span<const std::uint8_t> bytes);

// --- Score codes --------------------------------------------------------
// An ordinary code is the NS score in points (|score| <= 9000). An adjusted
// code is 10000 + 100*a + b with a (NS) and b (EW) in 0..99: percentages of
// the top under matchpoints (10100 and 20000 being 0/100 and 100/0), IMPs
// under the IMP method, where a value above 70 stands for value - 100.

inline constexpr std::int16_t kAdjustedBase = 10000;

constexpr bool IsAdjustedCode(int code) { return code > 9999; }
constexpr int AdjustedNs(int code) { return (code - kAdjustedBase) / 100; }
constexpr int AdjustedEw(int code) { return (code - kAdjustedBase) % 100; }
// An IMP value of an adjusted code: 98 stands for -2.
constexpr int SignedImpValue(int value) { return value > 70 ? value - 100 : value; }
// The code of an adjusted pair of values; a negative IMP value x is stored as x + 100.
std::int16_t MakeAdjustedCode(long double ns_value, long double ew_value);

// The code a record gets when a session is created or a record reset.
std::int16_t DefaultCode(ScoringMethod method, std::int16_t ns_pair, std::int16_t ew_pair);

// Conversion of a code when a session is recounted under the other method.
// To IMPs, the codes of the table go to their counterparts; any other
// adjusted matchpoint code (the director's compensation writes a pair's own
// percentage, 16062 or 16300) converts side by side by the award class its
// percentage falls in, the classes of the table: 0 % (no award) and 41..59 %
// give 0, 60 % or more +2, 1..40 % -2. Returns false (and leaves code alone)
// only for a code whose NS part is no percentage (above 100): such results
// must be mended first.
bool ConvertCodeToImps(std::int16_t& code);
void ConvertCodeToMatchpoints(std::int16_t& code);

// Percentages of an adjusted matchpoint code: (a, b), with 10100 = 0/100 and
// 20000 = 100/0.
std::pair<int, int> MatchpointPercentages(int code);
// The results of an adjusted record: its percentages of the session top.
void SetAdjustedMatchpoints(TravellerRecord& record, int session_top);

// Converts the codes of one traveller for a recount under the method `to`.
// After a conversion to matchpoints every adjusted record gets its results
// from its percentages of the top. Returns false at the first matchpoint
// code with no IMP counterpart; the records before it stay converted.
bool ConvertTravellerCodes(std::span<TravellerRecord> records, ScoringMethod to, int top);
// The position (1-based) of the first record whose code does not convert to
// IMPs; 0 when every one does.
int FirstCodeWithoutImps(std::span<const TravellerRecord> records);

}  // namespace scorer
