#pragma once
// The tournament's figures from the strength and size of the field and the
// boards played: the tournament rank T, the prize and rating places, the
// average rank of the leading pairs, and the master points ("Мб") and rating
// points of the first 84 places.
//
// Every figure is finite: where a formula has no value (a logarithm of 0, a
// power of a non-positive base, an exponent 1 / X with X <= 0) the figure
// that depends on it is 0, so no NaN or infinity reaches a screen, a file or
// a stored real.

#include <array>
#include <string>
#include <vector>

namespace scorer {

inline constexpr int kMasterPointPlaces = 84;
// Below this many rated pairs the field is filled up to it for the sums of
// the quality.
inline constexpr int kQualityField = 32;

enum class TournamentKind { kOrdinary = 0, kLocal = 1 };

struct RankInputs {
  // The rank value of every rated pair (the sum of its two players' ranks,
  // smaller is stronger), in ranking order; n is its size.
  std::vector<long double> ranks;
  // Matchpoint session: the pairs' session totals beside ranks; only pairs
  // whose total is above 0 count. Empty: every pair counts.
  std::vector<long double> session_totals;
  int boards = 26;  // B, boards played in the congress
  TournamentKind kind = TournamentKind::kOrdinary;
};

struct RankFigures {
  int n = 0;
  int n1 = 0;                    // leading pairs of the average rank
  long double average_rank = 0;  // per player, of the n1 strongest pairs
  int averaged_pairs = 0;        // pairs of average_rank: n1, or the whole field below 6
  long double lg1 = 0, lg2 = 0;
  int kq = 0;  // pairs of rank value 2.0 or less
  long double sum_n1 = 0, s8 = 0, s16 = 0, s24 = 0, s32 = 0;
  std::array<long double, 4> r{};  // R1..R4 after their change (0 without quality)
  long double quality = 0;         // Q
  long double rank = 0;            // T
  int prize_places = 0;            // round(T), not below 0
  long double rq = 0, x = 0, rc = 0;
  int rating_places = 0;  // NR
  int master_point_count = 0;
  // Places 1..84 at index 1..84 (index 0 unused).
  std::array<long double, kMasterPointPlaces + 1> master_points{};
  std::array<long double, kMasterPointPlaces + 1> rating_points{};
  // The screen trace of the working, one text per line (CP866).
  std::vector<std::string> trace;

  // Prize points of place i: prize places, prize places - 1, ..., 1, then 0.
  int PrizePoints(int place) const { return place >= 1 && place <= prize_places ? prize_places - place + 1 : 0; }
};

// N1 of a field of n pairs: n for 6..10, round(2.5001 + 0.75 n) for 11..29,
// round(10.001 + 0.5 n) for 30..100, 60 for 101..800, else 0.
int LeadingPairs(int n);
// The pairs whose average rank a field of n pairs reports: its leading
// pairs, or the whole field when it has none.
int AveragedPairs(int n);

RankFigures ComputeTournamentRank(const RankInputs& inputs);

}  // namespace scorer
