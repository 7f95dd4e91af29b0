#pragma once
// "history FILE" and "undo FILE --to N": the journal of a session file
// (scorer/session/journal.h) read back as the changes of travellers, and the
// session brought back to its state after one of its entries.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "scorer/session/journal.h"
#include "scorer/session/traveller.h"

namespace bridgetool {

// One record of the session file as a change shows it; the method is the
// one of the header of the image the record belongs to.
struct RecordState {
  scorer::TravellerRecord record;
  scorer::ScoringMethod method = scorer::ScoringMethod::kMatchpoints;
};

struct RecordChange {
  int traveller = 0;  // 1..N
  int position = 0;   // 1..R inside the traveller
  RecordState before;
  RecordState after;
};

// The changes of one entry as the director reads them.
struct ChangeView {
  bool header_changed = false;
  bool tail_changed = false;
  int records_created = 0;            // records that exist only after the entry
  int records_removed = 0;            // and only before it
  std::vector<RecordChange> records;  // records that exist on both sides, in file order
  std::vector<int> Travellers() const;
};

struct HistoryEntry {
  scorer::JournalEntry entry;
  ChangeView changes;
};

// The counted entries of a journal with their changes, the headers that
// place their records worked back from the session file as it is.
std::vector<HistoryEntry> HistoryOf(const scorer::JournalView& view, std::span<const std::uint8_t> session);
// The changes that would turn one image into another (undo --dry-run).
ChangeView ChangesBetween(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after);

// Only the entries that touch traveller t, and only its records.
std::vector<HistoryEntry> OnlyTraveller(std::vector<HistoryEntry> entries, int t);

// UTF-8 texts: one line for an entry and one for each record changed,
// scores in the notation of the entry screen ("  420 -> -100").
std::string RenderHistoryText(const std::vector<HistoryEntry>& entries);
std::string RenderChangesText(const ChangeView& changes);
std::string RenderHistoryJson(const std::vector<HistoryEntry>& entries, const std::vector<std::string>& notes);

}  // namespace bridgetool
