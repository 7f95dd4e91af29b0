/*
 * Lets the user take a player or a status from a list, and shows the key help. The player list is
 * read whole from an index file, turned into text lines in the kit and then run in a loop: draw a
 * page, let the bar menu take a key, act on that key. The loop and the menu share the kit's page,
 * row and last key, so these are read back after each call. A result is the player's number or the
 * status code, and empty when nothing was taken. ProgramState keeps the list position and the city
 * that City.tmp was written for.
 */
#include "registry/screens/players/pick_lists.h"

#include <algorithm>
#include <vector>

#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/archive/player_archive.h"

namespace registry {

using enum screen::Colour;

using namespace archive::literals;

namespace {

constexpr int kCityNameColumn = 51;
constexpr std::uint8_t kBar = screen::MakeAttr(kCyan, kBlack);

constexpr screen::WindowStyle kPickWindow = screen::DoubleFrame(kBlue, kWhite, kLightCyan).Listing();
constexpr screen::WindowStyle kHelpWindow = screen::DoubleFrame(kDarkGray, kWhite, kWhite);
constexpr screen::WindowStyle kStatusWindow = screen::SingleFrame(kCyan, kBlack, kBlack);

std::string PickLine(const archive::AlphaIndexRecord& r, const archive::CityDirectory& cities) {
  std::string line = RightAligned(r.number, 4) + "." + r.surname + " " + r.first_name + " " + r.patronymic;
  // Screen column 1 is the frame and column 2 holds character 0 of the line, so column 51 is
  // character 49.
  const std::size_t city_at = kCityNameColumn - 2;  // inside the frame
  // This only pads. A longer name is not cut but pushes the city to the right.
  if (line.size() < city_at) line.resize(city_at, ' ');
  // The test keeps the index inside the names; an entry with a higher code is listed without a
  // city.
  if (r.city_code <= archive::kMaxCityCode) line += cities.names[r.city_code];
  return line;
}

// The entries of the pick list after record 0; City.tmp is written anew
// when it was written for another city.
std::vector<archive::AlphaIndexRecord> PickEntries(ScreenContext& ctx) {
  ProgramState& s = ctx.state;
  std::string_view name = archive::kPlayerIndexFile;
  if (s.chosen_city != 0) {
    // The file is looked for as well, since City.tmp may be gone although the remembered city
    // still matches.
    if (s.chosen_city != s.city_index_city || !archive::FindFile(s.dir, archive::kCityIndexFile)) {
      ClearWhole(ctx.kit, kBlack);
      Put(ctx.kit, 30, 12, archive::ReadingNote(), screen::MakeAttr(kBlack, kLightGreen));
      std::size_t n = archive::WriteSelectionIndex(s.dir, static_cast<std::uint8_t>(s.chosen_city));
      Put(ctx.kit, 30, 13, std::to_string(n), screen::MakeAttr(kBlack, kLightGreen));
      // Set only after the writing: if that throws, the old city stays remembered and the next
      // call writes the file again.
      s.city_index_city = s.chosen_city;
    }
    name = archive::kCityIndexFile;
  }
  std::optional<std::filesystem::path> path = archive::FindFile(s.dir, name);
  // A missing index gives the same empty list as an index without players, and the caller reports
  // both alike.
  if (!path) return {};
  std::vector<archive::AlphaIndexRecord> entries = archive::ReadIndex(*path);
  // The test is needed because erasing the first element of an empty vector is undefined.
  if (!entries.empty()) entries.erase(entries.begin());
  return entries;
}

// Moves the list by pages, not beyond the first or the last.
void TurnPages(screen::Kit& kit, int pages) {
  // With 5 pages, F4 on page 3 asks for page 7 and stops at 5. The page count must be at least 1,
  // or the bounds of the clamp would cross.
  kit.current_page = std::clamp(kit.current_page + pages, 1, kit.page_count);
}

// The F keys of the pick list: F2..F10 forward 2..10 pages, Ctrl-F2 ..
// Ctrl-F10 back; 0 for another key.
int PagesOfKey(screen::Key k) {
  for (int n = 2; n <= 10; ++n) {
    if (k == screen::keys::F(n)) return n;
    if (k == screen::keys::CtrlF(n)) return -n;
  }
  return 0;
}

}  // namespace

std::optional<int> AlphabeticalPick(ScreenContext& ctx) {
  screen::Kit& kit = ctx.kit;
  ProgramState& s = ctx.state;
  // Opened before PickEntries, which may clear the whole screen to show its reading note.
  const screen::ScreenLayer layer(kit);
  std::vector<archive::AlphaIndexRecord> entries = PickEntries(ctx);
  if (entries.empty()) {
    // The clamp guards the index into the names against a city code out of range.
    std::string city = s.cities.names[static_cast<std::size_t>(std::clamp(s.chosen_city, 0, archive::kMaxCityCode))];
    ShowMessage(kit, 12, std::string(" Список для города "_cp) + city + std::string(" пуст"_cp));
    return std::nullopt;
  }
  // The lines belong to the kit, so those of an earlier menu go first. They are numbered from 1:
  // entry i stands on line i + 1.
  kit.menu_lines.Clear();
  for (std::size_t i = 0; i < entries.size(); ++i)
    kit.menu_lines[static_cast<int>(i) + 1] = PickLine(entries[i], s.cities);
  screen::SetBrightBackgrounds(kit, true);
  // Two rows go to the frame.
  const int rows = kit.screen.rows() - 2;
  const int count = static_cast<int>(entries.size());
  // Division rounded up: 60 entries on pages of 23 rows give (60 + 22) / 23 = 3 pages.
  kit.page_count = std::max(1, (count + rows - 1) / rows);
  const int line = std::clamp(s.alpha_list_line, 1, count);
  kit.current_page = (line - 1) / rows + 1;
  int row = (line - 1) % rows + 1;
  OpenStyledWindow(kit, {1, 1, kit.screen.columns(), kit.screen.rows()}, kPickWindow);
  Put(kit, 30, kit.screen.rows(), " <F1> - описание клавиш "_cp, screen::MakeAttr(kBlue, kYellow));
  std::optional<int> chosen;
  for (;;) {
    screen::DrawListPage(kit, (kit.current_page - 1) * rows + 1);
    screen::BarMenuAt(kit, kBar, row);
    row = kit.chosen_row;
    const screen::Key k = kit.last_key;
    // The reverse of the split above: page 3, row 4 gives 2 * 23 + 4 = 50.
    const int at = (kit.current_page - 1) * rows + row;
    if (k == screen::keys::Esc) break;
    if (k == screen::keys::Enter) {
      // The last page can have blank rows below the last entry; Enter there is ignored and the
      // loop goes on.
      if (at <= count) {
        chosen = entries[static_cast<std::size_t>(at - 1)].number;
        break;
      }
    } else if (k == screen::keys::F1) {
      ShowKeyHelp(kit, KeyHelp::kPickList);
    } else if (k == screen::keys::F8) {
      kit.sound_on = !kit.sound_on;
    } else if (int pages = PagesOfKey(k); pages != 0) {
      TurnPages(kit, pages);
    }
  }
  // Kept after Esc as well as Enter. It may point at a blank row, which the clamp on reopening
  // puts right.
  s.alpha_list_line = (kit.current_page - 1) * rows + row;
  return chosen;
}

std::optional<int> PickStatus(ScreenContext& ctx) {
  screen::Kit& kit = ctx.kit;
  std::vector<std::string> texts;
  for (int st = 0; st < archive::kStatusCount; ++st)
    texts.push_back(std::to_string(st) + " " + std::string(archive::StatusName(st)));
  // The views point into texts, so they are taken only once it is complete; a later push_back
  // could move the strings and leave them dangling.
  std::vector<std::string_view> lines(texts.begin(), texts.end());
  const screen::ListChoice list{.left = 40,
                                .top = 2,
                                .right = 40 + 25,
                                .bottom = 2 + archive::kStatusCount + 1,
                                .style = kStatusWindow,
                                .highlight = kBar};
  const std::optional<int> row = screen::InLayer(kit, [&] { return screen::ChooseFromList(kit, list, lines); });
  if (!row) return std::nullopt;
  // Rows count from 1 and statuses from 0, so the first row gives status 0.
  return *row - 1;
}

void ShowKeyHelp(screen::Kit& kit, KeyHelp which) {
  // On the card the arrows walk the fields; in the pick list they move the
  // bar, which is how a player is looked for.
  std::vector<std::string> lines = {std::string("    Использование клавиш "_cp),
                                    which == KeyHelp::kCard ? std::string(" \x18 \x19 - предыдущее/следующее поле"_cp)
                                                            : std::string(" Поиск - "_cp) + "\x18 \x19"};
  const std::vector<std::string_view> card = {" PgDn - Мастерские баллы/пол "_cp,  " PgUp - начало карточки       "_cp,
                                              " F2, F3 - выбор из меню       "_cp, " F6 - текстовый архив за год"_cp,
                                              " F7 - текст классификации"_cp,      " F9 - баллы до начала года"_cp};
  const std::vector<std::string_view> pick = {" PgUp - предыдущая страница   "_cp, " PgDn - следующая страница    "_cp,
                                              " Home - начало страницы       "_cp, " End - конец страницы         "_cp,
                                              " ^PgDn - последняя страница   "_cp, " ^PgUp - первая страница      "_cp,
                                              " F2 - F10 + (2 - 10) страниц  "_cp, " ^F2 - ^F10 - (2 - 10) страниц"_cp};
  for (std::string_view l : which == KeyHelp::kCard ? card : pick) lines.emplace_back(l);
  const screen::ScreenLayer layer(kit);
  screen::SetBrightBackgrounds(kit, true);
  const int bottom = 23;
  // The window grows upwards from row 23. The pick list's help has 2 + 8 = 10 lines, so top is 11
  // and rows 12 to 22 hold them and one more row for the key prompt.
  const int top = bottom - static_cast<int>(lines.size()) - 2;
  OpenStyledWindow(kit, {45, top, 79, bottom}, kHelpWindow);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    kit.screen.GotoXY(1, static_cast<int>(i) + 1);
    kit.screen.Write(lines[i]);
  }
  // The spare row under the text, counted in the height above.
  kit.screen.GotoXY(1, static_cast<int>(lines.size()) + 1);
  screen::PressAnyKey(kit);
}

}  // namespace registry
