/*
 * Runs the choice and the entry of cities on top of the directory held in the program state.
 * PickCity is the common step: it lists the cities, turns the row chosen back into a city code and
 * records that code in the state. The editor and the card field switch city_edit_mode on around
 * it, which adds the F10 exit and gives Esc the meaning of a new city, and then pass the result to
 * EnterCity. Code 0 stands for no existing city throughout.
 */
#include "registry/screens/nationalbase/city_screens.h"

#include <algorithm>

#include "common/archive/cp866.h"
#include "registry/nationalbase/city_directory.h"

namespace registry {

using enum screen::Colour;

using namespace archive::literals;

namespace {

constexpr int kEntryRow = 3;
constexpr int kNameColumn = 29, kShortNameColumn = 73;
constexpr std::uint8_t kChooserBar = screen::MakeAttr(kBlue, kYellow);

constexpr screen::WindowStyle kChooserFrame = screen::SingleFrame(kCyan, kBlack, kBlack);
constexpr screen::WindowStyle kChooserList = screen::Plain(kCyan, kBlack).Listing();

// The rows left between the frame lines once the foot is taken off. On a screen of 25 rows the
// list has 21 in edit mode (rows 2 to 22, foot on 23 and 24) and 22 otherwise (rows 2 to 23, foot
// on 24). DrawChooserFoot has to keep to the same split.
int RowsPerPage(const screen::Kit& kit, bool edit_mode) { return kit.screen.rows() - (edit_mode ? 4 : 3); }

void FillChooserLines(screen::Kit& kit, const archive::CityDirectory& cities) {
  kit.menu_lines.Clear();
  int line = 0;
  for (const auto& entry : cities.chooser)
    if (entry.code > 0) kit.menu_lines[++line] = RightAligned(entry.code, 3) + "." + entry.name;
}

// Finds the code by counting, so it must skip the same entries as FillChooserLines; otherwise the
// line chosen would give another city's code. A line past the last city gives 0.
int CodeOnLine(const archive::CityDirectory& cities, int line) {
  int seen = 0;
  for (const auto& entry : cities.chooser) {
    if (entry.code <= 0) continue;
    if (++seen == line) return entry.code;
  }
  return 0;
}

void DrawChooserFoot(screen::Kit& kit, bool edit_mode) {
  const int last = kit.screen.rows();
  const std::uint8_t attr = screen::MakeAttr(kCyan, kBlack);
  if (edit_mode) {
    Put(kit, 56, last - 2, " ESC - новый город"_cp, attr);
    Put(kit, 56, last - 1, "F10 - конец корректировки"_cp, attr);
  } else {
    Put(kit, 56, last - 1, " ESC - Вся Россия"_cp, attr);
  }
}

}  // namespace

CityChoice PickCity(ScreenContext& ctx) {
  screen::Kit& kit = ctx.kit;
  const bool edit = ctx.state.city_edit_mode;
  const auto& cities = ctx.state.cities;
  const screen::ScreenLayer layer(kit);
  screen::SetBrightBackgrounds(kit, true);
  const int rows = RowsPerPage(kit, edit);
  OpenStyledWindow(kit, {53, 1, 80, kit.screen.rows()}, kChooserFrame);
  DrawChooserFoot(kit, edit);
  FillChooserLines(kit, cities);
  const int count = kit.menu_lines.size();
  kit.current_page = 1;
  // Rounded up: 45 cities with 21 rows to a page make 3 pages. An empty directory still has one
  // page.
  kit.page_count = std::max(1, (count + rows - 1) / rows);
  OpenStyledWindow(kit, {54, 2, 79, 1 + rows}, kChooserList);
  CityChoice choice;
  int row = 1;
  // The bar starts again on the row it was left on, so a key with no meaning here, such as F10
  // outside edit mode, changes nothing.
  for (;;) {
    screen::BarMenuAt(kit, kChooserBar, row);
    row = kit.chosen_row;
    const screen::Key k = kit.last_key;
    if (k == screen::keys::Enter) {
      choice.code = CodeOnLine(cities, (kit.current_page - 1) * rows + kit.chosen_row);
      break;
    }
    if (k == screen::keys::Esc) {
      choice.escaped = true;
      break;
    }
    if (k == screen::keys::F10 && edit) {
      choice.finished = true;
      break;
    }
  }
  // Set on each way out, so Esc and F10 put the chosen city back to 0.
  ctx.state.chosen_city = choice.code;
  return choice;
}

std::optional<int> EnterCity(ScreenContext& ctx, int code) {
  screen::Kit& kit = ctx.kit;
  auto& cities = ctx.state.cities;
  // Only an addition needs a free place; a city already stored can be renamed in a full directory.
  if (code == 0 && !CanAddCity(cities)) {
    ShowMessage(kit, 12, " Справочник городов полон: не более 100 городов !"_cp);
    return std::nullopt;
  }
  const std::uint8_t attr = screen::MakeAttr(kBlack, kLightGreen);
  std::string name = code > 0 ? cities.names[static_cast<std::size_t>(code)] : std::string();
  while (!name.empty() && name.back() == ' ') name.pop_back();
  screen::EditResult r = screen::EditText(kit, FieldAt(kNameColumn, kEntryRow, "", 20, {}, attr), name, 20);
  if (r.key == screen::keys::Esc || name.empty()) return std::nullopt;
  std::string short_name = code > 0 ? cities.short_names[static_cast<std::size_t>(code)] : std::string();
  while (!short_name.empty() && short_name.back() == ' ') short_name.pop_back();
  // The key that ends this field is not looked at: an entry can be given up only at the name.
  screen::EditText(kit, FieldAt(kShortNameColumn, kEntryRow, "", 6, {}, attr), short_name, 6);
  std::optional<int> stored = StoreCity(ctx.state.dir, cities, code, name, short_name);
  if (stored && code == 0) ctx.state.chosen_city = *stored;
  return stored;
}

// Esc in the chooser and Enter on an empty row both give code 0, which EnterCity takes as a new
// city. An entry given up stores nothing, and the loop goes back to the chooser, where only F10
// ends the work. The edit mode must be set before the first PickCity, or F10 would be ignored.
void CityDirectoryEditor(ScreenContext& ctx) {
  screen::Kit& kit = ctx.kit;
  ctx.state.city_edit_mode = true;
  for (;;) {
    CityChoice choice = PickCity(ctx);
    if (choice.finished) break;
    const std::uint8_t label = screen::MakeAttr(kLightBlue, kWhite);
    const std::uint8_t value = screen::MakeAttr(kLightBlue, kLightGreen);
    Put(kit, 20, kEntryRow, "Город "_cp, label);
    Put(kit, 50, kEntryRow, "Краткое название "_cp, label);
    if (choice.code > 0) {
      Put(kit, kNameColumn, kEntryRow, ctx.state.cities.names[static_cast<std::size_t>(choice.code)], value);
      Put(kit, kShortNameColumn, kEntryRow, ctx.state.cities.short_names[static_cast<std::size_t>(choice.code)], value);
    }
    EnterCity(ctx, choice.code);
    ClearWhole(kit, kLightBlue);
  }
  ctx.state.city_edit_mode = false;
}

// Unlike the editor, only Esc leads to a new city here; F10 or an empty row leaves the card
// without an answer. The edit mode is switched off before returning, so that later choosers show
// their ordinary foot.
std::optional<int> CityForCard(ScreenContext& ctx) {
  const screen::ScreenLayer layer(ctx.kit);
  ctx.state.city_edit_mode = true;
  CityChoice choice = PickCity(ctx);
  std::optional<int> taken;
  if (choice.escaped) taken = EnterCity(ctx, 0);
  else if (!choice.finished && choice.code > 0) taken = choice.code;
  ctx.state.city_edit_mode = false;
  return taken;
}

void ChooseCityFromMenu(ScreenContext& ctx) {
  ctx.state.cities = archive::LoadCityDirectory(ctx.state.dir);
  // The result can be dropped because PickCity has already put the code into the state.
  PickCity(ctx);
}

}  // namespace registry
