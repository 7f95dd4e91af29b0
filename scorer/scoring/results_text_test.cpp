/*
 * Pins the exact layout of the session results texts: the ranked list of the results file, and the
 * screen rows and file of one pair's history. Each test fills totals or travellers by hand, so the
 * expected figures can be worked out from the numbers set here without any scoring. The tests that
 * write a file read its bytes back, because line ends and padding show only there.
 */
#include "scorer/scoring/results_text.h"

#include <gtest/gtest.h>

#include "common/archive/cp866.h"
#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"

namespace scorer {
namespace {

TEST(ResultsFile, RankedPairsWithABoard) {
  PairTotals totals;
  PairResults results;
  // Pair 2 gets no board, so it must be missing from the list although the order still names it;
  // that leaves the title and two rows.
  for (int p = 1; p <= 3; ++p) totals.boards[p] = p == 2 ? 0 : 4;
  results.result[1] = 56.25L;
  results.result[3] = 61.5L;
  results.order = {3, 1, 2};
  std::vector<PairLabel> labels{{}, {101, "Иванов - Петров"}, {102, "Никто"}, {103, "Сидоров - Орлов"}};
  // A Cyrillic letter takes one byte in CP866 but two in UTF-8, so the names are converted before
  // they are laid out in columns.
  for (auto& label : labels) label.name = archive::ToCp866(label.name);
  std::vector<std::string> lines = ResultsFileLines(totals, results, labels);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], archive::ToCp866("   Итоги турнира без штрафов"));
  EXPECT_EQ(archive::ToUtf8(lines[1]), "  1.< 103>Сидоров - Орлов                61.500");
  EXPECT_EQ(archive::ToUtf8(lines[2]), "  2.< 101>Иванов - Петров                56.250");
}

// A result no session of ours can give (read from a file written by something
// else) fills its column with '*' instead of pushing the row past it.
TEST(ResultsFile, AFigureWiderThanItsColumnIsStarred) {
  PairTotals totals;
  PairResults results;
  totals.boards[1] = totals.boards[2] = 4;
  // With three decimals this is -26211.000, ten characters for a column of seven.
  results.result[1] = 1717986918403.125L;
  results.result[2] = -26211;
  results.order = {1, 2};
  std::vector<std::string> lines = ResultsFileLines(totals, results, {});
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "  1.<   1>" + std::string(30, ' ') + "*******");
  EXPECT_EQ(lines[2], "  2.<   2>" + std::string(30, ' ') + "*******");
}

TEST(ResultsFile, AtMostFortySixPairs) {
  PairTotals totals;
  PairResults results;
  for (int p = 1; p <= 60; ++p) {
    totals.boards[p] = 1;
    // Falling results agree with the order 1, 2, 3 and so on; pair 46 gets 100 - 46 = 54, the last
    // row expected.
    results.result[p] = 100 - p;
    results.order.push_back(p);
  }
  std::vector<std::string> lines = ResultsFileLines(totals, results, {});
  ASSERT_EQ(lines.size(), 47u);
  EXPECT_EQ(lines[46], " 46.<  46>" + std::string(30, ' ') + " 54.000");

  archive::TempDir dir;
  WriteResultsFile(dir.path(), "001", totals, results, {});
  std::vector<std::uint8_t> bytes = archive::ReadWholeFile(dir / "Results.001");
  std::string content(bytes.begin(), bytes.end());
  EXPECT_EQ(content.substr(0, lines[0].size() + 2), lines[0] + "\r\n");
  // One title and 46 pairs make 47 line ends, so the last line is terminated too.
  EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 47);
}

SessionTravellers HistorySession() {
  // Two travellers of two records; pair 1 plays both, NS then EW.
  SessionTravellers s(2, 2);
  auto put = [](TravellerRecord& r, int ns, int ew, int code, long double nsr, long double ewr) {
    r.ns = static_cast<std::int16_t>(ns);
    r.ew = static_cast<std::int16_t>(ew);
    r.code = static_cast<std::int16_t>(code);
    r.excluded = 0;
    r.SetResults(nsr, ewr);
  };
  put(s.Traveller(1)[0], 1, 2, 420, 2, 0);
  put(s.Traveller(1)[1], 3, 4, 400, 0, 2);
  put(s.Traveller(2)[0], 3, 2, 100, 1, 1);
  // Pair 1 sits EW here, so its history must take 1.5 from the EW side, not the 0.5 of NS.
  put(s.Traveller(2)[1], 4, 1, -50, 0.5L, 1.5L);
  return s;
}

TEST(PairHistory, RowsOfTheScreen) {
  SessionTravellers s = HistorySession();
  EXPECT_TRUE(PairPlayedInSession(s, 1));
  EXPECT_FALSE(PairPlayedInSession(s, 5));
  EXPECT_FALSE(PairPlayedInSession(s, 0));
  PairHistoryFigures f;
  f.top = 2;
  f.section_records = {2};
  // More rows than the two boards pair 1 played, so the first unused one, row 4, must come out
  // blank.
  f.board_rows = 4;
  std::vector<PairLabel> labels{{}, {11, "A"}, {12, "B"}, {13, "C"}, {14, "D"}};
  std::vector<std::string> rows = PairHistoryRows(s, f, 1, 87.5L, labels);
  ASSERT_EQ(rows.size(), 12u);  // board rows + 8
  for (const std::string& row : rows) EXPECT_EQ(row.size(), 80u);
  EXPECT_NE(rows[0].find(archive::ToCp866("пары 11")), std::string::npos);
  EXPECT_NE(rows[1].find(archive::ToCp866(" сдача   Рез-т   VP    %      %  Нараст.итог")), std::string::npos);
  // Board 1 against pair 12 in round 1: 2 of 2; board 2 against 14 in round 2: 1.5.
  EXPECT_NE(rows[2].find("   12 B"), std::string::npos);
  EXPECT_NE(rows[2].find("     1     420   2.0 100.0  100.0         2.00"), std::string::npos) << rows[2];
  EXPECT_EQ(rows[3].substr(0, 12), "   2    14 D");
  // 75.0 is 1.5 of the top of 2, 87.5 the mean of 100 and 75, and 3.50 the sum 2 + 1.5.
  EXPECT_NE(rows[3].find("     2     -50   1.5  75.0   87.5         3.50"), std::string::npos) << rows[3];
  EXPECT_EQ(rows[4], std::string(80, ' '));
  EXPECT_EQ(rows[7].substr(0, 35), archive::ToCp866(" Результат сессии без штрафов 87.50"));
  std::string counts;
  // Ten classes of seven characters each: 75 % counts in the eighth, and 100 % in the tenth, as
  // there is no class beyond it.
  for (int count : {0, 0, 0, 0, 0, 0, 0, 1, 0, 1}) counts += "      " + std::to_string(count);
  EXPECT_EQ(rows[11].substr(0, 70), counts);  // 75 % and 100 %
}

TEST(PairHistory, ImpRowsCarryTheRoundSum) {
  SessionTravellers s(3, 1);
  const int imps[] = {9, 8, 3};
  for (int t = 1; t <= 3; ++t) {
    TravellerRecord& r = s.Traveller(t)[0];
    r.ns = 1;
    r.ew = 2;
    r.code = 420;
    r.excluded = 0;
    r.SetImps(300, static_cast<std::int16_t>(imps[t - 1]), static_cast<std::int16_t>(-imps[t - 1]));
  }
  PairHistoryFigures f;
  f.method = ScoringMethod::kImps;
  f.boards_per_round = 2;
  f.section_records = {1};
  f.board_rows = 3;
  std::vector<std::string> rows = PairHistoryRows(s, f, 1, 17, {});
  EXPECT_NE(rows[1].find(archive::ToCp866(" cдача N Рез-т  IMP  В туре  Нараст. итог")), std::string::npos);
  // Boards 1 and 2 form a round. Its sum 9 + 8 = 17 is shown uncapped, while the default cap of 14
  // limits what enters the running total; board 3 opens a new round and brings that total to 14 +
  // 3 = 17.
  EXPECT_NE(rows[3].find("       2    420    8      17            14"), std::string::npos) << rows[3];
  EXPECT_NE(rows[4].find("       3    420    3       3            17"), std::string::npos) << rows[4];
}

TEST(PairHistory, TotalFileHoldsTheRows) {
  EXPECT_EQ(PairHistoryFileName(5, "001"), "Total  5.001");
  EXPECT_EQ(PairHistoryFileName(123, "002"), "Total123.002");
  archive::TempDir dir;
  std::vector<std::string> rows{"first", std::string(80, 'x')};
  WritePairHistoryFile(dir.path(), "001", 5, rows);
  std::vector<std::uint8_t> bytes = archive::ReadWholeFile(dir / "Total  5.001");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
            "first" + std::string(75, ' ') + "\r\n" + std::string(80, 'x') + "\r\n");
}

}  // namespace
}  // namespace scorer
