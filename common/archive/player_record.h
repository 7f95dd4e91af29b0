#pragma once
// Records of the player archive kept by the registry and read by the scorer.
//
// "kvam.arx": 476-byte PlayerRecord, record k = registration number k,
// record 0 is not a player, a surname "Пусто" marks an empty slot.
// "abc.arx" and "City.tmp": 66-byte AlphaIndexRecord, record 0 a dummy.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/archive/record_layout.h"

namespace archive {

inline constexpr std::size_t kPlayerRecordSize = 476;
inline constexpr std::size_t kAlphaIndexRecordSize = 66;
inline constexpr int kRatingTournaments = 10;
inline constexpr int kRatingYears = 4;

inline constexpr std::string_view kPlayerArchiveFile = "kvam.arx";
inline constexpr std::string_view kPlayerIndexFile = "abc.arx";
inline constexpr std::string_view kCityIndexFile = "City.tmp";

// The fields of a PlayerRecord and an AlphaIndexRecord.
inline constexpr FieldSpec kPlayerFields[] = {
    {"number", 0, FieldKind::kInteger},
    {"status", 2, FieldKind::kByte},
    {"city_code", 3, FieldKind::kByte},
    {"surname", 4, FieldKind::kString, 1, 20},
    {"patronymic", 25, FieldKind::kString, 1, 20},
    {"first_name", 46, FieldKind::kString, 1, 20},
    {"initials_surname", 67, FieldKind::kString, 1, 20},
    {"birth_year", 88, FieldKind::kWord},
    {"birth_month", 90, FieldKind::kWord},
    {"birth_day", 92, FieldKind::kWord},
    {"first_year_of_play", 94, FieldKind::kWord},
    {"family", 96, FieldKind::kString, 1, 60},
    {"tournament_results", 157, FieldKind::kWord, kRatingTournaments},
    {"education", 177, FieldKind::kString, 1, 80},
    {"work", 258, FieldKind::kString, 1, 80},
    {"address", 339, FieldKind::kString, 1, 80},
    {"home_phone", 420, FieldKind::kLongInt},
    {"work_phone", 424, FieldKind::kLongInt},
    {"rank", 428, FieldKind::kReal},
    {"prize_points", 434, FieldKind::kWord},
    {"master_points_total", 436, FieldKind::kInteger},
    {"ebl_points", 438, FieldKind::kInteger},
    {"rating", 440, FieldKind::kWord},
    {"national_figures", 442, FieldKind::kInteger, 3},
    {"rating_points", 448, FieldKind::kWord, kRatingYears},
    {"away_master_points", 456, FieldKind::kInteger},
    {"reserved_458", 458, FieldKind::kByte, 1, 0, false},
    {"rating_tournament_count", 459, FieldKind::kByte},
    {"fee", 460, FieldKind::kWord},
    {"female", 462, FieldKind::kBoolean},
    {"master_points_before", 463, FieldKind::kInteger},
    {"master_points_of_year", 465, FieldKind::kInteger},
    {"national_marker", 467, FieldKind::kByte},
    {"local_master_points", 468, FieldKind::kInteger},
    {"reserved_470", 470, FieldKind::kByte, 6, 0, false},
};
inline constexpr RecordLayout kPlayerLayout{"player", kPlayerRecordSize, kPlayerFields};

inline constexpr FieldSpec kAlphaIndexFields[] = {
    {"number", 0, FieldKind::kInteger},
    {"surname", 2, FieldKind::kString, 1, 20},
    {"patronymic", 23, FieldKind::kString, 1, 20},
    {"first_name", 44, FieldKind::kString, 1, 20},
    {"city_code", 65, FieldKind::kByte},
};
inline constexpr RecordLayout kAlphaIndexLayout{"alphabetical player index", kAlphaIndexRecordSize, kAlphaIndexFields};

// The offsets by name, for the decoder and the walks that change a field in place.
namespace player_field {
inline constexpr std::size_t kNumberAt = kPlayerLayout.Offset("number");
inline constexpr std::size_t kStatusAt = kPlayerLayout.Offset("status");
inline constexpr std::size_t kCityAt = kPlayerLayout.Offset("city_code");
inline constexpr std::size_t kSurnameAt = kPlayerLayout.Offset("surname");
inline constexpr std::size_t kPatronymicAt = kPlayerLayout.Offset("patronymic");
inline constexpr std::size_t kFirstNameAt = kPlayerLayout.Offset("first_name");
inline constexpr std::size_t kInitialsAt = kPlayerLayout.Offset("initials_surname");
inline constexpr std::size_t kBirthYearAt = kPlayerLayout.Offset("birth_year");
inline constexpr std::size_t kBirthMonthAt = kPlayerLayout.Offset("birth_month");
inline constexpr std::size_t kBirthDayAt = kPlayerLayout.Offset("birth_day");
inline constexpr std::size_t kFirstYearAt = kPlayerLayout.Offset("first_year_of_play");
inline constexpr std::size_t kFamilyAt = kPlayerLayout.Offset("family");
inline constexpr std::size_t kTournamentsAt = kPlayerLayout.Offset("tournament_results");
inline constexpr std::size_t kEducationAt = kPlayerLayout.Offset("education");
inline constexpr std::size_t kWorkAt = kPlayerLayout.Offset("work");
inline constexpr std::size_t kAddressAt = kPlayerLayout.Offset("address");
inline constexpr std::size_t kHomePhoneAt = kPlayerLayout.Offset("home_phone");
inline constexpr std::size_t kWorkPhoneAt = kPlayerLayout.Offset("work_phone");
inline constexpr std::size_t kRankAt = kPlayerLayout.Offset("rank");
inline constexpr std::size_t kPrizeAt = kPlayerLayout.Offset("prize_points");
inline constexpr std::size_t kMasterTotalAt = kPlayerLayout.Offset("master_points_total");
inline constexpr std::size_t kEblAt = kPlayerLayout.Offset("ebl_points");
inline constexpr std::size_t kRatingAt = kPlayerLayout.Offset("rating");
inline constexpr std::size_t kNationalAt = kPlayerLayout.Offset("national_figures");
inline constexpr std::size_t kRatingPointsAt = kPlayerLayout.Offset("rating_points");
inline constexpr std::size_t kAwayAt = kPlayerLayout.Offset("away_master_points");
inline constexpr std::size_t kReserved458At = kPlayerLayout.Offset("reserved_458");
inline constexpr std::size_t kTournamentCountAt = kPlayerLayout.Offset("rating_tournament_count");
inline constexpr std::size_t kFeeAt = kPlayerLayout.Offset("fee");
inline constexpr std::size_t kSexAt = kPlayerLayout.Offset("female");
inline constexpr std::size_t kBeforeAt = kPlayerLayout.Offset("master_points_before");
inline constexpr std::size_t kOfYearAt = kPlayerLayout.Offset("master_points_of_year");
inline constexpr std::size_t kMarkerAt = kPlayerLayout.Offset("national_marker");
inline constexpr std::size_t kLocalAt = kPlayerLayout.Offset("local_master_points");
inline constexpr std::size_t kReserved470At = kPlayerLayout.Offset("reserved_470");

inline constexpr std::size_t kIndexNumberAt = kAlphaIndexLayout.Offset("number");
inline constexpr std::size_t kIndexSurnameAt = kAlphaIndexLayout.Offset("surname");
inline constexpr std::size_t kIndexPatronymicAt = kAlphaIndexLayout.Offset("patronymic");
inline constexpr std::size_t kIndexFirstNameAt = kAlphaIndexLayout.Offset("first_name");
inline constexpr std::size_t kIndexCityAt = kAlphaIndexLayout.Offset("city_code");
}  // namespace player_field

// The surname of an empty slot of the player archive, in CP866.
std::string_view EmptySlotSurname();

using PlayerRecordBytes = std::array<std::uint8_t, kPlayerRecordSize>;

struct PlayerRecord {
  std::int16_t number = 0;
  std::uint8_t status = 0;     // 0..6
  std::uint8_t city_code = 0;  // index into City.arx, 0 = the whole country
  std::string surname;         // CP866, string[20]
  std::string patronymic;
  std::string first_name;
  std::string initials_surname;  // "И.Фамилия"
  std::uint16_t birth_year = 0;
  std::uint16_t birth_month = 0;
  std::uint16_t birth_day = 0;
  std::uint16_t first_year_of_play = 0;
  std::string family;  // string[60]
  std::array<std::uint16_t, kRatingTournaments> tournament_results{};
  std::string education;  // string[80]
  std::string work;       // string[80]
  std::string address;    // string[80]
  std::int32_t home_phone = 0;
  std::int32_t work_phone = 0;
  long double rank = 0.0L;
  std::uint16_t prize_points = 0;
  std::int16_t master_points_total = 0;
  std::int16_t ebl_points = 0;
  std::uint16_t rating = 0;
  std::array<std::int16_t, 3> national_figures{};           // A, B, C
  std::array<std::uint16_t, kRatingYears> rating_points{};  // three years ago .. this year
  std::int16_t away_master_points = 0;
  std::uint8_t reserved_458 = 0;
  std::uint8_t rating_tournament_count = 0;
  std::uint16_t fee = 0;
  bool female = false;
  std::int16_t master_points_before = 0;
  std::int16_t master_points_of_year = 0;
  std::uint8_t national_marker = 0;
  std::int16_t local_master_points = 0;
  std::array<std::uint8_t, 6> reserved_470{};

  // The sex as the pair archive codes it: 1 male, 2 female.
  std::uint8_t SexCode() const { return female ? 2 : 1; }
  bool IsEmptySlot() const { return surname == EmptySlotSurname(); }

  bool operator==(const PlayerRecord&) const = default;
};

// The new-record values of the registration card, with number n.
PlayerRecord NewPlayer(std::int16_t n);

PlayerRecordBytes EncodePlayerRecord(const PlayerRecord& record);
PlayerRecord DecodePlayerRecord(std::span<const std::uint8_t> bytes);

struct AlphaIndexRecord {
  std::int16_t number = 0;  // record in kvam.arx
  std::string surname;
  std::string patronymic;
  std::string first_name;
  std::uint8_t city_code = 0;
  bool operator==(const AlphaIndexRecord&) const = default;
};

AlphaIndexRecord IndexRecordOf(const PlayerRecord& player);

using AlphaIndexRecordBytes = std::array<std::uint8_t, kAlphaIndexRecordSize>;
AlphaIndexRecordBytes EncodeAlphaIndexRecord(const AlphaIndexRecord& record);
AlphaIndexRecord DecodeAlphaIndexRecord(std::span<const std::uint8_t> bytes);

// --- the names that go with coded fields ----------------------------------

inline constexpr int kStatusCount = 7;  // statuses 0..6
inline constexpr int kMaxIndexedPlayers = 2500;
inline constexpr std::size_t kIndexKeyLength = 10;

// The status text (22 characters, CP866) of statuses 0..6; empty otherwise.
// A smaller number is a higher status; 0 stands for no restriction.
std::string_view StatusName(int status);
// "Мужской" / "Женский" for codes 1 and 2 (7 characters), empty for 0.
std::string_view SexName(int code);
// "Мужчины   ", "Женщины   ", "Все игроки" for selections 1..3.
std::string_view SexSelectionName(int selection);

// --- the rank scale -------------------------------------------------------

// The index -4..1 of the title of a rank below 1, rounded with halves away
// from zero; nothing for a numeric rank (1 and up) or one at -4 and below.
std::optional<int> TitleIndex(long double rank);
// The title text of TitleIndex, or 20 blanks when the rank has none.
std::string_view TitleText(long double rank);
// Ranks 0.5 and -2.5 are written with one decimal, every other with none.
int RankDecimals(long double rank);
// The rank as the classification files keep it: round(rank * 10).
std::int16_t RankTimesTen(long double rank);

// --- derived values -------------------------------------------------------

// The first character of the first name, ".", the surname without its
// trailing blanks, cut to 20.
std::string InitialsSurname(std::string_view first_name, std::string_view surname);
// Master points of the year := local + away; total := before + of the year.
void RecomputeMasterPoints(PlayerRecord& player);
// round(0.25 * year-3) + round(0.5 * year-2) + round(0.75 * last year) +
// the current year, each product rounded with halves away from zero.
std::uint16_t CurrentRating(const std::array<std::uint16_t, kRatingYears>& points);
// A fee of exactly 25 gives status 3, above 99 status 1, 26..99 status 2;
// 0..24 leaves the status as it is.
std::uint8_t StatusFromFee(std::uint16_t fee, std::uint8_t status);

// --- the classification files ---------------------------------------------

inline constexpr std::size_t kClassRecordSize = 15;
inline constexpr std::string_view kClassFile = "Class.arx";         // sort kinds 1..4
inline constexpr std::string_view kClassRatingFile = "Classr.arx";  // kind 5
inline constexpr std::string_view kClassYearFile = "Classb.arx";    // kind 6
inline constexpr std::string_view kClassPeriodFile = "Classy.arx";  // kind 7

inline constexpr FieldSpec kClassFields[] = {
    {"number", 0, FieldKind::kInteger},
    {"rank_tenths", 2, FieldKind::kInteger},
    {"prize_points", 4, FieldKind::kByte},
    {"master_points_total", 5, FieldKind::kInteger},
    {"ebl_points", 7, FieldKind::kInteger},
    {"away_master_points", 9, FieldKind::kInteger},
    {"master_points_of_year", 11, FieldKind::kInteger},
    {"rating", 13, FieldKind::kWord},
};
inline constexpr RecordLayout kClassLayout{"classification", kClassRecordSize, kClassFields};

struct ClassRecord {
  std::int16_t number = 0;
  std::int16_t rank_times_ten = 0;
  std::uint8_t prize_points = 0;  // the low byte of the player's prize points
  std::int16_t master_points_total = 0;
  std::int16_t ebl_points = 0;
  std::int16_t away_master_points = 0;
  std::int16_t master_points_of_year = 0;
  std::uint16_t rating = 0;
  bool operator==(const ClassRecord&) const = default;
};

ClassRecord ClassRecordOf(const PlayerRecord& player);
using ClassRecordBytes = std::array<std::uint8_t, kClassRecordSize>;
ClassRecordBytes EncodeClassRecord(const ClassRecord& record);
ClassRecord DecodeClassRecord(std::span<const std::uint8_t> bytes);

}  // namespace archive
