#pragma once
// Records of the pair archive of a congress and of its side files.
//
// "congrp.arx" (and its work copy "pairs.tmp"): records of 161 bytes;
// record 0 is the header, record k is pair k.
//
//     0 string[20] player 1          139 byte      sessions played 0..9
//    21 string[20] player 2          140 real      rank of player 1
//    42 string[1]  always "-"        146 real      rank of player 2
//    44 int16      congress number   152 int16     player 1 in kvam.arx (0 = none)
//    46 string[20] city              154 int16     player 2 in kvam.arx
//    67 real[9]    session results   156/157 byte  city codes of the players
//   121 int16[9]   session places    158/159 byte  sex: 1 male, 2 female
//                                    160 byte      category: 0 men, 1 women, 3 mixed
//
// Header (record 0): byte 0 is 0xFF for an IMP congress, anything else means
// matchpoints; bytes 1..36 are the title as a string[35]; the rest has no
// meaning and is kept as it was read.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/archive/record_layout.h"

namespace archive {

inline constexpr std::size_t kPairRecordSize = 161;
inline constexpr std::size_t kAlphaEntrySize = 3;
inline constexpr std::size_t kSeedEntrySize = 2;
inline constexpr std::size_t kParticipantEntrySize = 4;
inline constexpr int kPairSessions = 9;
inline constexpr std::size_t kPairNameLength = 20;
inline constexpr std::size_t kPairTitleLength = 35;
inline constexpr std::uint8_t kImpCongressMarker = 0xFF;

// Names of the pair archive files, as old installations spell them.
inline constexpr std::string_view kPairArchiveFile = "congrp.arx";
inline constexpr std::string_view kPairWorkCopyFile = "pairs.tmp";
inline constexpr std::string_view kPairAlphaIndexFile = "abcpair.arx";
inline constexpr std::string_view kSeedingFile = "Pairs.rnk";
inline constexpr std::string_view kParticipantsFile = "Pairstot.rnk";
inline constexpr std::string_view kAlphaListFile = "abcpairs.lst";
inline constexpr std::string_view kLineListFile = "pairsort.lst";

using PairRecordBytes = std::array<std::uint8_t, kPairRecordSize>;

inline constexpr FieldSpec kPairFields[] = {
    {"name1", 0, FieldKind::kString, 1, kPairNameLength},
    {"name2", 21, FieldKind::kString, 1, kPairNameLength},
    {"separator", 42, FieldKind::kString, 1, 1},
    {"congress_number", 44, FieldKind::kInteger},
    {"city", 46, FieldKind::kString, 1, kPairNameLength},
    {"results", 67, FieldKind::kReal, kPairSessions},
    {"places", 121, FieldKind::kInteger, kPairSessions},
    {"sessions_played", 139, FieldKind::kByte},
    {"rank1", 140, FieldKind::kReal},
    {"rank2", 146, FieldKind::kReal},
    {"archive_number1", 152, FieldKind::kInteger},
    {"archive_number2", 154, FieldKind::kInteger},
    {"city_code1", 156, FieldKind::kByte},
    {"city_code2", 157, FieldKind::kByte},
    {"sex1", 158, FieldKind::kByte},
    {"sex2", 159, FieldKind::kByte},
    {"category", 160, FieldKind::kByte},
};
inline constexpr RecordLayout kPairLayout{"pair", kPairRecordSize, kPairFields};

// Record 0: the marker of an IMP congress and the title.
inline constexpr FieldSpec kPairHeaderFields[] = {
    {"marker", 0, FieldKind::kByte, 1, 0, false},
    {"title", 1, FieldKind::kString, 1, kPairTitleLength},
};
inline constexpr RecordLayout kPairHeaderLayout{"header", kPairRecordSize, kPairHeaderFields};

inline constexpr FieldSpec kAlphaEntryFields[] = {{"pair_index", 0, FieldKind::kInteger},
                                                  {"player", 2, FieldKind::kByte}};
inline constexpr RecordLayout kAlphaEntryLayout{"alphabetical pair index", kAlphaEntrySize, kAlphaEntryFields};
inline constexpr FieldSpec kSeedEntryFields[] = {{"pair_index", 0, FieldKind::kInteger}};
inline constexpr RecordLayout kSeedEntryLayout{"seeding order", kSeedEntrySize, kSeedEntryFields};
inline constexpr FieldSpec kParticipantEntryFields[] = {{"pair_index", 0, FieldKind::kInteger},
                                                        {"congress_number", 2, FieldKind::kInteger}};
inline constexpr RecordLayout kParticipantEntryLayout{"participants", kParticipantEntrySize, kParticipantEntryFields};

// Offsets of the fields of a pair record, for the code that decodes it and
// for the maintenance that changes a few fields of a raw record in place.
namespace pair_field {
inline constexpr std::size_t kName1At = kPairLayout.Offset("name1");
inline constexpr std::size_t kName2At = kPairLayout.Offset("name2");
inline constexpr std::size_t kSeparatorAt = kPairLayout.Offset("separator");
inline constexpr std::size_t kNumberAt = kPairLayout.Offset("congress_number");
inline constexpr std::size_t kCityAt = kPairLayout.Offset("city");
inline constexpr std::size_t kResultsAt = kPairLayout.Offset("results");
inline constexpr std::size_t kPlacesAt = kPairLayout.Offset("places");
inline constexpr std::size_t kSessionsAt = kPairLayout.Offset("sessions_played");
inline constexpr std::size_t kRank1At = kPairLayout.Offset("rank1");
inline constexpr std::size_t kRank2At = kPairLayout.Offset("rank2");
inline constexpr std::size_t kArchive1At = kPairLayout.Offset("archive_number1");
inline constexpr std::size_t kArchive2At = kPairLayout.Offset("archive_number2");
inline constexpr std::size_t kCityCode1At = kPairLayout.Offset("city_code1");
inline constexpr std::size_t kCityCode2At = kPairLayout.Offset("city_code2");
inline constexpr std::size_t kSex1At = kPairLayout.Offset("sex1");
inline constexpr std::size_t kSex2At = kPairLayout.Offset("sex2");
inline constexpr std::size_t kCategoryAt = kPairLayout.Offset("category");
}  // namespace pair_field

struct PairRecord {
  std::string name1;  // CP866, surname with initials
  std::string name2;
  std::string separator = "-";
  std::int16_t congress_number = 0;  // 0 = not taking part
  std::string city;
  std::array<long double, kPairSessions> results{};
  std::array<std::int16_t, kPairSessions> places{};
  std::uint8_t sessions_played = 0;
  long double rank1 = 5.0L;
  long double rank2 = 5.0L;
  std::int16_t archive_number1 = 0;  // record in kvam.arx, 0 = typed by hand
  std::int16_t archive_number2 = 0;
  std::uint8_t city_code1 = 0;
  std::uint8_t city_code2 = 0;
  std::uint8_t sex1 = 1;
  std::uint8_t sex2 = 1;
  std::uint8_t category = 0;

  // Lower is stronger: the mean of the two players' ranks.
  long double PairRank() const { return 0.5L * (rank1 + rank2); }
  // Session results, places and the count of sessions played back to zero.
  void ClearSessions();

  bool operator==(const PairRecord&) const = default;
};

// The defaults of a new record; its congress number is its own index.
PairRecord FreshPairRecord(std::int16_t index);

// 0 when both players are men, 1 when both are women, 3 for a mixed pair.
std::uint8_t PairCategory(std::uint8_t sex1, std::uint8_t sex2);

PairRecordBytes EncodePairRecord(const PairRecord& record);
PairRecord DecodePairRecord(std::span<const std::uint8_t> bytes);

struct PairArchiveHeader {
  bool imps = false;
  std::string title;      // CP866, at most 35 characters
  PairRecordBytes raw{};  // the whole record as read, for the bytes after the title

  bool operator==(const PairArchiveHeader&) const = default;
};

PairRecordBytes EncodePairArchiveHeader(const PairArchiveHeader& header);
PairArchiveHeader DecodePairArchiveHeader(std::span<const std::uint8_t> bytes);

// "abcpair.arx": each pair twice, once under each player's name.
struct AlphaEntry {
  std::int16_t pair_index = 0;
  std::uint8_t player = 1;  // 1 or 2
  bool operator==(const AlphaEntry&) const = default;
};
std::array<std::uint8_t, kAlphaEntrySize> EncodeAlphaEntry(const AlphaEntry& entry);
AlphaEntry DecodeAlphaEntry(std::span<const std::uint8_t> bytes);

// "Pairstot.rnk": the pairs that take part, with their congress numbers.
struct ParticipantEntry {
  std::int16_t pair_index = 0;
  std::int16_t congress_number = 0;
  bool operator==(const ParticipantEntry&) const = default;
};
std::array<std::uint8_t, kParticipantEntrySize> EncodeParticipantEntry(const ParticipantEntry& entry);
ParticipantEntry DecodeParticipantEntry(std::span<const std::uint8_t> bytes);

// "Pairs.rnk" holds one int16 pair index per record, in seeding order.
std::array<std::uint8_t, kSeedEntrySize> EncodeSeedEntry(std::int16_t pair_index);
std::int16_t DecodeSeedEntry(std::span<const std::uint8_t> bytes);

}  // namespace archive
