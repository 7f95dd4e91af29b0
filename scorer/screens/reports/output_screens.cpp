/*
 * Lets the operator edit the output settings, name an output file and choose a session or text
 * file, by drawing fields at fixed places of the text screen. The settings form is a loop:
 * DrawItems paints it, EditItem runs one item and hands back the key that ended it, and NextItem
 * turns that key into the next item number. Edits go straight into the caller's OutputSettings;
 * the current title and the kit's sound switch follow when the form is left. The file prompts
 * accept plain names without a path, and an empty result tells the caller that nothing was chosen.
 */
#include "scorer/screens/reports/output_screens.h"

#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/archive/text.h"
#include "common/archive/typed_file.h"
#include "common/screen/fields.h"
#include "common/screen/kit.h"
#include "common/screen/pick.h"
#include "common/screen/sound.h"

namespace scorer {

using namespace archive::literals;

namespace {

using enum screen::Colour;
constexpr std::uint8_t kLabelAttr = screen::MakeAttr(kLightCyan, kBlack);
constexpr std::uint8_t kValueAttr = screen::MakeAttr(kLightCyan, kRed);
// The item that has the focus: its label (or the whole line of item 7).
constexpr std::uint8_t kFocusAttr = screen::MakeAttr(kBlue, kWhite);
constexpr std::uint8_t kEndAttr = screen::MakeAttr(kRed, kWhite);
// Six items with a value and, as item 7, the closing line; item n stands in row kFirstRow + n - 1,
// so item 7 is in row 16.
constexpr int kItems = 7;
constexpr int kFirstRow = 10;  // absolute row of item 1

// A field gives up control on these keys, so that the arrows and page keys move between items.
// NextItem and the loop of OutputSettingsScreen give them their meaning.
const screen::Key kItemKeys[] = {screen::keys::Enter, screen::keys::Down, screen::keys::Up, screen::keys::PgUp,
                                 screen::keys::PgDn,  screen::keys::Esc,  screen::keys::F10};

std::string_view YesNo(bool v) { return v ? "Y" : "N"; }

using archive::PaddedTo;

// One row of the form. A null flag marks a text item, whose value DrawItems writes separately.
struct SettingsItem {
  std::string_view label;
  bool* flag;  // Y/N items
};

// Paints the whole form once in its unfocused look; after that EditItem repaints just the item it
// has worked on.
void DrawItems(screen::Kit& kit, OutputSettings& s) {
  const SettingsItem flags[] = {{" Звуковые эффекты ? "_cp, &s.sound_on},
                                {" Вывод городов на печать ? "_cp, &s.print_cities},
                                {" Дата турнира "_cp, nullptr},
                                {" Заголовок "_cp, nullptr},
                                {" Вывод на печать штрафов ? "_cp, &s.print_penalties},
                                {" Вывод на печать разрядов ? "_cp, &s.print_ranks}};
  for (int i = 0; i < 6; ++i) {
    int row = kFirstRow + i;
    kit.screen.FastWrite(2, row, flags[i].label, kLabelAttr);
    // The value follows its label directly: the first label has 20 characters, so its Y or N
    // stands in column 22.
    int at = 2 + static_cast<int>(flags[i].label.size());
    if (flags[i].flag) kit.screen.FastWrite(at, row, YesNo(*flags[i].flag), kValueAttr);
  }
  // Columns 16 and 13 are column 2 plus the label lengths, 14 and 11. They must change with the
  // labels, here and in EditItem. The padding wipes the tail of a longer earlier value.
  kit.screen.FastWrite(16, kFirstRow + 2, PaddedTo(s.date_line, kDateLineLength), kValueAttr);
  kit.screen.FastWrite(13, kFirstRow + 3, PaddedTo(s.edited_title, kEditedTitleLength), kValueAttr);
  kit.screen.FastWrite(2, kFirstRow + 6, " <F10> - конец настройки"_cp, kEndAttr);
}

// Gives the Y/N value behind an item. Null for the date (3), the title (4) and the closing line
// (7) makes EditItem take another way.
bool* FlagOf(OutputSettings& s, int item) {
  switch (item) {
    case 1: return &s.sound_on;
    case 2: return &s.print_cities;
    case 5: return &s.print_penalties;
    case 6: return &s.print_ranks;
    default: return nullptr;
  }
}

// Valid for items 1 to 6 only, since the array has no entry for the closing line; EditItem deals
// with item 7 before it calls this. The texts must equal those in DrawItems, because both are
// written over each other at the same place.
std::string_view LabelOf(int item) {
  constexpr std::string_view labels[] = {
      " Звуковые эффекты ? "_cp, " Вывод городов на печать ? "_cp, " Дата турнира "_cp,
      " Заголовок "_cp,          " Вывод на печать штрафов ? "_cp, " Вывод на печать разрядов ? "_cp};
  return labels[item - 1];
}

// Runs one item until a key leaves it and returns that key. The value is then redrawn from the
// settings, so the form shows what is stored.
screen::Key EditItem(screen::Kit& kit, OutputSettings& s, int item) {
  int row = kFirstRow + item - 1;
  // The closing line has no field: it is highlighted while one key is awaited and then gets its
  // own colours back.
  if (item == kItems) {
    kit.screen.ChangeAttribute(2, row, 78, kFocusAttr);
    screen::Key key = screen::ReadKey(kit);
    kit.screen.ChangeAttribute(2, row, 78, kEndAttr);
    return key;
  }
  // The label of the item edited stands out, and the field shows its cursor.
  screen::Field field{2, row, LabelOf(item), 1};
  field.exit_keys = kItemKeys;
  field.prompt_attr = kFocusAttr;
  field.field_attr = kValueAttr;
  // Puts the label back into its normal colours when the function ends, whichever of the three
  // editors ran. It is made after the return of item 7, which has no label to restore.
  struct LabelBack {
    screen::Kit& kit;
    int row;
    std::string_view label;
    ~LabelBack() { kit.screen.FastWrite(2, row, label, kLabelAttr); }
  } label_back{kit, row, field.prompt};
  screen::EditResult result;
  if (bool* flag = FlagOf(s, item)) {
    result = screen::EditYesNo(kit, field, *flag);
    kit.screen.FastWrite(2 + static_cast<int>(field.prompt.size()), row, YesNo(*flag), kValueAttr);
  } else if (item == 3) {
    field.width = kDateLineLength;
    field.field_attr = screen::MakeAttr(kLightCyan, kWhite);
    result = screen::EditText(kit, field, s.date_line, kDateLineLength);
    kit.screen.FastWrite(16, row, PaddedTo(s.date_line, kDateLineLength), kValueAttr);
  } else {
    // Sixty-four columns from column 13 end in column 76, inside the frame whose right edge is
    // column 80.
    field.width = 64;
    result = screen::EditText(kit, field, s.edited_title, 64);
    kit.screen.FastWrite(13, row, PaddedTo(s.edited_title, kEditedTitleLength), kValueAttr);
  }
  return result.key;
}

// Works out the item a key leads to. The ends hold and do not wrap: Down on item 7 stays on 7, Up
// on item 1 stays on 1, and then no sweep sounds because nothing moved.
int NextItem(screen::Kit& kit, int item, screen::Key key) {
  namespace k = screen::keys;
  int next = item;
  if (key == k::Enter || key == k::Down) next = std::min(item + 1, kItems);
  if (key == k::Up) next = std::max(item - 1, 1);
  if (key == k::PgUp) next = 1;
  if (key == k::PgDn) next = kItems;
  if (kit.sound_on && next != item) {
    (key == k::Enter || key == k::Down) ? screen::FallingSweep(kit.speaker) : screen::RisingSweep(kit.speaker);
  }
  return next;
}

// Accepts a name that stays in the working directory: no separator of either kind, not empty, and
// neither of the two directory names.
bool PlainFileName(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
         name != "." && name != "..";
}

}  // namespace

// The date line is built anew on each visit, so a text typed on an earlier visit gives way to the
// current date. Here mode only picks the background, blue above 2 and brown otherwise; the covered
// screen is kept for any mode.
void OutputSettingsScreen(screen::Kit& kit, OutputSettings& s, int mode, const DateTime& now) {
  s.date_line = MakeDateLine(s.date_with_time, now);
  // Whoever asks for the settings gets back the screen they covered (a
  // viewer opened next would otherwise keep them under its own windows).
  const screen::ScreenLayer layer(kit);
  screen::ClearScreen(kit, mode > 2 ? kBlue : kBrown);
  const std::uint8_t note = screen::MakeAttr(kBlue, kWhite);
  screen::WriteCentred(kit, 8, "Измените параметры. На вопрoсы отвечать только Y или N"_cp, note);
  // Codes 19h and 18h show as the down and up arrows in the PC character set.
  std::string keys_line = std::string("Клавиши  "_cp) + "\x19 \x18" + std::string(" PgUp, PgDn - выбор"_cp);
  screen::WriteCentred(kit, 18, keys_line, note);
  // An edited title survives from visit to visit; the current title is taken over, cut to the
  // field's length, when there is none yet.
  if (s.edited_title.empty()) s.edited_title = s.current_title.substr(0, kEditedTitleLength);
  screen::OpenWindow(kit, 1, 9, 80, 17, screen::DoubleFrame(kLightCyan, kBlack, kBlue));
  DrawItems(kit, s);
  screen::SetCursor(kit, screen::CursorShape::kHidden);
  // Starting on the closing line lets a single Enter accept the settings as they stand.
  int item = kItems;
  for (;;) {
    screen::Key key = EditItem(kit, s, item);
    // Esc leaves just as F10 does and takes nothing back: the steps after the loop run for both.
    if (key == screen::keys::Esc || key == screen::keys::F10) break;
    // Must come before NextItem, which would hold Enter on item 7 and keep the loop going.
    if (item == kItems && key == screen::keys::Enter) break;
    item = NextItem(kit, item, key);
  }
  s.current_title = s.edited_title;
  // Up to here the kit keeps its former sound switch, so a change of item 1 is not heard in the
  // sweeps of this visit.
  kit.sound_on = s.sound_on;
  screen::SetCursor(kit, screen::CursorShape::kNormal);
}

namespace {

// Sets the kit's record of the window and the screen's own window together, so that both use the
// same coordinates afterwards. No cell of the screen is written.
void UseWholeScreen(screen::Kit& kit) {
  screen::WindowState& w = kit.window;
  w.left = w.top = 1;
  w.right = w.width = kit.screen.columns();
  w.bottom = w.height = kit.screen.rows();
  w.framed = w.shadowed = w.list_window = false;
  kit.screen.SetWholeScreenWindow();
}

}  // namespace

// Repeats the field until the name is plain, then completes it: for results, "final" becomes
// "final.trn". The check comes first, so an empty entry is asked again and cannot turn into a bare
// extension.
std::optional<std::string> AskOutputFileName(screen::Kit& kit, OutputSettings& settings, OutputKind kind,
                                             std::string_view default_name) {
  screen::SetBrightBackgrounds(kit, true);
  // The whole screen becomes the window without being cleared, so that what
  // the caller shows above the prompt (the layout of a names file) stays.
  UseWholeScreen(kit);
  screen::SetColours(kit, kLightBlue, kWhite);
  screen::DrawFrame(kit, 10, 19, 70, 21, screen::FrameStyle::kDouble);
  constexpr std::string_view prompts[] = {" Имя файла с результатами (*.trn по умолчанию)"_cp,
                                          " Имя файла с напечатанными бланками "_cp,
                                          " Имя файла с именами пар (*.txt по умолчанию)"_cp};
  // The prompts stand in the order of the OutputKind values, which count from 1; a new kind needs
  // its prompt at the matching place.
  kit.screen.FastWrite(11, 19, prompts[static_cast<int>(kind) - 1], screen::MakeAttr(kLightBlue, kYellow));
  std::string name(default_name);
  for (;;) {
    screen::Field field{11, 20, "", 12};
    auto result = screen::EditText(kit, field, name, 12);
    if (result.key == screen::keys::Esc) {
      kit.last_key_code = 27;
      return std::nullopt;
    }
    if (PlainFileName(name)) break;
  }
  name = CompleteOutputFileName(kind, name);
  // The file is not emptied here: the report is written over it in one
  // rewrite, so work abandoned after the prompt leaves the old file whole.
  if (kind != OutputKind::kPairNames) settings.output_file_name = name;
  return name;
}

void ShowWaitNote(screen::Kit& kit) {
  kit.screen.FastWrite(2, kit.screen.rows(), "Минуточку..."_cp, screen::MakeAttr(kBlue, kYellow));
}

namespace {

// Takes at most three characters after the first point: "boards.001" gives "001", "a.b.txt" gives
// "b.t", and a name without a point or ending in its only point gives an empty text.
std::string ExtensionOf(std::string_view name) {
  auto dot = name.find('.');
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1, 3));
}

std::optional<std::string> TypeName(screen::Kit& kit, std::string_view prompt, int width) {
  std::string typed;
  screen::Field field{2, 23, prompt, width};
  auto result = screen::EditText(kit, field, typed, width);
  if (result.key == screen::keys::Esc || typed.empty()) return std::nullopt;
  return typed;
}

// Finds the file from the selected session without asking. A selection that has no place in the
// congress gives an empty choice, which counts as cancelled.
FileChoice CongressSessionFile(const ChooserContext& c) {
  auto place = PlaceOfSession(c.counts, c.session.selected);
  if (!place) return {};
  std::string extension = SessionNumberText(SessionOfPlace(c.counts, *place));
  return {"boards." + extension, extension};
}

}  // namespace

// The congress mask is answered at once; any other mask opens the file list, and then either the
// picked file or a typed name is returned. With "boards.*" a typed "007" gives the file
// "boards.007" and the extension "007".
FileChoice ChooseSessionOrFile(screen::Kit& kit, const ChooserContext& c, std::string_view mask) {
  std::string base = MaskBaseName(mask);
  if (archive::SameFileName(base, "congress")) return CongressSessionFile(c);
  // A wildcard in the base, as in "*.trn", means that a whole name may be typed; for "boards.*"
  // the base is fixed and just the extension is asked.
  bool text_mask = base.find('*') != std::string::npos || base.find('?') != std::string::npos;
  screen::ClearScreen(kit, kLightBlue);
  screen::WriteCentred(kit, 5, "Выберите файл или нажмите <ESC> для создания нового"_cp, 159);
  auto picked = screen::PickFile(kit, c.dir, mask, 2, 7, 5, screen::PickColours::FromArray(c.settings.pick_colours));
  // Tab is assumed beforehand, so that an empty or abandoned list leads straight to typing a name.
  screen::Key key = screen::keys::Tab;
  if (!picked.name.empty() && picked.key != screen::keys::Esc) {
    kit.screen.FastWrite(2, 21, std::string("Имя файла : "_cp) + picked.name, screen::MakeAttr(9, 15));
    kit.screen.FastWrite(2, 22, "<TAB> - ввод нового имени, остальное - OK"_cp, screen::MakeAttr(9, 14));
    key = screen::ReadKey(kit);
  } else {
    // The list may be left by Esc with a name still in the result; clearing it keeps that name
    // from being returned as a choice.
    picked.name.clear();
  }
  if (key == screen::keys::Esc) return {};
  // Over a picked session file Tab counts only if new_session is set; otherwise it falls through
  // and accepts the file like any other key but Esc.
  if (key == screen::keys::Tab && (text_mask || c.new_session || picked.name.empty())) {
    if (text_mask) {
      auto typed = TypeName(kit, "Введите имя любого текстового файла : "_cp, 12);
      if (!typed || !PlainFileName(*typed)) return {};
      return {*typed, ExtensionOf(*typed)};
    }
    auto typed = TypeName(kit, std::string("Новое расширение имени файла : "_cp) + base + ".", 3);
    if (!typed || !PlainFileName(*typed)) return {};
    return {base + "." + *typed, *typed};
  }
  if (picked.name.empty()) return {};
  return {picked.name, ExtensionOf(picked.name)};
}

}  // namespace scorer
