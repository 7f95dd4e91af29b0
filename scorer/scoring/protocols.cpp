/*
 * Lays out the results of several boards side by side as lines of fixed-width text. A row starts
 * with the title and headings, then goes either through the records section by section or through
 * a table of distinct scores built and sorted per board, and may end with the deals. Layout turns
 * the method and the options into the pieces of one board, and Across joins such pieces into a
 * line. Columns line up only because a piece keeps its width even where a board has nothing to
 * show, so formats, headings and width constants have to change together.
 */
#include "scorer/scoring/protocols.h"

#include <algorithm>
#include <cstdio>

#include "common/archive/cp866.h"
#include "common/archive/text.h"
#include "scorer/entry/notation.h"

namespace scorer {
namespace {

using namespace archive::literals;

constexpr std::string_view kBoardTitle = "       С Д А Ч А  N  "_cp;
constexpr std::string_view kFullHeadingPairs = " #   NS   EW";
constexpr std::string_view kContractHeading = " Контракт "_cp;
constexpr std::string_view kFullHeadingMatchpoints = "    Рез-т     Очки     "_cp;
constexpr std::string_view kFullHeadingImps = "    Рез-т  Средн. IMP  "_cp;
constexpr std::string_view kFrequencyHeadingMatchpoints = " N   Рез-т     %      %  "_cp;
constexpr std::string_view kFrequencyHeadingImps = " N   Рез-т  Средн. IMP   "_cp;
constexpr std::string_view kFrequencyPairsMatchpoints = "              NS     EW  ";
constexpr std::string_view kFrequencyPairsImps = "                  NS  EW  ";
constexpr std::string_view kSectionWord = " Секция "_cp;
constexpr std::string_view kAdjustedImps = "    Суд. рез-т"_cp;
constexpr std::string_view kAverageImps = " Среднее"_cp;

// The sum of the formats in FullRecord and FullResult: 12 for the number and pairs, 22 for the
// result and 1 closing blank. Blank places use this constant, so it must follow any change of
// those formats.
constexpr std::size_t kRecordWidth = 35;     // a record of the full form, without contract
constexpr std::size_t kContractWidth = 10;   // a blank and the contract in 9
// Count 2, then score and results 22, then a closing blank, under both methods.
constexpr std::size_t kFrequencyWidth = 25;  // an entry of the frequency form
constexpr std::string_view kDealSeparator = "   ";

using archive::Fitted;
using archive::Format;

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// Holds references only, so the session and options must outlive it; ProtocolRowLines creates one
// for the length of a call.
struct Layout {
  const ProtocolSession& session;
  const ProtocolOptions& options;

  bool Imps() const { return session.method == ScoringMethod::kImps; }
  bool Full() const { return options.form == ProtocolForm::kFull; }
  bool Contracts() const { return Full() && options.contracts; }
  // The gap is added only when deals are printed. Without it, records and frequency entries still
  // stand apart, since they end in a blank of their own.
  std::string_view Separator() const { return options.deals ? kDealSeparator : std::string_view(); }

  std::string BoardTitle(int board) const {
    std::string text = std::string(kBoardTitle) + Format("%2d", board) + "  ";
    if (Contracts()) text += Blanks(10);
    if (Full()) text += Blanks(8);
    if (Imps()) text += Blanks(2);
    return text;
  }

  std::string Heading() const {
    if (!Full()) return std::string(Imps() ? kFrequencyHeadingImps : kFrequencyHeadingMatchpoints);
    std::string text(kFullHeadingPairs);
    // The contract column is headed under either method, as its records carry it.
    if (Contracts()) text += kContractHeading;
    return text + std::string(Imps() ? kFullHeadingImps : kFullHeadingMatchpoints);
  }

  std::size_t RecordWidth() const { return kRecordWidth + (Contracts() ? kContractWidth : 0); }

  // The result of a record of the full form after its pairs and contract.
  std::string FullResult(const TravellerRecord& r) const {
    // The excluded flag, not the code, decides here. An excluded record shows a label or notation
    // text in place of its score but still prints both results. Every branch fills 22 columns: 8 +
    // 6 + 4 + 4 or 14 + 4 + 4 for IMPs, 8 + 7 + 7 for matchpoints.
    const bool apart = r.excluded != 0;
    if (Imps()) {
      std::string score = apart ? std::string(kAdjustedImps) : Format("%8d", r.code) + Format("%6d", r.Datum());
      return score + Format("%4d", r.NsImps()) + Format("%4d", r.EwImps());
    }
    std::string score = apart ? Format("%8s", ScoreDisplayText(r.code, session.method).c_str()) : Format("%8d", r.code);
    return score + Format("%7.2Lf", r.NsResult()) + Format("%7.2Lf", r.EwResult());
  }

  std::string FullRecord(const ProtocolBoard& board, int index, int j) const {
    const TravellerRecord& r = board.records[static_cast<std::size_t>(index)];
    // A record without pairs was not played: its place stays blank.
    if (r.ns + r.ew == 0) return Blanks(RecordWidth());
    std::string text =
        Format("%2d)", j) + Format("%4d", session.CongressNumber(r.ns)) + Format("%5d", session.CongressNumber(r.ew));
    if (Contracts()) {
      const std::size_t k = static_cast<std::size_t>(index);
      // A board with fewer contracts than records gets an empty contract here instead of a read
      // past the end of the list.
      text += " " + Fitted(k < board.contracts.size() ? board.contracts[k] : std::string(), 9);
    }
    return text + FullResult(r) + " ";
  }

  // 100 x result / top; a session without a top has no percentages to show.
  long double Percent(long double result) const { return session.top > 0 ? 100 * result / session.top : 0; }

  std::string FrequencyLine(const FrequencyEntry& e) const {
    const TravellerRecord& r = e.record;
    std::string text = Format("%2d", e.count);
    if (Imps()) {
      // An adjusted entry has no datum to show: the 8-column label and a 10-column NS figure take
      // the place of the score, datum and NS figure (8 + 6 + 4), so the EW column stays where it
      // is.
      if (IsAdjustedCode(r.code))
        return text + std::string(kAverageImps) + Format("%10d", r.NsImps()) + Format("%4d", r.EwImps()) + " ";
      return text + Format("%8d", r.code) + Format("%6d", r.Datum()) + Format("%4d", r.NsImps()) +
             Format("%4d", r.EwImps()) + " ";
    }
    text += IsAdjustedCode(r.code) ? Format("%8s", ScoreDisplayText(r.code, session.method).c_str())
                                   : Format("%8d", r.code);
    // Frequencies show percentages of the top, not points: 9 matchpoints on a top of 14 print as
    // 64.3.
    return text + Format("%7.1Lf", Percent(r.NsResult())) + Format("%7.1Lf", Percent(r.EwResult())) + " ";
  }
};

// One line across the boards of the row: each board's piece and the separator.
template <typename Piece>
std::string Across(std::span<const ProtocolBoard> row, std::string_view separator, Piece piece) {
  std::string line;
  // The separator follows the last board too, so lines end with it when deals are printed.
  for (const ProtocolBoard& board : row) line += piece(board) + std::string(separator);
  return line;
}

void FullRecords(const Layout& layout, std::span<const ProtocolBoard> row, std::vector<std::string>& lines) {
  const std::vector<int>& sections = layout.session.section_records;
  // Records of all sections lie one after another in a board, and offset is where the current
  // section starts. With sections of 8 and 6, record 1 of the second section is index 8, while the
  // printed number j starts again at 1.
  int offset = 0;
  for (std::size_t s = 0; s < sections.size(); ++s) {
    if (sections.size() > 1) {
      lines.push_back(Across(row, layout.Separator(), [&](const ProtocolBoard&) {
        return Blanks(11) + std::string(kSectionWord) + Format("%2d", static_cast<int>(s + 1)) + Blanks(12);
      }));
    }
    for (int j = 1; j <= sections[s]; ++j) {
      const int index = offset + j - 1;
      lines.push_back(Across(row, layout.Separator(), [&](const ProtocolBoard& board) {
        // A board with fewer records than the sections call for keeps its column, so the boards to
        // its right do not shift.
        if (index >= static_cast<int>(board.records.size())) return Blanks(layout.RecordWidth());
        return layout.FullRecord(board, index, j);
      }));
    }
    offset += sections[s];
  }
}

void FrequencyLines(const Layout& layout, std::span<const ProtocolBoard> row, std::vector<std::string>& lines) {
  // All tables are built before any line is written, because the number of lines is that of the
  // longest table; shorter ones are filled with blanks below their last entry.
  std::vector<std::vector<FrequencyEntry>> tables;
  std::size_t longest = 0;
  for (const ProtocolBoard& board : row) {
    tables.push_back(BuildFrequencies(board.records));
    SortFrequencies(tables.back());
    longest = std::max(longest, tables.back().size());
  }
  for (std::size_t i = 0; i < longest; ++i) {
    std::string line;
    for (const std::vector<FrequencyEntry>& table : tables)
      line += (i < table.size() ? layout.FrequencyLine(table[i]) : Blanks(kFrequencyWidth)) +
              std::string(layout.Separator());
    lines.push_back(line);
  }
  // An extra empty line follows the row that holds the session's last board, found by its number
  // and not by its place in the row.
  const bool last_of_session = std::any_of(
      row.begin(), row.end(), [&](const ProtocolBoard& b) { return b.number == layout.session.travellers; });
  if (last_of_session) lines.emplace_back();
}

}  // namespace

int ProtocolSession::CongressNumber(int pair) const {
  // The list is indexed by the pair number itself, so element 0 is never read; pair 0 and numbers
  // beyond the list come back unchanged.
  if (pair < 1 || pair >= static_cast<int>(congress_numbers.size())) return pair;
  return congress_numbers[static_cast<std::size_t>(pair)];
}

std::string ProtocolFileName(ProtocolForm form, std::string_view extension) {
  return (form == ProtocolForm::kFull ? "Deals." : "Dealsf.") + std::string(extension);
}

std::vector<FrequencyEntry> BuildFrequencies(std::span<const TravellerRecord> records) {
  std::vector<FrequencyEntry> table;
  for (const TravellerRecord& r : records) {
    if (r.ns + r.ew == 0) continue;
    // Only the code is compared, so a later record with the same code raises the count and its own
    // results are not looked at.
    auto same =
        std::find_if(table.begin(), table.end(), [&](const FrequencyEntry& e) { return e.record.code == r.code; });
    if (same != table.end()) {
      ++same->count;
    } else {
      table.push_back({1, r});
    }
  }
  return table;
}

void SortFrequencies(std::vector<FrequencyEntry>& table) {
  // The sort has to be stable to keep first-appearance order among equal counts: counts 2, 1, 2
  // for 420, 450, 400 come out as 420, 400, 450.
  std::stable_sort(table.begin(), table.end(),
                   [](const FrequencyEntry& a, const FrequencyEntry& b) { return a.count > b.count; });
}

std::vector<BoardRow> BoardRows(int travellers, int per_row) {
  // The lower bound also keeps the loop below moving, as a step of 0 would never end. With 16
  // travellers and 7 per row the rows are {1, 7}, {8, 7} and {15, 2}; no travellers give no rows.
  per_row = std::clamp(per_row, 1, kMaxBoardsPerRow);
  std::vector<BoardRow> rows;
  for (int first = 1; first <= travellers; first += per_row)
    rows.push_back({first, std::min(per_row, travellers - first + 1)});
  return rows;
}

std::vector<std::string> ProtocolRowLines(const ProtocolSession& session, std::span<const ProtocolBoard> row,
                                          const ProtocolOptions& options) {
  const Layout layout{session, options};
  std::vector<std::string> lines;
  lines.push_back(Blanks(9) + session.title);
  lines.emplace_back();
  lines.push_back(Across(row, layout.Separator(), [&](const ProtocolBoard& b) { return layout.BoardTitle(b.number); }));
  lines.push_back(Across(row, layout.Separator(), [&](const ProtocolBoard&) { return layout.Heading(); }));
  if (layout.Full()) {
    FullRecords(layout, row, lines);
  } else {
    const std::string_view pairs = layout.Imps() ? kFrequencyPairsImps : kFrequencyPairsMatchpoints;
    lines.push_back(Across(row, layout.Separator(), [&](const ProtocolBoard&) { return std::string(pairs); }));
    FrequencyLines(layout, row, lines);
  }
  if (options.deals) {
    std::vector<archive::DealLines> deals;
    // The deals are gathered in the order of the row, which keeps each one in the same place among
    // its neighbours as its results.
    for (const ProtocolBoard& b : row) deals.push_back(b.deal);
    std::vector<std::string> deal_lines = PrintDeals(deals);
    lines.insert(lines.end(), deal_lines.begin(), deal_lines.end());
  }
  return lines;
}

std::vector<std::string> ProtocolFileLines(const ProtocolSession& session,
                                           std::span<const std::vector<ProtocolBoard>> rows,
                                           const ProtocolOptions& options) {
  std::vector<std::string> lines;
  for (const std::vector<ProtocolBoard>& row : rows) {
    std::vector<std::string> row_lines = ProtocolRowLines(session, row, options);
    // Each row brings its own title and headings, so they repeat through the file.
    lines.insert(lines.end(), row_lines.begin(), row_lines.end());
  }
  lines.emplace_back();
  return lines;
}

std::vector<std::string> PrintDeals(std::span<const archive::DealLines> deals) {
  // The number of lines is fixed beforehand and each deal is appended to all of them, so an empty
  // list of deals still gives kDealLines empty lines. No separator is added here; the fitted
  // length alone sets the distance between deals.
  std::vector<std::string> lines(archive::kDealLines);
  for (std::size_t i = 0; i < archive::kDealLines; ++i)
    for (const archive::DealLines& deal : deals)
      lines[i] +=
          Fitted(archive::ConvertSuitMarks(deal[i], archive::SuitMarks::kForPrinting), archive::kDealLineLength);
  return lines;
}

}  // namespace scorer
