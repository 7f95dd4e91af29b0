/*
 * Turns a session into 19-byte records and back, over an open file or over a byte image of one in
 * memory. Reading starts with ReadHeader, which checks the first record and the byte count and
 * decodes into the state only if both pass; later calls take N, R and the section count from that
 * state. Traveller records pass through the shared state.buffer: a read replaces its first R
 * entries, and a write stores whatever they hold at that moment. File and image go through the
 * same encoders, so a change of layout reaches both.
 */
#include "scorer/session/session_file.h"

#include <algorithm>

#include "common/archive/cp866.h"
#include "common/archive/fields.h"

namespace scorer {
namespace {

using namespace archive::literals;

// The list takes what the section tables leave of the tail: 6 + 13 = 19 bytes, with no room for a
// longer list or a seventh section.
constexpr std::size_t kListSlots = 13;
constexpr std::size_t kListStart = 6;

// The sizes the checks need, taken from raw bytes. DecodeHeader cannot serve here, since it
// indexes the sections by byte 3, which has to be checked first.
struct HeaderShape {
  int sections = 0;
  int travellers = 0;
  int records = 0;
  int pairs = 0;
};

// For a single section of kind other byte 7 carries N + 3, so 33 means 30 travellers whatever byte
// 9 says. Exactly 3 carries no number and falls back on byte 9, as codes 0 to 2 do.
int TravellersOf(std::span<const std::uint8_t> h) {
  if (h[7] > 2) return h[7] - 3 != 0 ? h[7] - 3 : h[9];
  return h[9];
}

HeaderShape ShapeOf(std::span<const std::uint8_t> h) {
  HeaderShape shape{h[3], TravellersOf(h), 0, h[0]};
  // With more than 6 sections the sum would run on into byte 16 and beyond, which hold other
  // values. The records then stay 0, so CheckSessionHeader has to report the section count before
  // it looks at them.
  if (shape.sections >= 1 && shape.sections <= kMaxSections) {
    for (int s = 1; s <= shape.sections; ++s) shape.records += h[9 + s] % 100;
  }
  return shape;
}

// A kind valued above 2 shares code 3 with kOther and reads back as kOther.
int KindCode(MovementKind kind) { return std::min(static_cast<int>(kind), 2) + 1; }

std::string Damaged(const std::string& what) { return archive::ToCp866(" Файл сессии испорчен: " + what + " !"); }

// Gaps do not matter: with travellers 5 and 12 entered the result is 12. It is 0 while no
// traveller has a count.
int HighestEntered(const SessionState& state) {
  int highest = 0;
  for (int t = 1; t <= state.travellers && t <= kMaxTravellers; ++t)
    if (state.entered[static_cast<std::size_t>(t)] > 0) highest = t;
  return highest;
}

// Byte 1 holds the rounds only for a single Mitchell section. With several sections it is boards
// played over boards per round, 18 / 2 = 9, from which DecodeHeader can multiply back; the test
// for 0 avoids a division by zero.
int RoundsByte(const SessionState& state) {
  if (state.sections > 1) return state.boards_per_round > 0 ? state.boards_played / state.boards_per_round : 0;
  const SectionShape& only = state.Section(1);
  if (only.kind == MovementKind::kHowell) return only.tables;
  if (only.kind == MovementKind::kOther) return only.records;
  return state.rounds;
}

// Guards the record arithmetic and the fixed arrays: t below 1 would wrap in TravellerRecordRange,
// and R above 84 would run past the bytes in WriteTraveller.
void CheckTravellerShape(const SessionState& state, int t) {
  if (t < 1 || t > state.travellers || state.travellers > kMaxTravellers || state.records < 1 ||
      state.records > kMaxRecordsPerTraveller)
    throw std::out_of_range("traveller outside the session");
}

std::size_t FirstRecordOf(const SessionState& state, int t) { return TravellerRecordRange(t, state.records).first; }

// Records of traveller t from `bytes`, which hold them one after the other.
std::vector<TravellerRecord> DecodeTravellerRecords(std::span<const std::uint8_t> bytes, std::size_t count) {
  std::vector<TravellerRecord> records;
  records.reserve(count);
  for (std::size_t j = 0; j < count; ++j)
    records.push_back(DecodeTravellerRecord(bytes.subspan(kTravellerRecordSize * j, kTravellerRecordSize)));
  return records;
}

// Source is an open file or an image, and overload resolution picks the matching
// ReadTravellerRecords. The records are gathered in a vector first, so a read that throws leaves
// the buffer as it was. Entries from R on keep their old content.
template <typename Source>
void ReadRecords(const Source& source, SessionState& state, int t) {
  std::vector<TravellerRecord> records = ReadTravellerRecords(source, state, t);
  std::copy(records.begin(), records.end(), state.buffer.begin());
}

// Works on the buffer, so traveller t must have been read into it just before. Untouched defaults
// are adjusted codes too and do not count as entered.
void CountEntered(SessionState& state, int t) {
  int adjusted = 0;
  for (int j = 0; j < state.records; ++j)
    if (IsAdjustedCode(state.buffer[static_cast<std::size_t>(j)].code)) ++adjusted;
  state.entered[static_cast<std::size_t>(t)] = static_cast<std::uint8_t>(state.records - adjusted);
}

// Converts to state.method, the method wanted. The span stops at R, so leftovers further on cannot
// make the conversion fail.
bool ConvertBuffer(SessionState& state) {
  std::span<TravellerRecord> records(state.buffer.data(), static_cast<std::size_t>(state.records));
  return ConvertTravellerCodes(records, state.method, state.top);
}

void FillTraveller(SessionState& state, int t) {
  for (int s = 1; s <= state.sections; ++s) {
    int offset = state.SectionOffset(s);
    for (int j = 1; j <= state.Section(s).records; ++j) {
      // Seats count from 1 and the buffer from 0: with a section offset of 7, record 2 of the
      // section is seat 9 and buffer entry 8.
      const SeatPair& seat = state.movement.at(t, offset + j);
      TravellerRecord& record = state.buffer[static_cast<std::size_t>(offset + j - 1)];
      record.ns = seat.ns;
      record.ew = seat.ew;
    }
  }
  state.adjusted[static_cast<std::size_t>(t)] = 0;
  // Must follow the seating above, because the default code depends on the two pair numbers.
  for (int j = 0; j < state.records; ++j)
    GiveDefaults(state.buffer[static_cast<std::size_t>(j)], state.method, state.records);
}

}  // namespace

SessionRecord EncodeHeader(const SessionState& state) {
  SessionRecord h{};
  h[0] = static_cast<std::uint8_t>(state.pairs);
  h[1] = static_cast<std::uint8_t>(RoundsByte(state));
  h[2] = static_cast<std::uint8_t>(state.boards_per_round);
  h[3] = static_cast<std::uint8_t>(state.sections);
  h[4] = static_cast<std::uint8_t>(state.tables);
  // Entry is complete when the last traveller is reached and the passes equal the results
  // expected; byte 5 is then N + 1. Otherwise it is one past the highest traveller entered, and at
  // least 2: nothing entered gives max(0, 1) + 1.
  bool complete = state.current_traveller >= state.travellers && state.entry_passes == state.results_expected;
  h[5] = static_cast<std::uint8_t>(complete ? state.travellers + 1 : std::max(HighestEntered(state), 1) + 1);
  h[6] = static_cast<std::uint8_t>(state.results_expected);
  const SectionShape& first = state.Section(1);
  // With several sections the plain code of section 1 is written even for kind other; a 3 then
  // sends TravellersOf to byte 9.
  bool single_other = state.sections == 1 && first.kind == MovementKind::kOther;
  h[7] = static_cast<std::uint8_t>(single_other ? state.travellers + 3 : KindCode(first.kind));
  // IMPs give 100 or more, which leaves the values below to matchpoints: 202 is discard own with 2
  // trimmed, 130 is no discard with 30 trimmed.
  h[8] = state.method == ScoringMethod::kImps
             ? static_cast<std::uint8_t>((state.discard_own ? 2 : 1) * 100 + state.trimmed)
             : 0;
  h[9] = static_cast<std::uint8_t>(state.travellers);
  for (int s = 1; s <= state.sections && s <= kMaxSections; ++s)
    h[static_cast<std::size_t>(9 + s)] =
        static_cast<std::uint8_t>((KindCode(state.Section(s).kind) - 1) * 100 + state.Section(s).records);
  h[16] = static_cast<std::uint8_t>(state.top);
  h[18] = static_cast<std::uint8_t>(state.imp_cap);
  return h;
}

// Section tables and the non-standard list are not in these bytes and keep the values of a new
// SessionHeader.
SessionHeader DecodeHeader(std::span<const std::uint8_t> h) {
  SessionHeader header;
  header.pairs = h[0];
  header.rounds = h[1];
  header.boards_per_round = h[2];
  header.sections = h[3];
  header.tables = h[4];
  header.results_expected = h[6];
  header.top = h[16];
  header.imp_cap = h[18];
  header.boards_played = header.rounds * header.boards_per_round;
  header.travellers = TravellersOf(h);
  int first_code = h[7] > 2 ? 3 : h[7];
  // The product above does not hold for a single section of Howell or other, where byte 1 is
  // tables or records: 4 tables with 2 boards per round would give 8 for a Howell of 14 boards. N
  // is taken instead.
  if (h[7] > 2) header.boards_played = header.travellers;
  if (first_code == 2) header.boards_played = header.travellers;
  header.records = 0;
  for (int s = 1; s <= header.sections; ++s) {
    std::uint8_t b = h[static_cast<std::size_t>(9 + s)];
    header.Section(s).kind = static_cast<MovementKind>(b / 100);
    header.Section(s).records = static_cast<std::int16_t>(b % 100);
    // The file keeps one number of boards per round for the whole session.
    header.Section(s).boards_per_round = h[2];
    header.records += b % 100;
  }
  // Code 0 is read as Mitchell, since subtracting 1 would give no valid kind.
  header.current_kind = first_code >= 1 ? static_cast<MovementKind>(first_code - 1) : MovementKind::kMitchell;
  // A completed session stores N + 1, which is no traveller, so it is clipped to N.
  header.next_traveller = std::min<int>(h[5], header.travellers);
  header.method = h[8] > 99 ? ScoringMethod::kImps : ScoringMethod::kMatchpoints;
  header.discard_own = h[8] > 99 && h[8] / 100 - 1 != 0;
  header.trimmed = h[8] > 99 ? h[8] % 100 : 0;
  return header;
}

void DecodeHeader(std::span<const std::uint8_t> h, SessionState& state) {
  SessionHeader header = DecodeHeader(h);
  // The tail's values are read on their own and stay as they are.
  header.non_standard = state.non_standard;
  for (int s = 1; s <= kMaxSections; ++s) header.Section(s).tables = state.Section(s).tables;
  // This replaces the whole SessionHeader part of the state. The values that come from the tail
  // had to be carried into the new header first; another header field filled from the tail would
  // need the same.
  static_cast<SessionHeader&>(state) = header;
  state.header_top = header.top;
  // From here method and file_method agree. They differ once the caller sets another method for a
  // recount, and ConvertsOnRead looks for that.
  state.file_method = header.method;
}

SessionRecord EncodeTail(const SessionState& state) {
  SessionRecord tail{};
  for (int s = 1; s <= state.sections && s <= kMaxSections; ++s)
    tail[static_cast<std::size_t>(s - 1)] = static_cast<std::uint8_t>(state.Section(s).tables);
  std::copy(state.non_standard.begin(), state.non_standard.end(), tail.begin() + kListStart);
  return tail;
}

// state.sections decides how many tables are taken, so the header has to be decoded first;
// sections beyond it keep their old tables.
void DecodeTail(std::span<const std::uint8_t> tail, SessionState& state) {
  for (int s = 1; s <= state.sections && s <= kMaxSections; ++s)
    state.Section(s).tables = tail[static_cast<std::size_t>(s - 1)];
  std::copy_n(tail.begin() + kListStart, kListSlots, state.non_standard.begin());
}

// A 0 marks a free slot, so the number must be at least 1; WriteTail and PutTail test
// current_traveller before they call.
void EnterNonStandard(SessionState& state, int traveller) {
  auto number = static_cast<std::uint8_t>(traveller);
  auto& list = state.non_standard;
  if (std::find(list.begin(), list.end(), number) != list.end()) return;
  // The search stops one short of the end, so with slots 1 to 12 taken it returns slot 13, whose
  // traveller is overwritten.
  auto free = std::find(list.begin(), list.end() - 1, std::uint8_t{0});
  *free = number;  // slot 13 when slots 1..12 are taken
}

std::string CheckSessionHeader(std::span<const std::uint8_t> header) {
  HeaderShape shape = ShapeOf(header);
  if (shape.sections < 1 || shape.sections > kMaxSections)
    return Damaged("секций " + std::to_string(shape.sections) + ", допустимо от 1 до 6");
  if (shape.travellers < 1 || shape.travellers > kMaxTravellers)
    return Damaged("бланков " + std::to_string(shape.travellers) + ", допустимо от 1 до 38");
  if (shape.records < 1 || shape.records > kMaxRecordsPerTraveller)
    return Damaged("записей в бланке " + std::to_string(shape.records) + ", допустимо от 1 до 84");
  if (shape.pairs > kMaxPairs) return Damaged("пар " + std::to_string(shape.pairs) + ", допустимо не более 168");
  // Byte 8 of an IMP session: (discard own + 1) * 100 + records trimmed.
  const int trimmed = header[8] % 100;
  // Up to 99 the byte means matchpoints and is no trim count: 99 passes, while 131 fails with 31
  // trimmed.
  if (header[8] > 99 && trimmed > kMaxTrimmedRecords)
    return Damaged("отбрасываемых записей " + std::to_string(trimmed) + ", допустимо от 0 до " +
                   std::to_string(kMaxTrimmedRecords));
  return {};
}

std::string CheckSessionSize(std::span<const std::uint8_t> header, std::uintmax_t file_bytes) {
  HeaderShape shape = ShapeOf(header);
  // The 2 stands for header and tail: 3 travellers of 3 records give (9 + 2) * 19 = 209 bytes. The
  // shape makes sense only after CheckSessionHeader has passed it.
  std::uintmax_t expected = (static_cast<std::uintmax_t>(shape.travellers) * shape.records + 2) * kTravellerRecordSize;
  if (file_bytes == expected) return {};
  return Damaged("размер файла " + std::to_string(file_bytes) + " байт, по заголовку должно быть " +
                 std::to_string(expected));
}

// The pair numbers must be set beforehand. In matchpoints both sides get R - 1, which is 2 with 3
// records, even when one pair sits out; in IMPs the results stay zero.
void GiveDefaults(TravellerRecord& record, ScoringMethod method, int records_per_traveller) {
  record.excluded = 1;
  record.code = DefaultCode(method, record.ns, record.ew);
  record.results = {};
  if (method == ScoringMethod::kMatchpoints) record.SetResults(records_per_traveller - 1, records_per_traveller - 1);
}

// Changes the state too: afterwards the buffer holds the last traveller, and the non-standard list
// is empty.
std::vector<std::uint8_t> ComposeSessionFile(SessionState& state) {
  CheckTravellerShape(state, 1);
  std::vector<std::uint8_t> bytes;
  bytes.reserve((static_cast<std::size_t>(state.travellers) * state.records + 2) * kTravellerRecordSize);
  auto append = [&bytes](const auto& record) { bytes.insert(bytes.end(), record.begin(), record.end()); };
  append(EncodeHeader(state));
  for (int t = 1; t <= state.travellers; ++t) {
    FillTraveller(state, t);
    for (int j = 0; j < state.records; ++j) append(EncodeTravellerRecord(state.buffer[static_cast<std::size_t>(j)]));
  }
  // Cleared before the tail is encoded, or the list of an earlier session would go into the new
  // file.
  state.non_standard = {};
  append(EncodeTail(state));
  return bytes;
}

// The tests build on each other: no bytes, less than one record, header bounds, and last the size,
// which needs a valid N and R. The default result at the end means kReady.
SessionFileCheck CheckSessionFile(std::span<const std::uint8_t> start, std::uintmax_t file_bytes) {
  if (file_bytes == 0)
    return {SessionFileStatus::kEmpty,
            std::string(" Работа в данном режиме невозможна ! Проверьте, был ли сделан начальный ввод"_cp)};
  if (file_bytes < kTravellerRecordSize || start.size() < kTravellerRecordSize)
    return {SessionFileStatus::kDamaged, Damaged("запись 0 (заголовок) неполная")};
  std::span<const std::uint8_t> header = start.first(kTravellerRecordSize);
  std::string why = CheckSessionHeader(header);
  if (why.empty()) why = CheckSessionSize(header, file_bytes);
  if (!why.empty()) return {SessionFileStatus::kDamaged, why};
  return {};
}

SessionFileCheck ReadHeader(const archive::TypedFile& file, SessionState& state) {
  // The size is taken in bytes, so that a few stray bytes after the last record are noticed.
  const std::uintmax_t file_bytes = std::filesystem::file_size(file.path());
  SessionRecord header{};
  const bool whole_header = file.Count() > 0;
  if (whole_header) file.Read(0, header);
  // Without a whole record an empty span is passed rather than the zeroed array, and file_bytes
  // decides between kEmpty and kDamaged.
  SessionFileCheck check = CheckSessionFile(std::span(header).first(whole_header ? header.size() : 0), file_bytes);
  if (check.status == SessionFileStatus::kReady) DecodeHeader(header, state);
  return check;
}

SessionFileCheck ReadHeader(std::span<const std::uint8_t> image, SessionState& state) {
  // Taking more bytes than the span holds is undefined behaviour, hence the min.
  SessionFileCheck check = CheckSessionFile(image.first(std::min(image.size(), kTravellerRecordSize)), image.size());
  if (check.status == SessionFileStatus::kReady) DecodeHeader(image.first(kTravellerRecordSize), state);
  return check;
}

void WriteHeader(archive::TypedFile& file, const SessionState& state) { file.Write(0, EncodeHeader(state)); }

// The tail has no fixed place but is the last record, so the file must hold at least one; a header
// that was read as kReady ensures that.
void ReadTail(const archive::TypedFile& file, SessionState& state) {
  SessionRecord tail{};
  file.Read(file.Count() - 1, tail);
  DecodeTail(tail, state);
}

void ReadTail(std::span<const std::uint8_t> image, SessionState& state) {
  if (image.size() < kTravellerRecordSize) throw std::out_of_range("no tail in the session file");
  DecodeTail(image.last(kTravellerRecordSize), state);
}

void WriteTail(archive::TypedFile& file, SessionState& state) {
  if (state.current_traveller >= 1) EnterNonStandard(state, state.current_traveller);
  file.Write(file.Count() - 1, EncodeTail(state));
}

std::vector<TravellerRecord> ReadTravellerRecords(const archive::TypedFile& file, const SessionState& state, int t) {
  CheckTravellerShape(state, t);
  const RecordRange range = TravellerRecordRange(t, state.records);
  std::vector<std::uint8_t> bytes(kTravellerRecordSize * range.count);
  file.ReadRecords(range.first, bytes);
  return DecodeTravellerRecords(bytes, range.count);
}

std::vector<TravellerRecord> ReadTravellerRecords(std::span<const std::uint8_t> image, const SessionState& state,
                                                  int t) {
  CheckTravellerShape(state, t);
  const RecordRange range = TravellerRecordRange(t, state.records);
  // subspan does not check its bounds, so the end is tested first.
  if ((range.first + range.count) * kTravellerRecordSize > image.size())
    throw std::out_of_range("traveller outside the session file");
  return DecodeTravellerRecords(image.subspan(range.first * kTravellerRecordSize, range.count * kTravellerRecordSize),
                                range.count);
}

// The + 1 steps over the header: traveller 5 of 12 records starts at 4 * 12 + 1 = 49 and ends at
// 60.
RecordRange TravellerRecordRange(int t, int records_per_traveller) {
  const auto count = static_cast<std::size_t>(records_per_traveller);
  return {static_cast<std::size_t>(t - 1) * count + 1, count};
}

bool ConvertsOnRead(const SessionState& state) {
  return state.work_mode == WorkMode::kRecount && state.method != state.file_method;
}

// A t outside the session comes back as a status before ReadRecords could throw. On kUnconvertible
// the buffer has already been overwritten and no longer holds the traveller read before.
TravellerRead ReadTraveller(const archive::TypedFile& file, SessionState& state, int t, bool convert) {
  if (t < 1 || t > state.travellers) return TravellerRead::kNotInSession;
  ReadRecords(file, state, t);
  if (convert && !ConvertBuffer(state)) return TravellerRead::kUnconvertible;
  return TravellerRead::kRead;
}

TravellerRead ReadTraveller(const archive::TypedFile& file, SessionState& state, int t) {
  return ReadTraveller(file, state, t, ConvertsOnRead(state));
}

TravellerRead ReadTraveller(std::span<const std::uint8_t> image, SessionState& state, int t, bool convert) {
  if (t < 1 || t > state.travellers) return TravellerRead::kNotInSession;
  ReadRecords(image, state, t);
  if (convert && !ConvertBuffer(state)) return TravellerRead::kUnconvertible;
  return TravellerRead::kRead;
}

TravellerRead ReadTraveller(std::span<const std::uint8_t> image, SessionState& state, int t) {
  return ReadTraveller(image, state, t, ConvertsOnRead(state));
}

// Stores the buffer as it stands, with no conversion back: after a converting read the file holds
// codes of state.method for this traveller.
void WriteTraveller(archive::TypedFile& file, SessionState& state, int t) {
  CheckTravellerShape(state, t);
  std::array<std::uint8_t, kTravellerRecordSize * kMaxRecordsPerTraveller> bytes{};
  for (int j = 0; j < state.records; ++j) {
    TravellerRecordBytes record = EncodeTravellerRecord(state.buffer[static_cast<std::size_t>(j)]);
    std::copy(record.begin(), record.end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(kTravellerRecordSize * static_cast<std::size_t>(j)));
  }
  file.WriteRecords(
      FirstRecordOf(state, t),
      std::span<const std::uint8_t>(bytes.data(), kTravellerRecordSize * static_cast<std::size_t>(state.records)));
}

void CountEnteredRecords(const archive::TypedFile& file, SessionState& state, int t) {
  ReadRecords(file, state, t);
  CountEntered(state, t);
}

void CountEnteredRecords(std::span<const std::uint8_t> image, SessionState& state, int t) {
  ReadRecords(image, state, t);
  CountEntered(state, t);
}

void CreateSessionFile(const std::filesystem::path& path, SessionState& state) {
  archive::RewriteFile(path, ComposeSessionFile(state));
}

// The bounds are tested before the first byte is copied, so a refused call leaves the image as it
// was, and its size does not change.
void PutTraveller(std::vector<std::uint8_t>& image, const SessionState& state, int t) {
  CheckTravellerShape(state, t);
  const RecordRange range = TravellerRecordRange(t, state.records);
  if ((range.first + range.count) * kTravellerRecordSize > image.size())
    throw std::out_of_range("traveller outside the session file");
  for (std::size_t j = 0; j < range.count; ++j) {
    TravellerRecordBytes record = EncodeTravellerRecord(state.buffer[j]);
    std::copy(record.begin(), record.end(),
              image.begin() + static_cast<std::ptrdiff_t>((range.first + j) * kTravellerRecordSize));
  }
}

void PutHeader(std::vector<std::uint8_t>& image, const SessionState& state) {
  if (image.size() < kTravellerRecordSize) throw std::out_of_range("no header in the session file");
  SessionRecord header = EncodeHeader(state);
  std::copy(header.begin(), header.end(), image.begin());
}

void PutTail(std::vector<std::uint8_t>& image, SessionState& state) {
  if (image.size() < kTravellerRecordSize) throw std::out_of_range("no tail in the session file");
  if (state.current_traveller >= 1) EnterNonStandard(state, state.current_traveller);
  SessionRecord tail = EncodeTail(state);
  // Counts in whole records: 209 bytes are 11 records, so the tail starts at 10 * 19 = 190.
  const std::size_t last = (image.size() / kTravellerRecordSize - 1) * kTravellerRecordSize;
  std::copy(tail.begin(), tail.end(), image.begin() + static_cast<std::ptrdiff_t>(last));
}

}  // namespace scorer
