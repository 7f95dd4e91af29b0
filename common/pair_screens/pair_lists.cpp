/*
 * Runs the pick lists, the key help window and the bottom key line of the pair screen. Each picker
 * reads its records, makes one text row per record in the same order, opens a window and hands the
 * rows to BrowseList, whose 1-based answer less one is the record's index. The window must be open
 * first, because its height is the page size. The player list also relies on PairScreenMemory,
 * which carries the city filter, the last chosen player and the city last indexed from call to
 * call.
 */
#include "common/pair_screens/pair_lists.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/archive/pair_archive_io.h"
#include "common/archive/player_archive.h"
#include "common/archive/text.h"
#include "common/pair_screens/pair_kit.h"

namespace pairs {

using namespace archive::literals;
using namespace pair_kit;

namespace {

constexpr std::uint8_t kBarAttr = Attr(kBlue, kWhite);
// The player and pair lists: black on cyan in a white single frame.
constexpr screen::WindowStyle kListStyle = screen::SingleFrame(kCyan, kBlack, kWhite).Listing();
constexpr screen::WindowStyle kHelpStyle = screen::DoubleFrame(kDarkGray, kWhite, kWhite);
constexpr std::string_view kKeysLabel = " <F1> - описание клавиш "_cp;

// The extended flag must be tested along with the code: plain characters share these numbers, so
// that '<' is 60 just as F2 is, and typing it would otherwise turn pages.
bool IsFunctionKey(screen::Key k, int first, int last) { return k.extended && k.code >= first && k.code <= last; }

// The lines page by page in the list window just opened: the 1-based line
// chosen with Enter, or 0 for Esc. With function paging F2..F10 move 2..10
// pages on and Ctrl-F2..Ctrl-F10 as many back.
int BrowseList(screen::Kit& kit, const std::vector<std::string>& lines, KeyHelp help, const PairScreenVariant& variant,
               bool function_paging) {
  kit.menu_lines.Clear();
  for (std::size_t i = 0; i < lines.size(); ++i) kit.menu_lines[static_cast<int>(i) + 1] = lines[i];
  // At least one row and one page are kept, so the division never meets zero and an empty list
  // still has a page. With 50 lines in a window 23 high, (50 + 22) / 23 gives 3 pages.
  const int page = std::max(kit.window.height, 1);
  const int count = static_cast<int>(lines.size());
  kit.page_count = std::max(1, (count + page - 1) / page);
  kit.current_page = 1;
  screen::DrawListPage(kit, 1);
  int row = 1;
  for (;;) {
    screen::BarMenuAt(kit, kBarAttr, row);
    const screen::Key key = kit.last_key;
    row = kit.chosen_row;
    if (key == screen::keys::Enter) {
      int line = (kit.current_page - 1) * page + row;
      if (line <= count) return line;
      continue;
    }
    if (key == screen::keys::Esc) return 0;
    if (key == screen::keys::F1) {
      ShowKeyHelp(kit, help, variant);
      continue;
    }
    if (key == screen::keys::F8) {
      kit.sound_on = !kit.sound_on;
      continue;
    }
    if (!function_paging) continue;
    // The extended codes of F2 to F10 are 60 to 68, so taking off 58 leaves the number of pages, 2
    // to 10; Ctrl-F2 to Ctrl-F10 are 95 to 103 and lose 93. A jump past either end stops at the
    // last or first page.
    if (IsFunctionKey(key, 60, 68)) {
      kit.current_page = std::min(kit.page_count, kit.current_page + key.code - 58);
    } else if (IsFunctionKey(key, 95, 103)) {
      kit.current_page = std::max(1, kit.current_page - (key.code - 93));
    } else {
      continue;
    }
    screen::DrawListPage(kit, (kit.current_page - 1) * page + 1);
    row = 1;
  }
}

using archive::TrimTrailingBlanks;

// The players of an index file of the directory (abc.arx or City.tmp),
// its dummy record 0 left out; none when the file is missing.
std::vector<archive::AlphaIndexRecord> IndexPlayers(const std::filesystem::path& dir, std::string_view name) {
  std::optional<std::filesystem::path> path = archive::FindFile(dir, name);
  if (!path) return {};
  std::vector<archive::AlphaIndexRecord> players = archive::ReadIndex(*path);
  if (!players.empty()) players.erase(players.begin());
  return players;
}

std::vector<archive::AlphaIndexRecord> PlayersToList(screen::Kit& kit, PairScreenWork& work) {
  const std::uint8_t city = work.memory.city_filter;
  if (city == 0) return IndexPlayers(work.dir, archive::kPlayerIndexFile);
  if (!archive::FindFile(work.dir, archive::kPlayerIndexFile)) return {};
  // The city index is written again only when the filter differs from the city it was last written
  // for. The mark is set after the writing, so an exception thrown by the write leaves the old
  // mark in place.
  if (work.memory.city_index_of != city) {
    screen::ClearScreen(kit, kBlack);
    Put(kit, 1, kit.screen.rows(), "Минуточку..."_cp, Attr(kBlack, kWhite));
    kit.Flush();
    archive::WriteCityIndex(work.dir, work.memory.last_read, city);
    work.memory.city_index_of = city;
  }
  std::vector<archive::AlphaIndexRecord> players = IndexPlayers(work.dir, archive::kCityIndexFile);
  std::erase_if(players, [city](const archive::AlphaIndexRecord& p) { return p.city_code != city; });
  return players;
}

}  // namespace

int LookupPlayer(screen::Kit& kit, PairScreenWork& work) {
  const screen::ScreenLayer layer(kit);
  std::vector<archive::AlphaIndexRecord> players = PlayersToList(kit, work);
  int chosen = 0;
  if (players.empty()) {
    const std::string& city = work.files.cities.names[work.memory.city_filter];
    screen::MessageBox(
        kit, 12,
        std::string(" Список для города "_cp) + std::string(TrimTrailingBlanks(city)) + std::string(" пуст"_cp), 200);
  } else {
    const int rows = kit.screen.rows();
    screen::OpenWindow(kit, 1, 1, 80, rows, kListStyle);
    Put(kit, 28, rows, kKeysLabel, Attr(kCyan, kRed));
    std::vector<std::string> lines;
    for (const auto& player : players) lines.push_back(PlayerListRow(player, work.files.cities));
    if (int line = BrowseList(kit, lines, KeyHelp::kPlayerList, work.variant, true); line > 0) {
      // The choice is also remembered in last_read, which is passed to WriteCityIndex when a city
      // index is next written. Esc and an empty list leave it as it was.
      work.memory.last_read = players[static_cast<std::size_t>(line - 1)];
      chosen = work.memory.last_read.number;
    }
  }
  return chosen;
}

std::uint8_t ChooseCity(screen::Kit& kit, const PairScreenWork& work) {
  const screen::ScreenLayer layer(kit);
  const int rows = kit.screen.rows();
  screen::OpenWindow(kit, 53, 1, 80, rows, screen::SingleFrame(kCyan, kBlack, kBlack));
  Put(kit, 54, rows - 1, " ESC - Вся Россия"_cp, Attr(kCyan, kBlack));
  // BrowseList pages by the window opened last, so the list gets an inner window that stops at
  // rows - 2 and keeps clear of the Esc hint. On a 25-row screen it takes rows 2 to 23, with the
  // hint on 24.
  screen::OpenWindow(kit, 54, 2, 79, rows - 2, screen::Plain(kCyan, kBlack).Listing());
  const auto& chooser = work.files.cities.chooser;
  std::vector<std::string> lines;
  for (const auto& city : chooser) lines.push_back(CityChooserRow(city));
  int line = BrowseList(kit, lines, KeyHelp::kPlayerList, work.variant, false);
  return line > 0 ? static_cast<std::uint8_t>(chooser[static_cast<std::size_t>(line - 1)].code) : 0;
}

int PickPair(screen::Kit& kit, const PairScreenWork& work) {
  std::vector<archive::AlphaEntry> entries = archive::ReadAlphaEntries(work.dir);
  std::vector<archive::PairRecord> pairs = archive::ReadPairRecords(work.dir);
  // Entries and pair records are read separately and need not agree, so entries pointing at record
  // 0 or past the end are dropped. With 4 records, indexes 1 to 3 stay. This must precede the
  // building of the rows, since the chosen line indexes the filtered entries.
  std::erase_if(entries, [&pairs](const archive::AlphaEntry& e) {
    return e.pair_index < 1 || static_cast<std::size_t>(e.pair_index) >= pairs.size();
  });
  const screen::ScreenLayer layer(kit);
  const int rows = kit.screen.rows();
  screen::OpenWindow(kit, 17, 1, 64, rows, kListStyle);
  Put(kit, 28, rows, kKeysLabel, Attr(kCyan, kRed));
  std::vector<std::string> lines;
  for (const auto& entry : entries)
    lines.push_back(PairPickRow(entry, pairs[static_cast<std::size_t>(entry.pair_index)]));
  int line = BrowseList(kit, lines, KeyHelp::kPairList, work.variant, false);
  return line > 0 ? entries[static_cast<std::size_t>(line - 1)].pair_index : 0;
}

void ShowKeyHelp(screen::Kit& kit, KeyHelp kind, const PairScreenVariant& variant) {
  // The registry's window, as on its registration card, sets the arrows apart.
  const bool return_line = variant.help == KeyHelpLook::kReturnLine;
  std::vector<std::string_view> lines = {"    Использование клавиш "_cp,
                                         return_line ? " Поиск - \x18\x19"_cp : " Поиск - \x18 \x19"_cp};
  if (kind == KeyHelp::kPairScreen) {
    for (auto line :
         {" PgDn/PgDn - Быстрый поиск    "_cp, " F1 - выбор из архива игроков "_cp, " F2 - выбор города для поиска "_cp,
          " F4 - вызов подсказки на экран"_cp, " F6 - ручной ввод разряда"_cp, " F7 - ручной ввод фамилии/города"_cp,
          " F9 - выход без записи данных"_cp, " F10 - выход с записью данных"_cp})
      lines.push_back(line);
  } else {
    for (auto line : {" PgUp - предыдущая страница   "_cp, " PgDn - следующая страница    "_cp,
                      " Home - начало страницы       "_cp, " End - конец страницы         "_cp,
                      " ^PgDn - последняя страница   "_cp, " ^PgUp - первая страница      "_cp})
      lines.push_back(line);
    if (kind == KeyHelp::kPlayerList) {
      lines.push_back(" F2 - F10 + (2 - 10) страниц  "_cp);
      lines.push_back(" ^F2 - ^F10 - (2 - 10) страниц"_cp);
    }
  }
  const screen::ScreenLayer layer(kit);
  // Dark grey is a bright colour, and as a background it needs the attribute bit that text mode
  // otherwise takes for blinking.
  screen::SetBrightBackgrounds(kit, true);
  // The registry's window holds its lines and the closing line, no more.
  const int h = return_line ? (kind == KeyHelp::kPairList ? 10 : 12) : static_cast<int>(lines.size()) + 1;
  // The frame adds two rows to h. The pair screen's help has 10 lines: in the return-line look h
  // is 12 and the window starts at row 10, in the other look h is 11 and it starts at row 11.
  screen::OpenWindow(kit, 45, 22 - h, 79, 23, kHelpStyle);
  const int left = kit.window.left, top = kit.window.top;
  for (std::size_t i = 0; i < lines.size(); ++i)
    Put(kit, left, top + static_cast<int>(i), lines[i], Attr(kDarkGray, kWhite));
  if (return_line) {
    Put(kit, left, top + static_cast<int>(lines.size()), " Нажмите клавишу для возврата"_cp, Attr(kDarkGray, kYellow));
    screen::ReadKey(kit);
  } else {
    kit.screen.GotoXY(1, static_cast<int>(lines.size()) + 1);
    screen::PressAnyKey(kit);
  }
}

void ShowHelpLine(screen::Kit& kit, HelpLine kind, const PairScreenVariant& variant) {
  const std::string text(kind == HelpLine::kPairFields
                             ? "F1 Список F2 Город F4 Помощь F6 Разряд F7 Имена F9/10 Выход без записи/с записью "_cp
                             : "F2 Выбор из алфавитного списка F10/ESC Выход   "_cp);
  const int row = kit.screen.rows();
  std::string whole = text;
  whole.resize(static_cast<std::size_t>(kit.screen.columns()), ' ');
  Put(kit, 1, row, whole, Attr(kMagenta, kWhite));
  // The key names stand out: every word that starts with F and a digit.
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    // The text has one byte per character, so the byte offset plus 1 is the column. Only a blank
    // ends a word, hence F9/10 and F10/ESC are painted whole. The length is tested first so that
    // text[at + 1] stays inside the word.
    if (end - at >= 2 && text[at] == 'F' && text[at + 1] >= '0' && text[at + 1] <= '9')
      Put(kit, static_cast<int>(at) + 1, row, std::string_view(text).substr(at, end - at), variant.key_name_attr);
    at = end + 1;
  }
}

}  // namespace pairs
