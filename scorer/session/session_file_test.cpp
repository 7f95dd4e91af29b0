/*
 * Checks the session file code by writing a small session to a temporary directory, or encoding
 * one in memory, and comparing the result with literal bytes and values. SmallMitchell gives the
 * state, and the fixture's Create writes it and returns the file open. Create leaves the last
 * traveller in state.buffer, so tests that alter a few codes and write them under another number
 * carry its seats along. The damage cases each start from the same good file of 209 bytes, spoil
 * it in one place and expect a refusal.
 */
#include "scorer/session/session_file.h"

#include <gtest/gtest.h>

#include "common/archive/cp866.h"
#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"

namespace scorer {
namespace {

// A single Mitchell section of 6 pairs, 3 tables, 3 rounds, 1 board a round.
SessionState SmallMitchell(ScoringMethod method = ScoringMethod::kMatchpoints) {
  // The figures have to agree with each other: 3 travellers of 3 records make a file of 3 * 3 + 2
  // = 11 records, and the literal bytes and sizes in the tests are worked out from them.
  SessionState state;
  state.sections = 1;
  state.Section(1) = {MovementKind::kMitchell, 1, 3, 3};
  state.pairs = 6;
  state.rounds = 3;
  state.boards_per_round = 1;
  state.tables = 3;
  state.travellers = 3;
  state.boards_played = 3;
  state.records = 3;
  state.results_expected = 3;
  state.top = 4;
  state.method = method;
  // Traveller t seats NS pair t against EW pairs 4, 5 and 6, so the seats tell which traveller and
  // record was read.
  for (int t = 1; t <= 3; ++t)
    for (int p = 1; p <= 3; ++p)
      state.movement.at(t, p) = {static_cast<std::int16_t>(t), static_cast<std::int16_t>(p + 3)};
  state.movement.at(2, 2) = {4, 0};  // EW sits out
  return state;
}

class SessionFileTest : public ::testing::Test {
 protected:
  archive::TempDir dir;
  // Built from dir, which therefore has to be declared first.
  std::filesystem::path path = dir / "boards.001";

  // Opens the file only after it has been written, because a TypedFile opened earlier on the path
  // would have to be opened again.
  archive::TypedFile Create(SessionState& state) {
    CreateSessionFile(path, state);
    return archive::TypedFile::Open(path, kTravellerRecordSize);
  }
};

// Literal bytes fix the layout itself. A round trip would still pass if encoder and decoder were
// changed in the same way, and existing files would become unreadable.
TEST_F(SessionFileTest, CreatedFileByteByByte) {
  SessionState state = SmallMitchell();
  CreateSessionFile(path, state);
  std::vector<std::uint8_t> bytes = archive::ReadWholeFile(path);
  ASSERT_EQ(bytes.size(), (3u * 3u + 2u) * 19u);

  const std::vector<std::uint8_t> header(bytes.begin(), bytes.begin() + 19);
  // Byte 5 is 2 although nothing is entered, the least value it takes before entry is complete.
  // SmallMitchell sets no IMP cap, so the last byte is the one a new SessionState holds.
  EXPECT_EQ(header, (std::vector<std::uint8_t>{6, 3, 1, 1, 3, 2, 3, 1, 0, 3, 3, 0, 0, 0, 0, 0, 4, 0, 14}));

  // Traveller 2, record 2: NS 4, EW none, so NS gets the 60 % default; results R - 1 = 2.
  const std::vector<std::uint8_t> record(bytes.begin() + 19 * 5, bytes.begin() + 19 * 6);
  EXPECT_EQ(record, (std::vector<std::uint8_t>{4, 0, 0, 0, 0x80, 0x3E, 1, 0x82, 0, 0, 0, 0, 0, 0x82, 0, 0, 0, 0, 0}));
  // Traveller 3, record 1: both pairs, 50 %/50 %.
  TravellerRecord third = DecodeTravellerRecord(std::span(bytes).subspan(19 * 7, 19));
  EXPECT_EQ(third.ns, 3);
  EXPECT_EQ(third.ew, 4);
  EXPECT_EQ(third.code, 15050);

  const std::vector<std::uint8_t> tail(bytes.end() - 19, bytes.end());
  // The 3 is the tables of the only section; the list is empty because composing the file clears
  // it.
  EXPECT_EQ(tail, (std::vector<std::uint8_t>{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(SessionFileTest, ImpSessionDefaultsAndHeaderMethodByte) {
  SessionState state = SmallMitchell(ScoringMethod::kImps);
  state.discard_own = true;
  state.trimmed = 2;
  state.imp_cap = 20;
  archive::TypedFile file = Create(state);

  SessionState read;
  ASSERT_EQ(ReadHeader(file, read).status, SessionFileStatus::kReady);
  EXPECT_EQ(read.method, ScoringMethod::kImps);
  EXPECT_TRUE(read.discard_own);
  EXPECT_EQ(read.trimmed, 2);
  EXPECT_EQ(read.imp_cap, 20);
  // Discard own with 2 trimmed: (1 + 1) * 100 + 2.
  EXPECT_EQ(file.Read(0)[8], 202);
  ASSERT_EQ(ReadTraveller(file, read, 2), TravellerRead::kRead);
  // In record 0 both pairs play and get the even default. In record 1 EW sits out, so the default
  // differs. IMP defaults carry no results, and the result bytes stay zero.
  EXPECT_EQ(read.buffer[0].code, 10000);
  EXPECT_EQ(read.buffer[1].code, 10300);
  EXPECT_EQ(read.buffer[1].results, (std::array<std::uint8_t, 12>{}));
}

// A Howell section of 7 pairs on 4 tables: 7 board sets of 2 boards, each
// traveller played at 4 tables.
TEST_F(SessionFileTest, HowellSessionReadsBackFromItsFile) {
  SessionState state;
  state.sections = 1;
  state.Section(1) = {MovementKind::kHowell, 2, 4, 4};
  state.current_kind = MovementKind::kHowell;
  state.pairs = 7;
  state.rounds = 7;
  state.boards_per_round = 2;
  state.tables = 4;
  state.travellers = 14;
  state.boards_played = 14;
  state.records = 4;
  state.results_expected = 4;
  state.top = 6;
  archive::TypedFile file = Create(state);
  // Byte 1 is 4, the tables, although the state says 7 rounds; byte 10 is 1 * 100 + 4 for Howell
  // with 4 records.
  EXPECT_EQ(file.Read(0), (std::vector<std::uint8_t>{7, 4, 2, 1, 4, 2, 4, 2, 0, 14, 104, 0, 0, 0, 0, 0, 6, 0, 14}));

  SessionState read;
  ASSERT_EQ(ReadHeader(file, read).status, SessionFileStatus::kReady);
  EXPECT_EQ(read.current_kind, MovementKind::kHowell);
  EXPECT_EQ(read.Section(1).kind, MovementKind::kHowell);
  EXPECT_EQ(read.Section(1).records, 4);
  EXPECT_EQ(read.travellers, 14);
  EXPECT_EQ(read.boards_played, 14);  // the travellers, not rounds x boards
  EXPECT_EQ(read.rounds, 4);          // byte 1 holds the tables of a Howell
  EXPECT_EQ(read.records, 4);
  EXPECT_EQ(read.pairs, 7);
  EXPECT_EQ(read.top, 6);
  // The last traveller can be read only if N came back as 14; one clipped to the 4 * 2 = 8 of
  // bytes 1 and 2 would give kNotInSession.
  EXPECT_EQ(ReadTraveller(file, read, 14), TravellerRead::kRead);
}

// A single section of kind other packs N into the movement code, 30 + 3 = 33, while its section
// byte keeps kind and records, 2 * 100 + 12 = 212.
TEST(SessionHeader, KindOtherKeepsTravellersInByteSeven) {
  SessionState state;
  state.sections = 1;
  state.Section(1) = {MovementKind::kOther, 1, 12, 6};
  state.travellers = 30;
  state.boards_played = 30;
  state.records = 12;
  SessionRecord h = EncodeHeader(state);
  EXPECT_EQ(h[7], 33);
  EXPECT_EQ(h[1], 12);  // records per traveller
  EXPECT_EQ(h[10], 212);

  h[9] = 0;  // byte 7 alone gives N
  SessionState read;
  DecodeHeader(h, read);
  EXPECT_EQ(read.travellers, 30);
  EXPECT_EQ(read.boards_played, 30);
  EXPECT_EQ(read.current_kind, MovementKind::kOther);
  EXPECT_EQ(read.Section(1).kind, MovementKind::kOther);
  EXPECT_EQ(read.records, 12);
}

// Two kinds in one session show that the records add up, 7 + 5 = 12, while byte 7 follows section
// 1 alone. As that is Mitchell, the boards played are rebuilt from bytes 1 and 2 as 9 * 2 = 18.
TEST(SessionHeader, SeveralSectionsRoundTrip) {
  SessionState state;
  state.sections = 2;
  state.Section(1) = {MovementKind::kMitchell, 2, 7, 7};
  state.Section(2) = {MovementKind::kHowell, 2, 5, 5};
  state.pairs = 24;
  state.boards_per_round = 2;
  state.boards_played = 18;
  state.tables = 7;
  state.travellers = 18;
  state.records = 12;
  state.results_expected = 11;
  state.top = 22;
  SessionRecord h = EncodeHeader(state);
  EXPECT_EQ(h[1], 9);  // boards played div boards per round
  EXPECT_EQ(h[7], 1);
  EXPECT_EQ(h[10], 7);
  EXPECT_EQ(h[11], 105);

  SessionState read;
  DecodeHeader(h, read);
  EXPECT_EQ(read.sections, 2);
  EXPECT_EQ(read.records, 12);
  EXPECT_EQ(read.Section(2).kind, MovementKind::kHowell);
  EXPECT_EQ(read.Section(2).records, 5);
  EXPECT_EQ(read.Section(1).boards_per_round, 2);  // each section gets the session's figure
  EXPECT_EQ(read.Section(2).boards_per_round, 2);
  EXPECT_EQ(read.boards_played, 18);
  // Has a byte of its own and is not derived from the 12 records.
  EXPECT_EQ(read.results_expected, 11);
  EXPECT_EQ(read.header_top, 22);
}

// The header is a value of its own; read into an operation's state it
// brings the file's top and method along and leaves the tail's values.
TEST(SessionHeader, IsAValueAndLeavesTheTailsValuesOfAState) {
  SessionState state = SmallMitchell();
  state.method = ScoringMethod::kImps;
  state.discard_own = true;
  state.trimmed = 2;
  state.non_standard[0] = 3;
  const SessionRecord h = EncodeHeader(state);
  const SessionRecord tail = EncodeTail(state);

  const SessionHeader header = DecodeHeader(h);
  EXPECT_EQ(header.method, ScoringMethod::kImps);
  EXPECT_TRUE(header.discard_own);
  EXPECT_EQ(header.trimmed, 2);
  EXPECT_EQ(header.records, state.records);
  EXPECT_EQ(header.non_standard[0], 0);  // the tail is not in the header

  // The reverse of the usual order: with the tail decoded first, a DecodeHeader that overwrote its
  // values would be caught.
  SessionState read;
  DecodeTail(tail, read);
  DecodeHeader(h, read);
  EXPECT_EQ(read.non_standard[0], 3);
  EXPECT_EQ(read.Section(1).tables, state.Section(1).tables);
  EXPECT_EQ(read.file_method, ScoringMethod::kImps);
  EXPECT_EQ(read.header_top, state.top);
}

TEST(SessionHeader, ResumeTraveller) {
  SessionState state = SmallMitchell();
  // The movement table still covers 3 travellers, which is enough because only the header is
  // encoded here.
  state.travellers = 24;
  EXPECT_EQ(EncodeHeader(state)[5], 2);  // nothing entered
  // The highest number decides, not the one set last: with 12 and 5 entered, entry resumes at 12 +
  // 1 = 13.
  state.entered[12] = 3;
  state.entered[5] = 3;
  EXPECT_EQ(EncodeHeader(state)[5], 13);
  // Both conditions of completion are met: the last traveller is reached, and the passes equal the
  // 3 results expected. The byte becomes 24 + 1.
  state.current_traveller = 24;
  state.entry_passes = state.results_expected;
  EXPECT_EQ(EncodeHeader(state)[5], 25);

  SessionRecord h = EncodeHeader(state);
  SessionState read;
  DecodeHeader(h, read);
  EXPECT_EQ(read.next_traveller, 24);  // clipped to N
}

TEST(SessionTail, NonStandardListFillsThenReusesSlotThirteen) {
  SessionState state;
  // Travellers 1 to 12 fill the free slots and 13 lands in the last one, so the list is full from
  // here on.
  for (int t = 1; t <= 13; ++t) EnterNonStandard(state, t);
  EnterNonStandard(state, 4);  // already listed
  EXPECT_EQ(state.non_standard[12], 13);
  // Slot 13 is given to 14 and traveller 13 drops out, while the earlier slots stay as they are.
  EnterNonStandard(state, 14);
  EXPECT_EQ(state.non_standard[12], 14);
  EXPECT_EQ(state.non_standard[3], 4);
  EXPECT_EQ(std::count(state.non_standard.begin(), state.non_standard.end(), 4), 1);
}

TEST_F(SessionFileTest, TailWriteEntersCurrentTraveller) {
  SessionState state = SmallMitchell();
  state.sections = 2;
  // Section 2 has 0 records, so the sum over the sections still equals state.records, while its 5
  // tables differ from the 3 of section 1.
  state.Section(2) = {MovementKind::kMitchell, 1, 0, 5};
  state.Section(1).records = 3;
  archive::TypedFile file = Create(state);
  state.current_traveller = 2;
  WriteTail(file, state);

  SessionState read = SmallMitchell();
  // ReadTail takes tables for as many sections as the state names, and no header is read here that
  // would set the number.
  read.sections = 2;
  ReadTail(file, read);
  EXPECT_EQ(read.non_standard[0], 2);
  EXPECT_EQ(read.Section(2).tables, 5);
  // Byte 6 is the first slot of the list, right after the six table counts.
  EXPECT_EQ(file.Read(file.Count() - 1)[6], 2);
}

TEST_F(SessionFileTest, TravellersLandAtTheirPlace) {
  SessionState state = SmallMitchell();
  archive::TypedFile file = Create(state);
  // The buffer still holds traveller 3 from Create. Two of its defaults become ordinary scores,
  // and the middle record keeps its adjusted code.
  state.buffer[0].code = 420;
  state.buffer[2].code = -50;
  WriteTraveller(file, state, 3);
  // Traveller 3 starts at record 2 * 3 + 1 = 7, so record 6 is the last one of traveller 2.
  EXPECT_EQ(DecodeTravellerRecord(file.Read(7)).code, 420);
  EXPECT_EQ(DecodeTravellerRecord(file.Read(9)).code, -50);
  EXPECT_EQ(DecodeTravellerRecord(file.Read(6)).code, 15050);  // traveller 2 untouched

  CountEnteredRecords(file, state, 3);
  // One of the three records is still an adjusted default: 3 - 1 = 2. The negative score counts
  // like any other.
  EXPECT_EQ(state.entered[3], 2);
  // A traveller outside the session is a status for a reader but an exception for a writer, and
  // the count below shows that the refused write did not lengthen the file.
  EXPECT_EQ(ReadTraveller(file, state, 4), TravellerRead::kNotInSession);
  EXPECT_THROW(WriteTraveller(file, state, 4), std::out_of_range);
  EXPECT_EQ(file.Count(), 11u);
}

// The session held in memory reads as its file does: the same records, the
// same counts, the same header and tail; a traveller the image is too short
// for is refused.
TEST_F(SessionFileTest, TheImageReadsAsTheFile) {
  SessionState state = SmallMitchell();
  archive::TypedFile file = Create(state);
  state.buffer[1].code = 16040;  // an adjusted score
  state.current_traveller = 2;
  WriteTraveller(file, state, 2);
  WriteTail(file, state);
  const std::vector<std::uint8_t> image = archive::ReadWholeFile(path);
  for (int t = 1; t <= 3; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(ReadTravellerRecords(image, state, t), ReadTravellerRecords(file, state, t));
    // Each side counts into its own copy, so neither result can come from what the other left in
    // the buffer.
    SessionState from_file = state, from_image = state;
    CountEnteredRecords(file, from_file, t);
    CountEnteredRecords(image, from_image, t);
    EXPECT_EQ(from_image.entered, from_file.entered);
    EXPECT_EQ(from_image.buffer, from_file.buffer);
  }
  SessionState from_file, from_image;
  EXPECT_EQ(ReadHeader(image, from_image).status, SessionFileStatus::kReady);
  ReadHeader(file, from_file);
  ReadTail(image, from_image);
  ReadTail(file, from_file);
  // Comparing the encoded headers covers the header fields without naming them one by one.
  EXPECT_EQ(EncodeHeader(from_image), EncodeHeader(from_file));
  EXPECT_EQ(from_image.non_standard, from_file.non_standard);
  EXPECT_EQ(from_image.non_standard[0], 2);
  EXPECT_EQ(ReadTraveller(image, state, 4), TravellerRead::kNotInSession);
  // Seven records are the header and travellers 1 and 2; traveller 3 would need records 7 to 9,
  // which end at 190 bytes against the 133 here.
  const std::span<const std::uint8_t> short_image = std::span(image).first(19 * 7);
  EXPECT_THROW(ReadTravellerRecords(short_image, state, 3), std::out_of_range);
}

TEST_F(SessionFileTest, RecountConvertsSixtyFortyBothWays) {
  SessionState state = SmallMitchell();
  // With a top of 10 the results are easy to check: 60 % is 6.0, 40 % is 4.0 and 50 % is 5.0.
  state.top = 10;
  archive::TypedFile file = Create(state);
  state.buffer[0].code = 16040;
  state.buffer[1].code = 420;
  WriteTraveller(file, state, 1);

  // A conversion needs both: the recount mode, and a method that differs from file_method.
  state.work_mode = WorkMode::kRecount;
  state.file_method = ScoringMethod::kMatchpoints;
  state.method = ScoringMethod::kImps;
  ASSERT_EQ(ReadTraveller(file, state, 1), TravellerRead::kRead);
  // The 60/40 score becomes 2 IMPs for NS and -2 for EW, while the ordinary score 420 below means
  // the same under both methods and is left alone.
  EXPECT_EQ(state.buffer[0].code, 10298);
  EXPECT_EQ(SignedImpValue(AdjustedNs(state.buffer[0].code)), 2);
  EXPECT_EQ(SignedImpValue(AdjustedEw(state.buffer[0].code)), -2);
  EXPECT_EQ(state.buffer[1].code, 420);
  // Puts the converted codes into the file, so file_method is then set to IMPs by hand to match
  // what is stored.
  WriteTraveller(file, state, 1);

  state.file_method = ScoringMethod::kImps;
  state.method = ScoringMethod::kMatchpoints;
  // Converts back in the buffer only. The file keeps its IMP codes, and the rest of the test
  // relies on that.
  ASSERT_EQ(ReadTraveller(file, state, 1), TravellerRead::kRead);
  EXPECT_EQ(state.buffer[0].code, 16040);
  EXPECT_EQ(state.buffer[0].NsResult(), 6.0L);
  EXPECT_EQ(state.buffer[0].EwResult(), 4.0L);
  EXPECT_EQ(state.buffer[2].code, 15050);
  EXPECT_EQ(state.buffer[2].NsResult(), 5.0L);

  state.work_mode = WorkMode::kCorrect;  // no conversion outside a recount
  // The two methods differ here, so it is the work mode alone that stops the conversion.
  state.file_method = ScoringMethod::kMatchpoints;
  state.method = ScoringMethod::kImps;
  ASSERT_EQ(ReadTraveller(file, state, 1), TravellerRead::kRead);
  EXPECT_EQ(state.buffer[0].code, 10298);  // as written after the first recount

  // Reading a traveller gives its records as stored, whatever the mode.
  std::vector<TravellerRecord> stored = ReadTravellerRecords(file, state, 1);
  ASSERT_EQ(stored.size(), static_cast<std::size_t>(state.records));
  EXPECT_EQ(stored[0].code, 10298);
  EXPECT_EQ(stored[1].code, 420);

  // The correction of a traveller within a recount reads it as stored.
  state.work_mode = WorkMode::kRecount;
  EXPECT_TRUE(ConvertsOnRead(state));
  ASSERT_EQ(ReadTraveller(file, state, 1, false), TravellerRead::kRead);
  EXPECT_EQ(state.buffer[0].code, 10298);
}

TEST_F(SessionFileTest, RecountStopsOnAnAdjustedCodeWithoutImpCounterpart) {
  SessionState state = SmallMitchell();
  archive::TypedFile file = Create(state);
  // Stored without complaint, since writing does not look at codes; the trouble shows only when a
  // recount has to convert it.
  state.buffer[1].code = 25150;
  WriteTraveller(file, state, 2);
  state.work_mode = WorkMode::kRecount;
  state.method = ScoringMethod::kImps;
  EXPECT_EQ(ReadTraveller(file, state, 2), TravellerRead::kUnconvertible);
  // The failure belongs to the one traveller: traveller 1 holds plain defaults and still converts.
  EXPECT_EQ(ReadTraveller(file, state, 1), TravellerRead::kRead);
}

TEST_F(SessionFileTest, EmptyFileIsNotASession) {
  // Leaves a file of no bytes, the one size that gives kEmpty; a file of a single byte is already
  // damaged.
  archive::TypedFile::Create(path, kTravellerRecordSize);
  archive::TypedFile file = archive::TypedFile::Open(path, kTravellerRecordSize);
  SessionState state;
  SessionFileCheck check = ReadHeader(file, state);
  EXPECT_EQ(check.status, SessionFileStatus::kEmpty);
  EXPECT_EQ(archive::ToUtf8(check.message),
            " Работа в данном режиме невозможна ! Проверьте, был ли сделан начальный ввод");
  const SessionFileCheck of_image = ReadHeader(std::span<const std::uint8_t>{}, state);
  EXPECT_EQ(of_image.status, SessionFileStatus::kEmpty);
  EXPECT_EQ(of_image.message, check.message);
}

TEST(SessionHeader, ImpTrimCountUpToThirtyIsASession) {
  SessionState state = SmallMitchell(ScoringMethod::kImps);
  state.discard_own = true;
  state.trimmed = 30;
  SessionRecord h = EncodeHeader(state);
  // 2 * 100 + 30, the largest value of the byte that the check accepts.
  EXPECT_EQ(h[8], 230);
  EXPECT_EQ(CheckSessionHeader(h), "");
  // 99 % 100 is well above 30, so this passes only because the trim count is looked at from 100
  // upwards.
  h[8] = 99;  // below 100 the byte means matchpoints, whatever it holds
  EXPECT_EQ(CheckSessionHeader(h), "");
}

// A good file of 3 x 3 records damaged in one way; the header check refuses it
// with a message naming what is wrong, and neither the state nor the file change.
struct Damage {
  const char* name;
  int byte;  // header byte set to value, or -1 to change the size instead
  int value;
  // Bytes added at the end, or cut from it when negative.
  int size_change;
  // A piece of the expected message in UTF-8; the message itself is CP866 and is converted before
  // the search.
  const char* says;
};

class DamagedSessionFile : public SessionFileTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedSessionFile, IsRefusedWithAReason) {
  const Damage& damage = GetParam();
  SessionState state = SmallMitchell();
  CreateSessionFile(path, state);
  std::vector<std::uint8_t> bytes = archive::ReadWholeFile(path);
  if (damage.byte >= 0) bytes[static_cast<std::size_t>(damage.byte)] = static_cast<std::uint8_t>(damage.value);
  if (damage.size_change < 0) bytes.resize(bytes.size() - static_cast<std::size_t>(-damage.size_change));
  if (damage.size_change > 0) bytes.resize(bytes.size() + static_cast<std::size_t>(damage.size_change), 7);
  archive::RewriteFile(path, bytes);

  archive::TypedFile file = archive::TypedFile::Open(path, kTravellerRecordSize);
  SessionState read;
  // A value the file does not hold, as it has 6 pairs or, in one case, 200: if 99 is still there
  // after the call, the header was not decoded into the state.
  read.pairs = 99;
  SessionFileCheck check = ReadHeader(file, read);
  EXPECT_EQ(check.status, SessionFileStatus::kDamaged);
  EXPECT_NE(archive::ToUtf8(check.message).find(damage.says), std::string::npos) << archive::ToUtf8(check.message);
  EXPECT_EQ(read.pairs, 99);
  file.Close();
  // The refused file must still hold exactly the damaged bytes, so checking has written nothing.
  EXPECT_EQ(archive::ReadWholeFile(path), bytes);
  // The image held in memory is refused the same way.
  const SessionFileCheck of_image = ReadHeader(bytes, read);
  EXPECT_EQ(of_image.status, SessionFileStatus::kDamaged);
  EXPECT_EQ(of_image.message, check.message);
  EXPECT_EQ(read.pairs, 99);
}

// The sizes follow from 209 good bytes: 209 - 19 = 190, 209 + 19 = 228 and 209 + 5 = 214. Cutting
// 199 leaves 10 bytes, less than a header, and cutting 208 leaves 1, because 0 would be kEmpty.
// Byte 7 as 48 claims 45 travellers, byte 10 as 85 is Mitchell with 85 records, and byte 8 as 255
// is discard own with 55 trimmed. A new case should break one rule, since the check reports the
// first it meets.
INSTANTIATE_TEST_SUITE_P(
    Header, DamagedSessionFile,
    ::testing::Values(Damage{"TooManyTravellers", 9, 39, 0, "бланков 39, допустимо от 1 до 38"},
                      Damage{"NoTravellers", 9, 0, 0, "бланков 0"},
                      Damage{"KindOtherTooMany", 7, 3 + 45, 0, "бланков 45"},
                      Damage{"TooManyRecords", 10, 85, 0, "записей в бланке 85, допустимо от 1 до 84"},
                      Damage{"SevenSections", 3, 7, 0, "секций 7"}, Damage{"NoSections", 3, 0, 0, "секций 0"},
                      Damage{"TooManyPairs", 0, 200, 0, "пар 200"},
                      Damage{"RecordMissing", -1, 0, -19, "по заголовку должно быть 209"},
                      Damage{"RecordTooMany", -1, 0, 19, "размер файла 228 байт"},
                      Damage{"TrailingBytes", -1, 0, 5, "размер файла 214 байт"},
                      Damage{"HeaderCut", -1, 0, -199, "запись 0 (заголовок) неполная"},
                      Damage{"OneByteLeft", -1, 0, -208, "запись 0 (заголовок) неполная"},
                      Damage{"ImpTrimFiftyFive", 8, 255, 0, "отбрасываемых записей 55, допустимо от 0 до 30"},
                      Damage{"ImpTrimThirtyOne", 8, 131, 0, "отбрасываемых записей 31"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scorer

namespace scorer {
namespace {

TEST(SessionFileLayout, TravellerRecordsFollowTheHeaderInTravellerOrder) {
  struct Case {
    int t, records;
    std::size_t first, count;
  };
  // The first record is (t - 1) * R + 1: 13 * 7 + 1 = 92, and 2 * 84 + 1 = 169 with the largest R.
  // The first two cases show that travellers join without a gap, 1 to 7 and then from 8.
  const Case cases[] = {{1, 7, 1, 7}, {2, 7, 8, 7}, {14, 7, 92, 7}, {1, 1, 1, 1}, {3, 84, 169, 84}};
  for (const auto& c : cases) {
    RecordRange range = TravellerRecordRange(c.t, c.records);
    EXPECT_EQ(range.first, c.first) << c.t << " of " << c.records;
    EXPECT_EQ(range.count, c.count) << c.t << " of " << c.records;
  }
}

}  // namespace
}  // namespace scorer
