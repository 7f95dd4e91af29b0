/*
 * Runs the browser's printer utility: a pull-down menu whose choices change the printer state kept
 * in ctx.state.printer and send the matching command bytes to ctx.printer. PrinterMenu takes a
 * code from the menu, Run hands it to RunItem and then brings the line width up to date, and some
 * choices also close the list they came from. The windows an item opens vanish with the layer
 * RunItem holds, so the helpers below leave theirs standing. PrintLines sends the lines
 * themselves, and SwitchOnPrinter and DestinationPrinter serve printouts started elsewhere as
 * well.
 */
#include <algorithm>
#include <array>

#include "common/archive/cp866.h"
#include "common/archive/printer_utility.h"
#include "common/screen/fields.h"
#include "common/screen/kit.h"
#include "common/screen/menu.h"
#include "common/screen/printer_prompt.h"
#include "registry/screens/browser/browser_screens.h"

namespace registry {

using namespace archive::literals;
using enum screen::Colour;
using archive::PrintAttribute;
namespace keys = screen::keys;

namespace {

constexpr screen::WindowStyle kUtilityWindow = screen::DoubleFrame(kLightBlue, kYellow, kYellow);
constexpr screen::WindowStyle kAlarmWindow = screen::DoubleFrame(kRed, kWhite, kYellow);

// The utility's windows stand in this slot (the browser keeps the screen
// under it in the slot before); the printout's window is restored by its
// caller.
// The menu codes of the utility.
namespace item {
// These must agree with the numbers written out in UtilityMenu. The runs 14 to 19, 20 to 22 and 32
// to 38 have to stay unbroken and in menu order, because RunItem subtracts the first code of a run
// to get an index. Headings that only open a list, such as 4, 5 and 6, have no constant and no
// branch in RunItem.
constexpr int kHelp = 1, kPage = 2, kMargins = 3, kAttributes = 13, kLinesPerSheet = 23, kSpacingFirst = 32,
              kSpacingLast = 38, kBlock = 41, kWholeFile = 42, kFormFeed = 43, kReset = 49, kProportional = 50,
              kStatus = 7, kTest = 8, kEnd = 10, kRomanFirst = 14, kDraft = 19, kPitch10 = 20, kPitch15 = 22;
}

// The position is a column for items of the bar (1, 9, 19 and so on) and a row for items of a list
// (1, 2, 3).
screen::MenuItem Leaf(std::string_view name, int position, int code, std::string_view help = {}) {
  screen::MenuItem m;
  m.name = std::string(name);
  m.position = position;
  m.code = code;
  m.help = std::string(help);
  return m;
}

// Turns a leaf into a heading by giving it a list and the place of that list: "Шрифт" at column 25
// of the bar opens its list at column 25, row 2.
screen::MenuItem Sub(screen::MenuItem m, int column, int row, std::vector<screen::MenuItem> items) {
  m.sub_column = column;
  m.sub_row = row;
  m.items = std::move(items);
  return m;
}

std::vector<screen::MenuItem> UtilityMenu() {
  std::vector<screen::MenuItem> faces;
  const std::array<std::string_view, 7> names = {"Roman",  "Sans Serif", "Courier",     "Prestige",
                                                 "Script", "Draft",      "Proportional"};
  // The first six faces get the codes 14 to 19, so "Script" (i = 4) is 18. "Proportional" would
  // run into 20, the code of the first pitch, and has 50 instead.
  for (int i = 0; i < 7; ++i) faces.push_back(Leaf(names[static_cast<std::size_t>(i)], i + 1, i < 6 ? 14 + i : 50));
  std::vector<screen::MenuItem> spacing;
  const std::array<std::string_view, 7> steps = {"  Стандарт"_cp,    " +1/120 дюйма"_cp, " +1/60  дюйма"_cp,
                                                 " +1/40  дюйма"_cp, " +1/30  дюйма"_cp, " +1/24  дюйма"_cp,
                                                 " +1/20  дюйма"_cp};
  // The code carries the step: " +1/30  дюйма" (i = 4) becomes 36, and RunItem takes 32 off again
  // to get 4.
  for (int i = 0; i < 7; ++i) spacing.push_back(Leaf(steps[static_cast<std::size_t>(i)], i + 1, 32 + i));
  // clang-format off
  return {
      Leaf("Помощь"_cp, 1, 1, "Описание работы программы"_cp),
      Leaf("Страница"_cp, 9, 2, "Длина страницы и включение/выключение контроля конца бумаги"_cp),
      Leaf("Поля"_cp, 19, 3, "Установка правого и левого полей печати"_cp),
      Sub(Leaf("Шрифт"_cp, 25, 4, "Переключение фонтов и шрифтов"_cp), 25, 2, {
          Sub(Leaf("Фонт"_cp, 1, 11, "Фонт качественной печати или точечный"_cp), 40, 3, faces),
          Sub(Leaf("Текст"_cp, 2, 12, "Тип букв при точечной печати"_cp), 40, 4, {
              Leaf("10 букв на дюйм"_cp, 1, 20), Leaf("12 букв на дюйм"_cp, 2, 21), Leaf("15 букв на дюйм"_cp, 3, 22)}),
          Leaf("Разное"_cp, 3, 13, "Дополнительные возможности изменения шрифтов"_cp),
          Leaf("Отменить все"_cp, 4, 49, "Все уникальные установки сбрасываются"_cp)}),
      Sub(Leaf("Плотность"_cp, 32, 5, "Установка промежутка между строками и промежутка между буквами"_cp), 32, 2, {
          Leaf("Количество строк на странице"_cp, 1, 23, "Количество строк на стандартном листе А4"_cp),
          Sub(Leaf("Промежуток между символами"_cp, 2, 24, "Можно увеличить расстояние между знаками в строке"_cp),
              50, 4, spacing)}),
      Sub(Leaf("Печать"_cp, 43, 6, "Печать файла или выделенного блока"_cp), 43, 2, {
          Leaf("Отмеченный блок"_cp, 1, 41, "Печать выделенного блока"_cp),
          Leaf("Файл целиком"_cp, 2, 42, "Печать всего файла"_cp),
          Leaf("Прогон страницы"_cp, 3, 43, "Прогон листа на печати"_cp)}),
      Leaf("Статус"_cp, 51, 7, "Текущие установки параметров принтера"_cp),
      Leaf("Тест"_cp, 59, 8, "Проверка настроенных параметров на печати"_cp),
      Leaf("Конец "_cp, 75, 10, "Конец печати. Продолжение просмотра"_cp),
  };
  // clang-format on
}

// The window that shows this, {6, 4, 75, 21}, has rows 5 to 20 inside its frame, exactly these 16
// lines. A longer text needs a taller window.
const std::array<std::string_view, 16> kDescription = {
    "       Настройка принтера и печать просматриваемого файла"_cp,
    ""_cp,
    " Страница  - длина страницы и контроль конца бумаги"_cp,
    " Поля      - левое и правое поля печати в знаках"_cp,
    " Шрифт     - фонт качественной печати, плотность букв на дюйм,"_cp,
    "             ширина, высота, курсив, подчеркивание и контуры букв"_cp,
    " Плотность - число строк на листе и промежуток между знаками"_cp,
    " Печать    - отмеченный в просмотре блок, весь файл или прогон листа"_cp,
    " Статус    - текущие установки принтера"_cp,
    " Тест      - пробная печать с установленным фонтом"_cp,
    ""_cp,
    " Каждая установка сразу посылается на принтер. Блок отмечается"_cp,
    " в просмотре клавишами F7 или Alt-P, снимается Alt-F7."_cp,
    " Esc или Конец возвращают к просмотру файла."_cp,
    ""_cp,
    "                 Нажмите любую клавишу для выхода. "_cp,
};

// A command may be empty when there is nothing to tell the printer. It is dropped here because
// DestinationPrinter ends a job with each Send, and an empty one would still count as a job.
void Send(ScreenContext& ctx, std::string_view bytes) {
  if (!bytes.empty()) ctx.printer.Send(bytes);
}

// Edits its own copy of value and returns nothing on Esc, so the caller's setting changes only
// when the caller stores the result. The window is left open for the layer in RunItem to remove,
// which lets PageLength ask its second question in it.
std::optional<int> AskInWindow(ScreenContext& ctx, const screen::Rect& rect, std::string_view prompt, int value,
                               int min, int max) {
  screen::Kit& kit = ctx.kit;
  OpenStyledWindow(kit, rect, screen::DoubleFrame(kMagenta, kWhite, kWhite));
  screen::EditResult r = screen::EditInt(kit, FieldAt(rect.left + 2, rect.top + 1, prompt, 3), value, min, max);
  if (r.key == keys::Esc) return std::nullopt;
  return value;
}

void PageLength(ScreenContext& ctx) {
  archive::PrinterUtilityState& s = ctx.state.printer;
  auto lines =
      AskInWindow(ctx, {5, 12, 75, 15}, "Введите длину страницы "_cp, s.lines_per_page, 1, archive::kMaxPageLength);
  if (!lines) return;
  s.lines_per_page = *lines;
  // The length is already stored at this point; a printer that is not ready only skips the
  // question about the paper end and the sending.
  if (!ctx.printer.Ready()) return;
  ctx.kit.screen.GotoXY(5, 2);
  if (screen::AskYesNo(ctx.kit, "Отключить контроль конца бумаги ( нормально включен ) "_cp, 'Y')) {
    s.paper_end_off = true;
    Send(ctx, archive::PaperEndOffCommand());
  } else {
    s.paper_end_off = false;
  }
  Send(ctx, archive::PageLengthCommand(*lines));
}

// Asks for the two margins in turn. The left one is stored and sent before the right one is asked
// for, so Esc at the second question keeps the new left margin and leaves the right margin and the
// line width as they were.
void Margins(ScreenContext& ctx) {
  archive::PrinterUtilityState& s = ctx.state.printer;
  archive::MarginLimits limits = archive::MarginLimitsOf(s);
  auto left = AskInWindow(ctx, {12, 14, 68, 17}, "Введите размер левого поля "_cp, s.left_margin, 0, limits.left_max);
  if (!left) return;
  s.left_margin = *left;
  Send(ctx, archive::LeftMarginCommand(*left));
  // The upper bound is never below the lower one, which both the clamp and the edit need. With a
  // right_min of 10 and a line_width of 0 the bound would be 10, and 10 the only answer accepted.
  const int width = std::max(limits.right_min, s.line_width);
  auto right = AskInWindow(ctx, {12, 14, 68, 17}, "Введите размер правого поля  "_cp,
                           std::clamp(s.right_margin, limits.right_min, width), limits.right_min, width);
  if (!right) return;
  s.right_margin = *right;
  Send(ctx, archive::RightMarginCommand(*right));
  // A left margin of 5 and a right one of 75 leave 70 characters. The floor of 0 covers a right
  // margin that lies left of the left one.
  s.line_width = std::max(0, s.right_margin - s.left_margin);
}

// The line number is the attribute's value counted from 0 and indexes both tables, so their order
// has to follow PrintAttribute. The outline has a name of its own instead of on or off, so its
// entry in the second table is a filler that is not read.
std::string AttributeLine(const archive::PrinterUtilityState& s, int line) {
  static constexpr std::array<std::string_view, archive::kPrintAttributes> labels = {
      " Удвоенная ширина букв "_cp, " Удвоенная высота букв "_cp, " Узкие буквы           "_cp,
      " Подстрочные буквы     "_cp, " Режим подчеркивания   "_cp, " Двойной контур        "_cp,
      " Жирный контур         "_cp, " Тип букв              "_cp, " Курсив                "_cp,
      " Символы пользователя  "_cp};
  const std::array<bool, archive::kPrintAttributes> on = {s.double_width, s.double_height,  s.condensed,  s.subscript,
                                                          s.underline,    s.double_strike,  s.emphasized, false,
                                                          s.italics,      s.user_characters};
  std::string text(labels[static_cast<std::size_t>(line)]);
  if (line == static_cast<int>(PrintAttribute::kOutline)) return text + std::string(archive::OutlineName(s.outline));
  return text + std::string(on[static_cast<std::size_t>(line)] ? "Вкл. "_cp : "Выкл."_cp);
}

// Shows the attributes as a list and toggles the chosen one, over and over, building the texts
// anew each time so that the list shows the state just changed. The row is kept, so the highlight
// stays where the keeper left it.
void Attributes(ScreenContext& ctx) {
  screen::Kit& kit = ctx.kit;
  archive::PrinterUtilityState& s = ctx.state.printer;
  int row = 1;
  for (;;) {
    std::vector<std::string> texts;
    for (int i = 0; i < archive::kPrintAttributes; ++i) texts.push_back(AttributeLine(s, i));
    texts.emplace_back("  F10 -  Конец настройки"_cp);
    // These views point into texts, which must not grow or change while the list is shown.
    std::vector<std::string_view> lines(texts.begin(), texts.end());
    const screen::ListChoice list{.left = 11,
                                  .top = 6,
                                  .right = 43,
                                  .bottom = 6 + static_cast<int>(lines.size()) + 1,
                                  .style = kUtilityWindow.Shadowed(),
                                  .highlight = 0x3F,
                                  .initial_row = row};
    std::optional<int> chosen = screen::ChooseFromList(kit, list, lines);
    // Rows count from 1, and the one after the last attribute is the F10 line, so choosing it ends
    // the loop just as leaving the list does. For the others, row - 1 is the attribute.
    if (!chosen || *chosen > archive::kPrintAttributes) return;
    row = *chosen;
    Send(ctx, archive::ToggleAttribute(s, static_cast<PrintAttribute>(row - 1)));
  }
}

// Writes one row for each line and does not cut anything off, so the caller has to pass a
// rectangle with enough rows and columns inside its frame.
void ShowLinesUntilKey(ScreenContext& ctx, const screen::Rect& rect, const std::vector<std::string>& lines) {
  screen::Kit& kit = ctx.kit;
  OpenStyledWindow(kit, rect, kUtilityWindow.Shadowed());
  for (std::size_t i = 0; i < lines.size(); ++i)
    Put(kit, rect.left + 1, rect.top + 1 + static_cast<int>(i), lines[i], screen::MakeAttr(kLightBlue, kYellow));
  screen::ReadKey(kit);
}

void Reset(ScreenContext& ctx) {
  std::string bytes = archive::ResetPrinterState(ctx.state.printer, true);
  if (!ctx.printer.Ready()) {
    ShowMessage(ctx.kit, 12, "Принтер не готов !"_cp);
    return;
  }
  Send(ctx, bytes);
}

// Joins all the lines before sending, so the test page goes out as a single job.
void TestPrint(ScreenContext& ctx) {
  std::string bytes;
  for (const auto& line : archive::TestPrintLines()) bytes += line + "\r\n";
  Send(ctx, bytes);
}

// True for a choice that settles its list: typefaces, pitches, lines per sheet and spacing (14 to
// 38), and the reset and proportional codes from 49 on. The print items 41 to 43 and the
// attributes at 13 leave the list open for another choice.
bool ClosesInnerMenu(int code) { return (code >= item::kRomanFirst && code <= item::kSpacingLast) || code >= 49; }
// True for the items that change how wide a character prints. The margins are not among them
// because Margins sets line_width itself, and a new calculation would overwrite that.
bool RecomputesWidth(int code) {
  return code == item::kAttributes || (code >= item::kPitch10 && code <= item::kPitch15) ||
         (code >= item::kSpacingFirst && code <= item::kSpacingLast) || code == item::kProportional;
}

// The item's windows go when it ends.
void RunItem(ScreenContext& ctx, int code, const LineStore& lines, const BrowserView& view) {
  archive::PrinterUtilityState& s = ctx.state.printer;
  screen::Kit& kit = ctx.kit;
  // This layer also takes away the window of PrintLines, which leaves restoring the screen to its
  // caller.
  const screen::ScreenLayer layer(kit);
  if (code == item::kHelp) {
    std::vector<std::string> text(kDescription.begin(), kDescription.end());
    ShowLinesUntilKey(ctx, {6, 4, 75, 21}, text);
  } else if (code == item::kPage) {
    PageLength(ctx);
  } else if (code == item::kMargins) {
    Margins(ctx);
  } else if (code >= item::kRomanFirst && code <= item::kDraft) {
    Send(ctx, archive::ChooseTypeface(s, code - item::kRomanFirst));
  } else if (code == item::kProportional) {
    // The code 50 lies outside the run of typefaces, so the subtraction used above would give 36,
    // which is no face; the face is named directly.
    Send(ctx, archive::ChooseTypeface(s, static_cast<int>(archive::Typeface::kProportional)));
  } else if (code >= item::kPitch10 && code <= item::kPitch15) {
    // The code 21, for example, gives index 1 and so 12 characters to the inch.
    Send(ctx, archive::ChoosePitch(s, std::array{10, 12, 15}[static_cast<std::size_t>(code - item::kPitch10)]));
  } else if (code == item::kAttributes) {
    Attributes(ctx);
  } else if (code == item::kLinesPerSheet) {
    if (auto n = AskInWindow(ctx, {25, 9, 74, 11}, "Введите число строк на листе (45 - 110) "_cp, 65,
                             archive::kMinSheetLines, archive::kMaxSheetLines))
      Send(ctx, archive::ChooseLinesPerSheet(s, *n));
  } else if (code >= item::kSpacingFirst && code <= item::kSpacingLast) {
    Send(ctx, archive::ChooseSpacing(s, code - item::kSpacingFirst));
  } else if (code == item::kBlock) {
    // The first line is checked as well as the flag: PrintLines raises a 0 to 1, so a block
    // without a start would be printed from the top of the file.
    if (view.block_marked && view.block_first > 0) {
      PrintLines(ctx, lines, view.block_first, view.block_last);
    } else {
      ShowMessage(kit, 12, " Блок не отмечен !"_cp);
    }
  } else if (code == item::kWholeFile) {
    PrintLines(ctx, lines, 1, static_cast<int>(lines.size()));
  } else if (code == item::kFormFeed) {
    Send(ctx, "\f");
  } else if (code == item::kReset) {
    Reset(ctx);
  } else if (code == item::kStatus) {
    ShowLinesUntilKey(ctx, {20, 4, 60, 21}, archive::PrinterStatusLines(s));
  } else if (code == item::kTest) {
    TestPrint(ctx);
  }
}

// The width is worked out only after the item has ended, when the new pitch, spacing or attributes
// are in the state.
void Run(ScreenContext& ctx, int code, const LineStore& lines, const BrowserView& view) {
  RunItem(ctx, code, lines, view);
  if (RecomputesWidth(code)) ctx.state.printer.line_width = archive::LineWidth(ctx.state.printer);
}

}  // namespace

void PrinterMenu(ScreenContext& ctx, const LineStore& lines, const BrowserView& view) {
  screen::Kit& kit = ctx.kit;
  screen::PullDownMenu menu(UtilityMenu());
  menu.SetSound(kit.sound_on);
  for (;;) {
    screen::MenuChoice choice = menu.Run(kit);
    if (choice.key == keys::Esc || choice.code == item::kEnd) break;
    Run(ctx, choice.code, lines, view);
    // Closes one level only. After "Draft" the list of faces goes but the "Шрифт" list stays, so
    // leaving from there takes one more Esc than leaving from the bar.
    if (ClosesInnerMenu(choice.code)) menu.CloseLevel(kit);
  }
  menu.Erase(kit);
}

int PrintLines(ScreenContext& ctx, const LineStore& lines, int first, int last) {
  screen::Kit& kit = ctx.kit;
  first = std::max(first, 1);
  last = std::min(last, static_cast<int>(lines.size()));
  if (last < first) return 0;
  OpenStyledWindow(kit, {16, 22, 64, 24}, kAlarmWindow);
  const std::uint8_t attr = screen::MakeAttr(kRed, kWhite);
  Put(kit, 17, 23,
      std::string(" Печатается "_cp) + RightAligned(last - first + 1, 3) + std::string(" строк <ESC> - прерывание"_cp),
      attr);
  int printed = 0;
  for (int n = first; n <= last; ++n) {
    // Asked before each line, so a printer that drops out halfway stops the printout there, and
    // the count returned covers only the lines already sent.
    if (!ctx.printer.Ready()) {
      screen::MessageBox(kit, 22, "Принтер не готов для печати !"_cp, 50);
      break;
    }
    ctx.printer.Send(PrintableLine(lines.Line(static_cast<std::size_t>(n))));
    ++printed;
    Put(kit, 42, 23, RightAligned(printed, 3), attr);
    // Looked at after the line has gone out, so an Esc never cuts a line in two, and one pressed
    // early still lets the first line through.
    if (screen::KeyWaiting(kit) && kit.last_key == keys::Esc) break;
  }
  return printed;
}

bool SwitchOnPrinter(ScreenContext& ctx) {
  PrinterPort& printer = ctx.printer;
  // Readiness is passed as a function rather than a value, because it has to be asked after the
  // keeper has had the chance to switch the printer on.
  return screen::AskPrinterSwitchedOn(ctx.kit, printer.PrintsOnPaper(), [&printer] { return printer.Ready(); });
}

// The destination is read once, here; a "Printer.def" changed later takes effect only in a new
// object.
DestinationPrinter::DestinationPrinter(const std::filesystem::path& dir)
    : port_(archive::MakePrinterPort(archive::ReadPrinterDestination(dir), dir)) {}

}  // namespace registry
