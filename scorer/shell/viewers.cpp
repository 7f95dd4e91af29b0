/*
 * Shows instruction pages and result files in windows laid over the current screen, and prints a
 * result file on request. ShowInstructions and ShowResultFile look the file up in the program's
 * directory and read only its first lines, as many as can be shown. The page and shift arithmetic
 * is kept apart from the drawing and touches no screen. F5 closes the result viewer before
 * PrintFile starts, and printing reads the file again from its path, so it is not bound by the
 * lines held for viewing.
 */
#include "scorer/shell/viewers.h"

#include <algorithm>

#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/archive/text_file.h"
#include "common/screen/fields.h"
#include "common/screen/kit.h"
#include "common/screen/sound.h"
#include "scorer/screens/reports/output_screens.h"
#include "scorer/screens/reports/printer_screens.h"
#include "scorer/state/program_state.h"

namespace scorer {

using namespace archive::literals;

namespace {

using enum screen::Colour;

std::optional<std::filesystem::path> Existing(const ProgramState& state, std::string_view name) {
  return archive::FindFile(state.dir, name);
}

// Keeps the page within 1 to kInstructionPages. The click sounds only when the page really
// changes, so PgDn on the last page is silent.
int PageAfterKey(int page, screen::Key key, bool sound, screen::Kit& kit) {
  int next = page;
  if (key == screen::keys::PgUp) next = std::max(page - 1, 1);
  if (key == screen::keys::PgDn) next = std::min(page + 1, kInstructionPages);
  if (key == screen::keys::CtrlPgUp) next = 1;
  if (key == screen::keys::CtrlPgDn) next = kInstructionPages;
  if (sound && next != page) screen::Click(kit.speaker);
  return next;
}

void DrawInstructionPage(screen::Kit& kit, const std::vector<std::string>& lines, int page) {
  screen::SetColours(kit, kYellow, kRed);
  kit.screen.ClearWindow();
  // Row 17 is the first row below the 16 lines of a page.
  kit.screen.GotoXY(6, 17);
  kit.screen.Write("PgUp/PgDn - страница вперед/назад, <ESC> - выход"_cp);
  screen::SetColours(kit, kYellow, kBlack);
  auto shown = InstructionPage(lines, page);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    kit.screen.GotoXY(5, static_cast<int>(i) + 1);
    kit.screen.Write(shown[i]);
  }
  // The missing-file message in ShowInstructions sets no colours of its own, so the window's pair
  // is put back for it.
  screen::SetColours(kit, kYellow, kRed);
}

// The columns of the lines from shift + 1 on, across the whole width: a
// result line of 80 characters shows whole.
void DrawResultPage(screen::Kit& kit, const std::vector<std::string>& lines, const ResultView& view) {
  screen::SetColours(kit, kWhite, kBlack);
  kit.screen.ClearWindow();
  const int width = kit.screen.columns();
  for (int i = 0; i < kResultPageLines; ++i) {
    const auto index = static_cast<std::size_t>(view.FirstLine() + i);
    // The last page may be short; its remaining rows stay as ClearWindow left them.
    if (index >= lines.size()) break;
    const std::string& line = lines[index];
    const auto shift = static_cast<std::size_t>(view.shift);
    // A line that ends before the shift leaves its row blank. Without this test substr would throw
    // for a shift beyond the line's length.
    if (shift < line.size()) {
      kit.screen.FastWrite(1, i + 1, std::string_view(line).substr(shift, static_cast<std::size_t>(width)),
                           screen::MakeAttr(kWhite, kBlack));
    }
  }
  // The hints take rows 23 and 24, under the 22 lines of a page, and name paging or shifting only
  // when there is something to page or shift. The bytes 1B and 1A are arrows in the DOS character
  // set.
  std::string hint = view.pages > 1 ? std::string(" PgDn/PgUp - листание, "_cp) : std::string();
  hint += "<F5> - печать файла, <ESC> - конец просмотра"_cp;
  kit.screen.FastWrite(7, 23, hint, screen::MakeAttr(kWhite, kRed));
  if (view.max_shift > 0)
    kit.screen.FastWrite(7, 24, std::string("\x1b \x1a") + std::string(" - сдвиг строк влево/вправо"_cp),
                         screen::MakeAttr(kWhite, kRed));
}

// The viewer's screen goes when it ends; Esc or F5 ends it.
screen::Key ViewResultFile(screen::Kit& kit, const std::vector<std::string>& lines) {
  const screen::ScreenLayer layer(kit);
  screen::SetBrightBackgrounds(kit, true);
  screen::OpenWindow(kit, 1, 1, 80, 25, screen::Plain(kWhite, kBlack));
  ResultView view = ResultViewOf(lines, kit.screen.columns());
  DrawResultPage(kit, lines, view);
  for (;;) {
    const screen::Key key = screen::ReadKey(kit);
    if (key == screen::keys::Esc || key == screen::keys::F5) return key;
    const ResultView next = view.After(key);
    // A key that changes nothing, such as PgDn on the last page, causes no redraw. The assignment
    // inside the call makes the new view current as it is drawn.
    if (next.page != view.page || next.shift != view.shift) DrawResultPage(kit, lines, view = next);
  }
}

// Returns 0 to 5. Esc also gives 0, whatever was typed, so the caller has a single value for "do
// not print".
int AskCopies(screen::Kit& kit) {
  const screen::ScreenLayer layer(kit);
  screen::OpenWindow(kit, 10, 19, 70, 21, screen::DoubleFrame(kBlue, kYellow, kYellow));
  int copies = 1;
  auto result = screen::EditInt(kit, screen::Field{12, 20, "  Сколько экземпляров напечатать ? "_cp, 1}, copies, 0, 5);
  return result.key == screen::keys::Esc ? 0 : copies;
}

void PrintFile(screen::Kit& kit, ProgramState& state, const std::filesystem::path& path) {
  int copies = AskCopies(kit);
  // The printer question is skipped when no copies are wanted.
  if (copies == 0 || !AskPrinterReady(kit, state.printer)) return;
  const std::uint8_t attr = screen::MakeAttr(kBlue, kYellow);
  kit.screen.FastWrite(30, 25, "Прерывание - <ESC>"_cp, attr);
  auto go_on = [&](int line) {
    std::string number = std::to_string(line);
    // Pads to three places, so 7 becomes two spaces and a 7. The size is tested first because 3
    // minus a larger unsigned size would wrap to a huge count.
    number.insert(0, number.size() < 3 ? 3 - number.size() : 0, ' ');
    kit.screen.FastWrite(2, 25, std::string("Строка "_cp) + number, attr);
    // Esc (27) stops the printing; another function key lets it go on.
    return screen::PollEscOrFunctionKey(kit) != 27;
  };
  // False means that sending or ending the job failed. A stop by Esc is not a failure and shows no
  // message.
  if (!PrintCopies(state.printer, path, copies, go_on)) {
    ShowPrinterNotReady(kit, 30, 25, 0, kRed, kWhite);
  }
}

}  // namespace

// Pages count from 1: page 2 starts at index 16. A page past the end of the lines is empty, and
// the last one may be short.
std::vector<std::string> InstructionPage(const std::vector<std::string>& lines, int page) {
  std::vector<std::string> shown;
  std::size_t first = static_cast<std::size_t>(kInstructionPageLines) * static_cast<std::size_t>(page - 1);
  for (std::size_t i = first; i < first + kInstructionPageLines && i < lines.size(); ++i) shown.push_back(lines[i]);
  return shown;
}

// Rounds up, so 23 lines give 1 + 1 pages. The minimum of 1 keeps the page limits valid for an
// empty file.
int ResultPageCount(int lines) {
  int pages = lines / kResultPageLines + (lines % kResultPageLines != 0 ? 1 : 0);
  return std::max(pages, 1);
}

ResultView ResultViewOf(const std::vector<std::string>& lines, int width) {
  std::size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  ResultView view;
  view.pages = ResultPageCount(static_cast<int>(lines.size()));
  // The length becomes an int before the subtraction, so lines narrower than the screen give a
  // negative number that is raised to 0. A longest line of 100 on 80 columns allows a shift of 20.
  view.max_shift = std::max(static_cast<int>(longest) - width, 0);
  return view;
}

// Leaves this view untouched and returns the next one, so the caller can compare the two. The last
// step to the right may be shorter than kResultShiftStep, since it ends at max_shift.
ResultView ResultView::After(screen::Key key) const {
  ResultView next = *this;
  if (key == screen::keys::PgDn) next.page = std::min(page + 1, pages);
  if (key == screen::keys::PgUp) next.page = std::max(page - 1, 1);
  if (key == screen::keys::Right) next.shift = std::min(shift + kResultShiftStep, max_shift);
  if (key == screen::keys::Left) next.shift = std::max(shift - kResultShiftStep, 0);
  return next;
}

bool PrintCopies(Printer& printer, const std::filesystem::path& path, int copies,
                 const std::function<bool(int)>& go_on) {
  bool ok = true;
  bool stopped = false;
  for (int copy = 0; copy < copies && ok && !stopped; ++copy) {
    int number = 0;
    // Reads the file line by line, once for each copy, so its size does not matter. Returning
    // false from the callback ends the reading, and the loop condition then prevents a further
    // copy.
    archive::ForEachTextLine(path, kPrintLineWidth, [&](std::string_view line) {
      // Asked before sending, so the line at which the user stops is not printed. The numbers
      // restart at 1 with each copy.
      stopped = !go_on(++number);
      if (!stopped) ok = printer.Send(std::string(line) + "\r\n");
      return ok && !stopped;
    });
  }
  // EndJob stands first so that the job is ended even after a failed line; with the operands
  // swapped, && would skip it.
  return printer.EndJob() && ok;
}

void ShowInstructions(screen::Kit& kit, ProgramState& state, std::string_view name, int first_page) {
  bool sound = state.sound_on();
  const screen::ScreenLayer layer(kit);
  if (sound) screen::RisingSweep(kit.speaker);
  screen::OpenWindow(kit, 6, 6, 74, 24, screen::DoubleFrame(kYellow, kRed, kRed));
  // The caller's page may lie outside the range; 0, for example, opens page 1.
  int page = std::clamp(first_page, 1, kInstructionPages);
  // No key has been read on the first pass, so this empty one leaves the opening page unchanged.
  screen::Key key{};
  for (;;) {
    // Looked up again after each key, so a file that disappears while being read leads to the
    // message instead of a failed read.
    auto path = Existing(state, name);
    if (!path) {
      kit.screen.ClearWindow();
      kit.screen.Write(std::string("Файл "_cp) + std::string(name) + std::string(" отутствует в каталоге"_cp));
      // Leaving the loop removes the window and its message, so without sound a delay keeps the
      // text on screen for a while.
      sound ? screen::FailureSignal(kit.speaker) : screen::Delay(kit, 3000);
      break;
    }
    page = PageAfterKey(page, key, sound, kit);
    // Reading starts at the top of the file each time, so page 2 needs 32 lines although it shows
    // 16.
    std::size_t wanted = static_cast<std::size_t>(kInstructionPageLines * page);
    const auto lines = archive::ReadFirstTextLines(*path, wanted);
    DrawInstructionPage(kit, lines, page);
    key = screen::ReadKey(kit);
    if (key == screen::keys::Esc) {
      if (sound) screen::FallingSweep(kit.speaker);
      break;
    }
  }
}

void ShowResultFile(screen::Kit& kit, ProgramState& state, std::string_view name_or_mask) {
  std::string name(name_or_mask);
  if (name.find('*') != std::string::npos) {
    // This layer ends with the block, so the chooser is gone before the file or the message
    // appears.
    const screen::ScreenLayer layer(kit);
    ChooserContext context{state.dir, state.output, state.congress.counts, state.session};
    name = ChooseSessionOrFile(kit, context, name_or_mask).name;
    // No file was chosen, so the call ends without a message.
    if (name.empty()) return;
  }
  auto path = Existing(state, name);
  if (!path) {
    // A name typed in the chooser, or a list not written yet.
    screen::MessageBox(kit, 13, std::string("Файл "_cp) + name + std::string(" не найден"_cp), 0);
    return;
  }
  // A longer file shows its first lines; printing takes it whole.
  const auto lines = archive::ReadFirstTextLines(*path, kResultViewLines, kResultLineWidth);
  // By now the viewer's layer is gone, so the question about copies appears over the screen that
  // was there before it. The viewer does not reopen after printing.
  if (ViewResultFile(kit, lines) == screen::keys::F5) PrintFile(kit, state, *path);
}

}  // namespace scorer
