/*
 * Turns player records into the fixed-width text lines of the alphabetical list and of the fee
 * list. PlayersOfSelection reads an index for the order and the archive for the records; the
 * caller then hands that vector to AlphabeticalList or MakeFeeList, which touch no files. The
 * columns line up because each helper pads its figure or name to a set width, counted in CP866
 * where a letter is one byte. The one state kept between calls is the caller's city_index_city,
 * which tells for which city City.tmp was last written.
 */
#include "registry/players/lists.h"

#include <cstdio>

#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/archive/player_archive.h"
#include "common/archive/text.h"

namespace registry {

using namespace archive::literals;

namespace {

using archive::PaddedTo;
using archive::RightAligned;

// A figure of the list, or blanks of its width when it is not above 0.
std::string Positive(long value, std::size_t width) {
  // Blanks of the full width keep the columns to the right in place when a figure is missing.
  return value > 0 ? RightAligned(value, width) : std::string(width, ' ');
}

std::string TwoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

std::string OneDecimal(long double value, int width) {
  char buffer[32];
  // The format has no L modifier, so the long double must be narrowed to double before it is
  // passed.
  std::snprintf(buffer, sizeof buffer, "%*.1f", width, static_cast<double>(value));
  return buffer;
}

// 13 columns: "dd.mm.yyyy ", or the year alone when the day or month is not
// known, blanks when the year is not given (1900).
std::string BirthDate(const archive::PlayerRecord& p) {
  if (p.birth_year <= 1900) return std::string(13, ' ');
  // Six blanks stand in for "dd.mm.", so a lone year falls under the year of a full date.
  if (p.birth_day == 0 || p.birth_month == 0) return PaddedTo(std::string(6, ' ') + std::to_string(p.birth_year), 13);
  return PaddedTo(
      RightAligned(p.birth_day, 2) + "." + TwoDigits(p.birth_month) + "." + std::to_string(p.birth_year) + " ", 13);
}

std::string ColumnLine(const AlphaListColumns& c, bool whole_country) {
  std::string line(" Статус "_cp);
  // 25 blanks and the 8 characters of the heading make 33, the width of a row up to its status
  // with the short name: 4 + 1 + 21 + 4 + 3.
  line.insert(0, 25, ' ');
  if (c.birth_date) line += "Дата рождения "_cp;
  if (whole_country) line += "     г о р о д      "_cp;
  if (c.rank) line += " Разряд"_cp;
  if (c.master_points) line += "   Мб"_cp;
  if (c.prize_points) line += "  Пб"_cp;
  if (c.ebl_points) line += " EBL"_cp;
  if (c.rating) line += " Рейтинг"_cp;
  if (c.home_phone) line += " Дом.тел."_cp;
  if (c.work_phone) line += " Раб.тел."_cp;
  if (c.address) line += "     Домашний адрес"_cp;
  return line;
}

std::string PlayerLine(const archive::PlayerRecord& p, const archive::CityDirectory& cities, const AlphaListColumns& c,
                       bool whole_country) {
  std::string line = RightAligned(p.number, 4) + ".";
  if (c.names) line += PaddedTo(p.surname + " " + p.first_name + " " + p.patronymic + " ", 42);
  else line += PaddedTo(p.initials_surname + " ", 21);
  line += RightAligned(p.status, 4) + "   ";
  if (c.birth_date) line += BirthDate(p);
  // A code above kMaxCityCode prints as blanks instead of reading past the names; substr holds the
  // column at 20 characters even for a longer name.
  if (whole_country)
    line += PaddedTo(p.city_code <= archive::kMaxCityCode ? cities.names[p.city_code] : "", 20).substr(0, 20);
  if (c.rank) line += "  " + OneDecimal(p.rank, 4);
  if (c.master_points) line += Positive(p.master_points_total, 5);
  if (c.prize_points) line += Positive(p.prize_points, 4);
  if (c.ebl_points) line += Positive(p.ebl_points, 4);
  if (c.rating) line += Positive(p.rating, 8);
  if (c.home_phone) line += Positive(p.home_phone, 9);
  if (c.work_phone) line += Positive(p.work_phone, 9);
  // The address comes last and unpadded, as nothing after it has to line up.
  if (c.address) line += "   " + p.address;
  return line;
}

std::string CityName(const archive::CityDirectory& cities, int city) {
  // Both ends are checked because the city arrives as a signed int; outside the range the title
  // simply ends without a name.
  return city >= 0 && city <= archive::kMaxCityCode ? cities.names[static_cast<std::size_t>(city)] : std::string();
}

}  // namespace

std::vector<std::string> StatusLegend() {
  std::vector<std::string> lines{std::string("Расшифровка статуса игроков"_cp)};
  // Status 0 gets no line, though a record may hold it.
  for (int s = 1; s < archive::kStatusCount; ++s)
    lines.push_back(RightAligned(s, 5) + " - " + std::string(archive::StatusName(s)));
  return lines;
}

std::vector<archive::PlayerRecord> PlayersOfSelection(const std::filesystem::path& dir, int city,
                                                      int& city_index_city) {
  std::vector<archive::PlayerRecord> players;
  std::optional<archive::PlayerArchive> source = archive::PlayerArchive::Open(dir);
  if (!source) return players;
  std::string_view index_name = archive::kPlayerIndexFile;
  if (city != 0) {
    // City.tmp is reused only while it is there and was written for this city. A caller that wants
    // it built anew passes a city_index_city that differs from the city, such as -1.
    if (city != city_index_city || !archive::FindFile(dir, archive::kCityIndexFile)) {
      archive::WriteSelectionIndex(dir, static_cast<std::uint8_t>(city));
      // Set after the write, so a write that throws leaves the old value and the next call for
      // this city tries again.
      city_index_city = city;
    }
    index_name = archive::kCityIndexFile;
  }
  std::optional<std::filesystem::path> index = archive::FindFile(dir, index_name);
  if (!index) return players;
  std::vector<archive::AlphaIndexRecord> entries = archive::ReadIndex(*index);
  // Entry 0 of the index is not taken as a player; the entries used start at 1.
  for (std::size_t k = 1; k < entries.size(); ++k) {
    int n = entries[k].number;
    if (n >= 1 && n <= source->players()) players.push_back(source->Read(n));
  }
  return players;
}

std::vector<std::string> AlphabeticalList(const std::vector<archive::PlayerRecord>& players,
                                          const archive::CityDirectory& cities, const AlphaListColumns& columns,
                                          int city) {
  const bool whole_country = city == 0;
  std::vector<std::string> lines;
  lines.push_back(whole_country
                      ? std::string("                     Список российских игроков"_cp)
                      : std::string("                     Список игроков города "_cp) + CityName(cities, city));
  lines.push_back(ColumnLine(columns, whole_country));
  for (const auto& p : players) lines.push_back(PlayerLine(p, cities, columns, whole_country));
  // The legend is a temporary that lives until the loop ends, so its lines can be moved out.
  for (auto& line : StatusLegend()) lines.push_back(std::move(line));
  lines.emplace_back();
  return lines;
}

bool FeeListTakes(const archive::PlayerRecord& p, FeeListMode mode) {
  // A fee admits a player of whatever status, even 5 or 6; status counts only when nothing was
  // paid.
  return p.fee != 0 || (mode == FeeListMode::kAllMembers && p.status <= 3);
}

std::string FeeListFileName(int city) { return "Money" + TwoDigits(city) + ".Lst"; }

FeeList MakeFeeList(const std::vector<archive::PlayerRecord>& players, std::string_view city_name, FeeListMode mode,
                    const Date& today) {
  FeeList list;
  std::string title = mode == FeeListMode::kAllMembers ? std::string("Список членов КВАМ "_cp)
                                                       : std::string("Члены КВАМ, уплатившие взнос за текущий год"_cp);
  title += std::string(" на "_cp) + RightAligned(today.day, 2) + "." + RightAligned(today.month, 2) + "." +
           RightAligned(today.year, 4);
  list.lines.push_back(title);
  // Names stored by the city editor end in blanks; one that does not still
  // keeps a blank before the words.
  std::string city(city_name);
  if (!city.empty() && city.back() != ' ') city += ' ';
  list.lines.push_back(city + std::string("взнос за текущий год"_cp));
  for (const auto& p : players) {
    // Players left out take no number, so the numbering of the printed lines has no gaps.
    if (!FeeListTakes(p, mode)) continue;
    ++list.listed;
    list.lines.push_back(RightAligned(list.listed, 3) + "." + PaddedTo(p.initials_surname, 20) +
                         RightAligned(p.fee, 4));
    list.total += p.fee;
  }
  // The 14 characters of the words and the 14 of the sum make 28, the width of a player's line (3
  // + 1 + 20 + 4), so the total ends under the fees.
  list.lines.push_back(std::string("Всего взносов "_cp) + RightAligned(list.total, 14));
  return list;
}

}  // namespace registry
