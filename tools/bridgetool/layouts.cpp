/*
 * Recognises the data files of the bridge programs by name and turns their bytes into records of
 * named values for a RecordSink. A session file is read whole and its header checked against its
 * size before the first record is shown; the other layouts go through a table of record sizes and
 * decoders and are streamed in chunks. Decoders and size checks report trouble by throwing Damage,
 * which ShowDataFile catches and returns as text, so records that came before the damage have
 * already reached the sink. DecodeDataFile takes the same path over bytes in memory and collects
 * what the sink receives.
 */
#include "tools/bridgetool/layouts.h"

#include <algorithm>
#include <array>
#include <memory>
#include <type_traits>

#include "common/archive/city_record.h"
#include "common/archive/contract_file.h"
#include "common/archive/cp866.h"
#include "common/archive/deal_file.h"
#include "common/archive/fields.h"
#include "common/archive/pair_record.h"
#include "common/archive/penalty_file.h"
#include "common/archive/player_record.h"
#include "scorer/session/session_file.h"
#include "tools/bridgetool/small_layouts.h"

namespace bridgetool {
namespace {

using archive::ConstBytes;

// The first record that does not fit the layout, and why.
struct Damage {
  // Counted from 0. For a partial record at the end it equals the number of whole records, which
  // is the number the partial one would have had.
  std::size_t record;
  std::string what;
};

// Changes only the letters A to Z, whatever the locale; other bytes, such as Cyrillic letters,
// stay as they are.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// A text shorter than the prefix is simply unequal: substr cuts its count to what is there, and
// position 0 is valid even in an empty text.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// False for an empty text, which is why LayoutOfName tests the names without a number, such as
// pairs.rnk and kvam.arx, separately.
bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Value Utf8(std::string_view cp866) { return Value::Text(archive::ToUtf8(cp866)); }

// The element type decides between Real and Integer. decltype(item) is a const reference, for
// which is_floating_point is false, so it has to be decayed first or real numbers would be listed
// as integers.
template <typename Container>
Value ListOf(const Container& items) {
  std::vector<Value> list;
  for (const auto& item : items) {
    if constexpr (std::is_floating_point_v<std::decay_t<decltype(item)>>) list.push_back(Value::Real(item));
    else list.push_back(Value::Integer(item));
  }
  return Value::List(std::move(list));
}

// The records of a file of fixed-size records; a partial record at the end
// does not fit any layout.
std::size_t WholeRecords(std::span<const std::uint8_t> bytes, std::size_t size) {  // of the session
  // The division gives both the count and the number of a partial record: 45 bytes in records of
  // 20 make 2 whole ones, and the 5 bytes left over are reported as record 2.
  std::size_t count = bytes.size() / size;
  if (bytes.size() % size != 0)
    throw Damage{count, "incomplete: " + std::to_string(bytes.size() % size) + " bytes after the last whole record, " +
                            std::to_string(size) + " expected"};
  return count;
}

// subspan does not check its range, so k must lie below the number of whole records in bytes.
ConstBytes RecordAt(std::span<const std::uint8_t> bytes, std::size_t size, std::size_t k) {
  return bytes.subspan(k * size, size);
}

// A string stored as a length byte followed by its characters. The offset is that of the length
// byte and the capacity counts characters alone, so the field takes capacity + 1 bytes: offset 4
// with capacity 20 covers bytes 4 to 24.
struct StringField {
  std::size_t offset;
  std::size_t capacity;
  std::string_view name;
};

// A length byte beyond the room of its string is not a string of the layout.
void CheckStrings(ConstBytes record, std::size_t k, std::span<const StringField> fields) {
  // Callers run this before they decode the record. A length equal to the capacity is accepted,
  // and the first field in table order that is too long is the one reported.
  for (const StringField& f : fields) {
    if (record[f.offset] > f.capacity)
      throw Damage{k, "field \"" + std::string(f.name) + "\" at offset " + std::to_string(f.offset) + " has length " +
                          std::to_string(record[f.offset]) + ", room for " + std::to_string(f.capacity)};
  }
}

// --- Session file ------------------------------------------------------------

std::string WithoutFrame(std::string text) {
  while (!text.empty() && (text.front() == ' ')) text.erase(text.begin());
  while (!text.empty() && (text.back() == ' ' || text.back() == '!')) text.pop_back();
  // Trailing exclamation marks and spaces are gone in whatever order they were mixed, but at the
  // front only spaces are removed. A text of nothing else comes back empty.
  return text;
}

// Shows the bytes as they are stored instead of the decoded SessionState, so the output keeps the
// codes of the file. The order of kFirst is the order in the file, the index of a name being its
// byte offset; a name inserted in the middle would shift those after it.
DecodedRecord SessionHeaderRecord(ConstBytes h) {
  DecodedRecord r{0, "header", {}};
  static constexpr std::array<std::string_view, 10> kFirst = {
      "pairs",         "rounds",  "boards_per_round", "sections", "tables", "next_traveller", "results_per_traveller",
      "movement_code", "scoring", "travellers"};
  for (std::size_t i = 0; i < kFirst.size(); ++i) r.Add(std::string(kFirst[i]), Value::Integer(h[i]));
  // Bytes 10 to 15, right after the ten single figures; top follows at 16.
  r.Add("section_codes", ListOf(h.subspan(10, 6)));
  r.Add("top", Value::Integer(h[16]));
  r.Add("reserved", Value::Integer(h[17]));
  r.Add("imp_cap", Value::Integer(h[18]));
  return r;
}

// k numbers the record within the whole file, while t and position, both from 1, say whose record
// it is. The bytes do not tell how the result is to be read, so the caller passes the scoring
// method from the header.
DecodedRecord TravellerRecordOf(ConstBytes bytes, std::size_t k, int t, int position, scorer::ScoringMethod method) {
  scorer::TravellerRecord record = scorer::DecodeTravellerRecord(bytes);
  DecodedRecord r{k, "traveller record", {}};
  r.Add("traveller", Value::Integer(t));
  r.Add("position", Value::Integer(position));
  r.Add("ns", Value::Integer(record.ns));
  r.Add("ew", Value::Integer(record.ew));
  r.Add("code", Value::Integer(record.code));
  r.Add("excluded", Value::Integer(record.excluded));
  // The result is read through different accessors for IMPs and for the other methods, and the
  // field names differ too, so a reader of the output can tell which kind it holds.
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
  // Must come before the header is taken, since an empty file has no record 0. The sink still gets
  // its Begin, with a count of 0.
  if (count == 0) {  // a session never set up
    sink.Begin(name, LayoutName(Layout::kSession), 0);
    return;
  }
  ConstBytes header = RecordAt(bytes, kSize, 0);
  std::string why = scorer::CheckSessionHeader(header);
  // The size is compared with what the header says, so this check waits until the header itself
  // has passed. Both run before Begin, and a file refused here shows nothing at all.
  if (why.empty()) why = scorer::CheckSessionSize(header, bytes.size());
  if (!why.empty()) throw Damage{0, "header: " + WithoutFrame(archive::ToUtf8(why))};
  // The state supplies the number of travellers, the records of each and the scoring method; the
  // traveller records are decoded straight from the bytes.
  auto state = std::make_unique<scorer::SessionState>();
  scorer::DecodeHeader(header, *state);
  sink.Begin(name, LayoutName(Layout::kSession), count);
  sink.Record(SessionHeaderRecord(header));
  for (int t = 1; t <= state->travellers; ++t) {
    // The range gives record numbers in the file, so the loop below can pass k both to RecordAt
    // and to the output. Its count is counted from 0, the position shown from 1.
    const scorer::RecordRange range = scorer::TravellerRecordRange(t, state->records);
    for (std::size_t j = 0; j < range.count; ++j) {
      std::size_t k = range.first + j;
      sink.Record(TravellerRecordOf(RecordAt(bytes, kSize, k), k, t, static_cast<int>(j) + 1, state->method));
    }
  }
  // The last record of the file has a layout of its own: six bytes of section tables, then
  // thirteen for the non-standard marks, 19 in all. The empty file has returned earlier, so count
  // - 1 cannot wrap.
  ConstBytes tail = RecordAt(bytes, kSize, count - 1);
  DecodedRecord r{count - 1, "tail", {}};
  r.Add("section_tables", ListOf(tail.subspan(0, 6)));
  r.Add("non_standard", ListOf(tail.subspan(6, 13)));
  sink.Record(r);
}

// --- Congress and per-session files -------------------------------------------

DecodedRecord CongressInfoRecord(ConstBytes record, std::size_t k) {
  // The position of a record gives its meaning: records 0, 1 and 2 are the counts named here, and
  // later ones are shown as ignored.
  static constexpr std::array<std::string_view, 3> kCounts = {"preliminary", "final", "consolation"};
  DecodedRecord r{k, k < 3 ? "count" : "ignored", {}};
  r.Add(k < 3 ? std::string(kCounts[k]) : "value", Value::Integer(archive::GetInt16(record, 0)));
  return r;
}

// A record past the first is not read by the programs; a damaged weight is
// reported after the record is shown.
DecodedRecord WeightRecord(ConstBytes record, std::size_t k) {
  long double weight = archive::GetReal(record, 0);
  DecodedRecord r{k, k == 0 ? "weight" : "ignored", {}};
  r.Add("weight", Value::Real(weight));
  return r;
}

// Reads fields[0], so the weight has to stay the first field WeightRecord adds. Both limits are
// allowed values, and records past the first are not judged.
std::string WeightDamage(const DecodedRecord& r) {
  long double weight = r.fields[0].value.real;
  if (r.number != 0 || (weight >= 0 && weight <= kMaxWeight)) return {};
  return "weight " + std::to_string(static_cast<double>(weight)) + " outside 0 .. 99";
}

// The record number is the pair number, so pair 1 is in record 1. Record 0 is the header and gets
// no pair field.
DecodedRecord PenaltyRecord(ConstBytes record, std::size_t k) {
  DecodedRecord r{k, k == 0 ? "header" : "penalty", {}};
  if (k > 0) r.Add("pair", Value::Integer(static_cast<long long>(k)));
  r.Add("penalty", Value::Real(archive::GetReal(record, 0)));
  return r;
}

std::string PenaltyDamage(const DecodedRecord& r) {
  // The penalty is the last field in both forms of the record, second for a pair and alone in the
  // header, so back() finds it in either. Only the header is judged; the penalty of a pair may
  // have any value.
  long double penalty = r.fields.back().value.real;
  if (r.number != 0 || penalty == 0) return {};
  return "holds " + std::to_string(static_cast<double>(penalty)) + ", always 0";
}

DecodedRecord ContractRecord(ConstBytes record, std::size_t k) {
  static constexpr std::array<StringField, 1> kStrings = {{{0, archive::kContractLength, "contract"}}};
  CheckStrings(record, k, kStrings);
  DecodedRecord r{k, "contract", {}};
  r.Add("contract", Utf8(archive::GetString(record, 0, archive::kContractLength)));
  return r;
}

DecodedRecord DealRecord(ConstBytes record, std::size_t k) {
  for (std::size_t line = 0; line < archive::kDealLines; ++line) {
    // Each line takes its characters and one length byte. With room for 36 the lines start 37
    // bytes apart, so the third, at index 2, begins at offset 74.
    std::size_t at = line * (archive::kDealLineLength + 1);
    if (record[at] > archive::kDealLineLength)
      throw Damage{k, "line " + std::to_string(line + 1) + " at offset " + std::to_string(at) + " has length " +
                          std::to_string(record[at]) + ", room for 36"};
  }
  DecodedRecord r{k, "deal", {}};
  // The file has no header record: record 0 is board 1.
  r.Add("board", Value::Integer(static_cast<long long>(k + 1)));
  std::vector<Value> lines;
  for (const std::string& line : archive::DecodeDeal(record)) lines.push_back(Utf8(line));
  r.Add("lines", Value::List(std::move(lines)));
  return r;
}

// --- Pair archive ---------------------------------------------------------------

DecodedRecord PairArchiveRecord(ConstBytes record, std::size_t k) {
  static constexpr std::array<StringField, 1> kHeaderStrings = {{{1, archive::kPairTitleLength, "title"}}};
  // The room of each string runs to the next field of the record.
  namespace f = archive::pair_field;
  // The 1 subtracted is the length byte. A string at offset 10 whose next field starts at 31 has
  // room for 20 characters.
  static constexpr std::array<StringField, 4> kStrings = {
      {{f::kName1At, f::kName2At - f::kName1At - 1, "name1"},
       {f::kName2At, f::kSeparatorAt - f::kName2At - 1, "name2"},
       {f::kSeparatorAt, f::kNumberAt - f::kSeparatorAt - 1, "separator"},
       {f::kCityAt, f::kResultsAt - f::kCityAt - 1, "city"}}};
  // Record 0 has a layout of its own, so it must be checked against its own string table; the
  // offsets for a pair would take other bytes for lengths.
  if (k == 0) {
    CheckStrings(record, k, kHeaderStrings);
    archive::PairArchiveHeader h = archive::DecodePairArchiveHeader(record);
    DecodedRecord r{0, "header", {}};
    r.Add("imps", Value::Boolean(h.imps));
    r.Add("title", Utf8(h.title));
    return r;
  }
  CheckStrings(record, k, kStrings);
  archive::PairRecord p = archive::DecodePairRecord(record);
  DecodedRecord r{k, "pair", {}};
  r.Add("name1", Utf8(p.name1));
  r.Add("name2", Utf8(p.name2));
  r.Add("separator", Utf8(p.separator));
  r.Add("congress_number", Value::Integer(p.congress_number));
  r.Add("city", Utf8(p.city));
  r.Add("results", ListOf(p.results));
  r.Add("places", ListOf(p.places));
  r.Add("sessions_played", Value::Integer(p.sessions_played));
  r.Add("rank1", Value::Real(p.rank1));
  r.Add("rank2", Value::Real(p.rank2));
  r.Add("archive_number1", Value::Integer(p.archive_number1));
  r.Add("archive_number2", Value::Integer(p.archive_number2));
  r.Add("city_code1", Value::Integer(p.city_code1));
  r.Add("city_code2", Value::Integer(p.city_code2));
  r.Add("sex1", Value::Integer(p.sex1));
  r.Add("sex2", Value::Integer(p.sex2));
  r.Add("category", Value::Integer(p.category));
  return r;
}

DecodedRecord PairAlphaIndexRecord(ConstBytes record, std::size_t k) {
  archive::AlphaEntry e = archive::DecodeAlphaEntry(record);
  // The number picks one of the two names of a pair, so another value points at nobody and is
  // reported before a record is made.
  if (e.player != 1 && e.player != 2)
    throw Damage{k, "player " + std::to_string(e.player) + ", only 1 or 2 is a player of a pair"};
  DecodedRecord r{k, "entry", {}};
  r.Add("pair_index", Value::Integer(e.pair_index));
  r.Add("player", Value::Integer(e.player));
  return r;
}

DecodedRecord SeedingRecord(ConstBytes record, std::size_t k) {
  DecodedRecord r{k, "entry", {}};
  r.Add("pair_index", Value::Integer(archive::DecodeSeedEntry(record)));
  return r;
}

DecodedRecord ParticipantRecord(ConstBytes record, std::size_t k) {
  archive::ParticipantEntry e = archive::DecodeParticipantEntry(record);
  DecodedRecord r{k, "entry", {}};
  r.Add("pair_index", Value::Integer(e.pair_index));
  r.Add("congress_number", Value::Integer(e.congress_number));
  return r;
}

// --- Player archive -------------------------------------------------------------

DecodedRecord PlayerRecordOf(ConstBytes record, std::size_t k) {
  // Neighbouring strings are capacity + 1 bytes apart, as with surname at 4 and patronymic at 25.
  // Where the distance is larger, other fields lie between: initials_surname ends at byte 87 and
  // family begins at 96.
  static constexpr std::array<StringField, 8> kStrings = {{{4, 20, "surname"},
                                                           {25, 20, "patronymic"},
                                                           {46, 20, "first_name"},
                                                           {67, 20, "initials_surname"},
                                                           {96, 60, "family"},
                                                           {177, 80, "education"},
                                                           {258, 80, "work"},
                                                           {339, 80, "address"}}};
  CheckStrings(record, k, kStrings);
  archive::PlayerRecord p = archive::DecodePlayerRecord(record);
  // Record 0 is checked and decoded like the others and differs in its label alone, so an overlong
  // string in it is damage too.
  DecodedRecord r{k, k == 0 ? "not a player" : "player", {}};
  r.Add("number", Value::Integer(p.number));
  r.Add("status", Value::Integer(p.status));
  r.Add("city_code", Value::Integer(p.city_code));
  r.Add("surname", Utf8(p.surname));
  r.Add("patronymic", Utf8(p.patronymic));
  r.Add("first_name", Utf8(p.first_name));
  r.Add("initials_surname", Utf8(p.initials_surname));
  r.Add("birth_year", Value::Integer(p.birth_year));
  r.Add("birth_month", Value::Integer(p.birth_month));
  r.Add("birth_day", Value::Integer(p.birth_day));
  r.Add("first_year_of_play", Value::Integer(p.first_year_of_play));
  r.Add("family", Utf8(p.family));
  r.Add("tournament_results", ListOf(p.tournament_results));
  r.Add("education", Utf8(p.education));
  r.Add("work", Utf8(p.work));
  r.Add("address", Utf8(p.address));
  r.Add("home_phone", Value::Integer(p.home_phone));
  r.Add("work_phone", Value::Integer(p.work_phone));
  r.Add("rank", Value::Real(p.rank));
  r.Add("prize_points", Value::Integer(p.prize_points));
  r.Add("master_points_total", Value::Integer(p.master_points_total));
  r.Add("ebl_points", Value::Integer(p.ebl_points));
  r.Add("rating", Value::Integer(p.rating));
  r.Add("national_figures", ListOf(p.national_figures));
  r.Add("rating_points", ListOf(p.rating_points));
  r.Add("away_master_points", Value::Integer(p.away_master_points));
  r.Add("rating_tournament_count", Value::Integer(p.rating_tournament_count));
  r.Add("fee", Value::Integer(p.fee));
  r.Add("female", Value::Boolean(p.female));
  r.Add("master_points_before", Value::Integer(p.master_points_before));
  r.Add("master_points_of_year", Value::Integer(p.master_points_of_year));
  r.Add("national_marker", Value::Integer(p.national_marker));
  r.Add("local_master_points", Value::Integer(p.local_master_points));
  return r;
}

DecodedRecord PlayerIndexRecord(ConstBytes record, std::size_t k) {
  // The same three names as in the player record, but starting at offset 2, so the two tables
  // cannot be shared.
  static constexpr std::array<StringField, 3> kStrings = {
      {{2, 20, "surname"}, {23, 20, "patronymic"}, {44, 20, "first_name"}}};
  CheckStrings(record, k, kStrings);
  archive::AlphaIndexRecord e = archive::DecodeAlphaIndexRecord(record);
  DecodedRecord r{k, k == 0 ? "dummy" : "entry", {}};
  r.Add("number", Value::Integer(e.number));
  r.Add("surname", Utf8(e.surname));
  r.Add("patronymic", Utf8(e.patronymic));
  r.Add("first_name", Utf8(e.first_name));
  r.Add("city_code", Value::Integer(e.city_code));
  return r;
}

DecodedRecord CityRecordOf(ConstBytes record, std::size_t k) {
  static constexpr std::array<StringField, 2> kStrings = {{{0, 20, "name"}, {21, 6, "short_name"}}};
  CheckStrings(record, k, kStrings);
  archive::CityRecord c = archive::DecodeCityRecord(record);
  DecodedRecord r{k, "city", {}};
  // The code of a city is the place of its record, not a field decoded from it; moving a record
  // would change its code.
  r.Add("code", Value::Integer(static_cast<long long>(k)));
  r.Add("name", Utf8(c.name));
  r.Add("short_name", Utf8(c.short_name));
  return r;
}

DecodedRecord ClassificationRecord(ConstBytes record, std::size_t k) {
  ClassRecord c = DecodeClassRecord(record);
  DecodedRecord r{k, "player", {}};
  r.Add("number", Value::Integer(c.number));
  r.Add("rank_tenths", Value::Integer(c.rank_tenths));
  r.Add("prize_points", Value::Integer(c.prize_points));
  r.Add("master_points_total", Value::Integer(c.master_points_total));
  r.Add("ebl_points", Value::Integer(c.ebl_points));
  r.Add("away_master_points", Value::Integer(c.away_master_points));
  r.Add("master_points_of_year", Value::Integer(c.master_points_of_year));
  r.Add("rating", Value::Integer(c.rating));
  return r;
}

}  // namespace

// Expects a bare file name, since a directory in front would defeat the comparisons. Case does not
// matter. The name is split at the first dot, so boards.001 gives the base boards and the
// extension 001. Fixed names are tried before the numbered families.
std::optional<Layout> LayoutOfName(std::string_view file_name) {
  std::string name = Lower(file_name);
  std::size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  if (name == "congress.inf") return Layout::kCongressInfo;
  if (name == "congrp.arx" || name == "pairs.tmp") return Layout::kPairArchive;
  if (name == "abcpair.arx") return Layout::kPairAlphaIndex;
  if (name == "pairstot.rnk") return Layout::kParticipants;
  // The order of the tests matters: substr(5) throws on a shorter base, and StartsWith has to rule
  // that out first. Thus pairs.rnk and pairs12.rnk are seeding orders, while pairsx.rnk is not.
  if (extension == "rnk" && (base == "pairs" || (StartsWith(base, "pairs") && AllDigits(base.substr(5)))))
    return Layout::kSeeding;
  if (name == "kvam.arx" || (extension == "arx" && StartsWith(base, "kvam") && AllDigits(base.substr(4))))
    return Layout::kPlayers;
  if (name == "abc.arx" || name == "city.tmp") return Layout::kPlayerIndex;
  if (name == "city.arx") return Layout::kCities;
  if (extension == "arx" && (base == "class" || base == "classr" || base == "classb" || base == "classy"))
    return Layout::kClassification;
  // The names below take whatever extension follows, usually a session number, but they do need a
  // dot: boards.001 is a session and plain boards is nothing known.
  if (dot == std::string::npos) return std::nullopt;
  if (base == "boards") return Layout::kSession;
  if (base == "penalty") return Layout::kPenalty;
  if (base == "weight") return Layout::kWeight;
  if (base == "contract") return Layout::kContracts;
  if (base == "hands") return Layout::kDeals;
  return std::nullopt;
}

std::string_view LayoutName(Layout layout) {
  // With no default case a compiler can warn about an enumerator left out; the return after the
  // switch serves values outside the enumeration.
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
struct RecordLayout {
  std::size_t record_size;
  // k is the record number in the file, which several layouts need to tell a header from the rest.
  // Throws Damage when the record does not fit.
  DecodedRecord (*decode)(ConstBytes record, std::size_t k);
  std::string (*damage)(const DecodedRecord& r) = nullptr;  // checked after the record is shown
  // When set, a file of no records is damage; otherwise an empty file is shown as one with 0
  // records.
  bool needs_a_record = false;
  std::size_t max_records = kMaxRecords;
};

// A layout's decoder and limits are set here alone, and both MaxFileBytes and ShowDataFile take
// them from here. The session breaks out to a null decoder, so it must not reach StreamRecords;
// ShowDataFile branches off before that.
RecordLayout RecordLayoutOf(Layout layout) {
  switch (layout) {
    case Layout::kSession: break;
    case Layout::kCongressInfo: return {2, CongressInfoRecord};
    case Layout::kPairArchive: return {archive::kPairRecordSize, PairArchiveRecord};
    case Layout::kPairAlphaIndex:
      // The members are filled by position, so the null check and the false are spelled out to
      // reach the limit, 2 * 32769 = 65538 entries.
      return {archive::kAlphaEntrySize, PairAlphaIndexRecord, nullptr, false, 2 * kMaxRecords};
    case Layout::kSeeding: return {archive::kSeedEntrySize, SeedingRecord};
    case Layout::kParticipants: return {archive::kParticipantEntrySize, ParticipantRecord};
    case Layout::kPenalty: return {archive::kPenaltyRecordSize, PenaltyRecord, PenaltyDamage};
    case Layout::kWeight: return {kWeightRecordSize, WeightRecord, WeightDamage, true};
    case Layout::kContracts: return {archive::kContractRecordSize, ContractRecord};
    case Layout::kDeals: return {archive::kDealRecordSize, DealRecord};
    case Layout::kPlayers: return {archive::kPlayerRecordSize, PlayerRecordOf};
    case Layout::kPlayerIndex: return {archive::kAlphaIndexRecordSize, PlayerIndexRecord};
    case Layout::kCities: return {archive::kCityRecordSize, CityRecordOf};
    case Layout::kClassification: return {kClassRecordSize, ClassificationRecord};
  }
  return {scorer::kTravellerRecordSize, nullptr};
}

// Checks what the size alone tells, before anything is read or shown.
std::size_t RecordsOfSize(const RecordLayout& layout, std::uintmax_t bytes) {
  // ShowDataFile has already held the size to MaxFileBytes, so the count fits the narrower type.
  std::size_t count = static_cast<std::size_t>(bytes / layout.record_size);
  if (bytes % layout.record_size != 0)
    throw Damage{count, "incomplete: " + std::to_string(bytes % layout.record_size) +
                            " bytes after the last whole record, " + std::to_string(layout.record_size) + " expected"};
  // Comes after the test for a partial record, so a file of a few stray bytes is called incomplete
  // and not missing.
  if (count == 0 && layout.needs_a_record) throw Damage{0, "missing: the file holds no weight"};
  return count;
}

// A chunk of whole records, read in one call.
std::size_t ReadChunk(const ByteReader& read, std::uint8_t* buffer, std::size_t size) {
  // A reader may hand over less than it was asked for, so this goes on until the chunk is full or
  // the reader returns 0. A result below size therefore means the input has ended.
  std::size_t done = 0;
  while (done < size) {
    std::size_t n = read(buffer + done, size - done);
    if (n == 0) break;
    done += n;
  }
  return done;
}

void StreamRecords(const RecordLayout& layout, std::size_t count, const ByteReader& read, RecordSink& sink) {
  // About 64 KiB at a time, cut to whole records: 32768 of them at 2 bytes each. The lower bound
  // of 1 covers a record larger than that, for which a chunk of 0 would keep the loop below from
  // advancing.
  const std::size_t per_chunk = std::max<std::size_t>(1, 65536 / layout.record_size);
  std::vector<std::uint8_t> buffer(per_chunk * layout.record_size);
  for (std::size_t first = 0; first < count; first += per_chunk) {
    std::size_t records = std::min(per_chunk, count - first);
    std::size_t got = ReadChunk(read, buffer.data(), records * layout.record_size);
    // A short chunk is refused before its records are shown, even those that arrived whole. The
    // number is that of the first record not fully read: with 2-byte records, first at 32768 and 7
    // bytes got, it is 32768 + 3 = 32771.
    if (got != records * layout.record_size) throw Damage{first + got / layout.record_size, "the file ended early"};
    for (std::size_t i = 0; i < records; ++i) {
      DecodedRecord r =
          layout.decode(ConstBytes(buffer).subspan(i * layout.record_size, layout.record_size), first + i);
      // Shown before it is judged, so the output contains the very value the damage text complains
      // about. Nothing after that record is decoded.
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
  // Keeps a reference, so the DecodedFile must outlive the collector.
  explicit Collector(DecodedFile& file) : file_(file) {}
  // Nothing to keep here: DecodeDataFile fills in the name and the layout itself, and so they are
  // set even when damage is found before Begin.
  void Begin(const std::string&, std::string_view, std::size_t) override {}
  void Record(const DecodedRecord& record) override { file_.records.push_back(record); }

 private:
  DecodedFile& file_;
};

}  // namespace

// The largest size ShowDataFile accepts. For the congress composition that is 32769 records of 2
// bytes, 65538 bytes.
std::uintmax_t MaxFileBytes(Layout layout) {
  if (layout == Layout::kSession) return scorer::kMaxSessionFileBytes;
  RecordLayout records = RecordLayoutOf(layout);
  return records.max_records * records.record_size;
}

std::string ShowDataFile(Layout layout, const std::string& file_name, std::uintmax_t bytes, const ByteReader& read,
                         RecordSink& sink) {
  try {
    // Comes first because the session branch allocates a buffer of the size it is given; a file
    // over the limit is turned away before anything is allocated or read.
    if (bytes > MaxFileBytes(layout))
      return std::to_string(bytes) + " bytes, larger than any " + std::string(LayoutName(layout)) + " file (at most " +
             std::to_string(MaxFileBytes(layout)) + ")";
    if (layout == Layout::kSession) {
      std::vector<std::uint8_t> whole(static_cast<std::size_t>(bytes));
      if (ReadChunk(read, whole.data(), whole.size()) != whole.size()) throw Damage{0, "the file ended early"};
      DecodeSession(whole, file_name, sink);
      return {};
    }
    RecordLayout records = RecordLayoutOf(layout);
    std::size_t count = RecordsOfSize(records, bytes);
    // The size has passed by now but nothing has been read, so damage inside a record leaves the
    // sink with a Begin and the records before it.
    sink.Begin(file_name, LayoutName(layout), count);
    StreamRecords(records, count, read, sink);
  } catch (const Damage& damage) {
    // Damage alone becomes text; an exception of another type, from the reader or the sink for
    // instance, goes on to the caller.
    return Described(damage);
  }
  return {};
}

DecodeOutcome DecodeDataFile(Layout layout, std::string file_name, std::span<const std::uint8_t> bytes) {
  DecodeOutcome outcome;
  outcome.file.file = file_name;
  outcome.file.layout = std::string(LayoutName(layout));
  std::size_t at = 0;
  // Plays the part of a file: at keeps the position between calls and does not pass the end, so
  // the subtraction cannot wrap, and once the bytes are used up the reader returns 0. Both
  // captures are references to locals, which is enough as the reader is used only within this
  // call.
  ByteReader read = [&bytes, &at](std::uint8_t* buffer, std::size_t size) {
    std::size_t n = std::min(size, bytes.size() - at);
    std::copy_n(bytes.begin() + static_cast<long>(at), n, buffer);
    at += n;
    return n;
  };
  Collector collector(outcome.file);
  // The records collected before the damage stay in the outcome beside its text, so a caller has
  // to look at damage to know whether the file was decoded to its end.
  outcome.damage = ShowDataFile(layout, file_name, bytes.size(), read, collector);
  return outcome;
}

}  // namespace bridgetool
