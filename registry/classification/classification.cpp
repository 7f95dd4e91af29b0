/*
 * Gathers, orders, stores and prints the classification of players. CollectClassification takes
 * entries from the players or from the records of a class file, SortClassification orders them,
 * and the Encode and Decode functions turn them into file bytes and back. ClassificationList sorts
 * a copy of its entries and passes it to ListWriter, which builds the printed lines. The sort
 * kind, 1 to 7, runs through all of it: it decides the file, the sort key, which entries are
 * listed and which columns they get. Ranks are held times ten, and lower ones come first.
 */
#include "registry/classification/classification.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "common/archive/cp866.h"
#include "common/archive/text.h"
#include "registry/players/lists.h"

namespace registry {

using namespace archive::literals;
using archive::ClassRecord;
using archive::PlayerRecord;

namespace {

// Indexed by kind - 1, so the order of the names must follow the numbers of the kinds.
constexpr std::array<std::string_view, kSortKinds> kSortKindNames = {
    "По разряду           "_cp, "По призовым баллам   "_cp, "По мастерским баллам "_cp, "По баллам EBL        "_cp,
    "По рейтингу          "_cp, "По баллам за год     "_cp, "За учетный период"_cp};

constexpr std::array<std::string_view, kSortKinds> kSortingKeyNames = {" по разряду ...         "_cp,
                                                                       " пo Призовым баллам  ..."_cp,
                                                                       "пo мастерским баллам  ..."_cp,
                                                                       "пo европейским баллам  ..."_cp,
                                                                       "пo рейтингу КВАМ ...           "_cp,
                                                                       "пo баллам за год...       "_cp,
                                                                       "пo баллам за учетный период...       "_cp};

// Kind 1 has no such line, so the list is one shorter and is indexed by kind - 2.
constexpr std::array<std::string_view, kSortKinds - 1> kOrderLines = {
    "          П о  п р и з о в ы м   б а л л а м"_cp, "          П о  м а с т е р с к и м   б а л л а м"_cp,
    "              П о   б а л л а м   EBL"_cp,        "                П о  Рейтингу КВАМ"_cp,
    "                П о  баллам за год"_cp,           "      П о  б а л л а м  з а  у ч е т н ы й  п е р и о д"_cp};

constexpr int kRankedLimit = 50;  // rank x 10 of the lowest rank counted

using archive::RightAligned;

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// Fills the cell that begins at start up to width characters: with start 5 and width 21 the text
// grows to 26. A longer text is left whole and pushes the later columns to the right.
void PadTo(std::string& text, std::size_t start, std::size_t width) {
  if (text.size() < start + width) text.append(start + width - text.size(), ' ');
}

// The difference is taken modulo 256: 1998 and 1950 give 48, but a year two ahead of now gives
// 254, not -2.
int YearsSince(int now, int then) { return static_cast<std::uint8_t>(now - then); }

// Tells whether a player falls outside the selection. A city of 0 and a status limit below 1
// select everybody, sex 1 keeps the men and 2 the women, and both year ranges include their ends.
bool Dropped(const ClassificationSettings& s, const PlayerRecord& p, const Date& today) {
  if (s.city != 0 && p.city_code != s.city) return true;
  if (s.status_limit >= 1 && p.status > s.status_limit) return true;
  if ((s.sex == 1 && p.female) || (s.sex == 2 && !p.female)) return true;
  int age = YearsSince(today.year, p.birth_year);
  if (age < s.age_from || age > s.age_to) return true;
  int play = YearsSince(today.year, p.first_year_of_play);
  return play < s.years_of_play_from || play > s.years_of_play_to;
}

// The number is the index into the table, and slot 0 belongs to nobody. An unused slot inside the
// table is still returned, so a caller that needs a real player has to look at its number.
const PlayerRecord* PlayerOf(const PlayersByNumber& players, int number) {
  if (number <= 0 || static_cast<std::size_t>(number) >= players.size()) return nullptr;
  return &players[static_cast<std::size_t>(number)];
}

// The descending key of kinds 2..7.
long Points(const ClassRecord& e, int kind) {
  switch (kind) {
    case 2: return e.prize_points;
    case 3: return e.master_points_total;
    case 4: return e.ebl_points;
    case 5: return e.rating;
    case 6: return e.master_points_of_year;
    case 7: return e.away_master_points;
    default: return 0;
  }
}

std::string GroupName(int v) {
  switch (v) {
    case -30: return std::string(" Мастера WBF и EBL. "_cp);
    case -25: return std::string(" Гроссмейстеры. "_cp);
    case -20: return std::string(" Национальные мастера. "_cp);
    case -10: return std::string(" Региональные мастера. "_cp);
    case 0: return std::string("   Клубные мастера. "_cp);
    case 5: return std::string(" Кандидаты в мастера. "_cp);
    default: return {};
  }
}

// The rank as the card shows it: one decimal for -2.5 and 0.5, else the
// nearest whole number (5.5 shows 6).
std::string RankFigure(int v) {
  char text[16];
  // Dividing by 10.0 keeps the fraction, so -25 prints as -2.5; a whole-number division would
  // already have lost the half.
  std::snprintf(text, sizeof text, v == -25 || v == 5 ? "%4.1f" : "%4.0f", v / 10.0);
  return text;
}

// Holds references to the settings, the date, the players and the cities, so these must outlive
// it. Its lines are moved out at the end of Write, so one writer serves for one list.
class ListWriter {
 public:
  ListWriter(const ClassificationSettings& s, const Date& today, const PlayersByNumber& players,
             const archive::CityDirectory& cities)
      : s_(s), today_(today), players_(players), cities_(cities) {}

  // The entries must not be empty, as the first one is read before the loop, and must already be
  // sorted by the kind in the settings, because the groups and the early stop rely on that order.
  std::vector<std::string> Write(std::span<const ClassRecord> entries) {
    Headers();
    const int kind = s_.sort_kind;
    // Counted over all entries before printing, as both the grouping and the closing total need
    // it.
    const int ranked = RankedCount(entries);
    if (kind == 1) {
      GroupHeader(entries.front().rank_times_ten);
    } else {
      lines_.push_back(ColumnHeader());
    }
    int printed = 0;
    int group = 0;
    int group_rank = entries.front().rank_times_ten;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const ClassRecord& e = entries[i];
      if (!ListTakes(e, kind)) {
        if (kind >= 4) break;  // the ones after it have no points either
        continue;
      }
      // The printed number counts only the entries listed, so skipped ones leave no gap.
      Entry(++printed, e);
      ++group;
      const bool last = i + 1 == entries.size();
      // In kind 1 the ranks ascend, so a higher rank in the next entry means that this one closes
      // its group: with ranks -25, -25, -20 the first group ends at the second entry and shows 2
      // players.
      const bool ends = last || entries[i + 1].rank_times_ten > group_rank || static_cast<int>(i + 1) >= ranked;
      if (!ends) continue;
      if (kind == 1) {
        lines_.push_back(std::string("     B c e г o   и г р о к о в : "_cp) + RightAligned(group, 3));
        lines_.emplace_back();
        if (i + 2 < entries.size()) GroupHeader(entries[i + 1].rank_times_ten);
      }
      group = 0;
      if (!last) group_rank = entries[i + 1].rank_times_ten;
    }
    // The total is of the entries up to the rank limit, not of the lines printed: for ranks 0, 50
    // and 60 three players are listed and the total is 2.
    if (kind == 1) lines_.push_back(std::string("     Общee число игрoков : "_cp) + RightAligned(ranked, 4));
    // The same test hides the status column in the entries, so the legend appears only where it
    // may be needed.
    if (s_.status_limit != 1) {
      for (auto& line : StatusLegend()) lines_.push_back(std::move(line));
    }
    // A member is not moved by a plain return; without the move the whole list would be copied.
    return std::move(lines_);
  }

 private:
  // The city and sex lines are added even when blank, so the heading keeps its height there, while
  // the order, age, years of play and status lines appear only when they apply.
  void Headers() {
    lines_.emplace_back("                K Л А С С И Ф И К А Ц И Я "_cp);
    lines_.emplace_back();
    lines_.emplace_back("               И Г P O K O B   Р О С С И И "_cp);
    lines_.push_back(s_.city != 0 ? Blanks(20) + CityName(s_.city) : std::string());
    lines_.push_back(s_.sex == 1 || s_.sex == 2 ? Blanks(20) + std::string(archive::SexSelectionName(s_.sex))
                                                : std::string());
    // The range is checked first, because kind 1 would give the index -1.
    if (s_.sort_kind >= 2 && s_.sort_kind <= kSortKinds)
      lines_.emplace_back(kOrderLines[static_cast<std::size_t>(s_.sort_kind - 2)]);
    if (AgeSelectionActive(s_)) {
      // A range that starts at 0 is worded as an upper limit alone.
      if (s_.age_from == 0) {
        lines_.push_back(std::string("                    возраст до "_cp) + std::to_string(s_.age_to) +
                         std::string(" лет"_cp));
      } else {
        lines_.push_back(std::string("              возраст  от "_cp) + std::to_string(s_.age_from) +
                         std::string(" до "_cp) + std::to_string(s_.age_to) + std::string(" лет"_cp));
      }
    }
    if (PlaySelectionActive(s_)) {
      lines_.push_back(std::string("              стаж игры от "_cp) + std::to_string(s_.years_of_play_from) +
                       std::string(" до "_cp) + std::to_string(s_.years_of_play_to) + std::string(" лет"_cp));
    }
    auto status = [](int n) { return std::string(archive::StatusName(n)); };
    switch (s_.status_limit) {
      case 1: lines_.push_back(Blanks(15) + status(1)); break;
      case 2: lines_.push_back(Blanks(7) + status(1) + std::string("и "_cp) + status(2)); break;
      case 3: lines_.push_back(Blanks(3) + status(1) + ", " + status(2) + std::string(" и "_cp) + status(3)); break;
      default: break;
    }
    lines_.emplace_back();
    lines_.push_back(Blanks(22) + RightAligned(today_.day, 2) + "." + RightAligned(today_.month, 2) +
                     RightAligned(today_.year, 5));
    lines_.emplace_back();
  }

  // The conditions and widths follow those in Entry, and a change to one needs the same change to
  // the other. The 26 blanks are the 5 characters of the number and its point and the 21 of the
  // short name; full names take 46, hence the 25 more.
  std::string ColumnHeader() const {
    std::string line;
    if (s_.names) line += Blanks(25);
    if (s_.city != 0) line += Blanks(20);
    line += Blanks(26);
    if (AgeSelectionActive(s_)) line += std::string("Дата рожд. "_cp);
    if (PlaySelectionActive(s_)) line += std::string(" Стаж "_cp);
    line += ' ';
    if (s_.status_limit != 1 && s_.sort_kind < 5) line += std::string("Статус"_cp);
    if (s_.sort_kind == 5) {
      // Four years ending with the current one, each 6 characters wide like the yearly figures in
      // the entries.
      for (int y = today_.year - 3; y <= today_.year; ++y) line += RightAligned(y, 5) + " ";
      line += std::string(" Всего"_cp);
    }
    if (s_.sort_kind == 6 || s_.sort_kind == 7) line += std::string("  Всего  За год"_cp);
    return line;
  }

  void GroupHeader(int v) {
    std::string title = GroupName(v);
    if (v > 5) title += Blanks(9);
    lines_.push_back(title + std::string("P a з p я д "_cp) + RankFigure(v));
    // Both endings are 15 characters long, so the columns stay in place when the prize points have
    // no heading.
    lines_.push_back(ColumnHeader() + std::string(v < 20 ? " ПБ     Mб  ЕБЛ"_cp : "        Mб  ЕБЛ"_cp));
  }

  std::string CityName(int code) const {
    // A code outside the directory gives an empty name instead of reading past the table.
    if (code < 0 || code > archive::kMaxCityCode) return {};
    return cities_.names[static_cast<std::size_t>(code)];
  }

  void Entry(int i, const ClassRecord& e) {
    // Stands in for a player the table does not hold, so the entry is still printed with its own
    // points beside blank personal data.
    static const PlayerRecord kNobody{};
    const PlayerRecord* found = PlayerOf(players_, e.number);
    const PlayerRecord& p = found ? *found : kNobody;
    const int kind = s_.sort_kind;
    std::string line = RightAligned(i, 4) + ".";
    // The name cell is measured from here, after the number, whatever width the number took.
    std::size_t start = line.size();
    if (s_.names) {
      line += p.surname + " " + p.first_name + " " + p.patronymic;
      PadTo(line, start, 46);
    } else {
      line += p.initials_surname;
      PadTo(line, start, 21);
    }
    if (s_.city != 0) {
      std::string city = CityName(p.city_code);
      // Brought to the length of the longest name, so that the columns after the city line up.
      city.resize(cities_.longest_name, ' ');
      line += city;
    }
    if (AgeSelectionActive(s_)) {
      if (p.birth_year > 1900) {
        // The product is 0 when the day or the month is missing. Then both are left blank and the
        // year keeps its place: 6 characters for day and month and 5 for the year, the same 11
        // that the other branch fills.
        line += p.birth_day * p.birth_month == 0
                    ? Blanks(6)
                    : RightAligned(p.birth_day, 2) + "." + RightAligned(p.birth_month, 2) + ".";
        line += RightAligned(p.birth_year, 4) + " ";
      } else {
        line += Blanks(11);
      }
    }
    if (PlaySelectionActive(s_)) line += RightAligned(YearsSince(today_.year, p.first_year_of_play), 4) + "  ";
    if (s_.status_limit != 1 && kind < 5) line += RightAligned(p.status, 4) + "  ";
    // Blanks replace a missing figure, so that the columns after it do not move left.
    if (kind == 1 || kind == 2) line += e.prize_points > 0 ? RightAligned(e.prize_points, 4) : Blanks(4);
    if ((kind == 1 || kind == 3) && e.master_points_total > 0) line += RightAligned(e.master_points_total, 7);
    if ((kind == 1 || kind == 4) && e.ebl_points > 0) line += RightAligned(e.ebl_points, 5);
    // The yearly figures come from the player, but the total from the entry, so the two can differ
    // when the entry was read from an older file.
    if (kind == 5) {
      for (auto points : p.rating_points) line += RightAligned(points, 6);
      line += RightAligned(e.rating, 7);
    }
    if (kind == 6 || kind == 7) {
      // The last figure is what remains of the year's points: with 30 in the year and 12 away it
      // shows 18.
      line += RightAligned(e.master_points_total, 8) + RightAligned(e.master_points_of_year, 8) +
              RightAligned(e.away_master_points, 5) + RightAligned(e.master_points_of_year - e.away_master_points, 5);
    }
    lines_.push_back(std::move(line));
    if (kind == 5 && s_.ten_tournaments) {
      std::string second = Blanks(24);
      if (s_.names) second += Blanks(26);
      if (s_.city != 0) second += Blanks(13);
      for (auto result : p.tournament_results) second += RightAligned(result, 4);
      lines_.push_back(std::move(second));
    }
  }

  const ClassificationSettings& s_;
  const Date& today_;
  const PlayersByNumber& players_;
  const archive::CityDirectory& cities_;
  std::vector<std::string> lines_;
};

}  // namespace

// A range open from 0 to 99 or beyond is no selection; raising the lower end to 1 or bringing the
// upper one down to 98 makes it one.
bool AgeSelectionActive(const ClassificationSettings& s) { return s.age_from >= 1 || s.age_to <= 98; }
bool PlaySelectionActive(const ClassificationSettings& s) {
  return s.years_of_play_from >= 1 || s.years_of_play_to <= 98;
}
// A sex of 3 stands for both, so only a smaller value calls for the filters.
bool FiltersNeeded(const ClassificationSettings& s) {
  return s.city != 0 || s.sex < 3 || s.status_limit >= 1 || AgeSelectionActive(s) || PlaySelectionActive(s);
}

std::string_view SortKindName(int kind) {
  return kind >= 1 && kind <= kSortKinds ? kSortKindNames[static_cast<std::size_t>(kind - 1)] : std::string_view{};
}

// The five rows leave out kinds 2 and 4: row 2 gives kind 3 and row 4 gives kind 6. A row outside
// 1..5 falls back to kind 1.
int SortKindOfRow(int row) {
  static constexpr int kinds[] = {1, 3, 5, 6, 7};
  return row >= 1 && row <= 5 ? kinds[row - 1] : 1;
}

// Kinds 1 to 4 share one file, so the order found in it need not be the one now asked for.
std::string_view ClassificationFile(int kind) {
  switch (kind) {
    case 5: return archive::kClassRatingFile;
    case 6: return archive::kClassYearFile;
    case 7: return archive::kClassPeriodFile;
    default: return archive::kClassFile;
  }
}

std::string_view SortingKeyName(int kind) {
  return kind >= 1 && kind <= kSortKinds ? kSortingKeyNames[static_cast<std::size_t>(kind - 1)] : std::string_view{};
}

ClassRecord ClassEntryFromPlayer(const PlayerRecord& player) { return archive::ClassRecordOf(player); }

// Kind 1 goes by rank upwards, then by prize points and master points downwards; a player of rank
// -25 precedes one of rank 0 whatever their points. The other kinds use one descending key. The
// sort is stable, so full ties keep the order they came in.
void SortClassification(std::span<ClassRecord> entries, int kind) {
  if (kind == 1) {
    std::stable_sort(entries.begin(), entries.end(), [](const ClassRecord& a, const ClassRecord& b) {
      if (a.rank_times_ten != b.rank_times_ten) return a.rank_times_ten < b.rank_times_ten;
      if (a.prize_points != b.prize_points) return a.prize_points > b.prize_points;
      return a.master_points_total > b.master_points_total;
    });
    return;
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [kind](const ClassRecord& a, const ClassRecord& b) { return Points(a, kind) > Points(b, kind); });
}

// Kind 1 lists everybody, with or without points; the others need a figure above zero.
bool ListTakes(const ClassRecord& e, int kind) { return kind == 1 || Points(e, kind) > 0; }

// Returns the entries in the order they were found; sorting is left to the caller. Filters apply
// in view mode alone, so a selection made for viewing does not thin out the result of an update or
// a full rebuild.
std::vector<ClassRecord> CollectClassification(ClassifyMode mode, const ClassificationSettings& settings,
                                               const Date& today, const PlayersByNumber& players,
                                               const std::optional<std::vector<ClassRecord>>& file) {
  std::vector<ClassRecord> table;
  const bool filters = mode == ClassifyMode::kView && FiltersNeeded(settings);
  // Without usable records, or when a full rebuild is asked for, every occupied slot of the player
  // table gives an entry.
  if (!file || file->empty() || mode == ClassifyMode::kFull) {
    for (std::size_t n = 1; n < players.size(); ++n) {
      const PlayerRecord& p = players[n];
      if (p.IsEmptySlot() || p.number == 0) continue;
      if (filters && Dropped(settings, p, today)) continue;
      table.push_back(ClassEntryFromPlayer(p));
    }
    return table;
  }
  table.reserve(file->size());
  // From here the file decides who is in the result, so a player it lacks is not added, even by an
  // update.
  for (const ClassRecord& record : *file) {
    const PlayerRecord* p = PlayerOf(players, record.number);
    // A record without a player has nothing to test against the selection, so it is dropped when
    // filters are on and kept when they are off.
    if (filters && (p == nullptr || Dropped(settings, *p, today))) continue;
    // An update takes fresh figures from the player; a record whose player is gone or whose slot
    // is unused keeps the figures it had.
    if (mode == ClassifyMode::kUpdate && p != nullptr && p->number != 0) {
      table.push_back(ClassEntryFromPlayer(*p));
    } else {
      table.push_back(record);
    }
  }
  return table;
}

int RankedCount(std::span<const ClassRecord> entries) {
  return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                        [](const ClassRecord& e) { return e.rank_times_ten <= kRankedLimit; }));
}

std::vector<ClassRecord> DecodeClassFile(std::span<const std::uint8_t> bytes) {
  std::vector<ClassRecord> out;
  out.reserve(bytes.size() / archive::kClassRecordSize);
  // Only whole records are read; bytes left over at the end, too few for another record, are
  // ignored.
  for (std::size_t at = 0; at + archive::kClassRecordSize <= bytes.size(); at += archive::kClassRecordSize)
    out.push_back(archive::DecodeClassRecord(bytes.subspan(at, archive::kClassRecordSize)));
  return out;
}

// Writes the records one after another in the order given, with no header, which is the form
// DecodeClassFile reads.
std::vector<std::uint8_t> EncodeClassFile(std::span<const ClassRecord> entries) {
  std::vector<std::uint8_t> out;
  out.reserve(entries.size() * archive::kClassRecordSize);
  for (const ClassRecord& e : entries) {
    auto bytes = archive::EncodeClassRecord(e);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

std::vector<std::string> ClassificationList(std::span<const ClassRecord> entries,
                                            const ClassificationSettings& settings, const Date& today,
                                            const PlayersByNumber& players, const archive::CityDirectory& cities) {
  // Keeps the writer from asking for the first entry of an empty list.
  if (entries.empty()) return {};
  // The list is printed in the order its heading names, whatever the order
  // of the file it was read from (a view never changes the file).
  std::vector<ClassRecord> ordered(entries.begin(), entries.end());
  SortClassification(ordered, settings.sort_kind);
  return ListWriter(settings, today, players, cities).Write(ordered);
}

std::string_view EmptySelectionMessage() { return "Для указанной выборки список пуст !"_cp; }

}  // namespace registry
