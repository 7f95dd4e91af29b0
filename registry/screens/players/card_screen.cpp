/*
 * Runs the registration card: asks for a player number, loads or makes that record, lets the user
 * edit a copy of it on the screen, and writes it back when F10 ends the card. RegistrationCard
 * holds the open archive and the outer loop; each pass builds one Card, which draws itself, walks
 * its fields and reports through two flags what the alphabetical index needs. A field number ties
 * together a row of the table, with its place, editor and range, and a member of the record, so
 * the two sides must agree.
 */
#include "registry/screens/players/card_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/archive/pair_files.h"
#include "common/archive/player_archive.h"
#include "common/archive/text_file.h"
#include "common/screen/fields.h"
#include "common/screen/sound.h"
#include "registry/players/card_rules.h"
#include "registry/screens/browser/browser_screens.h"
#include "registry/screens/nationalbase/city_screens.h"
#include "registry/screens/players/index_screens.h"
#include "registry/screens/players/pick_lists.h"

namespace registry {

using enum screen::Colour;

using namespace archive::literals;
using namespace card_field;
using archive::PlayerRecord;
namespace keys = screen::keys;

namespace {

constexpr std::uint8_t kLabel = screen::MakeAttr(kBlue, kYellow);
constexpr std::uint8_t kValue = screen::MakeAttr(kBlack, kLightGreen);
constexpr std::uint8_t kKeyLine = screen::MakeAttr(kMagenta, kWhite);
constexpr std::uint8_t kKeyName = screen::MakeAttr(kBlack, kWhite);
constexpr screen::WindowStyle kCardWindow = screen::DoubleFrame(kBlue, kYellow, kLightCyan);

// Keys that end a field's editor and are handed on to Move. F9 is missing because it has a meaning
// on the local master points alone, which use the longer list below.
constexpr screen::Key kFieldExits[] = {keys::Enter, keys::Esc, keys::F1,   keys::F2,   keys::F3,
                                       keys::F4,    keys::F5,  keys::F6,   keys::F7,   keys::F8,
                                       keys::F10,   keys::Up,  keys::Down, keys::PgUp, keys::PgDn};
constexpr screen::Key kLocalPointsExits[] = {keys::Enter, keys::Esc,  keys::F1,   keys::F2,  keys::F3, keys::F4,
                                             keys::F5,    keys::F6,   keys::F7,   keys::F8,  keys::F9, keys::F10,
                                             keys::Up,    keys::Down, keys::PgUp, keys::PgDn};
constexpr screen::Key kNumberExits[] = {keys::Enter, keys::Esc, keys::F1, keys::F2, keys::F10};

// A place inside the card's frame as an absolute place.
struct Place {
  int column, row;
};
// Adds 1 to step over the frame of the window that DrawAll opens at 1, 1: Inside(14, 2), the city
// code, is column 15 of row 3 on the screen.
constexpr Place Inside(int column, int row) { return {column + 1, row + 1}; }

// Picks the editor in EditNumber: kReal goes to EditReal, kLong to EditLong, and kInt and kWord
// both to EditInt. Whether a field is text is decided by TextOf, not by kText.
enum class Kind { kInt, kWord, kLong, kText, kReal };

// One row of the card's table. The range is given to the number editors; text rows leave it at 0,
// 0.
struct CardField {
  int number;
  Place at;
  int width;
  Kind kind;
  long min = 0, max = 0;
};

// The fields in their order on the card.
const CardField kCardFields[] = {
    {kCity, Inside(14, 2), 4, Kind::kInt, 0, 100},
    {kStatus, Inside(39, 3), 1, Kind::kInt, 0, 6},
    {kSurname, Inside(3, 5), 20, Kind::kText},
    {kFirstName, Inside(29, 5), 20, Kind::kText},
    {kPatronymic, Inside(53, 5), 20, Kind::kText},
    {7, Inside(22, 6), 4, Kind::kWord, 1900, 2100},
    {8, Inside(36, 6), 2, Kind::kWord, 0, 12},
    {9, Inside(46, 6), 2, Kind::kWord, 0, 31},
    {10, Inside(74, 6), 4, Kind::kWord, 1900, 2100},
    {11, Inside(24, 7), 20, Kind::kText},
    {12, Inside(28, 8), 50, Kind::kText},
    {13, Inside(15, 9), 63, Kind::kText},
    {14, Inside(1, 11), 77, Kind::kText},
    {15, Inside(19, 12), 59, Kind::kText},
    {16, Inside(20, 13), 7, Kind::kLong, 0, 9999999},
    {17, Inside(47, 13), 7, Kind::kLong, 0, 9999999},
    {18, Inside(21, 14), 3, Kind::kWord, 0, 999},
    {19, Inside(44, 14), 4, Kind::kInt, 0, 9999},
    {kLocalMasterPoints, Inside(44, 15), 4, Kind::kInt, 0, 32500},
    {kAwayMasterPoints, Inside(61, 15), 4, Kind::kInt, 0, 32500},
    {kRank, Inside(10, 16), 4, Kind::kReal, -5, 6},
    {kRating, Inside(69, 16), 4, Kind::kWord, 0, 9999},
    {24, Inside(36, 17), 4, Kind::kWord, 0, 9999},
    {25, Inside(48, 17), 4, Kind::kWord, 0, 9999},
    {26, Inside(60, 17), 4, Kind::kWord, 0, 9999},
    {27, Inside(72, 17), 4, Kind::kWord, 0, 9999},
    {kFee, Inside(16, 18), 4, Kind::kInt, 0, 999},
    {kTournamentCount, Inside(29, 19), 2, Kind::kInt, 0, 250},
    {30, Inside(35, 19), 3, Kind::kWord, 0, 999},
    {31, Inside(39, 19), 3, Kind::kWord, 0, 999},
    {32, Inside(43, 19), 3, Kind::kWord, 0, 999},
    {33, Inside(47, 19), 3, Kind::kWord, 0, 999},
    {34, Inside(51, 19), 3, Kind::kWord, 0, 999},
    {35, Inside(55, 19), 3, Kind::kWord, 0, 999},
    {36, Inside(59, 19), 3, Kind::kWord, 0, 999},
    {37, Inside(63, 19), 3, Kind::kWord, 0, 999},
    {38, Inside(67, 19), 3, Kind::kWord, 0, 999},
    {39, Inside(71, 19), 3, Kind::kWord, 0, 999},
    {kSex, Inside(35, 20), 1, Kind::kInt, 1, 2},
};
// Stands outside the table because it shares its number with the local master points, and FieldOf
// would find that row instead. Move therefore never stops here; F9 on the local master points
// opens it.
constexpr CardField kBeforeYearField{kLocalMasterPoints, Inside(15, 15), 5, Kind::kInt, 0, 32500};

// The city code stands right-aligned in the first three columns of its
// field, on the screen and on the printed card, edited or not.
constexpr int kCityCodeColumns = 3;

// The number is turned straight into an index with no check, so the table must hold one row for
// each number, ascending and without gaps from kFirstCardField. A row left out would shift the
// place, width and range of those after it.
const CardField& FieldOf(int number) { return kCardFields[number - kFirstCardField]; }

// The text and numbers of a field, read from and stored into the record.
std::string* TextOf(PlayerRecord& p, int field) {
  // A null result means that the field is a number: DrawValue and EditField test it to choose
  // their path. Otherwise the pointer leads into the record itself, so an edit through it changes
  // the record directly.
  switch (field) {
    case kSurname: return &p.surname;
    case kFirstName: return &p.first_name;
    case kPatronymic: return &p.patronymic;
    case 11: return &p.initials_surname;
    case 12: return &p.family;
    case 13: return &p.education;
    case 14: return &p.work;
    case 15: return &p.address;
    default: return nullptr;
  }
}

// Widens the whole-number fields to long, so that one drawing path and one editing path serve
// them. The rank is a real and has no case here; it would come back as 0, which is why callers
// test for Kind::kReal first.
long NumberOf(const PlayerRecord& p, int field) {
  switch (field) {
    case kCity: return p.city_code;
    case kStatus: return p.status;
    case 7: return p.birth_year;
    case 8: return p.birth_month;
    case 9: return p.birth_day;
    case 10: return p.first_year_of_play;
    case 16: return p.home_phone;
    case 17: return p.work_phone;
    case 18: return p.prize_points;
    case 19: return p.ebl_points;
    case kLocalMasterPoints: return p.local_master_points;
    case kAwayMasterPoints: return p.away_master_points;
    case kRating: return p.rating;
    case kFee: return p.fee;
    case kTournamentCount: return p.rating_tournament_count;
    case kSex: return p.SexCode();
    default: break;
  }
  // The yearly points and the tournament results lie in arrays: the first field number of each
  // group is element 0.
  if (field >= kFirstRatingYear && field <= kLastRatingYear) return p.rating_points[field - kFirstRatingYear];
  if (field >= kFirstResult && field <= kLastResult) return p.tournament_results[field - kFirstResult];
  return 0;
}

// Counterpart of NumberOf: a field added to one needs its case in the other. The casts cut
// silently, so the ranges in kCardFields must fit the members: 32500 stays under the 32767 of a
// signed 16-bit number, and the tournament count's 250 under the 255 of a byte.
void StoreNumber(PlayerRecord& p, int field, long v) {
  auto i16 = [v] { return static_cast<std::int16_t>(v); };
  auto u16 = [v] { return static_cast<std::uint16_t>(v); };
  switch (field) {
    case kCity: p.city_code = static_cast<std::uint8_t>(v); return;
    case kStatus: p.status = static_cast<std::uint8_t>(v); return;
    case 7: p.birth_year = u16(); return;
    case 8: p.birth_month = u16(); return;
    case 9: p.birth_day = u16(); return;
    case 10: p.first_year_of_play = u16(); return;
    case 16: p.home_phone = static_cast<std::int32_t>(v); return;
    case 17: p.work_phone = static_cast<std::int32_t>(v); return;
    case 18: p.prize_points = u16(); return;
    case 19: p.ebl_points = i16(); return;
    case kLocalMasterPoints: p.local_master_points = i16(); return;
    case kAwayMasterPoints: p.away_master_points = i16(); return;
    case kRating: p.rating = u16(); return;
    case kFee: p.fee = u16(); return;
    case kTournamentCount: p.rating_tournament_count = static_cast<std::uint8_t>(v); return;
    // The card shows a code, the record holds a flag: 2 makes female true, 1 makes it false.
    case kSex: p.female = v == 2; return;
    default: break;
  }
  if (field >= kFirstRatingYear && field <= kLastRatingYear) p.rating_points[field - kFirstRatingYear] = u16();
  if (field >= kFirstResult && field <= kLastResult) p.tournament_results[field - kFirstResult] = u16();
}

std::string RankText(long double rank) {
  return screen::FormatReal(static_cast<double>(rank), archive::RankDecimals(rank));
}

// One card on the screen, working on its own copy of the record. Nothing here writes the player
// archive: the caller takes the copy back through player() after Edit, so leaving with Esc drops
// the changes.
class Card {
 public:
  Card(ScreenContext& ctx, PlayerRecord player) : ctx_(ctx), kit_(ctx.kit), p_(std::move(player)) {}

  PlayerRecord& player() { return p_; }
  // Set when the saved record needs an index entry of its own; the caller presets it for a fresh
  // number or an empty slot.
  bool new_card = false;
  // Set when the alphabetical index may no longer match the surnames. EditField raises it and
  // never clears it, so a surname changed and then changed back still counts.
  bool index_stale = false;

  // Labels go first because some of them hold blanks where values belong: the fee label starts at
  // column 2 and runs past the fee at 16 to 19, which it would wipe if drawn later.
  void DrawAll() {
    screen::SetBrightBackgrounds(kit_, true);
    OpenStyledWindow(kit_, {1, 1, 80, 24}, kCardWindow);
    DrawLabels();
    for (const CardField& f : kCardFields) DrawValue(f.number);
    DrawDerived();
    DrawKeyLine();
  }

  // The field loop; true when the card is to be written (F10).
  bool Edit() {
    int field = kFirstCardField;
    screen::Key key = keys::Enter;
    // The first field opens without a step: Move runs at the top of each later pass, once the key
    // that ended the previous edit is known. Without this flag the starting Enter would carry the
    // user past the city code.
    bool first = true;
    for (;;) {
      if (!first && !Move(key, field)) return key == keys::F10;
      first = false;
      key = EditField(field);
    }
  }

 private:
  int year() const { return ctx_.state.today.year; }

  void Label(Place at, std::string_view text) { Put(kit_, at.column, at.row, text, kLabel); }
  // Cuts or pads to exactly the width, so that a shorter value wipes what stood there: 95 in a
  // four-cell field is written as 95 and two blanks.
  void Value(Place at, std::string_view text, int width) {
    std::string shown(text.substr(0, static_cast<std::size_t>(width)));
    shown.resize(static_cast<std::size_t>(width), ' ');
    Put(kit_, at.column, at.row, shown, kValue);
  }

  void DrawLabels() {
    Label(Inside(4, 1), "РЕГИСТРАЦИОННАЯ КАРТОЧКА ЧЛЕНА КВАМ   Регистрационный номер "_cp);
    Label(Inside(2, 2), "Код города "_cp);
    Label(Inside(20, 2), "Город "_cp);
    Label(Inside(50, 2), "Краткое название "_cp);
    Label(Inside(2, 3), "(0 - новый город)"_cp);
    Label(Inside(23, 3), "Статус в КВАМ "_cp);
    Label(Inside(5, 4), "Фамилия "_cp);
    Label(Inside(33, 4), "Имя "_cp);
    Label(Inside(52, 4), "Отчество "_cp);
    Label(Inside(2, 6), "Дата рождения. Год"_cp);
    Label(Inside(30, 6), "Месяц "_cp);
    Label(Inside(40, 6), "Число "_cp);
    Label(Inside(58, 6), "Год начала игры "_cp);
    Label(Inside(3, 7), "Фамилия с инициалами "_cp);
    Label(Inside(3, 8), "Семейное положение, дети "_cp);
    Label(Inside(3, 9), "Образование "_cp);
    Label(Inside(3, 10), "Место работы и должность "_cp);
    Label(Inside(3, 12), "Домашний адрес "_cp);
    Label(Inside(2, 13), "Домашний телефон "_cp);
    Label(Inside(29, 13), "Рабочий телефон "_cp);
    Label(Inside(2, 14), "Призовые баллы "_cp);
    Label(Inside(33, 14), "Баллы EBL "_cp);
    Label(Inside(56, 14), "Мастерские баллы "_cp);
    const std::string y = std::to_string(year());
    // The five blanks leave room for the points before the year. The text before them takes 14
    // cells from column 1, so they fall on columns 15 to 19, just where kBeforeYearField stands. A
    // change of wording must keep that count.
    Label(Inside(1, 15), std::string(" До "_cp) + y + std::string(" года "_cp) + std::string(5, ' ') +
                             std::string("   За "_cp) + y + std::string(" г.  Mестные          выездные"_cp));
    Label(Inside(2, 16), "Разряд "_cp);
    Label(Inside(52, 16), "Текущий рейтинг "_cp);
    // Each year stands just before the field of its points. The heading's 28 characters from
    // column 2 put the oldest year at 30 to 33; the others are right-aligned in 12 cells each and
    // end at 45, 57 and 69, which matches the fields at 36, 48, 60 and 72.
    std::string points = std::string("Рейтинговые очки за 3 года  "_cp) + std::to_string(year() - 3);
    for (int back = 2; back >= 0; --back) points += RightAligned(year() - back, 12);
    Label(Inside(2, 17), points);
    std::string fee = std::string("Взнос за год       руб."_cp);
    Label(Inside(2, 18), fee);
    // Heads the result columns one row below: tournament 1 lands on column 35 above field 30, and
    // tournament 10 on 71 above field 39.
    for (int n = 1; n <= archive::kRatingTournaments; ++n) Label(Inside(4 * n + 31, 18), RightAligned(n, 3));
    Label(Inside(2, 19), "Всего рейтинговых турниров "_cp);
    Label(Inside(2, 20), "Пол (1 - мужской, 2 - женский)"_cp);
  }

  // Goes from the special forms to the plain one: text, then the rank, which NumberOf cannot give,
  // then the right-aligned city code and the sex code, and last a left-aligned whole number.
  void DrawValue(int number) {
    const CardField& f = FieldOf(number);
    if (std::string* text = TextOf(p_, number)) return Value(f.at, *text, f.width);
    if (f.kind == Kind::kReal) return Value(f.at, RankText(p_.rank), f.width);
    if (number == kCity) return Value(f.at, RightAligned(p_.city_code, kCityCodeColumns), f.width);
    if (number == kSex) return Value(f.at, std::to_string(p_.SexCode()), f.width);
    Value(f.at, std::to_string(NumberOf(p_, number)), f.width);
  }

  // The names of the city of a code; blanks for a code that is no city.
  void DrawCityNames(long code) {
    const auto& cities = ctx_.state.cities;
    // Codes serve directly as indexes, entry 0 included, so a directory with a count of 30 accepts
    // 0 to 30. EditNumber passes -1 for text that is no number, which blanks both names.
    const bool known = code >= 0 && code <= cities.count;
    const std::size_t at = known ? static_cast<std::size_t>(code) : 0;
    Value(Inside(28, 2), known ? cities.names[at] : std::string(), 20);
    Value(Inside(72, 2), known ? cities.short_names[at] : std::string(), 6);
  }

  // Shows what follows from other fields or is not edited in its own place. It runs after each
  // edit, so a new status, rank, city or sex is named at once and the total of the master points
  // stays in step.
  void DrawDerived() {
    Put(kit_, Inside(67, 1).column, Inside(67, 1).row, std::to_string(p_.number) + "    ", kLabel);
    DrawCityNames(p_.city_code);
    Put(kit_, Inside(41, 3).column, Inside(41, 3).row, archive::StatusName(p_.status), kLabel);
    Value(kBeforeYearField.at, std::to_string(p_.master_points_before), kBeforeYearField.width);
    Value(Inside(74, 14), RightAligned(p_.master_points_total, 4), 4);
    Put(kit_, Inside(17, 16).column, Inside(17, 16).row, archive::TitleText(p_.rank), kLabel);
    Value(Inside(37, 20), archive::SexName(p_.SexCode()), 7);
  }

  // On the local master points F9 leads on to the points before the year:
  // the key line names it there, in place of F6 and F7.
  void DrawKeyLine(bool before_year_key = false) {
    // The item list keeps views, not copies, so this string must outlive the drawing loop below.
    const std::string before = std::string(" До "_cp) + std::to_string(year()) + std::string(" года "_cp);
    std::vector<std::pair<std::string_view, std::string_view>> items = {
        {"F2"_cp, " Город "_cp}, {"F3"_cp, " Статус "_cp},  {"F4"_cp, " Помощь "_cp}, {"F5"_cp, " Печать "_cp},
        {"F6"_cp, " Архив "_cp}, {"F7"_cp, " Справка "_cp}, {"F8"_cp, " Звук "_cp},   {"F10/ESC"_cp, " Выход"_cp}};
    if (before_year_key) {
      // Positions 4 and 5 are F6 and F7, and F9 takes their place before F8. The usual line fills
      // all 80 columns, so F9 fits only once these two are gone: 80 - 20 + 16 = 76. Both keys go
      // on working on this field, though unnamed.
      items.erase(items.begin() + 4, items.begin() + 6);
      items.insert(items.begin() + 4, {"F9"_cp, before});
    }
    Put(kit_, 1, 25, std::string(80, ' '), kKeyLine);
    int column = 1;
    for (const auto& [name, text] : items) {
      Put(kit_, column, 25, name, kKeyName);
      // One byte is one character in CP866, so the size in bytes is also the number of cells.
      column += static_cast<int>(name.size());
      Put(kit_, column, 25, text, kKeyLine);
      column += static_cast<int>(text.size());
    }
  }

  // The next field after the key; false when the key ends the card.
  bool Move(screen::Key key, int& field) {
    const bool sound = kit_.sound_on;
    if (key == keys::Esc || key == keys::F10) return false;
    if (key == keys::Up) {
      field = PreviousCardField(field);
      if (sound) screen::FallingSweep(kit_.speaker);
    } else if (key == keys::PgUp) {
      field = kFirstCardField;
    } else if (key == keys::PgDn) {
      field = CardFieldAfterPgDn(field);
      if (sound) screen::Click(kit_.speaker);
    } else if (key == keys::F4) {
      // Help, printing, the two viewers and the sound switch leave the field number as it is, so
      // the loop opens the same field again.
      ShowKeyHelp(kit_, KeyHelp::kCard);
    } else if (key == keys::F5) {
      // EditField has redrawn the value and what is derived from it before Move sees the key, so
      // the printout taken from the screen is up to date.
      PrintCard();
    } else if (key == keys::F6) {
      View(YearArchiveFileName(year()));
    } else if (key == keys::F7) {
      View(std::string(kClassificationRulesFile));
    } else if (key == keys::F8) {
      kit_.sound_on = !kit_.sound_on;
    } else if (key == keys::F1 || key == keys::F2 || key == keys::F3) {
      // no movement: the field is edited again
    } else if (field < kLastCardField) {
      // Enter and Down step on, and so does F9 once its extra field is done. On the last field
      // nothing moves, and the card stays open until F10 or Esc.
      field = NextCardField(field);
      if (sound) screen::RisingSweep(kit_.speaker);
    }
    return true;
  }

  // The browser keeps the card's screen and gives it back.
  void View(const std::string& name) { BrowseFile(ctx_, name); }

  // Loads the value into a variable of the editor's own type, edits it, and stores it back
  // whatever key ended the editor. PopUpOf relies on this: it looks at the code in the record, not
  // at the typed text.
  screen::Key EditNumber(const CardField& f, int field, std::span<const screen::Key> exits) {
    screen::Field place = FieldAt(f.at.column, f.at.row, "", f.width, exits, kValue);
    if (field == kCity) {
      // Takes the three columns in which DrawValue shows the code, not the four of the table, so
      // the digits do not jump when editing begins.
      place.width = kCityCodeColumns;
      place.right_aligned = true;
      place.on_change = [this](std::string_view typed) { DrawCityNames(screen::WholeNumberOf(typed).value_or(-1)); };
    }
    screen::EditResult r;
    if (f.kind == Kind::kReal) {
      double rank = static_cast<double>(p_.rank);
      r = screen::EditReal(kit_, place, rank, 1, static_cast<double>(f.min), static_cast<double>(f.max));
      // Keeps the rank to one decimal. The last division is done in long double, so 1.7 is stored
      // as 17 / 10 in that precision and not as a widened double.
      p_.rank = std::round(rank * 10.0) / 10.0L;
    } else if (f.kind == Kind::kLong) {
      std::int32_t v = static_cast<std::int32_t>(NumberOf(p_, field));
      r = screen::EditLong(kit_, place, v, static_cast<std::int32_t>(f.min), static_cast<std::int32_t>(f.max));
      StoreNumber(p_, field, v);
    } else {
      int v = static_cast<int>(NumberOf(p_, field));
      r = screen::EditInt(kit_, place, v, static_cast<int>(f.min), static_cast<int>(f.max));
      StoreNumber(p_, field, v);
    }
    return r.key;
  }

  // Edits one field and keeps the values that follow from it; returns the
  // key that ended the editor.
  screen::Key EditField(int field) {
    const CardField& f = FieldOf(field);
    DrawKeyLine(field == kLocalMasterPoints);
    screen::Key key;
    if (std::string* text = TextOf(p_, field)) {
      // Kept for the comparisons below, as the editor changes the record's text in place.
      const std::string old = *text;
      key =
          screen::EditText(kit_, FieldAt(f.at.column, f.at.row, "", f.width, kFieldExits, kValue), *text, f.width).key;
      if (field == kSurname) {
        if (old == archive::EmptySlotSurname()) new_card = true;
        if (*text != old) index_stale = true;
      }
      // Runs when either name field is left, changed or not. Field 11 is drawn here because the
      // redraw below covers just the field that was edited.
      if (field == kSurname || field == kFirstName) {
        RecomputeInitials(p_);
        DrawValue(11);
      }
    } else {
      key = EditNumber(f, field,
                       field == kLocalMasterPoints ? std::span<const screen::Key>(kLocalPointsExits)
                                                   : std::span<const screen::Key>(kFieldExits));
      AfterNumber(field, key);
    }
    // Drawn after AfterNumber, since a chooser may have replaced the value that the editor left on
    // the screen.
    DrawValue(field);
    DrawDerived();
    return key;
  }

  // The chooser or second field a key opens from a number field.
  void PopUpOf(int field, screen::Key key) {
    // City code 0 brings up the chooser on its own, whatever key but Esc ended the field, so even
    // F10 opens it before the card is closed. If nothing is chosen, the code stays as it was.
    if (field == kCity && (key == keys::F2 || p_.city_code == 0)) {
      if (std::optional<int> code = CityForCard(ctx_)) p_.city_code = static_cast<std::uint8_t>(*code);
    } else if (field == kStatus && key == keys::F3) {
      if (std::optional<int> status = PickStatus(ctx_)) p_.status = static_cast<std::uint8_t>(*status);
    } else if (field == kLocalMasterPoints && key == keys::F9) {
      int before = p_.master_points_before;
      // The key that ends this second editor is dropped: Move still sees F9 and goes on to the
      // next field.
      screen::EditInt(
          kit_, FieldAt(kBeforeYearField.at.column, kBeforeYearField.at.row, "", kBeforeYearField.width, {}, kValue),
          before, 0, 32500);
      p_.master_points_before = static_cast<std::int16_t>(before);
    }
  }

  void AfterNumber(int field, screen::Key key) {
    // Esc leaves the card: nothing opens on the way out.
    if (key != keys::Esc) PopUpOf(field, key);
    // Comes after the pop-up, so that points just entered with F9 are already in the record when
    // the total is worked out.
    if (field == kLocalMasterPoints || field == kAwayMasterPoints) archive::RecomputeMasterPoints(p_);
    if (field >= kFirstRatingYear && field <= kLastRatingYear) {
      RecomputeRating(p_);
      DrawValue(kRating);
    }
    if (field >= kFirstResult && field <= kLastResult) {
      // A result can change more than its own field, so the results, the rating, the latest yearly
      // points and the tournament count are all drawn again. This runs each time such a field is
      // left, even unchanged, so repeating it must not count a result twice.
      ApplyTournamentResults(p_);
      for (int r = kFirstResult; r <= kLastResult; ++r) DrawValue(r);
      DrawValue(kRating);
      DrawValue(kLastRatingYear);
      DrawValue(kTournamentCount);
    }
  }

  void PrintCard() {
    // Read from the screen before anything else, or the warning on row 21 would end up on the
    // printed card.
    std::vector<std::string> lines = CardPrintLines(kit_);
    const bool ready = ctx_.printer.Ready();
    if (!ready) {
      const screen::RowCopy key_line(kit_, 21);
      Put(kit_, 28, 21, "Принтер не готов !"_cp, static_cast<std::uint8_t>(0x80 | screen::MakeAttr(kBlack, kYellow)));
      // The row is restored right afterwards, so without the tune a pause is needed for the
      // message to be read.
      if (kit_.sound_on) screen::PlayTune(kit_.speaker, 5, 1);
      else screen::Delay(kit_, 3000);
      key_line.Restore(kit_);
    }
    // The text file is written whether or not the printer is ready. The printer gets the same
    // lines afterwards, joined with explicit line ends.
    archive::TextFileWriter writer(archive::ResolveFile(ctx_.state.dir, CardFileName(p_.number)));
    std::string printed;
    for (const auto& line : lines) {
      writer.Line(line);
      printed += line + "\r\n";
    }
    writer.Commit();
    if (ready) ctx_.printer.Send(printed);
  }

  ScreenContext& ctx_;
  screen::Kit& kit_;
  PlayerRecord p_;
};

void DrawSelectionLine(ScreenContext& ctx) {
  const auto& s = ctx.state;
  Put(ctx.kit, 1, 20, std::string(80, ' '), screen::MakeAttr(kBlack, kWhite));
  Put(ctx.kit, 18, 20, "Город, по которому ведется алфавитный выбор (<F1>) : "_cp, screen::MakeAttr(kBlack, kWhite));
  const std::size_t code = static_cast<std::size_t>(std::clamp(s.chosen_city, 0, archive::kMaxCityCode));
  // The prompt is 53 characters long, so the name starts at column 71; nine characters of it end
  // at 79, inside the 80 columns.
  Put(ctx.kit, 18 + 53, 20, s.cities.names[code].substr(0, 9), screen::MakeAttr(kBlack, kLightRed));
}

void DrawNumberKeyLine(screen::Kit& kit) {
  Put(kit, 1, 25, std::string(80, ' '), kKeyLine);
  int column = 1;
  const std::pair<std::string_view, std::string_view> items[] = {
      {"F1"_cp, " Выбор по алфавиту "_cp}, {"F2"_cp, " Смена города "_cp}, {"F10/ESC"_cp, " Выход "_cp}};
  for (const auto& [name, text] : items) {
    Put(kit, column, 25, name, kKeyName);
    column += static_cast<int>(name.size());
    Put(kit, column, 25, text, kKeyLine);
    column += static_cast<int>(text.size());
  }
}

// The number asked under the card; nothing when the card loop ends.
std::optional<int> AskNumber(ScreenContext& ctx, int offered) {
  // The limit is one past the last player, which stands for a new card: with 120 players, saving
  // card 120 offers 121.
  int number = std::min(offered, ctx.state.players + 1);
  for (;;) {
    // Drawn on each pass because F1 and F2 open other screens, and F2 may change the city shown
    // here.
    DrawSelectionLine(ctx);
    DrawNumberKeyLine(ctx.kit);
    screen::EditResult r = screen::EditInt(ctx.kit, FieldAt(18, 22, "Очередной игрок (0 - новый) "_cp, 4, kNumberExits),
                                           number, 0, ctx.state.players + 1);
    if (r.key == keys::Enter) return number;
    if (r.key == keys::Esc || r.key == keys::F10) return std::nullopt;
    if (r.key == keys::F1) {
      // A pick just fills in the number; the question is asked again and Enter confirms it.
      if (std::optional<int> picked = AlphabeticalPick(ctx)) number = *picked;
    } else if (r.key == keys::F2) {
      PickCity(ctx);
    }
  }
}

}  // namespace

std::vector<std::string> CardPrintLines(const screen::Kit& kit) {
  std::vector<std::string> lines;
  // Row 25 with the key line lies below the card's frame and is left out. Row 23, which no label
  // or value reaches, is dropped, so a card has 23 lines.
  for (int row = 1; row <= 24; ++row) {
    if (row != 23) lines.push_back(kit.screen.RowBytes(row));
  }
  return lines;
}

void RegistrationCard(ScreenContext& ctx) {
  screen::Kit& kit = ctx.kit;
  ProgramState& s = ctx.state;
  // A missing index gives just a message and the screen goes on; if the player archive cannot be
  // opened, it ends.
  if (!archive::FindFile(s.dir, archive::kPlayerIndexFile))
    ShowMessage(kit, 12, archive::MissingFileMessage(archive::kPlayerIndexFile));
  std::optional<archive::PlayerArchive> file = archive::PlayerArchive::Open(s.dir);
  if (!file) return;
  ClearWhole(kit, kBlack);
  bool index_stale = false;
  int current = 0;
  for (;;) {
    std::optional<int> number = AskNumber(ctx, current + 1);
    if (!number) break;
    // 0 takes the first empty home slot; a slot shows its own number,
    // whatever its number field holds (a rebuild clears it in empty slots).
    const bool typed_next = *number == s.players + 1;
    current = *number == 0 ? NewCardNumber(s.players, [&file](int n) { return file->Read(n).IsEmptySlot(); }) : *number;
    // Such a number has no record in the file yet, so the player is made in memory instead of
    // being read. The second test covers a number past the last that came from NewCardNumber.
    const bool fresh = typed_next || current > s.players;
    PlayerRecord player = fresh ? archive::NewPlayer(static_cast<std::int16_t>(current)) : file->Read(current);
    player.number = static_cast<std::int16_t>(current);
    // Asked before the next line moves the record away.
    const bool empty_slot = player.IsEmptySlot();
    Card card(ctx, std::move(player));
    card.new_card = card.index_stale = fresh || empty_slot;
    card.DrawAll();
    const bool save = card.Edit();
    // Gathered before the test of save, so a surname changed on a card left with Esc also leads to
    // the rebuild at the end.
    index_stale = index_stale || card.index_stale;
    // Esc ends the whole screen, not just this card.
    if (!save) {
      if (kit.sound_on) screen::ShortRise(kit.speaker);
      break;
    }
    PrepareCardForSaving(card.player(), current);
    file->Write(current, card.player());
    // Writing a new number lengthens the archive, and AskNumber takes its upper limit from this
    // count.
    s.players = file->players();
    if (kit.sound_on) screen::Arpeggio(kit.speaker);
    ClearWhole(kit, kBlack);
    if (card.new_card) {
      // At the end of abc.arx, whatever the index holds now.
      archive::AppendToIndex(s.dir, card.player(), SIZE_MAX);
      ++s.index_count;
    }
  }
  // Done once after the loop and not after each card; until then the appended entries stand at the
  // end of the index, out of alphabetical order.
  if (index_stale) RebuildIndexWithProgress(ctx, false);
}

}  // namespace registry
