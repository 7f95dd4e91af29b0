/*
 * Converts the records of the pair archive and its side files between structs and fixed-size byte
 * arrays. Each encoder has a decoder that reads the same offsets, so a change to one must be made
 * in the other or existing files are misread. The decoders check the record size before they read
 * a field. Encoders start from zeroed bytes, except the one for the header, which starts from the
 * bytes it was read from.
 */
#include "common/archive/pair_record.h"

#include <algorithm>

#include "common/archive/fields.h"

namespace archive {
namespace {

using namespace pair_field;

constexpr std::size_t kTitleAt = kPairHeaderLayout.Offset("title");

}  // namespace

// Only the session figures are reset; names, ranks, numbers and codes stay as they are.
void PairRecord::ClearSessions() {
  results.fill(0.0L);
  places.fill(0);
  sessions_played = 0;
}

PairRecord FreshPairRecord(std::int16_t index) {
  PairRecord record;
  record.congress_number = index;
  return record;
}

// Differing codes give 3, two codes of 2 give 1, and two equal codes of another value give 0; the
// result is never 2.
std::uint8_t PairCategory(std::uint8_t sex1, std::uint8_t sex2) {
  if (sex1 != sex2) return 3;
  return sex1 == 2 ? 1 : 0;
}

PairRecordBytes EncodePairRecord(const PairRecord& r) {
  // Bytes that belong to no field come out as 0, so decoding and encoding a record may not give
  // back every byte. Copies that must keep them have to work on the raw records.
  PairRecordBytes b{};
  PutString(b, kName1At, kPairNameLength, r.name1);
  PutString(b, kName2At, kPairNameLength, r.name2);
  PutString(b, kSeparatorAt, 1, r.separator);
  PutInt16(b, kNumberAt, r.congress_number);
  PutString(b, kCityAt, kPairNameLength, r.city);
  for (int s = 0; s < kPairSessions; ++s) {
    // Results and places are two separate runs in the record, with 6 bytes for a real and 2 for a
    // place: for s = 2 the result is 12 bytes into its run and the place 4 bytes into its own.
    PutReal(b, kResultsAt + 6 * s, r.results[s]);
    PutInt16(b, kPlacesAt + 2 * s, r.places[s]);
  }
  PutByte(b, kSessionsAt, r.sessions_played);
  PutReal(b, kRank1At, r.rank1);
  PutReal(b, kRank2At, r.rank2);
  PutInt16(b, kArchive1At, r.archive_number1);
  PutInt16(b, kArchive2At, r.archive_number2);
  PutByte(b, kCityCode1At, r.city_code1);
  PutByte(b, kCityCode2At, r.city_code2);
  PutByte(b, kSex1At, r.sex1);
  PutByte(b, kSex2At, r.sex2);
  // Written as it stands, not worked out from the two codes above: whoever changes sex1 or sex2
  // must set the category too.
  PutByte(b, kCategoryAt, r.category);
  return b;
}

PairRecord DecodePairRecord(std::span<const std::uint8_t> b) {
  RequireRecordSize(b, kPairRecordSize, "pair record");
  PairRecord r;
  r.name1 = GetString(b, kName1At, kPairNameLength);
  r.name2 = GetString(b, kName2At, kPairNameLength);
  r.separator = GetString(b, kSeparatorAt, 1);
  r.congress_number = GetInt16(b, kNumberAt);
  r.city = GetString(b, kCityAt, kPairNameLength);
  for (int s = 0; s < kPairSessions; ++s) {
    r.results[s] = GetReal(b, kResultsAt + 6 * s);
    r.places[s] = GetInt16(b, kPlacesAt + 2 * s);
  }
  r.sessions_played = GetByte(b, kSessionsAt);
  r.rank1 = GetReal(b, kRank1At);
  r.rank2 = GetReal(b, kRank2At);
  r.archive_number1 = GetInt16(b, kArchive1At);
  r.archive_number2 = GetInt16(b, kArchive2At);
  r.city_code1 = GetByte(b, kCityCode1At);
  r.city_code2 = GetByte(b, kCityCode2At);
  r.sex1 = GetByte(b, kSex1At);
  r.sex2 = GetByte(b, kSex2At);
  r.category = GetByte(b, kCategoryAt);
  return r;
}

PairRecordBytes EncodePairArchiveHeader(const PairArchiveHeader& header) {
  // Starts from the kept raw bytes because the header fills a whole pair record of which only byte
  // 0 and the title are known here; starting from zeros would wipe the rest.
  PairRecordBytes b = header.raw;
  PutByte(b, 0, header.imps ? kImpCongressMarker : 0);
  PutString(b, kTitleAt, kPairTitleLength, header.title);
  return b;
}

PairArchiveHeader DecodePairArchiveHeader(std::span<const std::uint8_t> b) {
  RequireRecordSize(b, kPairRecordSize, "pair archive header");
  PairArchiveHeader header;
  std::copy_n(b.begin(), kPairRecordSize, header.raw.begin());
  // Any value but the marker reads as false, and encoding then writes byte 0 as 0.
  header.imps = GetByte(b, 0) == kImpCongressMarker;
  header.title = GetString(b, kTitleAt, kPairTitleLength);
  return header;
}

std::array<std::uint8_t, kAlphaEntrySize> EncodeAlphaEntry(const AlphaEntry& entry) {
  std::array<std::uint8_t, kAlphaEntrySize> b{};
  PutInt16(b, kAlphaEntryLayout.Offset("pair_index"), entry.pair_index);
  PutByte(b, kAlphaEntryLayout.Offset("player"), entry.player);
  return b;
}

AlphaEntry DecodeAlphaEntry(std::span<const std::uint8_t> b) {
  RequireRecordSize(b, kAlphaEntrySize, "alphabetical entry");
  return {GetInt16(b, kAlphaEntryLayout.Offset("pair_index")), GetByte(b, kAlphaEntryLayout.Offset("player"))};
}

std::array<std::uint8_t, kParticipantEntrySize> EncodeParticipantEntry(const ParticipantEntry& entry) {
  std::array<std::uint8_t, kParticipantEntrySize> b{};
  PutInt16(b, kParticipantEntryLayout.Offset("pair_index"), entry.pair_index);
  PutInt16(b, kParticipantEntryLayout.Offset("congress_number"), entry.congress_number);
  return b;
}

ParticipantEntry DecodeParticipantEntry(std::span<const std::uint8_t> b) {
  RequireRecordSize(b, kParticipantEntrySize, "participant entry");
  // The values fill the struct by position, and both are 16-bit: swapped, they would still compile
  // and mix up index and congress number.
  return {GetInt16(b, kParticipantEntryLayout.Offset("pair_index")),
          GetInt16(b, kParticipantEntryLayout.Offset("congress_number"))};
}

// A seeding entry is a bare pair index at offset 0, so it needs no struct.
std::array<std::uint8_t, kSeedEntrySize> EncodeSeedEntry(std::int16_t pair_index) {
  std::array<std::uint8_t, kSeedEntrySize> b{};
  PutInt16(b, 0, pair_index);
  return b;
}

std::int16_t DecodeSeedEntry(std::span<const std::uint8_t> b) {
  RequireRecordSize(b, kSeedEntrySize, "seeding entry");
  return GetInt16(b, 0);
}

}  // namespace archive
