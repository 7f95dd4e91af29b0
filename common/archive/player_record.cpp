/*
 * Converts player cards, alphabetical index entries and classification rows between structs and
 * fixed-size byte records, and works out the values derived from a card. An encoder and its
 * decoder share offsets looked up by name in the header's layouts, and a decoder checks the size
 * before it reads. The card codec stores derived fields as they stand, so after a change of local,
 * away or earlier points RecomputeMasterPoints has to run before encoding. ClassRecordOf does
 * these sums itself and does not depend on that call. The name and title functions map codes and
 * ranks to fixed CP866 texts.
 */
#include "common/archive/player_record.h"

#include "common/archive/cp866.h"
#include "common/archive/fields.h"
#include "common/archive/rounding.h"

namespace archive {
namespace {

using namespace archive::literals;
using namespace player_field;

}  // namespace

// IsEmptySlot compares a surname with this text exactly, so NewPlayer has to store this very
// value; another case or added padding would make the slot count as taken.
std::string_view EmptySlotSurname() { return "Пусто"_cp; }

// The card starts as an empty slot, since its surname is the marker, and stays one until a real
// surname replaces it. Status 4 is the city status in kStatusNames. Fields not set here keep the
// zero or empty defaults of PlayerRecord.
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
  // Starts from zeros, then each field goes to its own offset, so the order of the calls does not
  // matter. The lengths given to PutString must equal those in kPlayerFields: a string[20] takes
  // 21 bytes, from 4 up to the next field at 25.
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
  // Array elements are two bytes apart: the ten results fill 157 to 176, and education begins at
  // 177.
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
  // The reserved bytes are carried through both ways, so reading a card and saving it again does
  // not clear them.
  for (int i = 0; i < 6; ++i) PutByte(b, kReserved470At + i, p.reserved_470[i]);
  return b;
}

PlayerRecord DecodePlayerRecord(std::span<const std::uint8_t> b) {
  // Must come first: the reads below use fixed offsets up to byte 475.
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
  // Taken as stored, not recomputed from its parts, so a decoded card shows what the file holds
  // even where the sums disagree.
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
  // Filled by position: the order must follow the members of AlphaIndexRecord. The three names
  // share one type, so a swap would still compile.
  return {player.number, player.surname, player.patronymic, player.first_name, player.city_code};
}

AlphaIndexRecordBytes EncodeAlphaIndexRecord(const AlphaIndexRecord& r) {
  // The fields fill the record exactly: 2 bytes of number, three strings of 21 and one city byte
  // make 66.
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

namespace {

// The position is the status code, so the order is part of the file format. Texts are padded with
// blanks to one width of 22.
constexpr std::string_view kStatusNames[kStatusCount] = {
    "Все игроки            "_cp, "КВАМ. Полная лицензия "_cp, "КВАМ. Разовая лицензия"_cp, "КВАМ. Без лицензии    "_cp,
    "Городской статус      "_cp, "Неактивные            "_cp, "Мертвые души          "_cp,
};
// Codes 1 and 2 are those of PlayerRecord::SexCode; 0 has an empty text.
constexpr std::string_view kSexNames[3] = {""_cp, "Мужской"_cp, "Женский"_cp};
constexpr std::string_view kSexSelectionNames[3] = {"Мужчины   "_cp, "Женщины   "_cp, "Все игроки"_cp};
// Titles by index -4..1.
constexpr std::string_view kTitleNames[6] = {
    "Мастер WBF         "_cp,  "Гроссмейстер        "_cp, "Национальный мастер "_cp,
    "Региональный мастер "_cp, "Клубный мастер      "_cp, "Кандидат в мастера  "_cp,
};
// Plain blanks need no _cp, as a blank is the same byte in ASCII and CP866.
constexpr std::string_view kNoTitle = "                    ";

constexpr std::size_t kClassNumberAt = kClassLayout.Offset("number");
// The layout calls this field rank_tenths, the struct rank_times_ten; the lookup needs the
// layout's name.
constexpr std::size_t kClassRankAt = kClassLayout.Offset("rank_tenths");
constexpr std::size_t kClassPrizeAt = kClassLayout.Offset("prize_points");
constexpr std::size_t kClassTotalAt = kClassLayout.Offset("master_points_total");
constexpr std::size_t kClassEblAt = kClassLayout.Offset("ebl_points");
constexpr std::size_t kClassAwayAt = kClassLayout.Offset("away_master_points");
constexpr std::size_t kClassYearAt = kClassLayout.Offset("master_points_of_year");
constexpr std::size_t kClassRatingAt = kClassLayout.Offset("rating");

}  // namespace

std::string_view StatusName(int status) {
  return status >= 0 && status < kStatusCount ? kStatusNames[status] : std::string_view{};
}

std::string_view SexName(int code) { return code >= 0 && code <= 2 ? kSexNames[code] : std::string_view{}; }

std::string_view SexSelectionName(int selection) {
  return selection >= 1 && selection <= 3 ? kSexSelectionNames[selection - 1] : std::string_view{};
}

namespace {

// Round half away from zero of tenths / 10, in whole numbers.
int RoundTenths(std::int64_t tenths) {
  // Integer division drops the fraction, so the size is rounded first and the sign put back after:
  // -15 becomes (15 + 5) / 10 = 2 and then -2, while -14 gives -1.
  std::int64_t whole = (tenths < 0 ? -tenths + 5 : tenths + 5) / 10;
  return static_cast<int>(tenths < 0 ? -whole : whole);
}

}  // namespace

// Worked values: 0.3 is 3 tenths, moved to 4, index 0; -0.6 is -6, moved to -5, index -1; -2.0 is
// -20, moved to -19, index -2. On the other side of the switch -2.1 is -21, moved to -26, index
// -3, and -3.0 is -30, moved to -35, index -4.
std::optional<int> TitleIndex(long double rank) {
  // Ranks go in steps of 0.1; the stored real is taken to its tenth first, so
  // that 0.4 held as 0.39999... still earns its title.
  std::int64_t tenths = RoundHalfAway(rank * 10.0L);
  // The limits apply to the rounded tenths, not to the rank itself: 0.96 becomes 10 tenths and has
  // no title, although it is below 1. What passes is -39 to 9, which the shifts below turn into -4
  // to 1.
  if (tenths >= 10 || tenths <= -40) return std::nullopt;
  // Between -2 and 1 a rank a little short of a title still earns it (0.4 is
  // a candidate master); below -2 the step is taken half a title down.
  return RoundTenths(tenths >= -20 ? tenths + 1 : tenths - 5);
}

std::string_view TitleText(long double rank) {
  std::optional<int> index = TitleIndex(rank);
  if (!index || *index < -4 || *index > 1) return kNoTitle;
  // The shift by 4 brings index -4 to the first title and 1 to the last.
  return kTitleNames[*index + 4];
}

int RankDecimals(long double rank) {
  // Compared as whole tenths, because a stored real may miss 0.5 or -2.5 by a little.
  std::int64_t tenths = RoundHalfAway(rank * 10.0L);
  return tenths == 5 || tenths == -25 ? 1 : 0;
}

std::int16_t RankTimesTen(long double rank) { return static_cast<std::int16_t>(RoundHalfEven(rank * 10.0L)); }

std::string InitialsSurname(std::string_view first_name, std::string_view surname) {
  // An empty first name leaves just the dot in front of the surname. One char is one letter here,
  // as CP866 is a single-byte code.
  std::string out = first_name.empty() ? std::string() : std::string(1, first_name.front());
  out += '.';
  // The national base pads its names with blanks: they do not belong to
  // the name.
  out += surname.substr(0, surname.find_last_not_of(std::string_view(" \0", 2)) + 1);
  if (out.size() > 20) out.resize(20);
  return out;
}

void RecomputeMasterPoints(PlayerRecord& p) {
  // The year's sum has to be stored first, since the total reads it. With local 30, away 12 and
  // before 100 the year is 42 and the total 142.
  p.master_points_of_year = static_cast<std::int16_t>(p.local_master_points + p.away_master_points);
  p.master_points_total = static_cast<std::int16_t>(p.master_points_before + p.master_points_of_year);
}

std::uint16_t CurrentRating(const std::array<std::uint16_t, kRatingYears>& points) {
  // Each product is rounded before adding, which can differ from rounding the sum: for 10, 3, 5, 7
  // the parts 2.5, 1.5 and 3.75 become 3, 2 and 4, and with 7 that is 16, while 14.75 rounded once
  // would be 15.
  std::int64_t sum =
      RoundHalfAway(0.25L * points[0]) + RoundHalfAway(0.5L * points[1]) + RoundHalfAway(0.75L * points[2]) + points[3];
  return static_cast<std::uint16_t>(sum);
}

std::uint8_t StatusFromFee(std::uint16_t fee, std::uint8_t status) {
  if (fee == 25) return 3;
  // Has to stand before the test for 26, which would otherwise take these fees too and give status
  // 2.
  if (fee > 99) return 1;
  if (fee >= 26) return 2;
  return status;
}

ClassRecord ClassRecordOf(const PlayerRecord& p) {
  ClassRecord c;
  c.number = p.number;
  c.rank_times_ten = RankTimesTen(p.rank);
  // The file has one byte for this, so higher values lose their upper part: 300 is kept as 44.
  c.prize_points = static_cast<std::uint8_t>(p.prize_points & 0xFF);
  // Summed afresh from the parts, so stale sums on the card do not reach the classification file;
  // the total below uses this new value.
  c.master_points_of_year = static_cast<std::int16_t>(p.local_master_points + p.away_master_points);
  c.master_points_total = static_cast<std::int16_t>(p.master_points_before + c.master_points_of_year);
  c.ebl_points = p.ebl_points;
  c.away_master_points = p.away_master_points;
  c.rating = p.rating;
  return c;
}

ClassRecordBytes EncodeClassRecord(const ClassRecord& c) {
  ClassRecordBytes b{};
  PutInt16(b, kClassNumberAt, c.number);
  PutInt16(b, kClassRankAt, c.rank_times_ten);
  PutByte(b, kClassPrizeAt, c.prize_points);
  PutInt16(b, kClassTotalAt, c.master_points_total);
  PutInt16(b, kClassEblAt, c.ebl_points);
  PutInt16(b, kClassAwayAt, c.away_master_points);
  PutInt16(b, kClassYearAt, c.master_points_of_year);
  PutWord(b, kClassRatingAt, c.rating);
  return b;
}

ClassRecord DecodeClassRecord(std::span<const std::uint8_t> b) {
  RequireRecordSize(b, kClassRecordSize, "classification record");
  // Filled by position in the order of the ClassRecord members, several of which share a type; a
  // member moved in the struct has to move here too.
  return {GetInt16(b, kClassNumberAt), GetInt16(b, kClassRankAt), GetByte(b, kClassPrizeAt),
          GetInt16(b, kClassTotalAt),  GetInt16(b, kClassEblAt),  GetInt16(b, kClassAwayAt),
          GetInt16(b, kClassYearAt),   GetWord(b, kClassRatingAt)};
}

}  // namespace archive
