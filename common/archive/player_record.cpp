#include "common/archive/player_record.h"

#include "common/archive/cp866.h"
#include "common/archive/fields.h"

namespace archive {
namespace {

using namespace archive::literals;

constexpr std::size_t kNumberAt = 0;
constexpr std::size_t kStatusAt = 2;
constexpr std::size_t kCityAt = 3;
constexpr std::size_t kSurnameAt = 4;
constexpr std::size_t kPatronymicAt = 25;
constexpr std::size_t kFirstNameAt = 46;
constexpr std::size_t kInitialsAt = 67;
constexpr std::size_t kBirthYearAt = 88;
constexpr std::size_t kBirthMonthAt = 90;
constexpr std::size_t kBirthDayAt = 92;
constexpr std::size_t kFirstYearAt = 94;
constexpr std::size_t kFamilyAt = 96;
constexpr std::size_t kTournamentsAt = 157;
constexpr std::size_t kEducationAt = 177;
constexpr std::size_t kWorkAt = 258;
constexpr std::size_t kAddressAt = 339;
constexpr std::size_t kHomePhoneAt = 420;
constexpr std::size_t kWorkPhoneAt = 424;
constexpr std::size_t kRankAt = 428;
constexpr std::size_t kPrizeAt = 434;
constexpr std::size_t kMasterTotalAt = 436;
constexpr std::size_t kEblAt = 438;
constexpr std::size_t kRatingAt = 440;
constexpr std::size_t kNationalAt = 442;
constexpr std::size_t kRatingPointsAt = 448;
constexpr std::size_t kAwayAt = 456;
constexpr std::size_t kReserved458At = 458;
constexpr std::size_t kTournamentCountAt = 459;
constexpr std::size_t kFeeAt = 460;
constexpr std::size_t kSexAt = 462;
constexpr std::size_t kBeforeAt = 463;
constexpr std::size_t kOfYearAt = 465;
constexpr std::size_t kMarkerAt = 467;
constexpr std::size_t kLocalAt = 468;
constexpr std::size_t kReserved470At = 470;

constexpr std::size_t kIndexNumberAt = 0;
constexpr std::size_t kIndexSurnameAt = 2;
constexpr std::size_t kIndexPatronymicAt = 23;
constexpr std::size_t kIndexFirstNameAt = 44;
constexpr std::size_t kIndexCityAt = 65;

}  // namespace

std::string_view EmptySlotSurname() { return "Пусто"_cp; }

PlayerRecord NewPlayer(std::int16_t n) {
  PlayerRecord p;
  p.number = n;
  p.status = 4;
  p.city_code = 1;
  p.surname = std::string(EmptySlotSurname());
  p.birth_year = 1900;
  p.birth_month = 1;
  p.birth_day = 1;
  p.first_year_of_play = 1980;
  p.education = std::string("Высшее"_cp);
  p.rank = 5.0L;
  return p;
}

PlayerRecordBytes EncodePlayerRecord(const PlayerRecord& p) {
  PlayerRecordBytes b{};
  PutInt16(b, kNumberAt, p.number);
  PutByte(b, kStatusAt, p.status);
  PutByte(b, kCityAt, p.city_code);
  PutString(b, kSurnameAt, 20, p.surname);
  PutString(b, kPatronymicAt, 20, p.patronymic);
  PutString(b, kFirstNameAt, 20, p.first_name);
  PutString(b, kInitialsAt, 20, p.initials_surname);
  PutWord(b, kBirthYearAt, p.birth_year);
  PutWord(b, kBirthMonthAt, p.birth_month);
  PutWord(b, kBirthDayAt, p.birth_day);
  PutWord(b, kFirstYearAt, p.first_year_of_play);
  PutString(b, kFamilyAt, 60, p.family);
  for (int i = 0; i < kRatingTournaments; ++i) PutWord(b, kTournamentsAt + 2 * i, p.tournament_results[i]);
  PutString(b, kEducationAt, 80, p.education);
  PutString(b, kWorkAt, 80, p.work);
  PutString(b, kAddressAt, 80, p.address);
  PutLong(b, kHomePhoneAt, p.home_phone);
  PutLong(b, kWorkPhoneAt, p.work_phone);
  PutReal(b, kRankAt, p.rank);
  PutWord(b, kPrizeAt, p.prize_points);
  PutInt16(b, kMasterTotalAt, p.master_points_total);
  PutInt16(b, kEblAt, p.ebl_points);
  PutWord(b, kRatingAt, p.rating);
  for (int i = 0; i < 3; ++i) PutInt16(b, kNationalAt + 2 * i, p.national_figures[i]);
  for (int i = 0; i < kRatingYears; ++i) PutWord(b, kRatingPointsAt + 2 * i, p.rating_points[i]);
  PutInt16(b, kAwayAt, p.away_master_points);
  PutByte(b, kReserved458At, p.reserved_458);
  PutByte(b, kTournamentCountAt, p.rating_tournament_count);
  PutWord(b, kFeeAt, p.fee);
  PutBool(b, kSexAt, p.female);
  PutInt16(b, kBeforeAt, p.master_points_before);
  PutInt16(b, kOfYearAt, p.master_points_of_year);
  PutByte(b, kMarkerAt, p.national_marker);
  PutInt16(b, kLocalAt, p.local_master_points);
  for (int i = 0; i < 6; ++i) PutByte(b, kReserved470At + i, p.reserved_470[i]);
  return b;
}

PlayerRecord DecodePlayerRecord(std::span<const std::uint8_t> b) {
  RequireRecordSize(b, kPlayerRecordSize, "player record");
  PlayerRecord p;
  p.number = GetInt16(b, kNumberAt);
  p.status = GetByte(b, kStatusAt);
  p.city_code = GetByte(b, kCityAt);
  p.surname = GetString(b, kSurnameAt, 20);
  p.patronymic = GetString(b, kPatronymicAt, 20);
  p.first_name = GetString(b, kFirstNameAt, 20);
  p.initials_surname = GetString(b, kInitialsAt, 20);
  p.birth_year = GetWord(b, kBirthYearAt);
  p.birth_month = GetWord(b, kBirthMonthAt);
  p.birth_day = GetWord(b, kBirthDayAt);
  p.first_year_of_play = GetWord(b, kFirstYearAt);
  p.family = GetString(b, kFamilyAt, 60);
  for (int i = 0; i < kRatingTournaments; ++i) p.tournament_results[i] = GetWord(b, kTournamentsAt + 2 * i);
  p.education = GetString(b, kEducationAt, 80);
  p.work = GetString(b, kWorkAt, 80);
  p.address = GetString(b, kAddressAt, 80);
  p.home_phone = GetLong(b, kHomePhoneAt);
  p.work_phone = GetLong(b, kWorkPhoneAt);
  p.rank = GetReal(b, kRankAt);
  p.prize_points = GetWord(b, kPrizeAt);
  p.master_points_total = GetInt16(b, kMasterTotalAt);
  p.ebl_points = GetInt16(b, kEblAt);
  p.rating = GetWord(b, kRatingAt);
  for (int i = 0; i < 3; ++i) p.national_figures[i] = GetInt16(b, kNationalAt + 2 * i);
  for (int i = 0; i < kRatingYears; ++i) p.rating_points[i] = GetWord(b, kRatingPointsAt + 2 * i);
  p.away_master_points = GetInt16(b, kAwayAt);
  p.reserved_458 = GetByte(b, kReserved458At);
  p.rating_tournament_count = GetByte(b, kTournamentCountAt);
  p.fee = GetWord(b, kFeeAt);
  p.female = GetBool(b, kSexAt);
  p.master_points_before = GetInt16(b, kBeforeAt);
  p.master_points_of_year = GetInt16(b, kOfYearAt);
  p.national_marker = GetByte(b, kMarkerAt);
  p.local_master_points = GetInt16(b, kLocalAt);
  for (int i = 0; i < 6; ++i) p.reserved_470[i] = GetByte(b, kReserved470At + i);
  return p;
}

AlphaIndexRecord IndexRecordOf(const PlayerRecord& player) {
  return {player.number, player.surname, player.patronymic, player.first_name, player.city_code};
}

AlphaIndexRecordBytes EncodeAlphaIndexRecord(const AlphaIndexRecord& r) {
  AlphaIndexRecordBytes b{};
  PutInt16(b, kIndexNumberAt, r.number);
  PutString(b, kIndexSurnameAt, 20, r.surname);
  PutString(b, kIndexPatronymicAt, 20, r.patronymic);
  PutString(b, kIndexFirstNameAt, 20, r.first_name);
  PutByte(b, kIndexCityAt, r.city_code);
  return b;
}

AlphaIndexRecord DecodeAlphaIndexRecord(std::span<const std::uint8_t> b) {
  RequireRecordSize(b, kAlphaIndexRecordSize, "player index record");
  return {GetInt16(b, kIndexNumberAt), GetString(b, kIndexSurnameAt, 20), GetString(b, kIndexPatronymicAt, 20),
          GetString(b, kIndexFirstNameAt, 20), GetByte(b, kIndexCityAt)};
}

}  // namespace archive
