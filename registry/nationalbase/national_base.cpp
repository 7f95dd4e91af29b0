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
constexpr char kKeyFloor = '<';
constexpr std::size_t kMaxKey = 20;

struct DbfCloser {
  void operator()(DBFInfo* handle) const { DBFClose(handle); }
};
using Dbf = std::unique_ptr<DBFInfo, DbfCloser>;

class FieldReader {
 public:
  explicit FieldReader(std::string_view record) : record_(record), at_(1) {}  // byte 0: the deletion flag
  std::string_view Next(std::size_t width) {
    std::string_view field = at_ < record_.size() ? record_.substr(at_, width) : std::string_view{};
    at_ += width;
    return field;
  }
  long Number(std::size_t width) { return ParseNumber(Next(width)); }
  long double Real(std::size_t width) {
    std::string text(Trimmed(Next(width)));
    if (text.empty()) return 0;
    char* end = nullptr;
    long double value = std::strtold(text.c_str(), &end);
    return end == text.c_str() + text.size() ? value : 0;
  }

 private:
  static std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
  }
  static long ParseNumber(std::string_view field) {
    std::string_view text = Trimmed(field);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() ? value : 0;
  }
  std::string_view record_;
  std::size_t at_;
};

template <typename T>
T As(long value) {
  return static_cast<T>(value);
}

std::string NameText(std::string_view name) { return std::string(name); }

std::string Formatted(const char* format, long double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, static_cast<double>(value));
  return text;
}

using archive::RightAligned;

std::string Check(DBFInfo* dbf) {
  const int fields = DBFGetFieldCount(dbf);
  if (fields != static_cast<int>(std::size(kWidths)))
    return std::string("Файл kvam.dbf: полей "_cp) + std::to_string(fields) + std::string(" вместо 21"_cp);
  for (int i = 0; i < fields; ++i) {
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    int width = 0, decimals = 0;
    DBFGetFieldInfo(dbf, i, name, &width, &decimals);
    if (width != kWidths[i])
      return std::string("Файл kvam.dbf: ширина поля "_cp) + std::to_string(i + 1) + " " + std::to_string(width) +
             std::string(" вместо "_cp) + std::to_string(kWidths[i]);
  }
  return {};
}

}  // namespace

std::string CityKey(std::string_view name) {
  std::string key;
  for (char c : name) {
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
  FieldReader f(record);
  f.Next(4);
  p.first_name = NameText(f.Next(10)) + std::string(5, '\0');
  p.patronymic = NameText(f.Next(15));
  p.surname = NameText(f.Next(15));
  out.city_key = CityKey(f.Next(10));
  f.Next(4);
  p.master_points_total = As<std::int16_t>(f.Number(4));
  p.prize_points = As<std::uint16_t>(f.Number(3));
  p.rank = f.Real(2);
  p.birth_year = As<std::uint16_t>(f.Number(4));
  p.birth_month = As<std::uint16_t>(f.Number(2));
  p.birth_day = As<std::uint16_t>(f.Number(2));
  p.rating = As<std::uint16_t>(f.Number(4));
  p.national_figures[0] = As<std::int16_t>(f.Number(4));
  p.national_figures[1] = As<std::int16_t>(f.Number(2));
  p.national_figures[2] = As<std::int16_t>(f.Number(2));
  for (auto& points : p.rating_points) points = As<std::uint16_t>(f.Number(3));
  p.away_master_points = As<std::int16_t>(f.Number(3));
  auto pair = As<std::uint16_t>(f.Number(3));  // the reserved byte and the tournament count, one word
  p.reserved_458 = static_cast<std::uint8_t>(pair & 0xFF);
  p.rating_tournament_count = static_cast<std::uint8_t>(pair >> 8);
  p.fee = As<std::uint16_t>(f.Number(3));
  p.female = f.Next(1) != "T";
  p.master_points_before = As<std::int16_t>(f.Number(4));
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
  base.players.reserve(static_cast<std::size_t>(records));
  for (int i = 0; i < records; ++i) {
    const char* tuple = DBFReadTuple(dbf.get(), i);
    if (tuple == nullptr) {
      base.error = std::string("Файл kvam.dbf: запись не читается"_cp);
      base.players.clear();
      return base;
    }
    base.players.push_back(NationalPlayerOf(std::string_view(tuple, length)));
  }
  return base;
}

std::string HomeCityKey(const std::filesystem::path& dir, const archive::CityDirectory& cities) {
  if (auto found = archive::FindFile(dir, kHomeCityFile)) {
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
    lines.push_back(p.surname + " " + p.first_name + " " + p.patronymic + " " + Formatted("%5.1f", p.rank) + " " +
                    RightAligned(p.prize_points, 3) + RightAligned(p.master_points_total, 5));
  }
  return lines;
}

SliceResult MakeCitySlice(const std::filesystem::path& dir, int city, const SliceProgress& progress) {
  SliceResult result;
  std::optional<archive::PlayerArchive> players = archive::PlayerArchive::Open(dir);
  std::string name = archive::CitySlicePath(city);
  std::optional<std::filesystem::path> existing = archive::FindFile(dir, name);
  std::vector<std::uint8_t> slice = existing ? archive::ReadWholeFile(*existing) : std::vector<std::uint8_t>{};
  slice.resize(slice.size() / archive::kPlayerRecordSize * archive::kPlayerRecordSize);
  if (slice.empty()) {
    auto empty = archive::EncodePlayerRecord(archive::NewPlayer(0));
    slice.assign(empty.begin(), empty.end());
  }
  const int total = players ? players->players() : 0;
  for (int k = 1; k <= total; ++k) {
    if (k % 10 == 0) {
      if (progress.step) progress.step(k, std::max(1, total - 18));
      if (progress.escape && progress.escape()) {
        result.aborted = true;
        return result;
      }
    }
    PlayerRecord p = players->Read(k);
    if (p.city_code != city || p.IsEmptySlot()) continue;  // an empty slot is nobody's player
    p.number = static_cast<std::int16_t>(++result.players);
    auto bytes = archive::EncodePlayerRecord(p);
    std::size_t at = static_cast<std::size_t>(result.players) * archive::kPlayerRecordSize;
    if (slice.size() < at + bytes.size()) slice.resize(at + bytes.size());
    std::copy(bytes.begin(), bytes.end(), slice.begin() + static_cast<long>(at));
  }
  archive::RewriteFile(existing ? *existing : dir / name, slice);
  return result;
}

}  // namespace registry
