/*
 * Checks the printed protocols from the score counts up to the whole file: BuildFrequencies and
 * SortFrequencies first, then BoardRows, ProtocolRowLines and last ProtocolFileLines with the file
 * names. Mp and Imp fill in the results by hand, so nothing is scored here and the figures printed
 * are the ones given. Lines are compared character for character, so a changed column width,
 * padding or blank row fails a test. The formatter gives CP866 while the literals here are UTF-8,
 * so output with Cyrillic goes through Utf8 before it is compared.
 */
#include "scorer/scoring/protocols.h"

#include <gtest/gtest.h>

#include "common/archive/cp866.h"

namespace scorer {
namespace {

using Lines = std::vector<std::string>;

// The excluded flag is derived from the code, so a record built with 16040 is marked adjusted
// without the caller saying so. The two results are taken as given and need not agree with the
// code.
TravellerRecord Mp(std::int16_t ns, std::int16_t ew, std::int16_t code, long double ns_mp, long double ew_mp) {
  TravellerRecord r{
      .ns = ns, .ew = ew, .code = code, .excluded = IsAdjustedCode(code) ? std::uint8_t{1} : std::uint8_t{0}};
  r.SetResults(ns_mp, ew_mp);
  return r;
}

TravellerRecord Imp(std::int16_t ns, std::int16_t ew, std::int16_t code, std::int16_t datum, std::int16_t ns_imps,
                    std::int16_t ew_imps) {
  TravellerRecord r{
      .ns = ns, .ew = ew, .code = code, .excluded = IsAdjustedCode(code) ? std::uint8_t{1} : std::uint8_t{0}};
  // An adjusted record has no datum of its own: the argument is dropped and 9999 stored, so the 0
  // passed with code 10397 below never reaches the record.
  r.SetImps(IsAdjustedCode(code) ? 9999 : datum, ns_imps, ew_imps);
  return r;
}

Lines Utf8(const Lines& lines) {
  Lines out;
  for (const std::string& line : lines) out.push_back(archive::ToUtf8(line));
  return out;
}

// Codes and Counts split a table into two plain lists in table order, so a failed comparison
// prints numbers and shows whether the order or the counting went wrong.
std::vector<int> Codes(const std::vector<FrequencyEntry>& table) {
  std::vector<int> codes;
  for (const FrequencyEntry& e : table) codes.push_back(e.record.code);
  return codes;
}

std::vector<int> Counts(const std::vector<FrequencyEntry>& table) {
  std::vector<int> counts;
  for (const FrequencyEntry& e : table) counts.push_back(e.count);
  return counts;
}

TEST(Frequencies, EachScoreOnceWithItsTablesLargestCountFirstEqualCountsAsTheyCame) {
  struct Case {
    const char* what;
    // The 0 exists only in this table: the loop below turns it into a record with pairs 0 and 0
    // and code 15050.
    std::vector<int> codes;  // a record per code; 0 marks a record without pairs
    std::vector<int> expected_codes, expected_counts;
  } cases[] = {
      {"all the same", {420, 420, 420, 420}, {420}, {4}},
      {"equal counts keep their first appearance", {-50, 100, 100, -50, 620}, {-50, 100, 620}, {2, 2, 1}},
      {"a later larger count moves ahead", {140, 170, 110, 170, 110, 110}, {110, 170, 140}, {3, 2, 1}},
      {"adjusted codes are scores too", {15050, 420, 15050}, {15050, 420}, {2, 1}},
      {"records never played are left out", {0, 420, 0, 450}, {420, 450}, {1, 1}},
      {"no record played", {0, 0}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<TravellerRecord> records;
    for (std::size_t k = 0; k < c.codes.size(); ++k) {
      // Pairs are numbered from the position, k + 1, so equal scores come from different pairs and
      // must be merged by code alone. A record without pairs still carries 15050, which the fourth
      // case counts as a score, so it has to be left out for its pairs and not for its code.
      const auto pair = static_cast<std::int16_t>(c.codes[k] == 0 ? 0 : k + 1);
      records.push_back(Mp(pair, pair, static_cast<std::int16_t>(c.codes[k] == 0 ? 15050 : c.codes[k]), 1, 1));
    }
    std::vector<FrequencyEntry> table = BuildFrequencies(records);
    SortFrequencies(table);
    EXPECT_EQ(Codes(table), c.expected_codes);
    EXPECT_EQ(Counts(table), c.expected_counts);
  }
}

// Counts 1, 2, 1, 3, 2 belong to codes 100 to 500. The 3 goes to the front, 200 stays ahead of 500
// at two each, and 100 stays ahead of 300 at one each.
TEST(Frequencies, SortingMovesOnlyOnAStrictlyGreaterCount) {
  std::vector<FrequencyEntry> table;
  const int counts[] = {1, 2, 1, 3, 2};
  // The NS result is set to k, which ties each record to its original place: code 400 was built
  // with k = 3.
  for (int k = 0; k < 5; ++k) table.push_back({counts[k], Mp(1, 2, static_cast<std::int16_t>(100 * (k + 1)), k, 0)});
  SortFrequencies(table);
  EXPECT_EQ(Codes(table), (std::vector<int>{400, 200, 500, 100, 300}));
  EXPECT_EQ(table[0].record.NsResult(), 3);  // the results travel with their count
}

// Each expected entry is the first board of a row and the number of boards in it. For 20 boards by
// 7 the rows start at 1, 8 and 15, and the last has the 6 left over. No boards give no rows, not
// one empty row.
TEST(BoardRows, RowsOfTheAskedWidthWithTheLastShorter) {
  struct Case {
    int travellers, per_row;
    std::vector<BoardRow> expected;
  } cases[] = {
      {20, 7, {{1, 7}, {8, 7}, {15, 6}}},
      {20, 2, {{1, 2}, {3, 2}, {5, 2}, {7, 2}, {9, 2}, {11, 2}, {13, 2}, {15, 2}, {17, 2}, {19, 2}}},
      {3, 1, {{1, 1}, {2, 1}, {3, 1}}},
      {3, 9, {{1, 3}}},          // at most 7 a row
      {2, 0, {{1, 1}, {2, 1}}},  // at least 1
      {0, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.travellers) + " by " + std::to_string(c.per_row));
    EXPECT_EQ(BoardRows(c.travellers, c.per_row), c.expected);
  }
}

ProtocolSession MatchpointSession(int travellers, int top) {
  ProtocolSession s{.method = ScoringMethod::kMatchpoints,
                    .top = top,
                    .travellers = travellers,
                    .section_records = {3},
                    .title = "T",
                    .congress_numbers = {}};
  // The list is indexed by session pair number, with entry 0 as filler, so pair 4 is printed as
  // 104. Numbers that differ from the pair's own show that the lookup took place.
  for (int k = 0; k <= 8; ++k) s.congress_numbers.push_back(100 + k);
  return s;
}

// The unplayed second record of board 2 becomes 45 blanks, the width of one board's column, and
// the record after it is still numbered 3. Board 2 has no contracts at all and its contract column
// stays blank. Unlike the frequency form, no empty line follows the last board.
TEST(Protocols, FullFormWithContractsShowsEveryRecordByCongressNumbers) {
  std::vector<ProtocolBoard> row = {
      {1, {Mp(1, 4, 420, 3, 1), Mp(2, 5, -50, 0, 4), Mp(3, 6, 16040, 2.4L, 1.6L)}, {"4$=", "3NT+1", ""}, {}},
      {2, {Mp(3, 4, 110, 2, 2), Mp(0, 0, 15050, 2, 2), Mp(1, 2, -110, 2, 2)}, {}, {}},
  };
  const std::string title = "       С Д А Ч А  N   1                    ";
  const std::string heading = " #   NS   EW Контракт     Рез-т     Очки     ";
  EXPECT_EQ(Utf8(ProtocolRowLines(MatchpointSession(2, 4), row, {.form = ProtocolForm::kFull, .contracts = true})),
            (Lines{
                "         T",
                "",
                title + "       С Д А Ч А  N   2                    ",
                heading + heading,
                " 1) 101  104 4$=           420   3.00   1.00  1) 103  104               110   2.00   2.00 ",
                " 2) 102  105 3NT+1         -50   0.00   4.00 " + std::string(45, ' '),
                " 3) 103  106            60%40%   2.40   1.60  3) 101  102              -110   2.00   2.00 ",
            }));
}

// With a top of 4, results of 3 and 1 print as 75.0 and 25.0. Board 1 has two distinct scores and
// board 2 three, so the shorter table is filled with 25 blanks and the gap to keep board 2 in its
// column.
TEST(Protocols, FrequencyFormWithDealsGivesCountsAndPercentagesOfTheTop) {
  archive::DealLines deal{};
  // The characters $, & and # in the deal text come out as blanks, as the expected lines for S and
  // C show.
  deal[0] = "S$ AK";
  deal[14] = "C& 32 ###";
  std::vector<ProtocolBoard> row = {
      {1, {Mp(3, 6, -50, 0, 4), Mp(1, 4, 420, 3, 1), Mp(2, 5, 420, 3, 1), Mp(0, 0, 15050, 2, 2)}, {}, deal},
      {2,
       {Mp(1, 4, 100, 2, 2), Mp(2, 5, 200, 4, 0), Mp(3, 6, 100, 2, 2), Mp(4, 7, 200, 4, 0),
        Mp(5, 8, 16040, 2.4L, 1.6L)},
       {},
       {}},
  };
  const std::string gap = "   ";  // between boards when deals are printed
  Lines lines = Utf8(ProtocolRowLines(MatchpointSession(2, 4), row, {.form = ProtocolForm::kFrequency, .deals = true}));
  Lines expected = {
      "         T",
      "",
      "       С Д А Ч А  N   1  " + gap + "       С Д А Ч А  N   2  " + gap,
      " N   Рез-т     %      %  " + gap + " N   Рез-т     %      %  " + gap,
      "              NS     EW  " + gap + "              NS     EW  " + gap,
      " 2     420   75.0   25.0 " + gap + " 2     100   50.0   50.0 " + gap,
      " 1     -50    0.0  100.0 " + gap + " 2     200  100.0    0.0 " + gap,
      std::string(25, ' ') + gap + " 1  60%40%   60.0   40.0 " + gap,
      "",  // after the last board of the session
      "S  AK" + std::string(31 + 36, ' '),
  };
  // A deal takes 36 characters a line, so two boards make 72. All 15 lines are printed even where
  // they are blank, here those between the first and the last.
  for (int k = 1; k < 14; ++k) expected.push_back(std::string(72, ' '));
  expected.push_back("C  32    " + std::string(27 + 36, ' '));
  EXPECT_EQ(lines, expected);
}

// With a top of 0 there is nothing to divide by, and both percentages print as 0.0 although the
// record holds 3 and 1.
TEST(Protocols, ASessionWithoutATopShowsNoPercentages) {
  std::vector<ProtocolBoard> row = {{3, {Mp(1, 2, 420, 3, 1)}, {}, {}}};
  Lines lines = ProtocolRowLines(MatchpointSession(9, 0), row, {.form = ProtocolForm::kFrequency});
  // Title, empty line, board title, two heading lines and one score make six. Board 3 of 9 is not
  // the last, so no closing line is added. The assertion also guards the index used next.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[5], " 1     420    0.0    0.0 ");
}

// What counts is whether the row contains the session's last board, not how many boards it has:
// boards 1 and 2 close a session of two but not one of three.
TEST(Protocols, TheFrequencyFormClosesTheRowOfTheLastBoardWithAnEmptyLine) {
  struct Case {
    int travellers;
    std::vector<int> boards;  // of the row
    bool closed;
  } cases[] = {
      {3, {3}, true},  // board 2 was in the row before
      {3, {1, 2}, false},
      {2, {1, 2}, true},
      {3, {2, 3}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.travellers) + " boards, row from " + std::to_string(c.boards.front()));
    std::vector<ProtocolBoard> row;
    for (int board : c.boards) row.push_back({board, {Mp(1, 2, 420, 3, 1)}, {}, {}});
    Lines lines = ProtocolRowLines(MatchpointSession(c.travellers, 4), row, {.form = ProtocolForm::kFrequency});
    ASSERT_EQ(lines.size(), c.closed ? 7u : 6u);
    EXPECT_EQ(lines.back().empty(), c.closed);
  }
}

// Sections of two and one records put the third record in section 2, where the full form starts
// numbering at 1 again. With no congress numbers, pairs appear under their session numbers. Code
// 10397 is shown as words and its datum of 9999 is not printed.
TEST(Protocols, ImpSessionOfTwoSectionsInBothForms) {
  ProtocolSession session{.method = ScoringMethod::kImps,
                          .top = 0,
                          .travellers = 9,
                          .section_records = {2, 1},
                          .title = "T",
                          .congress_numbers = {}};
  std::vector<ProtocolBoard> row = {
      {5, {Imp(1, 4, 420, 400, 1, -1), Imp(2, 5, 10397, 0, 3, -3), Imp(7, 9, -100, -150, 2, -2)}, {}, {}}};
  EXPECT_EQ(Utf8(ProtocolRowLines(session, row, {.form = ProtocolForm::kFull})),
            (Lines{
                "         T",
                "",
                "       С Д А Ч А  N   5            ",
                " #   NS   EW    Рез-т  Средн. IMP  ",
                "            Секция  1            ",
                " 1)   1    4     420   400   1  -1 ",
                " 2)   2    5    Суд. рез-т   3  -3 ",
                "            Секция  2            ",
                " 1)   7    9    -100  -150   2  -2 ",
            }));
  // The frequency form counts across both sections without section headings, and asking for
  // contracts adds no column to it. The three scores occur once each, so they keep the order of
  // the records.
  EXPECT_EQ(Utf8(ProtocolRowLines(session, row, {.form = ProtocolForm::kFrequency, .contracts = true})),
            (Lines{
                "         T",
                "",
                "       С Д А Ч А  N   5    ",
                " N   Рез-т  Средн. IMP   ",
                "                  NS  EW  ",
                " 1     420   400   1  -1 ",
                " 1 Среднее         3  -3 ",
                " 1    -100  -150   2  -2 ",
            }));
}

TEST(Protocols, TheFileIsTheRowsAndAClosingEmptyLine) {
  std::vector<std::vector<ProtocolBoard>> rows = {{{1, {Mp(1, 2, 420, 0, 0)}, {}, {}}},
                                                  {{2, {Mp(1, 2, 450, 0, 0)}, {}, {}}}};
  ProtocolSession session = MatchpointSession(2, 0);
  session.section_records = {1};
  Lines lines = ProtocolFileLines(session, rows, {.form = ProtocolForm::kFull});
  // Two rows of five lines each, plus the closing empty line, make 11.
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[4].substr(0, 16), " 1) 101  102    ");
  EXPECT_EQ(lines[5], "         T");  // the second row starts with the title
  EXPECT_EQ(lines.back(), "");
  EXPECT_EQ(ProtocolFileName(ProtocolForm::kFull, "003"), "Deals.003");
  EXPECT_EQ(ProtocolFileName(ProtocolForm::kFrequency, "003"), "Dealsf.003");
}

}  // namespace
}  // namespace scorer
