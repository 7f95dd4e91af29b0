#include <dds/dll.h>

#include <algorithm>

#include "scorer/doubledummy/analysis.h"

namespace doubledummy {
namespace {

// The solver's budget: it keeps the largest sizes of its tables (30 MB a
// small one, 160 MB a large one) within 1.3 times the megabytes it is
// given, and runs at most 16 threads. Left to itself it sizes both by the
// machine's cores, whatever the process may use: 15 threads with large
// tables and 1 GB on two CPUs.
constexpr int kMostSolverThreads = 16;
constexpr int kSmallTableMegabytes = 30;
constexpr int kLargeTableMegabytes = 160;
// A large table saves a tenth to a fifth of a thread's work but takes some
// 100 MB where a small one takes 12: the first thread has one while the
// largest sizes of all the tables stay within this (up to four threads).
constexpr int kLargestSizesWithALargeTable = 250;

}  // namespace

SolverResources ResourcesFor(int usable_cpus, int tables) {
  const int strains = std::clamp(tables, 0, kMostSolverThreads) * DDS_STRAINS;
  const int threads = std::clamp(std::min(usable_cpus, strains), 1, kMostSolverThreads);
  const int small_ones = threads * kSmallTableMegabytes;
  const int one_large = small_ones - kSmallTableMegabytes + kLargeTableMegabytes;
  const int largest_sizes = one_large <= kLargestSizesWithALargeTable ? one_large : small_ones;
  return {threads, (largest_sizes * 10 + 12) / 13};  // divided by 1.3, rounded up
}

}  // namespace doubledummy
