/*
 * Checks the field tables against themselves and against the record coders. One test walks the
 * listed tables for order and bounds, one decodes a hand-made record that holds each kind of
 * field, and the last feeds random bytes to a record's own coder and to its table and expects
 * equal output. Together they tie the offsets in the tables to those the coders use.
 */
#include "common/archive/record_layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "common/archive/city_record.h"
#include "common/archive/congress_files.h"
#include "common/archive/contract_file.h"
#include "common/archive/deal_file.h"
#include "common/archive/fields.h"
#include "common/archive/pair_record.h"
#include "common/archive/penalty_file.h"
#include "common/archive/player_record.h"

namespace archive {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The tables the order test walks. A new layout must be added here to be tested, and to the coder
// list below if it has a coder.
const RecordLayout* const kLayouts[] = {&kPlayerLayout,
                                        &kAlphaIndexLayout,
                                        &kClassLayout,
                                        &kPairLayout,
                                        &kPairHeaderLayout,
                                        &kAlphaEntryLayout,
                                        &kParticipantEntryLayout,
                                        &kSeedEntryLayout,
                                        &kCityLayout,
                                        &kPenaltyLayout,
                                        &kContractLayout,
                                        &kDealLayout,
                                        &kWeightLayout,
                                        &kCongressInfoLayout};

TEST(RecordLayout, EveryTableKeepsItsFieldsInOrderInsideTheRecord) {
  for (const RecordLayout* layout : kLayouts) {
    SCOPED_TRACE(layout->name);
    EXPECT_TRUE(FieldsInOrderWithin(*layout));
    EXPECT_GT(layout->fields.size(), 0u);
  }
  // The offsets the coders use are the table's.
  static_assert(player_field::kRankAt == 428 && player_field::kLocalAt == 468);
  // These are checked by the compiler, so a shifted offset stops the build before any test runs.
  static_assert(pair_field::kCityAt == 46 && pair_field::kCategoryAt == 160);
  // The last field ends exactly at the record size, so no tail of the record is left without a
  // field.
  static_assert(kPairLayout.fields.back().End() == kPairRecordSize);
  static_assert(kPlayerLayout.fields.back().End() == kPlayerRecordSize);
  static_assert(kDealLayout.Field("lines").Width() == kDealRecordSize);
}

TEST(RecordLayout, ElementsOfEachKindAtTheirOffsets) {
  // The string field has two elements of 3 + 1 bytes, at 18 and 22, so the table ends at 26, the
  // size of the record.
  static constexpr FieldSpec kFields[] = {{"b", 0, FieldKind::kByte},         {"flag", 1, FieldKind::kBoolean},
                                          {"i", 2, FieldKind::kInteger, 2},   {"w", 6, FieldKind::kWord},
                                          {"l", 8, FieldKind::kLongInt},      {"r", 12, FieldKind::kReal},
                                          {"s", 18, FieldKind::kString, 2, 3}};
  static constexpr RecordLayout kLayout{"sample", 26, kFields};
  // Chosen for the edges: 7 as a true Boolean, FF FF as -1 in the signed field and 65535 in the
  // unsigned one, 02 01 as 0x0102 to show the byte order, a stray 'z' after "ab", and a length
  // byte of 9 where 3 characters fit.
  Bytes record = {200, 7, 0xFF, 0xFF, 0x02, 0x01, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0,
                  0,   0, 0,    0,    0,    2,    'a',  'b',  'z',  9,    'c',  'd',  'e'};
  // 1.5 has an exact binary form, so the value read back can be compared without a tolerance.
  PutReal(record, 12, 1.5L);
  std::vector<std::vector<FieldValue>> values = DecodeFields(record, kLayout);
  ASSERT_EQ(values.size(), 7u);
  EXPECT_EQ(values[0][0].integer, 200);
  EXPECT_EQ(values[1][0].integer, 1) << "a Boolean is 0 or 1";
  EXPECT_EQ(values[2][0].integer, -1);
  EXPECT_EQ(values[2][1].integer, 0x0102);
  EXPECT_EQ(values[3][0].integer, 0xFFFF);
  EXPECT_EQ(values[4][0].integer, -2);
  EXPECT_EQ(values[5][0].real, 1.5L);
  EXPECT_EQ(values[6][0].text, "ab");
  EXPECT_EQ(values[6][1].text, "cde") << "a length beyond the room reads as the room";

  const std::optional<OverlongString> overlong = FirstOverlongString(record, kLayout);
  ASSERT_TRUE(overlong);
  EXPECT_EQ(overlong->field->name, "s");
  EXPECT_EQ(overlong->element, 1u);
  EXPECT_EQ(overlong->offset, 22u);
  EXPECT_EQ(overlong->length, 9u);

  // The bytes are not expected to equal the first record: 7 becomes 1, the 'z' becomes 0 and the
  // length 9 becomes 3. The values do survive, which the last check of this test compares.
  Bytes again = EncodeFields(values, kLayout);
  EXPECT_EQ(again[1], 1);
  EXPECT_EQ(again[21], 0) << "the bytes after a string are zeroed";
  EXPECT_EQ(again[22], 3);
  EXPECT_FALSE(FirstOverlongString(again, kLayout));
  EXPECT_EQ(DecodeFields(again, kLayout), values);
}

// The record's own coder and its table read and write the same bytes.
struct Coder {
  const RecordLayout* layout;
  std::function<Bytes(const Bytes&)> recode;  // decode, then encode, by the record's coder
};

// Copies the result of an encoder into a vector, so that both sides of the comparison have one
// type.
template <typename Array>
Bytes Of(const Array& a) {
  return Bytes(a.begin(), a.end());
}

// Each coder is a decode followed by an encode, so a field that is misplaced in either direction
// shows as a difference in bytes.
TEST(RecordLayout, TheRecordCodersAgreeWithTheirTables) {
  const Coder coders[] = {
      {&kPlayerLayout, [](const Bytes& b) { return Of(EncodePlayerRecord(DecodePlayerRecord(b))); }},
      {&kAlphaIndexLayout, [](const Bytes& b) { return Of(EncodeAlphaIndexRecord(DecodeAlphaIndexRecord(b))); }},
      {&kClassLayout, [](const Bytes& b) { return Of(EncodeClassRecord(DecodeClassRecord(b))); }},
      {&kPairLayout, [](const Bytes& b) { return Of(EncodePairRecord(DecodePairRecord(b))); }},
      {&kAlphaEntryLayout, [](const Bytes& b) { return Of(EncodeAlphaEntry(DecodeAlphaEntry(b))); }},
      {&kParticipantEntryLayout, [](const Bytes& b) { return Of(EncodeParticipantEntry(DecodeParticipantEntry(b))); }},
      {&kSeedEntryLayout, [](const Bytes& b) { return Of(EncodeSeedEntry(DecodeSeedEntry(b))); }},
      {&kCityLayout, [](const Bytes& b) { return Of(EncodeCityRecord(DecodeCityRecord(b))); }},
      {&kDealLayout, [](const Bytes& b) { return Of(EncodeDeal(DecodeDeal(b))); }},
  };
  // A fixed seed gives the same records in each run, so a failure can be repeated.
  std::mt19937 random(20261231);
  for (const Coder& coder : coders) {
    SCOPED_TRACE(coder.layout->name);
    // Random bytes also bring Booleans other than 0 and 1 and string lengths beyond the room. The
    // output is therefore compared with the table's own round trip, not with the input, which
    // neither side need give back.
    for (int round = 0; round < 200; ++round) {
      Bytes record(coder.layout->size);
      for (std::uint8_t& byte : record) byte = static_cast<std::uint8_t>(random());
      // Every byte a sign of its own: a field at a wrong offset or of a wrong
      // width writes what the table does not.
      ASSERT_EQ(coder.recode(record), EncodeFields(DecodeFields(record, *coder.layout), *coder.layout));
    }
  }
}

}  // namespace
}  // namespace archive
