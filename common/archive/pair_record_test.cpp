/*
 * Pins the byte layout of the pair archive and its side files, so that a change of offset, width
 * or byte order fails a test. Records are built from FreshPairRecord, encoded, compared with
 * hand-written bytes and decoded again. The header test makes the same round trip for record 0,
 * which has the size of a pair record but gives its first 37 bytes another meaning. The tests
 * share no state and can run in any order.
 */
#include "common/archive/pair_record.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "common/archive/cp866.h"

namespace archive {
namespace {

using namespace archive::literals;
using Bytes6 = std::vector<std::uint8_t>;

Bytes6 Slice(const PairRecordBytes& b, std::size_t at, std::size_t n) {
  return Bytes6(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
}

TEST(PairRecord, AFreshRecordIsZeroBarTheDefaults) {
  PairRecordBytes b = EncodePairRecord(FreshPairRecord(7));
  PairRecordBytes expected{};
  expected[42] = 1;
  expected[43] = '-';
  expected[44] = 7;
  // Both ranks start at 5.0 = 1.25 * 4. The first byte is the exponent with a bias of 129, so 129
  // + 2 = 0x83; the last byte holds the sign bit and the top of the fraction, where 0.25 gives
  // 0x20.
  for (std::size_t at : {140u, 146u}) {
    expected[at] = 0x83;
    expected[at + 5] = 0x20;  // 5.0
  }
  expected[158] = 1;
  expected[159] = 1;
  EXPECT_EQ(b, expected);
}

TEST(PairRecord, EveryFieldSitsAtItsOffsetAndReadsBack) {
  PairRecord r = FreshPairRecord(0);
  r.name1 = std::string("К.Рябова"_cp);
  r.name2 = "B";
  r.congress_number = -2;
  r.city = "City";
  // The first and last elements are set so that the stride is tested too: results run from 67 to
  // 67 + 8 * 6 = 115, places from 121 to 121 + 8 * 2 = 137.
  r.results[0] = 5.0L;
  r.results[8] = -9.0L;
  r.places[0] = 500;
  r.places[8] = 0x0102;
  r.sessions_played = 9;
  r.rank1 = -9.0L;
  r.rank2 = 3.0L;
  r.archive_number1 = 1001;
  r.archive_number2 = -1;
  r.city_code1 = 100;
  r.city_code2 = 2;
  r.sex1 = 2;
  r.sex2 = 1;
  r.category = 3;
  PairRecordBytes b = EncodePairRecord(r);
  // The length byte is 8 because CP866 takes one byte per letter; in UTF-8 the same name has 15
  // bytes.
  EXPECT_EQ(Slice(b, 0, 3), (Bytes6{8, 0x8A, '.'}));
  EXPECT_EQ(Slice(b, 21, 2), (Bytes6{1, 'B'}));
  EXPECT_EQ(Slice(b, 44, 2), (Bytes6{0xFE, 0xFF}));
  EXPECT_EQ(Slice(b, 46, 5), (Bytes6{4, 'C', 'i', 't', 'y'}));
  EXPECT_EQ(Slice(b, 67, 6), (Bytes6{0x83, 0, 0, 0, 0, 0x20}));
  // -9.0 = -1.125 * 8: the exponent is 129 + 3 = 0x84, and the fraction 0.125 (0x10) with the sign
  // bit 0x80 makes 0x90.
  EXPECT_EQ(Slice(b, 115, 6), (Bytes6{0x84, 0, 0, 0, 0, 0x90}));
  EXPECT_EQ(Slice(b, 121, 2), (Bytes6{0xF4, 0x01}));
  EXPECT_EQ(Slice(b, 137, 2), (Bytes6{0x02, 0x01}));
  EXPECT_EQ(b[139], 9);
  EXPECT_EQ(Slice(b, 140, 6), (Bytes6{0x84, 0, 0, 0, 0, 0x90}));
  EXPECT_EQ(Slice(b, 146, 6), (Bytes6{0x82, 0, 0, 0, 0, 0x40}));
  EXPECT_EQ(Slice(b, 152, 4), (Bytes6{0xE9, 0x03, 0xFF, 0xFF}));
  EXPECT_EQ(Slice(b, 156, 5), (Bytes6{100, 2, 2, 1, 3}));
  EXPECT_EQ(DecodePairRecord(b), r);
  EXPECT_DOUBLE_EQ(static_cast<double>(r.PairRank()), -3.0);
}

TEST(PairRecord, ADamagedLengthByteStaysInsideItsField) {
  PairRecordBytes b = EncodePairRecord(FreshPairRecord(1));
  b[0] = 200;  // name 1 claims 200 characters
  b[42] = 9;   // the separator claims 9
  PairRecord r = DecodePairRecord(b);
  EXPECT_EQ(r.name1.size(), 20u);
  EXPECT_EQ(r.separator.size(), 1u);
  EXPECT_EQ(r.congress_number, 1);
  // The category sits at offset 160, so 160 bytes are one short of holding it.
  EXPECT_THROW(DecodePairRecord(std::vector<std::uint8_t>(160)), std::invalid_argument);
}

TEST(PairRecord, CategoryFollowsTheSexes) {
  EXPECT_EQ(PairCategory(1, 1), 0);
  EXPECT_EQ(PairCategory(2, 2), 1);
  EXPECT_EQ(PairCategory(1, 2), 3);
  EXPECT_EQ(PairCategory(2, 1), 3);
}

TEST(PairRecord, ClearSessionsLeavesThePlayers) {
  PairRecord r = FreshPairRecord(4);
  r.name1 = "A";
  r.results[3] = 55.0L;
  r.places[3] = 2;
  r.sessions_played = 4;
  r.ClearSessions();
  PairRecord expected = FreshPairRecord(4);
  expected.name1 = "A";
  EXPECT_EQ(r, expected);
}

TEST(PairArchiveHeader, MarkerAndTitleOverTheRestOfTheRecord) {
  PairRecordBytes raw{};
  // Marker, length byte and 35 title characters fill bytes 0 to 36. The rest gets distinct values,
  // so a byte lost or moved by the round trip is noticed.
  for (std::size_t i = 37; i < raw.size(); ++i) raw[i] = static_cast<std::uint8_t>(i);
  raw[0] = kImpCongressMarker;
  raw[1] = 3;
  raw[2] = 'C';
  raw[3] = 'u';
  raw[4] = 'p';
  PairArchiveHeader h = DecodePairArchiveHeader(raw);
  EXPECT_TRUE(h.imps);
  EXPECT_EQ(h.title, "Cup");
  h.imps = false;
  h.title = std::string(40, 'x');  // cut to 35
  PairRecordBytes out = EncodePairArchiveHeader(h);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 35);
  EXPECT_EQ(out[36], 'x');
  for (std::size_t i = 37; i < out.size(); ++i) EXPECT_EQ(out[i], raw[i]) << i;
  raw[0] = 0xFE;  // any other marker is a matchpoint congress
  EXPECT_FALSE(DecodePairArchiveHeader(raw).imps);
}

TEST(PairSideFiles, EntriesEncodeLittleEndian) {
  EXPECT_EQ(EncodeAlphaEntry({0x0102, 2}), (std::array<std::uint8_t, 3>{0x02, 0x01, 2}));
  EXPECT_EQ(DecodeAlphaEntry(std::vector<std::uint8_t>{5, 0, 1}), (AlphaEntry{5, 1}));
  // 301 = 0x012D, so the low byte 0x2D comes first.
  EXPECT_EQ(EncodeParticipantEntry({3, 301}), (std::array<std::uint8_t, 4>{3, 0, 0x2D, 0x01}));
  EXPECT_EQ(DecodeParticipantEntry(std::vector<std::uint8_t>{3, 0, 0x2D, 0x01}), (ParticipantEntry{3, 301}));
  EXPECT_EQ(EncodeSeedEntry(168), (std::array<std::uint8_t, 2>{168, 0}));
  EXPECT_EQ(DecodeSeedEntry(std::vector<std::uint8_t>{0xFF, 0x7F}), 32767);
}

}  // namespace
}  // namespace archive
