#include "scorer/doubledummy/analysis.h"

#include <gtest/gtest.h>
#include <sched.h>

#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"
#include "scorer/deals/deals_testing.h"
#include "scorer/deals/pbn.h"
#include "scorer/doubledummy/cache.h"

namespace doubledummy {
namespace {

using deals::Deal;
using deals::Seat;
using deals::Vulnerability;

Deal DealOf(std::string_view pbn_deal, Seat dealer = Seat::kNorth, Vulnerability v = Vulnerability::kNone,
            int board = 1) {
  std::string text = "[Board \"" + std::to_string(board) + "\"]\n[Dealer \"" + deals::SeatLetter(dealer) +
                     "\"]\n[Vulnerable \"" +
                     (v == Vulnerability::kNone         ? "None"
                      : v == Vulnerability::kBoth       ? "All"
                      : v == Vulnerability::kNorthSouth ? "NS"
                                                        : "EW") +
                     "\"]\n[Deal \"" + std::string(pbn_deal) + "\"]\n";
  deals::PbnReading reading = deals::ReadPbn(text, 38);
  EXPECT_FALSE(reading.failure) << reading.failure->what;
  return reading.deals.at(0);
}

// Every hand moves to the next seat clockwise; the dealer moves with it and
// the vulnerability changes sides.
Deal Rotated(const Deal& deal) {
  Deal out = deal;
  for (int seat = 0; seat < deals::kSeats; ++seat)
    out.hands[static_cast<std::size_t>((seat + 1) % 4)] = deal.hands[static_cast<std::size_t>(seat)];
  out.dealer = deals::NextSeat(deal.dealer);
  if (deal.vulnerability == Vulnerability::kNorthSouth) out.vulnerability = Vulnerability::kEastWest;
  else if (deal.vulnerability == Vulnerability::kEastWest) out.vulnerability = Vulnerability::kNorthSouth;
  return out;
}

// North all spades, east all hearts, south all diamonds, west all clubs.
constexpr std::string_view kWholeSuits = "N:AKQJT98765432... .AKQJT98765432.. ..AKQJT98765432. ...AKQJT98765432";

TEST(Analysis, EachHandHoldingOneWholeSuit) {
  std::vector<Deal> deals = {DealOf(kWholeSuits)};
  std::vector<BoardAnalysis> analysis = AnalyseDeals(deals);
  ASSERT_EQ(analysis.size(), 1u);
  // A side whose hand holds the trumps ruffs every lead and draws them; in
  // no trump the defender on lead runs a whole suit.
  const TrickTable expected = {{
      {13, 0, 13, 0},  // spades: north's trumps
      {0, 13, 0, 13},  // hearts: east's
      {13, 0, 13, 0},  // diamonds: south's
      {0, 13, 0, 13},  // clubs: west's
      {0, 0, 0, 0},    // no trump: the lead takes all thirteen
  }};
  EXPECT_EQ(analysis[0].tricks, expected);
  // Both sides make a grand slam; north-south's spades outrank the hearts,
  // and seven no trump by the other side goes thirteen down. 7S: 210 + 300 + 1000.
  EXPECT_EQ(analysis[0].par.score, 1510);
  ASSERT_FALSE(analysis[0].par.contracts.empty());
  EXPECT_EQ(analysis[0].par.contracts[0], (ParContract{7, 0, 4, 0, 0}));
}

TEST(Analysis, ADealTurnedByAQuarterTurnsItsTableAndGivesThePar) {
  std::vector<Deal> deals = {
      DealOf(kWholeSuits, Seat::kNorth, Vulnerability::kNone, 1),
      DealOf("W:KQT2.AT.J6542.85 J3.K874.K97.KJ62 A954.Q965.A.AT73 876.J32.QT83.Q94", Seat::kEast,
             Vulnerability::kNorthSouth, 2),
      DealOf("N:AK73.QJ4.K92.A85 QT9.K62.QJT5.J74 J854.A95.863.KQ2 62.T873.A74.T963", Seat::kSouth,
             Vulnerability::kBoth, 3),
  };
  std::vector<Deal> turned;
  for (const Deal& deal : deals) turned.push_back(Rotated(deal));
  std::vector<BoardAnalysis> before = AnalyseDeals(deals);
  std::vector<BoardAnalysis> after = AnalyseDeals(turned);
  ASSERT_EQ(before.size(), 3u);
  ASSERT_EQ(after.size(), 3u);
  for (std::size_t i = 0; i < deals.size(); ++i) {
    SCOPED_TRACE(deals[i].board);
    for (int strain = 0; strain < kStrains; ++strain)
      for (int seat = 0; seat < deals::kSeats; ++seat)
        EXPECT_EQ(after[i].tricks[strain][(seat + 1) % 4], before[i].tricks[strain][seat]);
    EXPECT_EQ(after[i].par.score, -before[i].par.score);
  }
}

TEST(Analysis, ThreadsFollowTheUsableCpusAndMemoryTheThreads) {
  struct Case {
    int cpus, tables;
    SolverResources expected;
  } cases[] = {
      {1, 38, {1, 124}},    // one thread, one large table: 160 MB at most
      {2, 38, {2, 147}},    // the first table large, the second small
      {4, 38, {4, 193}},    // 160 + 3 * 30, the most with a large table
      {5, 38, {5, 116}},    // small tables only: 5 * 30
      {15, 38, {15, 347}},  // 15 * 30
      {64, 38, {16, 370}},  // no more threads than the solver holds
      {15, 1, {5, 116}},    // a single deal has five strains to share out
      {0, 38, {1, 124}},    // an unknown count still gets one thread
      {8, 0, {1, 124}},
  };
  for (const Case& c : cases) EXPECT_EQ(ResourcesFor(c.cpus, c.tables), c.expected) << c.cpus << " " << c.tables;
}

// One CPU gives one thread with the large table, all of them several with
// small ones: the tables found are the same.
TEST(Analysis, OneUsableCpuSolvesAsManyDo) {
  const std::vector<Deal> deals = deals::testing::ShuffledDeals(6);
  const std::vector<BoardAnalysis> on_all = AnalyseDeals(deals);
  cpu_set_t all, one;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const std::vector<BoardAnalysis> on_one = AnalyseDeals(deals);
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(on_one, on_all);
}

TEST(Analysis, TheCacheServesTheSameDealsAndIsSolvedAgainWhenTheyChange) {
  archive::TempDir dir;
  std::vector<Deal> deals = {DealOf(kWholeSuits, Seat::kNorth, Vulnerability::kNone, 1),
                             DealOf("N:AK73.QJ4.K92.A85 QT9.K62.QJT5.J74 J854.A95.863.KQ2 62.T873.A74.T963",
                                    Seat::kEast, Vulnerability::kNorthSouth, 2)};
  SessionAnalysis first = AnalyseSession(dir.path(), "001", deals);
  EXPECT_TRUE(first.solved);
  ASSERT_TRUE(std::filesystem::exists(dir / "analysis.001"));

  SessionAnalysis again = AnalyseSession(dir.path(), "001", deals);
  EXPECT_FALSE(again.solved);
  EXPECT_EQ(again.boards, first.boards);

  // The same cards with another vulnerability change the par: stale.
  deals[1].vulnerability = Vulnerability::kBoth;
  EXPECT_TRUE(AnalyseSession(dir.path(), "001", deals).solved);
  EXPECT_FALSE(AnalyseSession(dir.path(), "001", deals).solved);

  // A damaged cache is solved again and mended.
  archive::RewriteFile(dir / "analysis.001", std::vector<std::uint8_t>{'d', 'd', 's'});
  EXPECT_TRUE(AnalyseSession(dir.path(), "001", deals).solved);
  EXPECT_FALSE(AnalyseSession(dir.path(), "001", deals).solved);
}

TEST(Analysis, CacheTextsThatAreNotTheKeysOrAreDamagedAreRefused) {
  std::vector<BoardAnalysis> boards(1);
  boards[0].board = 4;
  boards[0].tricks[4] = {7, 6, 7, 6};
  boards[0].par = {-420, {{4, 1, 5, 0, 0}, {4, 0, 5, 0, 0}}};
  const std::string text = EncodeAnalysis("2.9.0 key 01", boards);
  EXPECT_EQ(DecodeAnalysis(text, "2.9.0 key 01"), boards);
  struct Case {
    std::string text, key;
  } refused[] = {{text, "2.9.0 key 02"},
                 {text.substr(0, text.size() - 6), "2.9.0 key 01"},
                 {"dds 2.9.0 key 01\n4 14 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n", "2.9.0 key 01"}};
  for (const Case& c : refused) EXPECT_FALSE(DecodeAnalysis(c.text, c.key)) << c.text;
}

}  // namespace
}  // namespace doubledummy
