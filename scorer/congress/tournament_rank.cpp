#include "scorer/congress/tournament_rank.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "common/archive/cp866.h"
#include "common/archive/numeric.h"
#include "common/archive/rounding.h"
#include "scorer/congress/report_figures.h"

namespace scorer {
namespace {

using namespace archive::literals;
using namespace report_figures;

// The system's logarithm and power (archive/numeric.h), called only where
// they are defined: the run time would stop the program on the others.
long double Log10(long double x) { return archive::Log10(static_cast<double>(x)); }
long double Log10OrZero(long double x) { return x > 0 ? Log10(x) : 0.0L; }

// x^y where it is defined (a positive base, a finite result), else 0.
long double PowerOrZero(long double x, long double y) {
  if (!(x > 0)) return 0;
  return Finite(archive::Power(static_cast<double>(x), static_cast<double>(y)));
}

int Round(long double x) { return static_cast<int>(archive::RoundHalfEven(x)); }

std::string Figure(std::string_view label, long double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.4Lf", Finite(value));
  return std::string(label) + buffer;
}

std::string Figure(std::string_view label, int value) { return std::string(label) + std::to_string(value); }

std::string Line(std::initializer_list<std::string> parts) {
  std::string line;
  for (const auto& part : parts) line += part;
  return line;
}

long double SumOfFirst(const std::vector<long double>& a, int count) {
  count = std::clamp(count, 0, static_cast<int>(a.size()));
  return std::accumulate(a.begin(), a.begin() + count, 0.0L);
}

// Steps 2-4: the pairs that count, sorted, the field filled up to 32.
std::vector<long double> FieldOf(const RankInputs& in) {
  std::vector<long double> a = in.ranks;
  const std::size_t n = a.size();
  if (!in.session_totals.empty()) {
    // The pairs above 0 move to the front in their order; the places after
    // them keep what they held, and n stays.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i)
      if (i < in.session_totals.size() && in.session_totals[i] > 0) a[kept++] = a[i];
  }
  std::sort(a.begin(), a.end());
  if (n < static_cast<std::size_t>(kQualityField)) {
    // The weaker half of the field stands for the pairs missing; an empty
    // field counts as pairs of two players of the weakest rank 5.
    long double fill = 0.25L + 10.0L;
    if (n > 0) fill = 0.25L + 2.0L * std::accumulate(a.begin() + static_cast<long>(n / 2), a.end(), 0.0L) / n;
    a.resize(kQualityField, fill);
  }
  return a;
}

void Quality(RankFigures& f, int boards, TournamentKind kind) {
  if (f.s24 > 24 || f.kq < 8 || boards < 66) return;
  f.r = {f.s8 / 16, f.s16 / 32, f.s24 / 48, f.s32 / 64};
  for (auto& r : f.r) r = 1.5L - 1.25L * r;
  f.r[3] = std::max(f.r[3], 0.25L);
  f.quality = PowerOrZero(f.r[0] * f.r[1] * f.r[2] * f.r[3], 0.25L);
  f.rank = f.quality + Log10(boards / 66.0L) + 0.5L * Log10(f.kq / 32.0L) - 0.5L * static_cast<int>(kind);
}

void Places(RankFigures& f) {
  if (f.rc <= 0) return;
  const long double first = 7 * f.rq * f.lg1 * f.lg2;
  for (int i = 1; i <= kMasterPointPlaces; ++i) {
    long double& mp = f.master_points[static_cast<std::size_t>(i)];
    long double& pr = f.rating_points[static_cast<std::size_t>(i)];
    mp = Finite(first / PowerOrZero(f.rc, i - 1));
    // Past the last rating place the points would turn negative.
    if (f.rating_places > 1) pr = std::max(0.0L, 50 * f.rank * (1 - Log10(i) / Log10(f.rating_places)));
    if (mp > 0.5L) ++f.master_point_count;
    if (mp < 0.5L && pr < 0.5L) break;
  }
}

}  // namespace

int LeadingPairs(int n) {
  if (n >= 6 && n <= 10) return n;
  if (n >= 11 && n <= 29) return Round(2.5001L + 0.75L * n);
  if (n >= 30 && n <= 100) return Round(10.001L + 0.5L * n);
  if (n >= 101 && n <= 800) return 60;
  return 0;
}

int AveragedPairs(int n) {
  const int leading = LeadingPairs(n);
  return leading > 0 ? leading : n;
}

RankFigures ComputeTournamentRank(const RankInputs& in) {
  RankFigures f;
  f.n = static_cast<int>(in.ranks.size());
  const std::vector<long double> a = FieldOf(in);
  const int n = f.n;
  f.n1 = LeadingPairs(n);
  f.lg1 = in.boards < 11 ? 0.0L : 2.2L * Log10(in.boards) - 2.0L;
  f.lg2 = Log10(1 + 0.1L * n);
  f.kq = static_cast<int>(std::count_if(a.begin(), a.begin() + n, [](long double v) { return v <= 2.0L; }));
  f.sum_n1 = SumOfFirst(a, f.n1);
  f.s8 = SumOfFirst(a, 8);
  f.s16 = SumOfFirst(a, 16);
  f.s24 = SumOfFirst(a, 24);
  f.s32 = SumOfFirst(a, 32);

  f.trace.push_back(Line({Figure("N1 = ", f.n1), Figure(" R1 = ", f.s8), Figure(" R2 = ", f.s16),
                          Figure(" R3 = ", f.s24), Figure(" R4 = ", f.s32)}));
  // The players' mean ranks of the field, eight to a line.
  for (int i = 0; i < 33 && i < static_cast<int>(a.size()); i += 8) {
    std::string halves;
    for (int j = i; j < i + 8 && j < 33 && j < static_cast<int>(a.size()); ++j)
      halves += Figure(" ", a[static_cast<std::size_t>(j)] / 2);
    f.trace.push_back(halves);
  }
  f.trace.push_back(Figure(" Av. rank ", f.sum_n1));

  Quality(f, in.boards, in.kind);
  // No leading pairs in a field under 6: the average of the whole field.
  const int averaged = AveragedPairs(n);
  if (averaged > 0) f.average_rank = 0.5L * SumOfFirst(a, averaged) / averaged;
  f.averaged_pairs = averaged;
  f.prize_places = std::max(0, Round(f.rank));
  f.rq = f.average_rank >= 2 ? 4 - f.average_rank : (3 - f.average_rank) * (4 - f.average_rank);
  if (n > 0) f.x = 0.125L * n * ((5 - f.average_rank) - 0.5L * Log10(n));
  if (f.lg1 != 0 && f.x > 0) f.rc = 1.1L * PowerOrZero(14 * f.rq * f.lg1 * f.lg2, 1 / f.x);
  if (f.quality > 0) {
    const long double angle = std::atan(n * (1 + f.rank) / 200.0L);
    f.rating_places = std::clamp(Round(40 * angle), 0, n);
  }

  f.trace.push_back(Line({Figure(" lg1 = ", Log10OrZero(in.boards / 66.0L)),
                          Figure(" lg2 = ", Log10OrZero(f.kq / 32.0L)), Figure(" N1 = ", f.kq)}));
  f.trace.push_back(Line({Figure(" ", f.r[0]), Figure(" ", f.r[1]), Figure(" ", f.r[2]), Figure(" ", f.r[3])}));
  f.trace.push_back(Line({Figure(" RC0 = ", f.quality), Figure(" RC1 = ", f.rank)}));
  f.trace.push_back(Line({Figure("рейтинговое число "_cp, f.rating_places), Figure(" Rating ", f.rank)}));
  f.trace.push_back(Line({Figure(" t = ", f.x), Figure(" kq,kd,kn =", f.rq), Figure(" ", f.lg1), Figure(" ", f.lg2)}));
  f.trace.push_back(Figure(" RQ = ", f.rc));

  Places(f);
  if (f.master_points[1] < 0.5L) {
    f.master_points[1] = 1;
    f.master_point_count = 1;
  }
  return f;
}

}  // namespace scorer
