#pragma once
// Board protocols: for each board all the results scored on its traveller
// (the full form) or each different result once with the number of tables
// that scored it (the frequency form), several boards side by side, with the
// deal of each board and the contracts when asked for. Texts are CP866.
//
//   scorer::ProtocolSession session{...};  // method, top, sections, title
//   std::vector<scorer::ProtocolBoard> row = ...;  // the boards of one row
//   auto lines = scorer::ProtocolRowLines(session, row, {.form = scorer::ProtocolForm::kFrequency});

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/archive/deal_file.h"
#include "scorer/session/traveller.h"

namespace scorer {

enum class ProtocolForm { kFull, kFrequency };

struct ProtocolOptions {
  ProtocolForm form = ProtocolForm::kFull;
  bool deals = false;      // each row is followed by the deals of its boards
  bool contracts = false;  // a contract column; the full form only
};

inline constexpr int kMaxBoardsPerRow = 7;
inline constexpr int kDefaultBoardsPerRow = 2;

struct ProtocolSession {
  ScoringMethod method = ScoringMethod::kMatchpoints;
  int top = 0;                       // matchpoints of a board; the percentages are of it
  int travellers = 0;                // N: the last board of the session
  std::vector<int> section_records;  // records per traveller of each section, in order
  std::string title;                 // heads every row of boards
  // Session pair number -> congress number; a pair outside is shown by its
  // own number.
  std::vector<int> congress_numbers;
  int CongressNumber(int pair) const;
};

struct ProtocolBoard {
  int number = 1;
  std::vector<TravellerRecord> records;  // the R records of its traveller
  std::vector<std::string> contracts;    // one per record when printed
  archive::DealLines deal{};
};

// "Deals." + extension for the full form, "Dealsf." + extension for the frequency form.
std::string ProtocolFileName(ProtocolForm form, std::string_view extension);

// --- Frequencies ----------------------------------------------------------
// One entry per different score code, in the order the codes first appear
// on the traveller; the record is the first that scored it. Records without
// pairs were never played and are left out.
struct FrequencyEntry {
  int count = 0;
  TravellerRecord record;
  bool operator==(const FrequencyEntry&) const = default;
};
std::vector<FrequencyEntry> BuildFrequencies(std::span<const TravellerRecord> records);
// Largest count first; entries of equal count keep their order (the order in
// which their scores first appeared).
void SortFrequencies(std::vector<FrequencyEntry>& table);

// --- Rows of boards -------------------------------------------------------
struct BoardRow {
  int first = 1;
  int count = 1;
  bool operator==(const BoardRow&) const = default;
};
// Boards 1 .. per_row, per_row + 1 .. 2 per_row, ..., the last row shorter;
// per_row is taken within 1 .. 7.
std::vector<BoardRow> BoardRows(int travellers, int per_row);

// The lines of one row of boards: the session title, the board titles, the
// headings, the records or frequency entries, and the deals when asked for.
std::vector<std::string> ProtocolRowLines(const ProtocolSession& session, std::span<const ProtocolBoard> row,
                                          const ProtocolOptions& options);
// The protocol file: the rows one after another and an empty line.
std::vector<std::string> ProtocolFileLines(const ProtocolSession& session,
                                           std::span<const std::vector<ProtocolBoard>> rows,
                                           const ProtocolOptions& options);

// Line i of every board's deal side by side, each board's line filled out to
// the 36 characters of a deal line, the suits turned to blanks.
std::vector<std::string> PrintDeals(std::span<const archive::DealLines> deals);

}  // namespace scorer
