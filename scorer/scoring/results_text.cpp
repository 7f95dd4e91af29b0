/*
 * Turns session results into fixed-width CP866 text for the screen and for two files. The ranking
 * goes from ResultsFileLines into a ResultsFileWriter, which WriteResultsFile commits at once and
 * other callers can commit later. A pair's history is built by PairHistoryRows from the lines
 * PairBoards gives, and WritePairHistoryFile stores such rows. Both print congress numbers and
 * names through LabelOf.
 */
#include "scorer/scoring/results_text.h"

#include <algorithm>
#include <cmath>

#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/archive/text_file.h"
#include "scorer/entry/notation.h"
#include "scorer/scoring/pair_history.h"
#include "scorer/scoring/row_text.h"

namespace scorer {
namespace {

using namespace archive::literals;

// Texts of the screens and files (the literals are CP866).
constexpr std::string_view kResultsTitle = "   Итоги турнира без штрафов"_cp;
constexpr std::string_view kMovesTitle = "      Движение по турам "_cp;
constexpr std::string_view kResultsOfTitle = "             Результаты "_cp;
constexpr std::string_view kPairWord = "пары "_cp;
constexpr std::string_view kRoundColumns = " тур  пара соперники       "_cp;
// This heading and the matchpoint one follow kRoundColumns on the same line. Their words stand
// over the field widths used in PairHistoryRows, so a width changed there has to be changed here
// too.
constexpr std::string_view kImpColumns = " cдача N Рез-т  IMP  В туре  Нараст. итог"_cp;
constexpr std::string_view kMatchpointColumns = " сдача   Рез-т   VP    %      %  Нараст.итог"_cp;
constexpr std::string_view kSessionResultText = " Результат сессии без штрафов "_cp;
constexpr std::string_view kDistributionTitle = "               К о л и ч е с т в о   р е з у л ь т а т о в"_cp;
constexpr std::string_view kDistributionClasses =
    "    0-10% 10-20% 20-30% 30-40% 40-50% 50-60% 60-70% 70-80% 80-90% 90-100%     "_cp;

constexpr std::size_t kScreenWidth = 80;
constexpr std::size_t kNameWidth = 30;
constexpr std::size_t kOpponentNameWidth = 16;

// A round without an opponent prints number 0 and a blank name, even if the labels have an entry
// at index 0. The name is fitted to 16 characters so the columns after it stay in place.
std::string OpponentColumns(const PairBoard& line, PairLabels labels) {
  PairLabel opponent = LabelOf(labels, line.opponent);
  std::string name = line.opponent > 0 ? opponent.name : std::string();
  return Format("%4d %5d ", line.round, line.opponent > 0 ? opponent.number : 0) + Fitted(name, kOpponentNameWidth) +
         " ";
}

}  // namespace

// With labels of size 10, pair 10 is already outside and comes back as number 10 with no name. An
// empty span therefore shows pairs by their own numbers.
PairLabel LabelOf(PairLabels labels, int pair) {
  if (pair >= 0 && static_cast<std::size_t>(pair) < labels.size()) return labels[static_cast<std::size_t>(pair)];
  return {pair, {}};
}

std::vector<std::string> ResultsFileLines(const PairTotals& totals, const PairResults& results, PairLabels labels) {
  std::vector<std::string> lines;
  lines.emplace_back(kResultsTitle);
  int place = 0;
  for (int pair : results.order) {
    // Tested before the next pair is numbered, so the list holds at most 46 pairs and the file 47
    // lines with its title.
    if (place == kResultsFileLines) break;
    // The range is tested first because pair indexes the totals and results arrays. A skipped pair
    // takes no place, so the printed places run on without gaps; equal results still get
    // successive places.
    if (pair < 1 || pair > kMaxPairs || totals.boards[pair] < 1) continue;
    PairLabel label = LabelOf(labels, pair);
    ++place;
    lines.push_back(Format("%3d.<%4d>", place, label.number) + Fitted(label.name, kNameWidth) +
                    Figure(results.result[pair], 7, 3));
  }
  return lines;
}

archive::TextFileWriter ResultsFileWriter(const std::filesystem::path& dir, std::string_view extension,
                                          const PairTotals& totals, const PairResults& results, PairLabels labels) {
  return ResultsFileWriter(dir, extension, ResultsFileLines(totals, results, labels));
}

// The writer is returned uncommitted, and the caller has to call Commit on it for the file to be
// written.
archive::TextFileWriter ResultsFileWriter(const std::filesystem::path& dir, std::string_view extension,
                                          std::span<const std::string> lines) {
  archive::TextFileWriter writer(archive::ResolveFile(dir, "Results." + std::string(extension)));
  for (const std::string& line : lines) writer.Line(line);
  return writer;
}

void WriteResultsFile(const std::filesystem::path& dir, std::string_view extension, const PairTotals& totals,
                      const PairResults& results, PairLabels labels) {
  ResultsFileWriter(dir, extension, totals, results, labels).Commit();
}

bool PairPlayedInSession(const SessionTravellers& session, int pair) {
  // A record without pairs holds 0 on both sides and would otherwise match pair 0.
  if (pair < 1) return false;
  return std::any_of(session.records.begin(), session.records.end(),
                     [pair](const TravellerRecord& r) { return r.ns == pair || r.ew == pair; });
}

std::vector<std::string> PairHistoryRows(const SessionTravellers& session, const PairHistoryFigures& f, int pair,
                                         long double session_result, PairLabels labels) {
  const bool imps = f.method == ScoringMethod::kImps;
  const int board_rows = std::max(f.board_rows, 0);
  std::vector<std::string> rows;
  rows.push_back(Fitted(std::string(kMovesTitle), 26) + std::string(kResultsOfTitle) + std::string(kPairWord) +
                 std::to_string(LabelOf(labels, pair).number));
  rows.push_back(std::string(kRoundColumns) + std::string(imps ? kImpColumns : kMatchpointColumns));

  // Filled under matchpoints only. An IMP history still prints the distribution, with ten zeros.
  std::array<int, 10> classes{};
  for (const PairBoard& line : PairBoards(session, f, pair)) {
    std::string row = OpponentColumns(line, labels);
    const std::string score = ScoreDisplayText(line.code, f.method);
    if (imps) {
      row += Format("%8d%7s", line.traveller, score.c_str()) + Figure(line.points, 5, 0) +
             Figure(line.round_sum, 8, 0) + Figure(line.running, 14, 0);
    } else {
      // Each class includes its lower bound: 49.9 goes to index 4 and 50.0 to index 5. Exactly 100
      // gives 10, which the clamp brings back into the last class.
      classes[static_cast<std::size_t>(std::clamp(std::floor(line.percent / 10), 0.0L, 9.0L))] += 1;
      row += Format("%6d%8s", line.traveller, score.c_str()) + Figure(line.points, 6, 1) + Figure(line.percent, 6, 1) +
             Figure(line.running_percent, 7, 1) + Figure(line.running, 13, 2);
    }
    // The 2 stands for the two heading rows. Boards beyond board_rows are not shown, but they have
    // already been counted in the distribution.
    if (static_cast<int>(rows.size()) < board_rows + 2) rows.push_back(row);
  }
  while (static_cast<int>(rows.size()) < board_rows + 2) rows.emplace_back();
  rows.emplace_back();
  rows.push_back(std::string(kSessionResultText) + Format(imps ? "%.0Lf" : "%.2Lf", session_result));
  rows.emplace_back();
  rows.push_back(std::string(kDistributionTitle));
  rows.push_back(std::string(kDistributionClasses));
  std::string counts;
  for (int count : classes) counts += Format("%7d", count);
  rows.push_back(counts);
  // Done last so that the blank rows are also filled to the full screen width.
  for (std::string& row : rows) row = Fitted(row, kScreenWidth);
  return rows;
}

std::string PairHistoryFileName(int pair, std::string_view extension) {
  // The number is padded with blanks, not zeros: pair 7 with extension 003 gives "Total  7.003",
  // with two spaces in the name.
  return "Total" + Format("%3d", pair) + "." + std::string(extension);
}

void WritePairHistoryFile(const std::filesystem::path& dir, std::string_view extension, int pair,
                          std::span<const std::string> rows) {
  archive::TextFileWriter writer(archive::ResolveFile(dir, PairHistoryFileName(pair, extension)));
  // Rows come from the caller, so they are fitted to 80 characters here whatever their length.
  for (const std::string& row : rows) writer.Line(Fitted(row, kScreenWidth));
  writer.Commit();
}

}  // namespace scorer
