// The largest session's 84 tables sending every board of every round at
// once, each from a phone of its own: every result the server confirms is
// in its traveller once, none is lost or written twice, no other record
// changes, and the journal worked forwards from the set-up gives the file.
// (How fast it answers is the benchmark's: bridgetool_serve_benchmark.)

#include <gtest/gtest.h>

#include "tools/bridgetool/serve_load_testing.h"

namespace {

using namespace bridgetool::testing::load;

TEST(AllTablesAtOnce, EveryResultConfirmedIsInItsTravellerOnce) {
  Timings timings;
  LoadRun run = RunAllTables(0, timings, [](bool) {});
  EXPECT_EQ(run.fault, "");
  // Every table plays its 14 rounds of 2 boards.
  for (int n = 1; n <= kTables; ++n) {
    const std::vector<int>& boards = run.outcomes[static_cast<std::size_t>(n - 1)].written;
    EXPECT_EQ(boards.size(), 28u) << "table " << n;
    EXPECT_EQ(std::set<int>(boards.begin(), boards.end()).size(), boards.size()) << "table " << n << ": a board twice";
  }
  EXPECT_EQ(run.Written(), static_cast<std::size_t>(kTables * 28));
}

}  // namespace
