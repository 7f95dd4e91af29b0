// A whole congress in the real scorer on the headless kit: 16 pairs
// imported from "Names.txt" and dispersed into two lines, two matchpoint
// sessions typed in, a penalty in the first, the final table of each
// session, then the congress totals and the full table with a weight of 1.5
// on the second session. Every figure of the tables is worked out here from
// the session files, apart from the program.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <regex>

#include "common/archive/cp866.h"
#include "common/archive/errors.h"
#include "common/archive/file_names.h"
#include "common/archive/pair_files.h"
#include "common/archive/pair_table.h"
#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"
#include "scorer/congress/congress.h"
#include "scorer/session/traveller.h"
#include "scorer/shell/scorer_run_testing.h"

namespace scorer {
namespace {

using namespace e2e;
using screen::keys::Left;
using screen::keys::Right;

constexpr int kPairs = 16, kTravellers = 16, kRecords = 8, kTop = 14;

// Plain scores only, so that the matchpoints are counts of results beaten.
std::vector<Traveller> PlainSession(int seed) {
  const int pool[] = {420, 450, 400, -50, 170, 140, -100, 620, 110, 430, -200, 600, 90};
  std::vector<Traveller> travellers;
  for (int t = 1; t <= kTravellers; ++t) {
    Traveller lines;
    for (int j = 1; j <= kRecords; ++j) lines.push_back(Score(pool[(t * seed + j * (seed + 2) + j / 3) % 13]));
    travellers.push_back(lines);
  }
  return travellers;
}

// Pair totals of a session file: 2 matchpoints for every result beaten on
// the board, 1 for an equal one; EW gets the rest of the top.
std::map<int, long double> MatchpointTotals(const std::filesystem::path& file) {
  const Bytes bytes = archive::ReadWholeFile(file);
  std::map<int, long double> totals;
  if (bytes.size() < static_cast<std::size_t>(1 + kTravellers * kRecords) * kTravellerRecordSize) {
    ADD_FAILURE() << file << " holds " << bytes.size() << " bytes, not a whole session";
    return totals;
  }
  for (int t = 0; t < kTravellers; ++t) {
    std::vector<TravellerRecord> records;
    for (int j = 0; j < kRecords; ++j) {
      const std::size_t at = static_cast<std::size_t>(1 + t * kRecords + j) * kTravellerRecordSize;
      records.push_back(DecodeTravellerRecord(std::span(bytes).subspan(at, kTravellerRecordSize)));
    }
    for (const TravellerRecord& r : records) {
      long double ns = 0;
      for (const TravellerRecord& other : records)
        if (&other != &r) ns += other.code < r.code ? 2 : other.code == r.code ? 1 : 0;
      totals[r.ns] += ns;
      totals[r.ew] += kTop - ns;
    }
  }
  return totals;
}

struct TableLine {
  int place = 0, number = 0;
  long double total = 0, percent = 0;
};

// The place lines of a session table: "  1.< 101>names ... total percent Mb".
std::vector<TableLine> SessionTable(const std::filesystem::path& file) {
  static const std::regex line(R"(^\s*(\d+)\.<\s*(\d+)>.*?\s(-?\d+\.\d{3})\s+(-?\d+\.\d{3}).*$)");
  std::vector<TableLine> out;
  for (const std::string& text : archive::ReadTextLines(file)) {
    std::smatch m;
    if (std::regex_match(text, m, line))
      out.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stold(m[3]), std::stold(m[4])});
  }
  return out;
}

struct RankingLine {
  int place = 0, number = 0, sessions = 0;
  long double sum = 0;
};

// The ranking of "Congress.trn": "  1.< 101>names  2 115.000 ...".
std::vector<RankingLine> Ranking(const std::filesystem::path& file) {
  static const std::regex line(R"(^\s*(\d+)\.<\s*(\d+)>.*?\s(\d)\s*(-?\d+\.\d{3}).*$)");
  std::vector<RankingLine> out;
  for (const std::string& text : archive::ReadTextLines(file)) {
    std::smatch m;
    if (std::regex_match(text, m, line))
      out.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stold(m[4])});
  }
  return out;
}

// A line of "Names.txt": number, player 1 and player 2 in 21 columns each,
// the city in 21, the rank.
std::string NamesLine(int number, int rank) {
  char head[8];
  std::snprintf(head, sizeof head, "%3d.", number);
  auto column = [](std::string text) {
    text = archive::ToCp866(text);
    text.resize(21, ' ');
    return text;
  };
  const std::string k = std::to_string(number);
  return head + column("Игрок" + k + "А") + column("Игрок" + k + "Б") + column(number % 2 ? "Москва" : "Тверь") +
         std::to_string(rank);
}

class CongressRun : public ScorerRunTest {
 protected:
  CongressRun() {
    archive::RewriteFile(dir / "Congress.inf", Bytes{2, 0, 0, 0, 0, 0});
    for (const char* name : {"congrp.arx", "abcpair.arx", "Pairstot.rnk", "Pairs.rnk"})
      std::filesystem::remove(dir / name);
    archive::RewriteFile(dir / "abcpair.arx", Bytes{});
    archive::TextFileWriter names(dir / "Names.txt");
    for (int k = 1; k <= kPairs; ++k) names.Line(NamesLine(k, k % 5));
    names.Commit();
  }

  // The player archive note; "Имена" / "Ввод из файла" with the name
  // offered and its count; "Конгресс" / "Рассеивание участников" into the
  // two lines proposed, not shuffled; "Cессия" / "Выбор сессии", session 1.
  void ImportDisperseAndSelect() {
    ui.Press(" ");
    ui.Press(Right, Right, Right, Right, Right, Right, Home, Down, Down, Down, Down, Down, Enter);
    ui.Press(Enter, " ");
    ui.Press(Left, Left, Left, Left, Left, Home, Down, Down, Down, Down, Enter);
    ui.Press(" ", Enter, "N");
    ui.Press(Left);
    Choose(7);
    ui.Press(Enter);
  }

  // "Ввод параметров" of one Mitchell section of 16 pairs.
  void SetUpSixteenPairs() {
    Choose(1);
    ui.Press("1", Enter);  // sections
    ui.Press(Enter);       // Mitchell
    ui.Press(Enter);       // matchpoints on top
    // 8 rounds of 2 boards, the skip and the turn of the axes in round 5,
    // no seating typed, no axes switched.
    ui.Press("16", Enter, Enter, Enter, Enter, Enter, "N", Enter, F10);
    ui.Press(Enter, Enter);  // 8 records a traveller, top 14
    ui.Press(Enter);         // seat the pairs now
    ui.Press(Enter);         // first traveller 1
  }

  // A session typed and finished; the final results take the proposed file
  // name, then the penalty question (with one penalty on the first pair
  // listed, or none), the output settings, and the viewer.
  void PlaySession(const std::vector<Traveller>& session, bool penalty) {
    SetUpSixteenPairs();
    TypeTravellers(session, 1, kTravellers);
    ContinueToFinalResults();
    ui.Press(Enter);  // "Sess00n.trn"
    if (penalty) {
      ui.Press(Down, Enter);  // " Ввести штрафы"
      ui.Press("1", F10);     // one penalty on the first pair listed
      ui.Press(" ");          // "Штрафы введены ! "
    } else {
      ui.Press(Enter);  // " Пропустить ввод штрафов"
    }
    ui.Press(Enter);  // the output settings as they are
    ui.Press(Esc);    // the viewer
  }

  // "Сформировать итоги" (first: from the session menu) or "Полная
  // таблица": sessions 1 and 2 marked, the boards proposed, weights asked
  // when missing, "Congress.trn", an ordinary tournament, every pair rated;
  // the table written is shown in the viewer.
  struct TotalsScreens {
    std::string boards, kind, leading, viewer;
  };
  void CongressTable(bool full, int missing_weights, TotalsScreens* seen = nullptr) {
    if (full) ui.Press(Home, Down, Enter);
    else ui.Press(Right, Home, Enter);
    ui.Press(F10);
    if (seen) ui.Then([this, seen] { seen->boards = ui.Row(20); });
    ui.Press(Enter, Enter);
    for (int w = 0; w < missing_weights; ++w) ui.Press(Enter);
    ui.Press(Enter);
    if (seen) ui.Then([this, seen] { seen->kind = ui.Row(7) + "|" + ui.Row(8); });
    ui.Press(Enter);
    if (seen) ui.Then([this, seen] { seen->leading = ui.Row(12); });
    ui.Press(Enter);
    if (seen) ui.Then([this, seen] { seen->viewer = ui.Dump(); });
    ui.Press(Esc);  // the viewer
  }

  std::map<int, long double> Percentages(const std::string& file) {
    std::map<int, long double> out;
    for (auto [pair, total] : MatchpointTotals(dir / file)) out[pair] = total * 100 / (kTop * kTravellers);
    return out;
  }
};

// The expected session table: pairs by total, highest first, equal totals
// in pair-number order; a total less than 0.5 below the one above shares
// its place.
// Congress numbers by session pair number: pair k of a session is entry k
// of the pair archive.
using Numbers = std::map<int, int>;

std::vector<TableLine> ExpectedTable(std::map<int, long double> totals, const std::map<int, long double>& penalties,
                                     const Numbers& numbers) {
  std::vector<TableLine> out;
  for (auto& [pair, total] : totals) {
    auto p = penalties.find(pair);
    total -= p == penalties.end() ? 0 : p->second;
    out.push_back({0, numbers.at(pair), total, total * 100 / (kTop * kTravellers)});
  }
  std::stable_sort(out.begin(), out.end(), [](const TableLine& a, const TableLine& b) { return a.total > b.total; });
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i].place = i > 0 && out[i - 1].total - out[i].total < 0.5L ? out[i - 1].place : static_cast<int>(i) + 1;
  return out;
}

void ExpectTable(const std::vector<TableLine>& got, const std::vector<TableLine>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    EXPECT_EQ(got[i].number, expected[i].number);
    EXPECT_EQ(got[i].place, expected[i].place);
    EXPECT_NEAR(got[i].total, expected[i].total, 0.0006);
    EXPECT_NEAR(got[i].percent, expected[i].percent, 0.0006);
  }
}

// In "Pairstot.rnk" order, which is the archive's: equal sums keep it.
std::vector<RankingLine> ExpectedRanking(const std::map<int, long double>& first,
                                         const std::map<int, long double>& second, long double weight,
                                         const Numbers& numbers) {
  std::vector<RankingLine> out;
  for (int pair = 1; pair <= kPairs; ++pair)
    out.push_back({0, numbers.at(pair), 2, first.at(pair) + weight * second.at(pair)});
  std::stable_sort(out.begin(), out.end(), [](const RankingLine& a, const RankingLine& b) { return a.sum > b.sum; });
  for (std::size_t i = 0; i < out.size(); ++i) out[i].place = static_cast<int>(i) + 1;
  return out;
}

void ExpectRanking(const std::vector<RankingLine>& got, const std::vector<RankingLine>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE("place " + std::to_string(i + 1));
    EXPECT_EQ(got[i].place, expected[i].place);
    EXPECT_EQ(got[i].number, expected[i].number);
    EXPECT_EQ(got[i].sessions, 2);
    EXPECT_NEAR(got[i].sum, expected[i].sum, 0.0006);
  }
}

TEST_F(CongressRun, ImportedPairsInTwoLinesPlayTwoSessionsWithAPenaltyThenTheTotalsAndTheFullTable) {
  std::map<int, long double> first_totals;
  std::vector<Bytes> congress_files;
  ImportDisperseAndSelect();
  PlaySession(PlainSession(3), true);
  ui.Then([&] { first_totals = MatchpointTotals(dir / "boards.001"); });
  Choose(7);              // "Выбор сессии"
  ui.Press(Down, Enter);  // session 2
  PlaySession(PlainSession(5), false);
  TotalsScreens seen;
  CongressTable(false, 2, &seen);
  ui.Then([&] {
    congress_files.push_back(archive::ReadWholeFile(dir / "Congress.trn"));
    WriteSessionWeight(dir.path(), 2, 1.5L);
  });
  CongressTable(true, 0);
  End();
  ASSERT_EQ(Run(), 0);

  // The two lines: 101..108 and 201..208, the archive in that order.
  archive::CongressPairTable table;
  ASSERT_EQ(archive::LoadPairTable(dir.path(), table).count, kPairs);
  Numbers numbers;
  std::vector<int> line_numbers;
  for (int k = 1; k <= kPairs; ++k) {
    numbers[k] = table.entries[static_cast<std::size_t>(k)].congress_number;
    line_numbers.push_back(numbers[k]);
  }
  EXPECT_EQ(line_numbers,
            (std::vector<int>{101, 102, 103, 104, 105, 106, 107, 108, 201, 202, 203, 204, 205, 206, 207, 208}));

  // Session 1: the pair the standings put first lost 1 penalty of 5 % of
  // the top of 14.
  ASSERT_EQ(first_totals.size(), static_cast<std::size_t>(kPairs));
  const int penalised = std::find_if(numbers.begin(), numbers.end(), [&](const auto& n) {
                          return n.second == ExpectedTable(first_totals, {}, numbers).front().number;
                        })->first;
  std::vector<TableLine> first = ExpectedTable(first_totals, {{penalised, 0.7L}}, numbers);
  ExpectTable(SessionTable(dir / "Sess001.trn"), first);
  EXPECT_EQ(archive::ReadWholeFile(dir / "penalty.001").size(), 6u * (kPairs + 1));

  const std::map<int, long double> second_totals = MatchpointTotals(dir / "boards.002");
  const std::vector<TableLine> second = ExpectedTable(second_totals, {}, numbers);
  ExpectTable(SessionTable(dir / "Sess002.trn"), second);

  // The pair archive holds both sessions' percentages and places.
  std::map<int, long double> pct1, pct2;
  std::map<int, int> pair_of;
  for (const auto& [pair, number] : numbers) pair_of[number] = pair;
  for (const TableLine& l : first) pct1[pair_of[l.number]] = l.percent;
  for (const TableLine& l : second) pct2[pair_of[l.number]] = l.percent;
  for (const TableLine& l : first) {
    const archive::PairRecord& r = table.entries[static_cast<std::size_t>(pair_of[l.number])];
    EXPECT_NEAR(r.results[0], l.percent, 1e-9) << l.number;
    EXPECT_EQ(r.places[0], l.place) << l.number;
    EXPECT_EQ(r.sessions_played, 2) << l.number;
  }

  // The boards of the two sessions are proposed; the kind comes with its
  // question; the number of pairs to rate stands apart from its text; the
  // table is shown.
  EXPECT_THAT(seen.boards, ::testing::HasSubstr(" Общее число сдач в конгрессе  32 "));
  EXPECT_THAT(seen.kind, ::testing::HasSubstr(" Вид турнира ? "));
  EXPECT_THAT(seen.kind, ::testing::HasSubstr(" Обычный турнир"));
  EXPECT_THAT(seen.leading, ::testing::HasSubstr(" Рассчитать рейтинг и бaллы на  16  пар 16 "));
  EXPECT_THAT(seen.viewer, ::testing::HasSubstr("П о л о ж е н и е   п о с л е   2  с е с с и й"));
  EXPECT_THAT(seen.viewer, ::testing::HasSubstr("<ESC> - конец просмотра"));

  ASSERT_EQ(congress_files.size(), 1u);
  const std::filesystem::path totals = dir / "totals.trn";
  archive::RewriteFile(totals, congress_files[0]);
  ExpectRanking(Ranking(totals), ExpectedRanking(pct1, pct2, 1, numbers));
  EXPECT_NEAR(*ReadSessionWeight(dir.path(), 1), 1, 0);

  // The full table: a row of both sessions' results and places for every
  // pair, then the ranking with the weight.
  ExpectRanking(Ranking(dir / "Congress.trn"), ExpectedRanking(pct1, pct2, 1.5L, numbers));
  const std::vector<std::string> lines = archive::ReadTextLines(dir / "Congress.trn");
  const auto row_of = [&](int number) {
    const std::string start = " " + std::to_string(number) + "|";
    auto found = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    return found == lines.end() ? std::string() : *found;
  };
  const TableLine& winner = first.front();
  char cell[32];
  std::snprintf(cell, sizeof cell, "%8.3Lf/%3d|", winner.percent, winner.place);
  EXPECT_THAT(row_of(winner.number), ::testing::HasSubstr(cell));
}

constexpr std::string_view kCongressTotals = R"(

    П о л о ж е н и е   п о с л е   2  с е с с и й
                                                 NN  Cумма   Мб
  1.< 204>Игрок16А-Игрок16Б Тверь                2 114.866  10
  2.< 202>Игрок15А-Игрок15Б Москва               2 114.286   5
  3.< 104>Игрок2А-Игрок2Б   Тверь                2 111.607   3
  4.< 103>Игрок6А-Игрок6Б   Тверь                2 108.929   1
  5.< 107>Игрок13А-Игрок13Б Москва               2 108.929   1
  6.< 206>Игрок3А-Игрок3Б   Москва               2 104.464
  7.< 207>Игрок4А-Игрок4Б   Тверь                2 103.571
  8.< 106>Игрок8А-Игрок8Б   Тверь                2  96.429
  9.< 105>Игрок7А-Игрок7Б   Москва               2  95.536
 10.< 203>Игрок11А-Игрок11Б Москва               2  95.536
 11.< 108>Игрок14А-Игрок14Б Тверь                2  93.750
 12.< 102>Игрок1А-Игрок1Б   Москва               2  92.857
 13.< 201>Игрок10А-Игрок10Б Тверь                2  91.964
 14.< 101>Игрок5А-Игрок5Б   Москва               2  90.179
 15.< 205>Игрок12А-Игрок12Б Тверь                2  89.286
 16.< 208>Игрок9А-Игрок9Б   Москва               2  87.500
     Cредний разряд турнира    1.938
     Cредний разряд 15 пар     1.800

      <F5> - печать файла, <ESC> - конец просмотра
)";

// The totals of two sessions, the first with a penalty, as the viewer shows
// them once "Сформировать итоги" has written them.
TEST_F(CongressRun, TheCongressTotalsInTheViewer) {
  ImportDisperseAndSelect();
  PlaySession(PlainSession(3), true);
  Choose(7);              // "Выбор сессии"
  ui.Press(Down, Enter);  // session 2
  PlaySession(PlainSession(5), false);
  ui.Press(Right, Home, Enter);   // "Конгресс" / "Сформировать итоги"
  ui.Press(F10, Enter, Enter);    // both sessions marked, the boards proposed, the settings
  ui.Press(Enter, Enter, Enter);  // the two weights, "Congress.trn"
  ui.Press(Enter, Enter);         // an ordinary tournament, every pair rated
  ui.Then([&] { EXPECT_TRUE(ui.ScreenIs(kCongressTotals)); });
  ui.Press(Esc);
  End();
  ASSERT_EQ(Run(), 0);
}

}  // namespace
}  // namespace scorer

namespace scorer {
namespace {

// The final results write the pair archive and the session table together:
// with the pair archive write-protected the refusal is said and the session
// table is not written either.
TEST_F(CongressRun, FinalResultsOverAProtectedPairArchiveWriteNoSessionTable) {
  ImportDisperseAndSelect();
  Bytes archive_before;
  std::string refusal;
  ui.Then([&] {
    archive_before = archive::ReadWholeFile(dir / "congrp.arx");
    ::chmod((dir / "congrp.arx").c_str(), 0444);
  });
  SetUpSixteenPairs();
  TypeTravellers(PlainSession(3), 1, kTravellers);
  ContinueToFinalResults();
  ui.Press(Enter);  // "Sess001.trn"
  ui.Press(Enter);  // " Пропустить ввод штрафов"
  ui.Press(Enter);  // the output settings as they are
  Snapshot(refusal);
  ui.Press(" ");
  End();
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(refusal, testing::HasSubstr("Файл congrp.arx защищен от записи")) << refusal;
  EXPECT_EQ(archive::ReadWholeFile(dir / "congrp.arx"), archive_before);
  EXPECT_FALSE(std::filesystem::exists(dir / "Sess001.trn"));
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_FALSE(archive::IsRewriteTemporary(entry.path().filename().string())) << entry.path();
}

}  // namespace
}  // namespace scorer
