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

namespace archive {

inline constexpr std::size_t kPlayerRecordSize = 476;
inline constexpr std::size_t kAlphaIndexRecordSize = 66;
inline constexpr int kRatingTournaments = 10;
inline constexpr int kRatingYears = 4;

inline constexpr std::string_view kPlayerArchiveFile = "kvam.arx";
inline constexpr std::string_view kPlayerIndexFile = "abc.arx";
inline constexpr std::string_view kCityIndexFile = "City.tmp";

// Byte offsets of the fields of a PlayerRecord and an AlphaIndexRecord,
// named once for the decoder and the walks that change a field in place.
namespace player_field {
inline constexpr std::size_t kNumberAt = 0;
inline constexpr std::size_t kStatusAt = 2;
inline constexpr std::size_t kCityAt = 3;
inline constexpr std::size_t kSurnameAt = 4;
inline constexpr std::size_t kPatronymicAt = 25;
inline constexpr std::size_t kFirstNameAt = 46;
inline constexpr std::size_t kInitialsAt = 67;
inline constexpr std::size_t kBirthYearAt = 88;
inline constexpr std::size_t kBirthMonthAt = 90;
inline constexpr std::size_t kBirthDayAt = 92;
inline constexpr std::size_t kFirstYearAt = 94;
inline constexpr std::size_t kFamilyAt = 96;
inline constexpr std::size_t kTournamentsAt = 157;
inline constexpr std::size_t kEducationAt = 177;
inline constexpr std::size_t kWorkAt = 258;
inline constexpr std::size_t kAddressAt = 339;
inline constexpr std::size_t kHomePhoneAt = 420;
inline constexpr std::size_t kWorkPhoneAt = 424;
inline constexpr std::size_t kRankAt = 428;
inline constexpr std::size_t kPrizeAt = 434;
inline constexpr std::size_t kMasterTotalAt = 436;
inline constexpr std::size_t kEblAt = 438;
inline constexpr std::size_t kRatingAt = 440;
inline constexpr std::size_t kNationalAt = 442;
inline constexpr std::size_t kRatingPointsAt = 448;
inline constexpr std::size_t kAwayAt = 456;
inline constexpr std::size_t kReserved458At = 458;
inline constexpr std::size_t kTournamentCountAt = 459;
inline constexpr std::size_t kFeeAt = 460;
inline constexpr std::size_t kSexAt = 462;
inline constexpr std::size_t kBeforeAt = 463;
inline constexpr std::size_t kOfYearAt = 465;
inline constexpr std::size_t kMarkerAt = 467;
inline constexpr std::size_t kLocalAt = 468;
inline constexpr std::size_t kReserved470At = 470;

inline constexpr std::size_t kIndexNumberAt = 0;
inline constexpr std::size_t kIndexSurnameAt = 2;
inline constexpr std::size_t kIndexPatronymicAt = 23;
inline constexpr std::size_t kIndexFirstNameAt = 44;
inline constexpr std::size_t kIndexCityAt = 65;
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

// The first character of the first name, ".", the surname, cut to 20.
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
