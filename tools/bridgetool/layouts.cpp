/*
 * Turns the bytes of a scorer's data file into named, typed records and hands them to a RecordSink
 * one at a time. LayoutOfName picks the layout from the file name. ShowDataFile then checks the
 * size and either decodes a session whole or streams another file through the decoder FileLayoutOf
 * gives for it. Anything that does not fit is thrown as a Damage, which ShowDataFile catches and
 * returns as text, an empty text meaning no damage. DecodeDataFile takes the same path over bytes
 * in memory and collects the records.
 */
#include "tools/bridgetool/layouts.h"

#include <algorithm>
#include <array>
#include <memory>

#include "common/archive/city_record.h"
#include "common/archive/congress_files.h"
#include "common/archive/contract_file.h"
#include "common/archive/cp866.h"
#include "common/archive/deal_file.h"
#include "common/archive/fields.h"
#include "common/archive/pair_record.h"
#include "common/archive/penalty_file.h"
#include "common/archive/player_record.h"
#include "scorer/congress/congress.h"
#include "scorer/session/session_file.h"

namespace bridgetool {
namespace {

using archive::ConstBytes;

// The first record that does not fit the layout, and why.
struct Damage {
  // Counted from 0. For a file that ends inside a record this is the number of the partial one,
  // equal to the count of whole records before it.
  std::size_t record;
  std::string what;
};

// Changes ASCII letters only, whatever the locale; other bytes stay as they are.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// substr stops at the end of the text, so a text shorter than the prefix compares unequal instead
// of throwing.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// An empty text is not a number here, so LayoutOfName has to accept the names without digits
// separately.
bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Value Utf8(std::string_view cp866) { return Value::Text(archive::ToUtf8(cp866)); }

// The record's fields as its table names them, in the table's order.
Value ElementValue(const archive::FieldSpec& field, const archive::FieldValue& v) {
  switch (field.kind) {
    case archive::FieldKind::kReal: return Value::Real(v.real);
    case archive::FieldKind::kString: return Utf8(v.text);
    case archive::FieldKind::kBoolean: return Value::Boolean(v.integer != 0);
    // The remaining kinds carry their value in the integer member.
    default: return Value::Integer(v.integer);
  }
}

// Appends to what the record already holds, so a decoder that wants a computed field in front adds
// it before calling this. A field of count 1 becomes a plain value, an array field one list under
// a single name.
void AddFields(DecodedRecord& r, ConstBytes record, const archive::RecordLayout& layout) {
  for (const archive::FieldSpec& field : layout.fields) {
    if (!field.shown) continue;
    if (field.count == 1) {
      r.Add(std::string(field.name), ElementValue(field, archive::GetElement(record, field, 0)));
      continue;
    }
    std::vector<Value> list;
    for (std::size_t i = 0; i < field.count; ++i)
      list.push_back(ElementValue(field, archive::GetElement(record, field, i)));
    r.Add(std::string(field.name), Value::List(std::move(list)));
  }
}

// The records of a file of fixed-size records; a partial record at the end
// does not fit any layout.
std::size_t WholeRecords(std::span<const std::uint8_t> bytes, std::size_t size) {  // of the session
  // With records of 100 bytes, a file of 250 gives count 2 and a rest of 50, reported as damage of
  // record 2. The size must not be 0.
  std::size_t count = bytes.size() / size;
  if (bytes.size() % size != 0)
    throw Damage{count, "incomplete: " + std::to_string(bytes.size() % size) + " bytes after the last whole record, " +
                            std::to_string(size) + " expected"};
  return count;
}

// subspan checks no bounds: k has to be below the count WholeRecords returned for the same bytes
// and size.
ConstBytes RecordAt(std::span<const std::uint8_t> bytes, std::size_t size, std::size_t k) {
  return bytes.subspan(k * size, size);
}

// A length byte beyond the room of its string is not a string of the layout;
// the strings of an array are the lines of the record.
void CheckStrings(ConstBytes record, std::size_t k, const archive::RecordLayout& layout) {
  const std::optional<archive::OverlongString> overlong = archive::FirstOverlongString(record, layout);
  if (!overlong) return;
  const archive::FieldSpec& field = *overlong->field;
  const std::string what =
      field.count > 1 ? "line " + std::to_string(overlong->element + 1) : "field \"" + std::string(field.name) + "\"";
  throw Damage{k, what + " at offset " + std::to_string(overlong->offset) + " has length " +
                      std::to_string(overlong->length) + ", room for " + std::to_string(field.capacity)};
}

// A record shown as its table has it, after its strings are checked.
DecodedRecord TableRecord(ConstBytes record, std::size_t k, std::string kind, const archive::RecordLayout& layout) {
  // Comes first so that the throw leaves before the record reaches the sink: a record with an
  // overlong string is reported but not shown.
  CheckStrings(record, k, layout);
  DecodedRecord r{k, std::move(kind), {}};
  AddFields(r, record, layout);
  return r;
}

// --- Session file ------------------------------------------------------------

std::string WithoutFrame(std::string text) {
  while (!text.empty() && (text.front() == ' ')) text.erase(text.begin());
  while (!text.empty() && (text.back() == ' ' || text.back() == '!')) text.pop_back();
  return text;
}

// k is the record's number in the whole file, t and position its place among the travellers, both
// from 1. The method decides how the result is shown: three integers for IMPs, otherwise two
// reals.
DecodedRecord TravellerRecordOf(ConstBytes bytes, std::size_t k, int t, int position, scorer::ScoringMethod method) {
  scorer::TravellerRecord record = scorer::DecodeTravellerRecord(bytes);
  DecodedRecord r{k, "traveller record", {}};
  r.Add("traveller", Value::Integer(t));
  r.Add("position", Value::Integer(position));
  r.Add("ns", Value::Integer(record.ns));
  r.Add("ew", Value::Integer(record.ew));
  r.Add("code", Value::Integer(record.code));
  r.Add("excluded", Value::Integer(record.excluded));
  if (method == scorer::ScoringMethod::kImps) {
    r.Add("datum", Value::Integer(record.Datum()));
    r.Add("ns_imps", Value::Integer(record.NsImps()));
    r.Add("ew_imps", Value::Integer(record.EwImps()));
  } else {
    r.Add("ns_result", Value::Real(record.NsResult()));
    r.Add("ew_result", Value::Real(record.EwResult()));
  }
  return r;
}

// The session file is at most kMaxSessionFileBytes, so it is checked whole
// (header against size) before its first record is shown.
void DecodeSession(std::span<const std::uint8_t> bytes, const std::string& name, RecordSink& sink) {
  constexpr std::size_t kSize = scorer::kTravellerRecordSize;
  std::size_t count = WholeRecords(bytes, kSize);
  // An empty file is no damage: the sink gets a heading with count 0 and no records. The return
  // also keeps record 0 from being taken out of empty bytes below.
  if (count == 0) {  // a session never set up
    sink.Begin(name, LayoutName(Layout::kSession), 0);
    return;
  }
  ConstBytes header = RecordAt(bytes, kSize, 0);
  std::string why = scorer::CheckSessionHeader(header);
  // The size is judged by what the header says, so it is checked only once the header itself has
  // passed.
  if (why.empty()) why = scorer::CheckSessionSize(header, bytes.size());
  // WithoutFrame drops leading spaces and trailing spaces and exclamation marks, so a screen
  // message like " Bad header! " would go into the report as "Bad header".
  if (!why.empty()) throw Damage{0, "header: " + WithoutFrame(archive::ToUtf8(why))};
  auto state = std::make_unique<scorer::SessionState>();
  // Has to run before the loop below, which takes the number of travellers, the records of each
  // and the scoring method from the state.
  scorer::DecodeHeader(header, *state);
  // Begin waits until both checks have passed, so a session with a bad header or size shows
  // nothing, not even its heading.
  sink.Begin(name, LayoutName(Layout::kSession), count);
  sink.Record(TableRecord(header, 0, "header", scorer::kSessionHeaderLayout));
  for (int t = 1; t <= state->travellers; ++t) {
    // The range gives record numbers in the file, and RecordAt does not check them: the size check
    // above is what ties these numbers to the bytes at hand.
    const scorer::RecordRange range = scorer::TravellerRecordRange(t, state->records);
    for (std::size_t j = 0; j < range.count; ++j) {
      std::size_t k = range.first + j;
      sink.Record(TravellerRecordOf(RecordAt(bytes, kSize, k), k, t, static_cast<int>(j) + 1, state->method));
    }
  }
  // The tail is found from the end of the file, as its last record, and has a layout of its own.
  sink.Record(TableRecord(RecordAt(bytes, kSize, count - 1), count - 1, "tail", scorer::kSessionTailLayout));
}

// --- Congress and per-session files -------------------------------------------

// The first three records are the counts of the session kinds.
DecodedRecord CongressInfoRecord(ConstBytes record, std::size_t k) {
  // Record 1, for example, becomes a "count" with the field "final". From record 3 on the kind is
  // "ignored" and the field keeps the name its table gives it.
  static constexpr std::array<std::string_view, 3> kCounts = {"preliminary", "final", "consolation"};
  const archive::FieldSpec& field = archive::kCongressInfoLayout.fields[0];
  DecodedRecord r{k, k < 3 ? "count" : "ignored", {}};
  r.Add(std::string(k < 3 ? kCounts[k] : field.name), ElementValue(field, archive::GetElement(record, field, 0)));
  return r;
}

// A record past the first is not read by the programs; a damaged weight is
// reported after the record is shown.
DecodedRecord WeightRecord(ConstBytes record, std::size_t k) {
  return TableRecord(record, k, k == 0 ? "weight" : "ignored", archive::kWeightLayout);
}

// Takes the weight as the first field, so nothing may be added in front of it in WeightRecord.
// Both limits are allowed values; the upper one is written out again in the message and has to
// follow kMaxSessionWeight.
std::string WeightDamage(const DecodedRecord& r) {
  long double weight = r.fields[0].value.real;
  if (r.number != 0 || (weight >= 0 && weight <= scorer::kMaxSessionWeight)) return {};
  return "weight " + std::to_string(static_cast<double>(weight)) + " outside 0 .. 99";
}

// The record number is the pair number, so record 5 belongs to pair 5; the header in record 0 gets
// no pair.
DecodedRecord PenaltyRecord(ConstBytes record, std::size_t k) {
  DecodedRecord r{k, k == 0 ? "header" : "penalty", {}};
  if (k > 0) r.Add("pair", Value::Integer(static_cast<long long>(k)));
  AddFields(r, record, archive::kPenaltyLayout);
  return r;
}

// Looks at the header alone. The penalty is taken as the last field, so a field added after it in
// the table or in PenaltyRecord would be checked in its place.
std::string PenaltyDamage(const DecodedRecord& r) {
  long double penalty = r.fields.back().value.real;
  if (r.number != 0 || penalty == 0) return {};
  return "holds " + std::to_string(static_cast<double>(penalty)) + ", always 0";
}

DecodedRecord ContractRecord(ConstBytes record, std::size_t k) {
  return TableRecord(record, k, "contract", archive::kContractLayout);
}

// These files have no header: record 0 is board 1. The board is added by hand before the table's
// fields, which is why TableRecord is not used.
DecodedRecord DealRecord(ConstBytes record, std::size_t k) {
  CheckStrings(record, k, archive::kDealLayout);
  DecodedRecord r{k, "deal", {}};
  r.Add("board", Value::Integer(static_cast<long long>(k + 1)));
  AddFields(r, record, archive::kDealLayout);
  return r;
}

// --- Pair archive ---------------------------------------------------------------

DecodedRecord PairArchiveRecord(ConstBytes record, std::size_t k) {
  // Record 0 has its own layout but is cut from the file at the size of a pair record, which is
  // the size FileLayoutOf takes for the whole file.
  if (k > 0) return TableRecord(record, k, "pair", archive::kPairLayout);
  CheckStrings(record, k, archive::kPairHeaderLayout);
  DecodedRecord r{0, "header", {}};
  r.Add("imps", Value::Boolean(archive::DecodePairArchiveHeader(record).imps));
  AddFields(r, record, archive::kPairHeaderLayout);
  return r;
}

DecodedRecord PairAlphaIndexRecord(ConstBytes record, std::size_t k) {
  // The player is checked before the record is built, so a bad entry stops the listing without
  // being shown itself.
  archive::AlphaEntry e = archive::DecodeAlphaEntry(record);
  if (e.player != 1 && e.player != 2)
    throw Damage{k, "player " + std::to_string(e.player) + ", only 1 or 2 is a player of a pair"};
  return TableRecord(record, k, "entry", archive::kAlphaEntryLayout);
}

DecodedRecord SeedingRecord(ConstBytes record, std::size_t k) {
  return TableRecord(record, k, "entry", archive::kSeedEntryLayout);
}

DecodedRecord ParticipantRecord(ConstBytes record, std::size_t k) {
  return TableRecord(record, k, "entry", archive::kParticipantEntryLayout);
}

// --- Player archive -------------------------------------------------------------

DecodedRecord PlayerRecordOf(ConstBytes record, std::size_t k) {
  // Record 0 is shown with the same fields as the others; just its kind tells that it is no
  // player.
  return TableRecord(record, k, k == 0 ? "not a player" : "player", archive::kPlayerLayout);
}

DecodedRecord PlayerIndexRecord(ConstBytes record, std::size_t k) {
  return TableRecord(record, k, k == 0 ? "dummy" : "entry", archive::kAlphaIndexLayout);
}

// A city's code is its record number, counted from 0, unlike the boards of the deal file.
DecodedRecord CityRecordOf(ConstBytes record, std::size_t k) {
  CheckStrings(record, k, archive::kCityLayout);
  DecodedRecord r{k, "city", {}};
  r.Add("code", Value::Integer(static_cast<long long>(k)));
  AddFields(r, record, archive::kCityLayout);
  return r;
}

DecodedRecord ClassificationRecord(ConstBytes record, std::size_t k) {
  return TableRecord(record, k, "player", archive::kClassLayout);
}

}  // namespace

// Expects a bare file name, since a directory in front would match nothing. The case of ASCII
// letters does not matter. The name is split at its first dot, so "boards.001.bak" has the base
// "boards" and is taken as a session.
std::optional<Layout> LayoutOfName(std::string_view file_name) {
  std::string name = Lower(file_name);
  std::size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  if (name == "congress.inf") return Layout::kCongressInfo;
  if (name == "congrp.arx" || name == "pairs.tmp") return Layout::kPairArchive;
  if (name == "abcpair.arx") return Layout::kPairAlphaIndex;
  if (name == "pairstot.rnk") return Layout::kParticipants;
  // Accepts "pairs.rnk" and "pairs12.rnk". "pairstot.rnk" would fail here anyway, as "tot" is not
  // digits.
  if (extension == "rnk" && (base == "pairs" || (StartsWith(base, "pairs") && AllDigits(base.substr(5)))))
    return Layout::kSeeding;
  if (name == "kvam.arx" || (extension == "arx" && StartsWith(base, "kvam") && AllDigits(base.substr(4))))
    return Layout::kPlayers;
  // "city.tmp" is read as a player index, not as a city directory, despite its name.
  if (name == "abc.arx" || name == "city.tmp") return Layout::kPlayerIndex;
  if (name == "city.arx") return Layout::kCities;
  if (extension == "arx" && (base == "class" || base == "classr" || base == "classb" || base == "classy"))
    return Layout::kClassification;
  // The names below are known by their base with any extension, but a dot is required:
  // "boards.001" is a session, plain "boards" is nothing.
  if (dot == std::string::npos) return std::nullopt;
  if (base == "boards") return Layout::kSession;
  if (base == "penalty") return Layout::kPenalty;
  if (base == "weight") return Layout::kWeight;
  if (base == "contract") return Layout::kContracts;
  if (base == "hands") return Layout::kDeals;
  return std::nullopt;
}

// Null for the session, whose header, traveller records and tail differ, so a caller must test
// before using the result. For the pair archive this is the layout of the pairs, not of the
// header.
const archive::RecordLayout* RecordTableOf(Layout layout) {
  switch (layout) {
    case Layout::kSession: return nullptr;
    case Layout::kCongressInfo: return &archive::kCongressInfoLayout;
    case Layout::kPairArchive: return &archive::kPairLayout;
    case Layout::kPairAlphaIndex: return &archive::kAlphaEntryLayout;
    case Layout::kSeeding: return &archive::kSeedEntryLayout;
    case Layout::kParticipants: return &archive::kParticipantEntryLayout;
    case Layout::kPenalty: return &archive::kPenaltyLayout;
    case Layout::kWeight: return &archive::kWeightLayout;
    case Layout::kContracts: return &archive::kContractLayout;
    case Layout::kDeals: return &archive::kDealLayout;
    case Layout::kPlayers: return &archive::kPlayerLayout;
    case Layout::kPlayerIndex: return &archive::kAlphaIndexLayout;
    case Layout::kCities: return &archive::kCityLayout;
    case Layout::kClassification: return &archive::kClassLayout;
  }
  return nullptr;
}

std::string_view LayoutName(Layout layout) {
  switch (layout) {
    case Layout::kSession: return "session";
    case Layout::kCongressInfo: return "congress composition";
    case Layout::kPairArchive: return "pair archive";
    case Layout::kPairAlphaIndex: return "alphabetical pair index";
    case Layout::kSeeding: return "seeding order";
    case Layout::kParticipants: return "participants";
    case Layout::kPenalty: return "penalties";
    case Layout::kWeight: return "session weight";
    case Layout::kContracts: return "contracts";
    case Layout::kDeals: return "deals";
    case Layout::kPlayers: return "player archive";
    case Layout::kPlayerIndex: return "alphabetical player index";
    case Layout::kCities: return "city directory";
    case Layout::kClassification: return "classification";
  }
  return "unknown";
}

namespace {

// Record numbers in the index files of the archives are Integers, so no file
// of records holds more than the 32768 of them it can address (record 0 is
// the header or the empty slot); the alphabetical pair index has two entries
// for each pair.
constexpr std::size_t kMaxRecords = 32768 + 1;

// How the files of one layout other than the session are read: records of one
// size, each decoded alone, at most max_records of them.
struct FileLayout {
  std::size_t record_size;
  // Gets exactly record_size bytes and the record's number in the file; may throw Damage, and then
  // the record is not shown.
  DecodedRecord (*decode)(ConstBytes record, std::size_t k);
  std::string (*damage)(const DecodedRecord& r) = nullptr;  // checked after the record is shown
  // When set, a file of no records is damage instead of an empty listing.
  bool needs_a_record = false;
  std::size_t max_records = kMaxRecords;
};

FileLayout FileLayoutOf(Layout layout) {
  // The session has no single table, so its size is taken apart from the others; going through
  // RecordTableOf would dereference null.
  const std::size_t size = layout == Layout::kSession ? scorer::kTravellerRecordSize : RecordTableOf(layout)->size;
  switch (layout) {
    // Leaves with a null decoder, which StreamRecords would call unchecked: the session has to be
    // handled before it gets there, as ShowDataFile does.
    case Layout::kSession: break;
    case Layout::kCongressInfo: return {size, CongressInfoRecord};
    case Layout::kPairArchive: return {size, PairArchiveRecord};
    // Two entries for each pair double the limit, to 65538 records.
    case Layout::kPairAlphaIndex: return {size, PairAlphaIndexRecord, nullptr, false, 2 * kMaxRecords};
    case Layout::kSeeding: return {size, SeedingRecord};
    case Layout::kParticipants: return {size, ParticipantRecord};
    case Layout::kPenalty: return {size, PenaltyRecord, PenaltyDamage};
    case Layout::kWeight: return {size, WeightRecord, WeightDamage, true};
    case Layout::kContracts: return {size, ContractRecord};
    case Layout::kDeals: return {size, DealRecord};
    case Layout::kPlayers: return {size, PlayerRecordOf};
    case Layout::kPlayerIndex: return {size, PlayerIndexRecord};
    case Layout::kCities: return {size, CityRecordOf};
    case Layout::kClassification: return {size, ClassificationRecord};
  }
  return {size, nullptr};
}

// Checks what the size alone tells, before anything is read or shown.
std::size_t RecordsOfSize(const FileLayout& layout, std::uintmax_t bytes) {
  // ShowDataFile has already held the byte count against MaxFileBytes, which keeps the narrowed
  // count small.
  std::size_t count = static_cast<std::size_t>(bytes / layout.record_size);
  if (bytes % layout.record_size != 0)
    throw Damage{count, "incomplete: " + std::to_string(bytes % layout.record_size) +
                            " bytes after the last whole record, " + std::to_string(layout.record_size) + " expected"};
  if (count == 0 && layout.needs_a_record) throw Damage{0, "missing: the file holds no weight"};
  return count;
}

// A chunk of whole records, read in one call.
std::size_t ReadChunk(const ByteReader& read, std::uint8_t* buffer, std::size_t size) {
  // A reader may give fewer bytes than asked, so it is called until the buffer is full or it
  // returns 0, the end of the input. The caller has to compare the result with the size it wanted.
  std::size_t done = 0;
  while (done < size) {
    std::size_t n = read(buffer + done, size - done);
    if (n == 0) break;
    done += n;
  }
  return done;
}

void StreamRecords(const FileLayout& layout, std::size_t count, const ByteReader& read, RecordSink& sink) {
  // Records of 100 bytes go 655 to a chunk. The lower bound of 1 matters for a record larger than
  // 65536 bytes: with 0 per chunk the loop below would never advance.
  const std::size_t per_chunk = std::max<std::size_t>(1, 65536 / layout.record_size);
  std::vector<std::uint8_t> buffer(per_chunk * layout.record_size);
  for (std::size_t first = 0; first < count; first += per_chunk) {
    std::size_t records = std::min(per_chunk, count - first);
    std::size_t got = ReadChunk(read, buffer.data(), records * layout.record_size);
    // Names the first record that did not arrive whole: with 655 records done and 1050 bytes read
    // at 100 each, that is record 665. The whole records of this last short chunk are not shown.
    if (got != records * layout.record_size) throw Damage{first + got / layout.record_size, "the file ended early"};
    for (std::size_t i = 0; i < records; ++i) {
      DecodedRecord r =
          layout.decode(ConstBytes(buffer).subspan(i * layout.record_size, layout.record_size), first + i);
      // Shown before the damage check, so the reader of the listing sees the record with the bad
      // value; the throw then ends the listing there.
      sink.Record(r);
      if (layout.damage)
        if (std::string why = layout.damage(r); !why.empty()) throw Damage{r.number, why};
    }
  }
}

std::string Described(const Damage& damage) { return "record " + std::to_string(damage.record) + ": " + damage.what; }

// Collects the records, for DecodeDataFile.
class Collector : public RecordSink {
 public:
  explicit Collector(DecodedFile& file) : file_(file) {}
  // Nothing to keep: DecodeDataFile fills in the file name and the layout itself.
  void Begin(const std::string&, std::string_view, std::size_t) override {}
  void Record(const DecodedRecord& record) override { file_.records.push_back(record); }

 private:
  // Not owned; the file must outlive the collector.
  DecodedFile& file_;
};

}  // namespace

std::uintmax_t MaxFileBytes(Layout layout) {
  if (layout == Layout::kSession) return scorer::kMaxSessionFileBytes;
  FileLayout records = FileLayoutOf(layout);
  return records.max_records * records.record_size;
}

// Returns an empty text when the whole file was shown. On damage the sink may already hold the
// records before it, so a caller must not take what was shown for the complete file. Exceptions
// other than Damage pass through.
std::string ShowDataFile(Layout layout, const std::string& file_name, std::uintmax_t bytes, const ByteReader& read,
                         RecordSink& sink) {
  try {
    // Comes before anything is read or allocated, so the buffer for a whole session below stays
    // within kMaxSessionFileBytes.
    if (bytes > MaxFileBytes(layout))
      return std::to_string(bytes) + " bytes, larger than any " + std::string(LayoutName(layout)) + " file (at most " +
             std::to_string(MaxFileBytes(layout)) + ")";
    if (layout == Layout::kSession) {
      std::vector<std::uint8_t> whole(static_cast<std::size_t>(bytes));
      if (ReadChunk(read, whole.data(), whole.size()) != whole.size()) throw Damage{0, "the file ended early"};
      DecodeSession(whole, file_name, sink);
      return {};
    }
    FileLayout records = FileLayoutOf(layout);
    // Before Begin, so a file whose size does not fit gives a message and no heading.
    std::size_t count = RecordsOfSize(records, bytes);
    sink.Begin(file_name, LayoutName(layout), count);
    StreamRecords(records, count, read, sink);
  } catch (const Damage& damage) {
    return Described(damage);
  }
  return {};
}

DecodeOutcome DecodeDataFile(Layout layout, std::string file_name, std::span<const std::uint8_t> bytes) {
  DecodeOutcome outcome;
  outcome.file.file = file_name;
  outcome.file.layout = std::string(LayoutName(layout));
  std::size_t at = 0;
  // The position is captured by reference and moves on with each call, so chunks follow one
  // another. At the end n is 0, which ReadChunk takes as the end of the input.
  ByteReader read = [&bytes, &at](std::uint8_t* buffer, std::size_t size) {
    std::size_t n = std::min(size, bytes.size() - at);
    std::copy_n(bytes.begin() + static_cast<long>(at), n, buffer);
    at += n;
    return n;
  };
  Collector collector(outcome.file);
  // The outcome can hold both: the records decoded before the damage stay in the file beside its
  // description.
  outcome.damage = ShowDataFile(layout, file_name, bytes.size(), read, collector);
  return outcome;
}

}  // namespace bridgetool
