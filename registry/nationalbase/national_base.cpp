#include "registry/nationalbase/national_base.h"

#include <shapefil.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>

#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/archive/player_archive.h"
#include "common/archive/text.h"
#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"

namespace registry {

using namespace archive::literals;
using archive::PlayerRecord;

namespace {

// The fields of a record in order; fields 10 and 12 are dates (year,
// month and day of birth; the three national figures), field 13 the seven
// three-digit values from the rating points three years back to the fee.
constexpr int kWidths[] = {4, 10, 15, 15, 10, 4, 4, 3, 2, 8, 4, 8, 3, 3, 3, 3, 3, 3, 3, 1, 4};
// What each field holds, for the message about a header of other fields.
constexpr std::string_view kFieldNames[] = {"номер"_cp,
                                            "имя"_cp,
                                            "отчество"_cp,
                                            "фамилия"_cp,
                                            "город"_cp,
                                            "не используется"_cp,
                                            "мастерские баллы"_cp,
                                            "призовые баллы"_cp,
                                            "разряд"_cp,
                                            "дата рождения"_cp,
                                            "рейтинг"_cp,
                                            "показатели"_cp,
                                            "очки 3 года назад"_cp,
                                            "очки 2 года назад"_cp,
                                            "очки прошлого года"_cp,
                                            "очки года"_cp,
                                            "выездные баллы"_cp,
                                            "число турниров"_cp,
                                            "взнос"_cp,
                                            "пол"_cp,
                                            "баллы до начала года"_cp};
static_assert(std::size(kFieldNames) == std::size(kWidths));
constexpr char kKeyFloor = '<';
constexpr std::size_t kMaxKey = 20;

struct DbfCloser {
  void operator()(DBFInfo* handle) const { DBFClose(handle); }
};
using Dbf = std::unique_ptr<DBFInfo, DbfCloser>;

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\0')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

// A number field of the base: its width, the range of the player record's
// field it goes to, and its name in the list of unread fields.
struct NumberField {
  std::size_t width;
  long min, max;
  std::string_view name;
};

class FieldReader {
 public:
  FieldReader(std::string_view record, std::vector<std::string>& unread)
      : record_(record), at_(1), unread_(unread) {}  // byte 0: the deletion flag
  std::string_view Next(std::size_t width) {
    std::string_view field = at_ < record_.size() ? record_.substr(at_, width) : std::string_view{};
    at_ += width;
    return field;
  }
  // The value of the field, or new_card when it is blank, not a number or
  // out of range (the last two noted).
  long Number(const NumberField& f, long new_card) {
    std::string_view text = Trimmed(Next(f.width));
    if (text.empty()) return new_card;
    std::string_view digits = text.front() == '+' ? text.substr(1) : text;
    long value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size() || value < f.min || value > f.max) {
      Unread(f.name, text);
      return new_card;
    }
    return value;
  }
  long double Real(const NumberField& f, long double new_card) {
    std::string text(Trimmed(Next(f.width)));
    if (text.empty()) return new_card;
    char* end = nullptr;
    long double value = std::strtold(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !(value >= f.min && value <= f.max)) {
      Unread(f.name, text);
      return new_card;
    }
    return value;
  }

 private:
  void Unread(std::string_view name, std::string_view text) {
    unread_.push_back(std::string(name) + " \"" + std::string(text) + "\"");
  }
  std::string_view record_;
  std::size_t at_;
  std::vector<std::string>& unread_;
};

// The ranges of the player record (master points as the card takes them).
constexpr long kMaxPoints = 32500;
const NumberField kMasterPoints{4, 0, kMaxPoints, "мастерские баллы"_cp};
const NumberField kPrizePoints{3, 0, 999, "призовые баллы"_cp};
const NumberField kRank{2, -5, 6, "разряд"_cp};
const NumberField kBirthYear{4, 1900, 2100, "год рождения"_cp};
const NumberField kBirthMonth{2, 0, 12, "месяц рождения"_cp};
const NumberField kBirthDay{2, 0, 31, "день рождения"_cp};
const NumberField kRating{4, 0, 9999, "рейтинг"_cp};
const NumberField kFigureA{4, -32768, 32767, "показатель A"_cp};
const NumberField kFigureB{2, -32768, 32767, "показатель B"_cp};
const NumberField kFigureC{2, -32768, 32767, "показатель C"_cp};
const NumberField kRatingPoints{3, 0, 9999, "рейтинговые очки"_cp};
const NumberField kAwayPoints{3, 0, kMaxPoints, "выездные баллы"_cp};
const NumberField kTournamentPair{3, 0, 0xFFFF, "число турниров"_cp};
const NumberField kFee{3, 0, 999, "взнос"_cp};
const NumberField kBeforePoints{4, 0, kMaxPoints, "баллы до начала года"_cp};

template <typename T>
T As(long value) {
  return static_cast<T>(value);
}

std::string NameText(std::string_view name) { return std::string(name); }

using archive::RightAligned;

// "N имя (ширина)" of field i (from 0).
std::string ExpectedField(std::size_t i) {
  return std::to_string(i + 1) + " " + std::string(kFieldNames[i]) + " (" + std::to_string(kWidths[i]) + ")";
}

// Every field that differs is named at once, with what it must be.
std::string Check(DBFInfo* dbf) {
  const int fields = DBFGetFieldCount(dbf);
  if (fields != static_cast<int>(std::size(kWidths))) {
    std::string all;
    for (std::size_t i = 0; i < std::size(kWidths); ++i) all += (i ? ", " : "") + ExpectedField(i);
    return std::string("Файл kvam.dbf: полей "_cp) + std::to_string(fields) +
           std::string(" вместо 21. Нужны поля: "_cp) + all;
  }
  std::string wrong;
  for (int i = 0; i < fields; ++i) {
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    int width = 0, decimals = 0;
    DBFGetFieldInfo(dbf, i, name, &width, &decimals);
    if (width == kWidths[i]) continue;
    wrong += (wrong.empty() ? "" : ", ") + ExpectedField(static_cast<std::size_t>(i)) + std::string(" - ширина "_cp) +
             std::to_string(width);
  }
  return wrong.empty() ? std::string() : std::string("Файл kvam.dbf: поля другой ширины: "_cp) + wrong;
}

}  // namespace

std::string CityKey(std::string_view name) {
  std::string key;
  for (char c : name) {
    // Compared as unsigned because CP866 letters lie above 127 and would be negative in a signed
    // char, falling out with the digits. "Н.Новгород 2" becomes "ННовгород".
    if (static_cast<unsigned char>(c) > static_cast<unsigned char>(kKeyFloor)) key += c;
    if (key.size() == kMaxKey) break;
  }
  return key;
}

const std::vector<int>& NationalFieldWidths() {
  static const std::vector<int> widths(std::begin(kWidths), std::end(kWidths));
  return widths;
}

NationalPlayer NationalPlayerOf(std::string_view record) {
  NationalPlayer out;
  PlayerRecord& p = out.player;
  p = archive::NewPlayer(0);
  const PlayerRecord card = p;  // what a new card holds
  FieldReader f(record, out.unread);
  f.Next(4);
  p.first_name = NameText(f.Next(10)) + std::string(5, '\0');
  p.patronymic = NameText(f.Next(15));
  p.surname = NameText(f.Next(15));
  std::string_view city = f.Next(10);
  out.city_key = CityKey(city);
  out.city_name = std::string(Trimmed(city));
  f.Next(4);
  p.master_points_total = As<std::int16_t>(f.Number(kMasterPoints, card.master_points_total));
  p.prize_points = As<std::uint16_t>(f.Number(kPrizePoints, card.prize_points));
  p.rank = f.Real(kRank, card.rank);
  p.birth_year = As<std::uint16_t>(f.Number(kBirthYear, card.birth_year));
  p.birth_month = As<std::uint16_t>(f.Number(kBirthMonth, card.birth_month));
  p.birth_day = As<std::uint16_t>(f.Number(kBirthDay, card.birth_day));
  p.rating = As<std::uint16_t>(f.Number(kRating, card.rating));
  p.national_figures[0] = As<std::int16_t>(f.Number(kFigureA, 0));
  p.national_figures[1] = As<std::int16_t>(f.Number(kFigureB, 0));
  p.national_figures[2] = As<std::int16_t>(f.Number(kFigureC, 0));
  for (auto& points : p.rating_points) points = As<std::uint16_t>(f.Number(kRatingPoints, 0));
  p.away_master_points = As<std::int16_t>(f.Number(kAwayPoints, card.away_master_points));
  // The reserved byte and the tournament count are one word of the base:
  // its low byte and its high byte.
  auto pair = As<std::uint16_t>(f.Number(kTournamentPair, 0));
  p.reserved_458 = static_cast<std::uint8_t>(pair & 0xFF);
  p.rating_tournament_count = static_cast<std::uint8_t>(pair >> 8);
  p.fee = As<std::uint16_t>(f.Number(kFee, card.fee));
  p.female = f.Next(1) != "T";
  p.master_points_before = As<std::int16_t>(f.Number(kBeforePoints, card.master_points_before));
  // The base gives the total, the points before the year and the away
  // points: the points of the year and the local ones follow, so that the
  // derived values of the record stay consistent.
  p.master_points_of_year = static_cast<std::int16_t>(p.master_points_total - p.master_points_before);
  p.local_master_points = static_cast<std::int16_t>(p.master_points_of_year - p.away_master_points);
  p.national_marker = ' ';
  // The lists name a player by the surname with initials, derived as the
  // card derives it.
  p.initials_surname = archive::InitialsSurname(p.first_name, p.surname);
  return out;
}

NationalBase ReadNationalBase(const std::filesystem::path& path) {
  NationalBase base;
  Dbf dbf(DBFOpen(path.c_str(), "rb"));
  if (!dbf) {
    base.error = std::string("Файл kvam.dbf не читается как таблица dBase"_cp);
    return base;
  }
  base.error = Check(dbf.get());
  if (!base.error.empty()) return base;
  const int records = DBFGetRecordCount(dbf.get());
  const std::size_t length = 1 + static_cast<std::size_t>(std::accumulate(std::begin(kWidths), std::end(kWidths), 0));
  // The count of the header is not trusted further than the file's size.
  std::error_code ec;
  const auto size = static_cast<std::size_t>(std::filesystem::file_size(path, ec));
  if (ec || records < 0 || static_cast<std::size_t>(records) > size / length) {
    base.error = std::string("Файл kvam.dbf короче, чем указано в его заголовке"_cp);
    return base;
  }
  // Reserved only after the size check, as a false count in the header would otherwise ask for its
  // memory here.
  base.players.reserve(static_cast<std::size_t>(records));
  for (int i = 0; i < records; ++i) {
    const char* tuple = DBFReadTuple(dbf.get(), i);
    if (tuple == nullptr) {
      base.error = std::string("Файл kvam.dbf: запись не читается"_cp);
      // The records read so far are dropped, so that an error comes with an empty list.
      base.players.clear();
      return base;
    }
    // The tuple's memory belongs to shapelib and the next read may overwrite it, so
    // NationalPlayerOf copies what it keeps.
    base.players.push_back(NationalPlayerOf(std::string_view(tuple, length)));
  }
  return base;
}

std::vector<std::string> UnreadFields(const std::vector<NationalPlayer>& base) {
  std::vector<std::string> out;
  for (std::size_t k = 0; k < base.size(); ++k)
    for (const std::string& field : base[k].unread)
      out.push_back(std::string("запись "_cp) + std::to_string(k + 1) + ": " + field);
  return out;
}

std::vector<std::string> AssignCityCodes(std::vector<NationalPlayer>& base, const archive::CityDirectory& cities) {
  std::vector<std::string> unmatched;
  for (NationalPlayer& national : base) {
    int code = 0;
    for (int c = 1; c <= cities.count && code == 0; ++c)
      if (!national.city_key.empty() && CityKey(cities.names[static_cast<std::size_t>(c)]) == national.city_key)
        code = c;
    if (code != 0) {
      national.player.city_code = static_cast<std::uint8_t>(code);
    } else if (!national.city_name.empty() &&
               std::find(unmatched.begin(), unmatched.end(), national.city_name) == unmatched.end()) {
      unmatched.push_back(national.city_name);
    }
  }
  return unmatched;
}

std::string HomeCityKey(const std::filesystem::path& dir, const archive::CityDirectory& cities) {
  if (auto found = archive::FindFile(dir, kHomeCityFile)) {
    // The first line that gives a key counts; a line of blanks or digits is passed over. A file
    // without such a line falls through to city 1, and without any city the key is empty.
    for (const auto& line : archive::ReadTextLines(*found))
      if (!CityKey(line).empty()) return CityKey(line);
  }
  return cities.count >= 1 ? CityKey(cities.names[1]) : std::string();
}

namespace {

bool HoldsAPlayer(std::span<const archive::PlayerRecordBytes> old, int n) {
  return n >= 1 && static_cast<std::size_t>(n) < old.size() &&
         !archive::DecodePlayerRecord(old[static_cast<std::size_t>(n)]).IsEmptySlot();
}

}  // namespace

int HomePlayersOf(std::span<const archive::PlayerRecordBytes> old) {
  int count = 0;
  for (int n = 1; n <= kHomeCitySlots; ++n) count += HoldsAPlayer(old, n) ? 1 : 0;
  return count;
}

std::string ArchiveBackupName(const std::filesystem::path& dir) {
  for (int n = 1;; ++n) {
    std::string name = "kvamold" + std::to_string(n) + ".arx";
    if (!archive::FindFile(dir, name)) return name;
  }
}

std::vector<archive::PlayerRecordBytes> NewArchiveRecords(const std::vector<NationalPlayer>& base,
                                                          std::string_view home_key, bool write_national,
                                                          std::span<const archive::PlayerRecordBytes> old) {
  std::vector<archive::PlayerRecordBytes> records;
  records.reserve(kFirstNationalNumber + (write_national ? base.size() : 0));
  for (int n = 0; n < kFirstNationalNumber; ++n) {
    // Record 0 is not a player: the old one keeps what the archive noted
    // there (the year last closed).
    const bool kept = n == 0 ? !old.empty() : n <= kHomeCitySlots && HoldsAPlayer(old, n);
    if (kept) records.push_back(old[static_cast<std::size_t>(n)]);
    else records.push_back(archive::EncodePlayerRecord(archive::NewPlayer(static_cast<std::int16_t>(n))));
  }
  if (!write_national) {
    records.pop_back();  // no national player: records 0..999 only
    return records;
  }
  for (const NationalPlayer& national : base) {
    if (national.city_key == home_key) continue;
    PlayerRecord p = national.player;
    p.number = static_cast<std::int16_t>(records.size());
    records.push_back(archive::EncodePlayerRecord(p));
  }
  if (records.size() == kFirstNationalNumber) records.pop_back();
  return records;
}

std::vector<std::string> NationalTextLines(const std::vector<NationalPlayer>& base, std::string_view home_key) {
  std::vector<std::string> lines;
  for (const NationalPlayer& national : base) {
    if (national.city_key == home_key) continue;
    const PlayerRecord& p = national.player;
    lines.push_back(p.surname + " " + p.first_name + " " + p.patronymic + " " +
                    archive::Format("%5.1f", static_cast<double>(p.rank)) + " " + RightAligned(p.prize_points, 3) +
                    RightAligned(p.master_points_total, 5));
  }
  return lines;
}

SliceResult MakeCitySlice(const std::filesystem::path& dir, int city, const SliceProgress& progress) {
  SliceResult result;
  std::optional<archive::PlayerArchive> players = archive::PlayerArchive::Open(dir);
  std::string name = archive::CitySlicePath(city);
  std::optional<std::filesystem::path> existing = archive::FindFile(dir, name);
  std::vector<std::uint8_t> slice = existing ? archive::ReadWholeFile(*existing) : std::vector<std::uint8_t>{};
  // Cuts a broken last record: 1000 bytes become two records of 476, 952 bytes.
  slice.resize(slice.size() / archive::kPlayerRecordSize * archive::kPlayerRecordSize);
  if (slice.empty()) {
    auto empty = archive::EncodePlayerRecord(archive::NewPlayer(0));
    slice.assign(empty.begin(), empty.end());
  }
  // When Open gives no archive the loop is skipped, and the slice is still written below.
  const int total = players ? players->players() : 0;
  for (int k = 1; k <= total; ++k) {
    if (k % 10 == 0) {
      if (progress.step) progress.step(k, std::max(1, total - 18));
      if (progress.escape && progress.escape()) {
        result.aborted = true;
        // Leaving before RewriteFile is what keeps the file untouched; result.players holds the
        // count reached so far.
        return result;
      }
    }
    PlayerRecord p = players->Read(k);
    if (p.city_code != city || p.IsEmptySlot()) continue;  // an empty slot is nobody's player
    p.number = static_cast<std::int16_t>(++result.players);
    auto bytes = archive::EncodePlayerRecord(p);
    // The new number is also the record index: the first player lands at byte 476, behind record
    // 0.
    std::size_t at = static_cast<std::size_t>(result.players) * archive::kPlayerRecordSize;
    // The slice grows here but does not shrink, so older records behind the last player survive.
    if (slice.size() < at + bytes.size()) slice.resize(at + bytes.size());
    std::copy(bytes.begin(), bytes.end(), slice.begin() + static_cast<long>(at));
  }
  archive::RewriteFile(existing ? *existing : dir / name, slice);
  return result;
}

}  // namespace registry
