/*
 * Works out a table's rounds from the session in memory and rules on what that table may write,
 * storing nothing in the session itself. A table number is first resolved to a section and a table
 * within it; the movement then gives each round's place, from which the record and the board
 * numbers follow. ResultIsIn is the shared test of a result behind the views, the completeness
 * check and the correction marks. Those marks carry over from call to call, so journal entries
 * must be added in ascending order.
 */
#include "scorer/tables/table_round.h"

#include <algorithm>
#include <iterator>

#include "common/archive/contract_file.h"
#include "scorer/scoring/matchpoints.h"
#include "scorer/session/movement.h"
#include "scorer/session/session_file.h"

namespace scorer::tables {

namespace {

// The shape of section s; a file whose tail names no tables has them in
// its header (a single section).
SectionShape ShapeOf(const SessionHeader& header, int s) {
  SectionShape shape = header.Section(s);
  int listed = 0;
  for (int k = 1; k <= header.sections; ++k) listed += header.Section(k).tables;
  if (listed == 0 && header.sections == 1) shape.tables = static_cast<std::int16_t>(header.tables);
  return shape;
}

// Each early return leaves a round with its number but no boards; Complete() holds for such a
// round, so it does not keep the table waiting.
TableRound RoundAt(const SessionValue& session, std::span<const std::uint8_t> contracts, int s, int table, int round) {
  const SessionHeader& header = session.header;
  const SectionShape shape = ShapeOf(header, s);
  TableRound out;
  out.round = round;
  const std::optional<TablePlace> place = PlaceOfTable(shape, table, round);
  if (!place) return out;
  // With 0 boards per round every set would start at board 1 and hold none, so 1 is the least.
  const int b = std::max<int>(shape.boards_per_round, 1);
  const int record = header.SectionOffset(s) + place->playing;
  if (record < 1 || record > header.records) return out;
  // Sets count from 1: with b = 2, set 3 starts at (3 - 1) * 2 + 1 = 5 and holds boards 5 and 6.
  const int first = (place->board_set - 1) * b + 1;
  if (first > header.travellers) return out;
  // The pairs come from the set's first traveller, not from the movement, so pair numbers changed
  // in the session show here.
  out.pairs = {session.travellers.Traveller(first)[static_cast<std::size_t>(record - 1)].ns,
               session.travellers.Traveller(first)[static_cast<std::size_t>(record - 1)].ew};
  if (out.pairs.ns == 0 || out.pairs.ew == 0) return out;  // sits out
  for (int t = first; t < first + b && t <= header.travellers; ++t) {
    const TravellerRecord& r = session.travellers.Traveller(t)[static_cast<std::size_t>(record - 1)];
    TableBoard board;
    board.board = t;
    board.record = record;
    board.in = ResultIsIn(r, header.method);
    board.code = r.code;
    if (!contracts.empty())
      board.contract = archive::ContractsOfTraveller(contracts, t, header.records)[static_cast<std::size_t>(record - 1)];
    out.boards.push_back(std::move(board));
  }
  return out;
}

}  // namespace

int TablesOfSession(const SessionHeader& header) {
  int tables = 0;
  for (int s = 1; s <= header.sections; ++s) tables += ShapeOf(header, s).tables;
  return tables;
}

std::optional<SectionTable> SectionTableOf(const SessionHeader& header, int table) {
  if (table < 1) return std::nullopt;
  int before = 0;
  for (int s = 1; s <= header.sections && s <= kMaxSections; ++s) {
    const int tables = ShapeOf(header, s).tables;
    // With sections of 4, 3 and 5 tables, table 7 is past the first 4 and within 4 + 3, which
    // gives section 2, table 7 - 4 = 3.
    if (table <= before + tables) return SectionTable{s, table - before};
    before += tables;
  }
  return std::nullopt;
}

// The default code depends on the method and both pairs, so a record must be judged by its own
// session's method. A director's code equal to the default cannot be told from a fresh record.
bool ResultIsIn(const TravellerRecord& record, ScoringMethod method) {
  return record.excluded == 0 || record.code != DefaultCode(method, record.ns, record.ew);
}

bool TableRound::Complete() const {
  return std::all_of(boards.begin(), boards.end(), [](const TableBoard& b) { return b.in; });
}

// False for a round without boards, so a round sat out does not count as moving on.
bool TableRound::Begun() const {
  return std::any_of(boards.begin(), boards.end(), [](const TableBoard& b) { return b.in; });
}

// The pointer leads into `rounds` and lasts only while the view lives and its rounds are not
// changed.
const TableRound* TableView::Round(int round) const {
  if (round < 1 || round > static_cast<int>(rounds.size())) return nullptr;
  return &rounds[static_cast<std::size_t>(round - 1)];
}

const TableBoard* TableView::Board(int round, int board) const {
  const TableRound* r = Round(round);
  if (!r) return nullptr;
  for (const TableBoard& b : r->boards)
    if (b.board == board) return &b;
  return nullptr;
}

bool TableView::MovedOn(int round) const {
  // Index `round` is already the round after it, as rounds count from 1: for round 2 the search
  // starts at rounds[2], which is round 3.
  for (std::size_t i = static_cast<std::size_t>(std::max(round, 0)); i < rounds.size(); ++i)
    if (rounds[i].Begun()) return true;
  return false;
}

TableView ViewOfTable(const SessionValue& session, std::span<const std::uint8_t> contracts, int table) {
  TableView view;
  view.table = table;
  const std::optional<SectionTable> where = SectionTableOf(session.header, table);
  // A table outside the session keeps section 0, no rounds and current 0, so MayTableWrite answers
  // kNotItsBoard for it.
  if (!where) return view;
  view.section = where->section;
  const SectionShape shape = ShapeOf(session.header, where->section);
  const int rounds = shape.kind == MovementKind::kMitchell || shape.kind == MovementKind::kHowell
                         ? RoundsOfSection(shape)
                         : 0;
  for (int r = 1; r <= rounds; ++r) view.rounds.push_back(RoundAt(session, contracts, where->section, where->table, r));
  view.current = static_cast<int>(view.rounds.size()) + 1;
  for (const TableRound& r : view.rounds)
    if (!r.Complete()) {
      view.current = r.round;
      break;
    }
  return view;
}

TableWrite MayTableWrite(const TableView& view, int round, int board) {
  const TableBoard* b = view.Board(round, board);
  if (!b) return TableWrite::kNotItsBoard;
  // Tested before `in`, so a board of a later round is refused even when it already has a result.
  // Rounds before the current one are complete, so kEnter can only come up in the current round.
  if (round > view.current) return TableWrite::kNotYet;
  if (b->in) return view.MovedOn(round) ? TableWrite::kMovedOn : TableWrite::kCorrect;
  return TableWrite::kEnter;
}

bool TravellerComplete(const SessionValue& session, int t) {
  if (t < 1 || t > session.header.travellers) return false;
  for (const TravellerRecord& r : session.travellers.Traveller(t))
    if (r.ns != 0 && r.ew != 0 && !ResultIsIn(r, session.header.method)) return false;
  return true;
}

std::vector<std::uint8_t> EnteredRecords(const SessionValue& session) {
  std::vector<std::uint8_t> entered(static_cast<std::size_t>(kMaxTravellers) + 1, 0);
  for (int t = 1; t <= session.header.travellers && t <= kMaxTravellers; ++t) {
    int count = 0;
    for (const TravellerRecord& r : session.travellers.Traveller(t)) count += IsOrdinaryRecord(r) ? 1 : 0;
    entered[static_cast<std::size_t>(t)] = static_cast<std::uint8_t>(count);
  }
  return entered;
}

std::vector<TravellerWarning> TopWarningsOf(const SessionValue& session) {
  std::vector<TravellerWarning> out;
  if (session.header.method != ScoringMethod::kMatchpoints) return out;
  for (int t = 1; t <= session.header.travellers; ++t) {
    // A partly entered traveller has too few results for its full top and would be warned of
    // wrongly: four results give 6, fewer give less.
    if (!TravellerComplete(session, t)) continue;
    const MatchpointFigures figures = CountMatchpointFigures(session.travellers.Traveller(t));
    if (std::optional<std::string> warning = TopWarning(figures.top, session.header.top))
      out.push_back({t, std::move(*warning)});
  }
  return out;
}

namespace {

// The records whose result in the correction changed, added to `out`.
void MarkCorrection(const JournalEntry& entry, const SessionHeader& header, CorrectedRecords& out) {
  const std::size_t records = static_cast<std::size_t>(header.records);
  const std::size_t last = TravellerRecordRange(header.travellers, header.records).first + records - 1;
  for (const JournalRun& run : entry.runs) {
    // Record 0 is the header and records past `last` belong to no traveller, so both are left out
    // of the run.
    for (std::size_t k = std::max<std::size_t>(run.first, 1); k < std::size_t{run.first} + run.count && k <= last;
         ++k) {
      const std::size_t from = (k - run.first) * kJournalUnit;
      // A record on both sides, whole.
      if (from + kJournalUnit > run.before.size() || from + kJournalUnit > run.after.size()) continue;
      const TravellerRecord before =
          DecodeTravellerRecord(std::span<const std::uint8_t>(run.before).subspan(from, kJournalUnit));
      const TravellerRecord after =
          DecodeTravellerRecord(std::span<const std::uint8_t>(run.after).subspan(from, kJournalUnit));
      // Only the state before is tested, so a result set back to a fresh record is marked too.
      if (!ResultIsIn(before, header.method)) continue;
      if (before.code == after.code && before.ns == after.ns && before.ew == after.ew) continue;
      // With 4 records a traveller, k = 7 gives 6 / 4 + 1 = 2 and 6 % 4 + 1 = 3: traveller 2,
      // record 3.
      out.insert({static_cast<int>((k - 1) / records) + 1, static_cast<int>((k - 1) % records) + 1});
    }
  }
}

// The marks after entry `number`: none before the first that made any
// (an entry older than the journal read has none known either).
CorrectedRecords MarksAfter(const CorrectionMarks& marks, std::uint32_t number) {
  // Entries that changed no marks have no key, so the last key at or before `number` is wanted:
  // the one just before the first greater key.
  auto next = marks.from_entry.upper_bound(number);
  return next == marks.from_entry.begin() ? CorrectedRecords{} : std::prev(next)->second;
}

}  // namespace

void AddCorrectedRecords(std::span<const JournalEntry> entries, const SessionHeader& header, CorrectionMarks& marks) {
  // MarkCorrection divides by the number of records.
  if (header.records <= 0) return;
  for (const JournalEntry& entry : entries) {
    CorrectedRecords now = marks.now;
    if (entry.operation == JournalOperation::kCorrection) MarkCorrection(entry, header, now);
    // If entry 2 made the first mark, an undo to entry 1 finds no key and clears the marks; a
    // later undo to entry 2 finds them again under key 2.
    if (entry.operation == JournalOperation::kUndo) now = MarksAfter(marks, entry.detail);
    if (now == marks.now) continue;
    marks.now = now;
    marks.from_entry[entry.number] = std::move(now);
  }
}

}  // namespace scorer::tables
