/*
 * Turns the counted entries of a session's journal into views of header, record and tail changes,
 * and renders those views as text or JSON. An entry holds just the runs of units it changed, so
 * placing a unit needs the header in force at that moment: HistoryOf finds it by walking back from
 * the session's bytes through the entries, and hands the headers of both sides to ChangesOf.
 * ChangesBetween feeds the same ChangesOf from two whole images. OnlyTraveller can narrow the
 * finished views before a renderer reads them. Nothing here opens a file or keeps state between
 * calls.
 */
#include "tools/bridgetool/history.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "common/archive/cp866.h"
#include "common/archive/text.h"
#include "scorer/entry/notation.h"
#include "scorer/session/session_file.h"
#include "tools/bridgetool/render.h"

namespace bridgetool {
namespace {

using scorer::JournalEntry;
using scorer::JournalOperation;
using scorer::JournalRun;
using Bytes = std::vector<std::uint8_t>;

// Runs are counted in these units, and a traveller record is taken to fill exactly one; the
// arithmetic of ChangesOf rests on that.
constexpr std::size_t kUnit = scorer::kJournalUnit;

// Where the records of an image belong: its header's travellers, records
// per traveller and method; nothing for an image without a sound header.
struct Placement {
  bool valid = false;
  int travellers = 0;
  int records = 0;
  scorer::ScoringMethod method = scorer::ScoringMethod::kMatchpoints;
};

// Input that is not exactly one unit, or a header the check complains of, gives valid = false. The
// check comes before the decoding, so the layout is taken only from a header that passed.
Placement PlacementOf(std::span<const std::uint8_t> header) {
  if (header.size() != kUnit || !scorer::CheckSessionHeader(header).empty()) return {};
  scorer::SessionHeader h = scorer::DecodeHeader(header);
  return {true, h.travellers, h.records, h.method};
}

// Rounds up, so a partial unit at the end of an image still counts: one byte past 5 full units
// gives 6.
std::size_t Units(std::size_t size) { return (size + kUnit - 1) / kUnit; }

// The bytes of unit k of a run (first..first+count) on one side, where the
// side holds `bytes` for the units of the run that exist in an image of `size`.
std::span<const std::uint8_t> UnitOfRun(const JournalRun& run, const Bytes& bytes, std::size_t size, std::size_t k) {
  // The side's bytes begin at the run's first unit, not at the start of the image, so offsets are
  // taken relative to it: with first = 3, unit 5 lies 2 units into bytes. A unit cut by the end of
  // the image comes back shorter than kUnit, one past the end comes back empty.
  std::size_t from = k * kUnit, start = static_cast<std::size_t>(run.first) * kUnit;
  if (from >= size) return {};
  std::size_t length = std::min(kUnit, size - from);
  return std::span<const std::uint8_t>(bytes).subspan(from - start, length);
}

// Puts every unit of the runs into one class, tested in this order: present on one side only,
// header, tail, record. The order matters for unit 0: when one image has no unit 0 at all, it
// counts as created or removed and leaves header_changed false.
ChangeView ChangesOf(const JournalEntry& e, const Placement& before, const Placement& after) {
  ChangeView view;
  const std::size_t bu = Units(e.before_size), au = Units(e.after_size);
  // The later header decides the layout, the earlier one serves when the later is not sound. With
  // neither, units after the header that exist on both sides count as tail.
  const Placement& place = after.valid ? after : before;
  for (const JournalRun& run : e.runs) {
    for (std::size_t k = run.first; k < static_cast<std::size_t>(run.first) + run.count; ++k) {
      const bool in_before = k < bu, in_after = k < au;
      if (!in_before || !in_after) {
        (in_after ? view.records_created : view.records_removed) += 1;
        continue;
      }
      if (k == 0) {
        view.header_changed = true;
        continue;
      }
      const std::size_t last_record = static_cast<std::size_t>(place.travellers) * place.records;
      // This also guards the divisions below: a unit that gets past it lies in 1..travellers *
      // records, so records is not zero.
      if (!place.valid || k > last_record) {
        view.tail_changed = true;
        continue;
      }
      auto b = UnitOfRun(run, run.before, e.before_size, k), a = UnitOfRun(run, run.after, e.after_size, k);
      // A record is decoded from a full unit, so one cut short on either side is reported as tail.
      if (b.size() != kUnit || a.size() != kUnit) {
        view.tail_changed = true;
        continue;
      }
      RecordChange change;
      // Unit 0 is the header, so records start at unit 1. With 4 records per traveller, unit 6
      // gives 5 / 4 + 1 = 2 and 5 % 4 + 1 = 2: the second record of traveller 2.
      change.traveller = static_cast<int>((k - 1) / static_cast<std::size_t>(place.records)) + 1;
      change.position = static_cast<int>((k - 1) % static_cast<std::size_t>(place.records)) + 1;
      // A converting recount leaves the two sides with different methods, so the old record keeps
      // the method of its own header when that header is sound.
      change.before = {scorer::DecodeTravellerRecord(b), (before.valid ? before : place).method};
      change.after = {scorer::DecodeTravellerRecord(a), place.method};
      view.records.push_back(change);
    }
  }
  return view;
}

// Unit 0 of one side of an entry, when the entry holds it.
std::optional<Bytes> HeaderOfSide(const JournalEntry& e, bool after_side) {
  for (const JournalRun& run : e.runs) {
    if (run.first != 0) continue;
    const Bytes& bytes = after_side ? run.after : run.before;
    const std::uint32_t size = after_side ? e.after_size : e.before_size;
    // Empty bytes mean that this image had no full header, while nullopt at the end means that the
    // entry does not hold unit 0. HistoryOf falls back to another header only for nullopt.
    if (size < kUnit) return Bytes{};
    return Bytes(bytes.begin(), bytes.begin() + kUnit);
  }
  return std::nullopt;
}

using archive::Format;
using archive::TrimBlanks;

std::string LocalTime(std::int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%d.%m.%Y %H:%M:%S", &tm);
  return buffer;
}

// For the JSON, whose times thus do not depend on the time zone of the machine, unlike those of
// the text listing.
std::string UtcTime(std::int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buffer;
}

std::string ScoreText(const RecordState& s) {
  return archive::ToUtf8(scorer::ScoreDisplayText(s.record.code, s.method));
}

std::string ResultText(const RecordState& s) {
  if (s.method == scorer::ScoringMethod::kImps)
    return Format("ср.%d %d/%d", s.record.Datum(), s.record.NsImps(), s.record.EwImps());
  return Format("%.2Lf/%.2Lf", s.record.NsResult(), s.record.EwResult());
}

std::string OperationText(const JournalEntry& e) {
  std::string name = scorer::OperationName(e.operation);
  // The detail of an undo is the entry number given to --to, as RunUndo commits it.
  if (e.operation == JournalOperation::kUndo) name += " до записи " + std::to_string(e.detail);
  return name;
}

std::string SummaryText(const JournalEntry& e, const ChangeView& c) {
  // A cut is described from the entry's own detail and number; the change view is not consulted.
  if (e.operation == JournalOperation::kCut)
    return "удалено записей: " + std::to_string(e.detail) + " (по " + std::to_string(e.number) + ")";
  std::vector<std::string> parts;
  std::vector<int> travellers = c.Travellers();
  if (!travellers.empty()) {
    std::string list;
    for (int t : travellers) list += (list.empty() ? "" : " ") + std::to_string(t);
    // Changed records of travellers 2, 2 and 3 give "бланки 2 3 (записей 3)": a traveller is named
    // once, its records are counted singly.
    parts.push_back((travellers.size() == 1 ? "бланк " : "бланки ") + list + " (записей " +
                    std::to_string(c.records.size()) + ")");
  }
  if (c.header_changed) parts.push_back("заголовок");
  if (c.tail_changed) parts.push_back("хвост");
  if (c.records_created > 0) parts.push_back("создано записей " + std::to_string(c.records_created));
  if (c.records_removed > 0) parts.push_back("удалено записей " + std::to_string(c.records_removed));
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : ", ") + p;
  return out;
}

// The result keys depend on the method, so the two sides of a converting recount carry different
// keys. The score loses the blanks that pad it in the text listing.
std::string JsonState(const RecordState& s) {
  std::string out = "{\"code\": " + std::to_string(s.record.code) +
                    ", \"score\": " + JsonString(TrimBlanks(ScoreText(s))) +
                    ", \"excluded\": " + std::to_string(s.record.excluded);
  if (s.method == scorer::ScoringMethod::kImps) {
    out += ", \"datum\": " + std::to_string(s.record.Datum()) + ", \"ns_imps\": " + std::to_string(s.record.NsImps()) +
           ", \"ew_imps\": " + std::to_string(s.record.EwImps());
  } else {
    out += Format(", \"ns_result\": %.4Lf, \"ew_result\": %.4Lf", s.record.NsResult(), s.record.EwResult());
  }
  return out + "}";
}

}  // namespace

std::vector<int> ChangeView::Travellers() const {
  std::vector<int> out;
  // Comparing with the last number is enough because records are in file order, where those of one
  // traveller are neighbours.
  for (const RecordChange& r : records)
    if (out.empty() || out.back() != r.traveller) out.push_back(r.traveller);
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<HistoryEntry> HistoryOf(const scorer::JournalView& view, std::span<const std::uint8_t> session) {
  std::span<const JournalEntry> counted = view.Counted();
  std::vector<HistoryEntry> out(counted.size());
  Bytes header = session.size() >= kUnit ? Bytes(session.begin(), session.begin() + kUnit) : Bytes{};
  // Newest first, since the only header known at the start is that of the session as it is now. Of
  // three entries where only the second holds unit 0, the third uses the session's header, the
  // second its own two, and the first the second's earlier one.
  for (std::size_t i = counted.size(); i-- > 0;) {
    const JournalEntry& e = counted[i];
    Bytes after = HeaderOfSide(e, true).value_or(header);
    // An entry that does not hold unit 0 left the header alone, so both sides share it.
    Bytes before = HeaderOfSide(e, false).value_or(after);
    out[i] = {e, ChangesOf(e, PlacementOf(before), PlacementOf(after))};
    header = before;
  }
  return out;
}

ChangeView ChangesBetween(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after) {
  // The difference takes the form of a journal entry only to pass through ChangesOf; it is not
  // written anywhere.
  JournalEntry e = scorer::DiffImages(before, after);
  auto head = [](std::span<const std::uint8_t> image) {
    return image.size() >= kUnit ? image.first(kUnit) : std::span<const std::uint8_t>{};
  };
  return ChangesOf(e, PlacementOf(head(before)), PlacementOf(head(after)));
}

std::vector<HistoryEntry> OnlyTraveller(std::vector<HistoryEntry> entries, int t) {
  std::vector<HistoryEntry> out;
  for (HistoryEntry& h : entries) {
    auto& records = h.changes.records;
    records.erase(
        std::remove_if(records.begin(), records.end(), [t](const RecordChange& r) { return r.traveller != t; }),
        records.end());
    // Created and removed records are mere counts without a traveller, so an entry that did
    // nothing else is dropped here.
    if (records.empty()) continue;
    // These belong to the whole entry; cleared, they keep the summary line to the chosen
    // traveller.
    h.changes.header_changed = h.changes.tail_changed = false;
    h.changes.records_created = h.changes.records_removed = 0;
    out.push_back(std::move(h));
  }
  return out;
}

std::string RenderChangesText(const ChangeView& changes) {
  std::string out;
  for (const RecordChange& r : changes.records) {
    // The pair numbers shown are those of the record after the change.
    out +=
        Format("      бланк %2d запись %2d (%d-%d): ", r.traveller, r.position, r.after.record.ns, r.after.record.ew);
    out += ScoreText(r.before) + " -> " + ScoreText(r.after) + "   " + ResultText(r.before) + " -> " +
           ResultText(r.after) + "\n";
  }
  return out;
}

std::string RenderHistoryText(const std::vector<HistoryEntry>& entries) {
  std::string out;
  for (const HistoryEntry& h : entries) {
    out += Format("%4u  ", h.entry.number) + LocalTime(h.entry.time) + "  " + OperationText(h.entry) + ": " +
           SummaryText(h.entry, h.changes) + "\n";
    out += RenderChangesText(h.changes);
  }
  return out;
}

// The notes travel inside the document, so a reader of the JSON alone still learns of a damaged
// journal. With no entries the array is empty and the output still well formed.
std::string RenderHistoryJson(const std::vector<HistoryEntry>& entries, const std::vector<std::string>& notes) {
  std::string out = "{\"notes\": [";
  for (std::size_t i = 0; i < notes.size(); ++i) out += (i ? ", " : "") + JsonString(notes[i]);
  out += "],\n \"entries\": [";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const HistoryEntry& h = entries[i];
    const ChangeView& c = h.changes;
    out += i ? ",\n  " : "\n  ";
    out += "{\"number\": " + std::to_string(h.entry.number) + ", \"time\": " + JsonString(UtcTime(h.entry.time)) +
           ", \"operation\": " + JsonString(scorer::OperationKey(h.entry.operation)) +
           ", \"name\": " + JsonString(OperationText(h.entry)) + ", \"detail\": " + std::to_string(h.entry.detail) +
           ", \"header_changed\": " + (c.header_changed ? "true" : "false") +
           ", \"tail_changed\": " + (c.tail_changed ? "true" : "false") +
           ", \"records_created\": " + std::to_string(c.records_created) +
           ", \"records_removed\": " + std::to_string(c.records_removed) + ", \"records\": [";
    for (std::size_t j = 0; j < c.records.size(); ++j) {
      const RecordChange& r = c.records[j];
      out += (j ? ", " : "") +
             Format("{\"traveller\": %d, \"record\": %d, \"ns\": %d, \"ew\": %d, \"before\": ", r.traveller, r.position,
                    r.after.record.ns, r.after.record.ew) +
             JsonState(r.before) + ", \"after\": " + JsonState(r.after) + "}";
    }
    out += "]}";
  }
  return out + "\n ]}\n";
}

}  // namespace bridgetool
