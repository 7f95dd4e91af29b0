#pragma once
// Records of the player archive kept by the registry and read by the scorer.
//
// "kvam.arx": 476-byte PlayerRecord, record k = registration number k,
// record 0 is not a player, a surname "Пусто" marks an empty slot.
// "abc.arx" and "City.tmp": 66-byte AlphaIndexRecord, record 0 a dummy.

#include <array>
#include <cstddef>
#include <cstdint>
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
  std::array<std::int16_t, 3> national_figures{};  // A, B, C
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

}  // namespace archive
