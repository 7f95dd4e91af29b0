#pragma once
// Texts of the session results: the "Results." file and the pair history
// whose screen rows the "Total" file keeps. All texts are CP866.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/archive/text_file.h"
#include "scorer/scoring/totals.h"

namespace scorer {

// How a pair of the session is shown: its number in the congress and its name.
struct PairLabel {
  int number = 0;
  std::string name;
};
// Labels indexed by session pair number; a pair beyond them is shown by its
// own number without a name.
using PairLabels = std::span<const PairLabel>;
PairLabel LabelOf(PairLabels labels, int pair);

inline constexpr int kResultsFileLines = 46;  // pairs listed in the results file

// "   Итоги турнира без штрафов", then the ranked pairs that have a board.
std::vector<std::string> ResultsFileLines(const PairTotals& totals, const PairResults& results, PairLabels labels);
// Writes "Results." + extension into dir (an existing file of that name in
// another case is replaced).
void WriteResultsFile(const std::filesystem::path& dir, std::string_view extension, const PairTotals& totals,
                      const PairResults& results, PairLabels labels);
// The same file not yet written, for an operation that commits it together
// with the session file.
archive::TextFileWriter ResultsFileWriter(const std::filesystem::path& dir, std::string_view extension,
                                          const PairTotals& totals, const PairResults& results, PairLabels labels);
// The same of the lines ResultsFileLines gave, for a caller that shows them too.
archive::TextFileWriter ResultsFileWriter(const std::filesystem::path& dir, std::string_view extension,
                                          std::span<const std::string> lines);

struct PairHistoryFigures {
  ScoringMethod method = ScoringMethod::kMatchpoints;
  int top = 0;
  int boards_per_round = 1;
  int imp_cap = 14;
  // Records per traveller of each section in section order: the position of
  // a record within its section is the round it was played in.
  std::vector<int> section_records;
  // Board rows on the screen: the travellers when the pair's section has a
  // Howell or hand-entered movement, else records per traveller x boards per round.
  int board_rows = 0;
};

bool PairPlayedInSession(const SessionTravellers& session, int pair);

// The screen rows 1 .. board_rows + 8 of the history of a pair: title,
// column heading, one row per board the pair played (in traveller order),
// the session result and the distribution of the board percentages. Each
// row is 80 characters.
std::vector<std::string> PairHistoryRows(const SessionTravellers& session, const PairHistoryFigures& figures, int pair,
                                         long double session_result, PairLabels labels);

// "Total" + the pair number in 3 positions + "." + extension.
std::string PairHistoryFileName(int pair, std::string_view extension);
void WritePairHistoryFile(const std::filesystem::path& dir, std::string_view extension, int pair,
                          std::span<const std::string> rows);

}  // namespace scorer
