#pragma once
// A table's rounds as the movement seats them and the session holds them:
// the pairs at NS and EW, the boards and, for each, whether its result is
// in. The tables of the server are numbered across the sections (table 1 of
// section 2 follows the last of section 1).
//
//   TableView view = ViewOfTable(session, contracts, 3);
//   view.current            // the first round with a board still missing
//   MayTableWrite(view, 2, 5)  // may table 3 put board 5 of round 2 now?
//
// A table plays its rounds in order: the next round comes up when every
// board of the round is in, and a board of a round stays the table's to
// correct until the table enters a board of a later round; then only the
// director corrects it.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "scorer/figures/session_figures.h"
#include "scorer/session/journal.h"

namespace scorer::tables {

// The tables of every section, one after another.
int TablesOfSession(const SessionHeader& header);

// Section and its table (1 ..) of a table of the session; nothing outside.
struct SectionTable {
  int section = 0;
  int table = 0;
};
std::optional<SectionTable> SectionTableOf(const SessionHeader& header, int table);

// A record holds a result: an ordinary score typed, or a code the director
// gave that is not the one a fresh record has.
bool ResultIsIn(const TravellerRecord& record, ScoringMethod method);

struct TableBoard {
  int board = 0;   // the traveller
  int record = 0;  // 1 .. R within it
  bool in = false;
  std::int16_t code = 0;  // the score code, when in
  std::string contract;   // the contract record's text, as kept
};

struct TableRound {
  int round = 0;
  SeatPair pairs;                  // 0 for an empty seat: the table sits out
  std::vector<TableBoard> boards;  // none when the table sits out
  bool Complete() const;
  bool Begun() const;  // a board of it is in
};

struct TableView {
  int table = 0;
  int section = 0;
  std::vector<TableRound> rounds;  // round 1 first; none for a section of kind other
  int current = 0;                 // the first incomplete round; rounds.size() + 1 when all are in

  const TableRound* Round(int round) const;
  const TableBoard* Board(int round, int board) const;
  // A board of a round after `round` is in.
  bool MovedOn(int round) const;
};

// contracts: the bytes of the session's contract file (empty when it has none).
TableView ViewOfTable(const SessionValue& session, std::span<const std::uint8_t> contracts, int table);

// What a table may do with board `board` of round `round`.
enum class TableWrite {
  kEnter,        // missing, in the current round
  kCorrect,      // in, and the table has not moved on
  kNotItsBoard,  // no board of the table in that round
  kNotYet,       // a round after the current one
  kMovedOn,      // in, and a later round is begun: the director's now
};
TableWrite MayTableWrite(const TableView& view, int round, int board);

// Every record of traveller t that seats two pairs holds a result.
bool TravellerComplete(const SessionValue& session, int t);

// The records with an ordinary score, traveller by traveller (1 .. N; 0
// unused), as the running standings count them.
std::vector<std::uint8_t> EnteredRecords(const SessionValue& session);

// The warning the entry screen shows when a traveller left with F10 has a
// top other than the session's (TopWarning, CP866), for every complete
// traveller the server scores so; none under IMPs.
struct TravellerWarning {
  int traveller = 0;
  std::string text;  // CP866
  bool operator==(const TravellerWarning&) const = default;
};
std::vector<TravellerWarning> TopWarningsOf(const SessionValue& session);

// A board's result changed after it was in: the records (traveller,
// record 1 .. R) whose score or pairs a correction entry of the journal
// changed from a result in, whoever corrected it (the table, the director
// at the server or at the scorer's screens). The figures worked out from
// the results change with any result and do not count; nor does a first
// result typed in the scorer's correction mode. `entries` with their runs.
// An undo takes the marks back to those after the entry it returns to.
using CorrectedRecords = std::set<std::pair<int, int>>;
struct CorrectionMarks {
  CorrectedRecords now;
  // The marks from each entry that changed them on; an undo looks up the
  // marks after the entry it returns to here.
  std::map<std::uint32_t, CorrectedRecords> from_entry;
};
void AddCorrectedRecords(std::span<const JournalEntry> entries, const SessionHeader& header, CorrectionMarks& marks);

}  // namespace scorer::tables
