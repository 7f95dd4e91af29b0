/*
 * Shows a text file full screen and lets the user scroll, search, mark blocks, set markers, print
 * it or switch to another file. BrowseFile settles on an existing name, loads it into a
 * BrowserSession and passes keys to it until one ends the session. The session keeps the lines,
 * the view and the current match; key handling changes the view and Draw then paints the screen
 * from it. The bottom row is shared by the position line, the prompts and the messages, so it is
 * painted again after a command that keeps the session going.
 */
#include "registry/screens/browser/browser_screens.h"

#include <algorithm>

#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/archive/text.h"
#include "common/screen/fields.h"
#include "common/screen/kit.h"
#include "registry/screens/common/choose_file.h"

namespace registry {

using namespace archive::literals;
using screen::Key;
namespace keys = screen::keys;

namespace {

constexpr std::string_view kTitle = "     Просмотр файла (F1 - помощь)     "_cp;

// The roles of the eight colours the program passes.
enum ColourRole { kText = 0, kStatus = 1, kFound = 2, kBlock = 3, kHelp = 5 };

// The role's value is the index into browser_colours, so the enum has to follow the order of that
// array.
std::uint8_t ColourOf(const ScreenContext& ctx, ColourRole role) {
  return ctx.state.browser_colours[static_cast<std::size_t>(role)];
}

int ScreenRows(const screen::Kit& kit) { return kit.screen.rows(); }
int ScreenColumns(const screen::Kit& kit) { return kit.screen.columns(); }

using archive::Fitted;

// A message on the status row until a key.
void StatusMessage(ScreenContext& ctx, std::string_view text) {
  screen::Kit& kit = ctx.kit;
  Put(kit, 1, ScreenRows(kit), Fitted(text, static_cast<std::size_t>(ScreenColumns(kit))), ColourOf(ctx, kStatus));
  screen::ReadKey(kit);
}

// A question on the status row; Esc or an empty answer gives nothing.
std::optional<int> AskNumber(ScreenContext& ctx, std::string_view prompt, int offered, int min, int max) {
  screen::Kit& kit = ctx.kit;
  const int row = ScreenRows(kit);
  Put(kit, 1, row, std::string(static_cast<std::size_t>(ScreenColumns(kit)), ' '), ColourOf(ctx, kStatus));
  int value = offered;
  screen::Field f = FieldAt(2, row, prompt, 6, {}, ColourOf(ctx, kStatus));
  f.prompt_attr = ColourOf(ctx, kStatus);
  screen::EditResult r = screen::EditInt(kit, f, value, min, max);
  if (r.key == keys::Esc) return std::nullopt;
  return value;
}

// Asks for a file name until one that exists is given; empty on Esc.
std::string AskFileName(ScreenContext& ctx) {
  screen::Kit& kit = ctx.kit;
  for (;;) {
    const int row = ScreenRows(kit);
    Put(kit, 1, row, std::string(static_cast<std::size_t>(ScreenColumns(kit)), ' '), ColourOf(ctx, kStatus));
    // Declared inside the loop, so a name that was not found is not offered again.
    std::string name;
    screen::Field f = FieldAt(2, row, "Файл : "_cp, 64, {}, ColourOf(ctx, kStatus));
    f.prompt_attr = ColourOf(ctx, kStatus);
    if (screen::EditText(kit, f, name, 64).key == keys::Esc || name.empty()) return {};
    if (IsPlainFileName(name) && archive::FindFile(ctx.state.dir, name)) return name;
    StatusMessage(ctx, std::string("Файл "_cp) + name + std::string(" не найден. Нажмите любую клавишу..."_cp));
  }
}

// The whole screen framed in the text colour, the title in the top line.
void DrawBrowserWindow(ScreenContext& ctx) {
  screen::Kit& kit = ctx.kit;
  const std::uint8_t text = ColourOf(ctx, kText);
  // The attribute holds the background in the high four bits and the foreground in the low four:
  // 31 gives 1 and 15.
  const auto background = static_cast<screen::Colour>(text >> 4);
  const auto foreground = static_cast<screen::Colour>(text & 15);
  screen::OpenWindow(kit, 1, 1, ScreenColumns(kit), ScreenRows(kit),
                     screen::DoubleFrame(background, foreground, foreground));
  // Coordinates go back to the whole screen, so that row 1 is the frame's top line and the title
  // lands on it.
  kit.screen.SetWholeScreenWindow();
  Put(kit, (ScreenColumns(kit) - static_cast<int>(kTitle.size())) / 2 + 1, 1, kTitle, text);
}

}  // namespace

BrowserSession::BrowserSession(ScreenContext& ctx, std::string name, LineStore lines)
    : ctx_(ctx), name_(std::move(name)), lines_(std::move(lines)) {
  // Counts the member lines_, since the parameter lines has already been moved from.
  view_ = NewView(static_cast<int>(lines_.size()), ScreenRows(ctx.kit), ScreenColumns(ctx.kit));
}

// Paints each row of the view from line first + r - 1, padded or cut to the view's width so that
// no old text stays behind. Row r goes to screen row r + 1 and the text starts in column 2, inside
// the frame.
void BrowserSession::Draw() {
  screen::Kit& kit = ctx_.kit;
  const std::uint8_t text = ColourOf(ctx_, kText);
  for (int r = 1; r <= view_.rows; ++r) {
    const int n = view_.first + r - 1;
    std::string_view line = n <= view_.lines ? lines_.Line(static_cast<std::size_t>(n)) : std::string_view{};
    // With offset 5 the line abcde shows only e, with 6 it shows nothing. The test also keeps
    // substr from throwing on a start past the end.
    std::string_view shown = static_cast<int>(line.size()) >= view_.offset
                                 ? line.substr(static_cast<std::size_t>(view_.offset - 1))
                                 : std::string_view{};
    std::uint8_t attr = InBlock(view_, n) ? ColourOf(ctx_, kBlock) : text;
    kit.screen.FastWrite(2, r + 1, Fitted(shown, static_cast<std::size_t>(std::max(0, view_.columns))), attr);
    if (highlighted_ && static_cast<int>(highlighted_->line) == n) {
      // The match column counts from 0 in the line. A match at 9 with offset 1 starts in screen
      // column 11; with offset 12 the sum is 0, so the two characters left of the view are taken
      // off the count and the rest starts in column 2.
      int column = static_cast<int>(highlighted_->column) + 1 - view_.offset + 2;
      int count = static_cast<int>(highlighted_length_);
      if (column < 2) {
        count -= 2 - column;
        column = 2;
      }
      // Ends the highlight at the last text column, columns + 1. A match wholly to the right gives
      // a count of 0 or less and is not drawn.
      count = std::min(count, view_.columns + 2 - column);
      if (count > 0) kit.screen.ChangeAttribute(column, r + 1, count, ColourOf(ctx_, kFound));
    }
  }
  DrawStatus();
  kit.screen.GotoXY(view_.cursor_column + 1, view_.cursor_row + 1);
}

void BrowserSession::DrawStatus() {
  screen::Kit& kit = ctx_.kit;
  // With the indicator off the row is still written, as blanks, which removes an old prompt or
  // message.
  std::string status = view_.position_indicator ? StatusLine(view_) : std::string();
  Put(kit, 1, ScreenRows(kit), Fitted(" " + status, static_cast<std::size_t>(ScreenColumns(kit))),
      ColourOf(ctx_, kStatus));
}

// Reads into a local first, so a file that fails to load leaves the session's name, lines and view
// as they were. On success the view is built anew, and the search text, markers and block kept in
// it are gone.
bool BrowserSession::Load(const std::string& name) {
  screen::Kit& kit = ctx_.kit;
  Put(kit, 1, ScreenRows(kit),
      Fitted(std::string("Чтение "_cp) + name + "...", static_cast<std::size_t>(ScreenColumns(kit))),
      ColourOf(ctx_, kStatus));
  kit.Flush();
  LoadedFile loaded = LoadLines(archive::ResolveFile(ctx_.state.dir, name));
  if (loaded.error != LoadError::kNone) {
    StatusMessage(ctx_,
                  std::string(LoadErrorText(loaded.error)) + std::string(". Нажмите любую клавишу для выхода."_cp));
    return false;
  }
  name_ = name;
  lines_ = std::move(loaded.lines);
  view_ = NewView(static_cast<int>(lines_.size()), ScreenRows(kit), ScreenColumns(kit));
  highlighted_.reset();
  return true;
}

void BrowserSession::Search(bool repeat) {
  screen::Kit& kit = ctx_.kit;
  // Repeating without an earlier text falls back to asking for one.
  if (!repeat || view_.search_text.empty()) {
    const int row = ScreenRows(kit);
    Put(kit, 1, row, std::string(static_cast<std::size_t>(ScreenColumns(kit)), ' '), ColourOf(ctx_, kStatus));
    // A copy is edited, so Esc or an emptied field leaves the last search text in place.
    std::string text = view_.search_text;
    screen::Field f = FieldAt(2, row, "Найти : "_cp, 40, {}, ColourOf(ctx_, kStatus));
    f.prompt_attr = ColourOf(ctx_, kStatus);
    if (screen::EditText(kit, f, text, 255).key == keys::Esc || text.empty()) return;
    view_.search_text = text;
    Put(kit, 1, row, std::string(static_cast<std::size_t>(ScreenColumns(kit)), ' '), ColourOf(ctx_, kStatus));
    kit.screen.GotoXY(2, row);
    view_.ignore_case = screen::AskYesNo(kit, "Игнорировать большие буквы "_cp, view_.ignore_case ? 'Y' : 'N');
    // A newly entered text is searched for as a first search, even if a repeat was asked.
    repeat = false;
  }
  Put(kit, 1, ScreenRows(kit), Fitted("Поиск..."_cp, static_cast<std::size_t>(ScreenColumns(kit))),
      ColourOf(ctx_, kStatus));
  kit.Flush();
  auto found = FindText(lines_, view_.search_text, view_.ignore_case, SearchStart(view_, repeat));
  if (!found) {
    StatusMessage(ctx_, "Строка не найдена"_cp);
    return;
  }
  RevealMatch(view_, *found, view_.search_text.size());
  highlighted_ = found;
  highlighted_length_ = view_.search_text.size();
  // Drawn here because the match has to be seen before the wait for a key; HandleKey draws again
  // afterwards without the highlight.
  Draw();
  screen::ReadKey(kit);  // the match stays highlighted until a key
  highlighted_.reset();
}

void BrowserSession::AskLine() {
  if (auto n = AskNumber(ctx_, "Переход на строку : "_cp, view_.CursorLine(), 1, std::max(1, view_.lines)))
    GoToLine(view_, *n);
}

void BrowserSession::AskBlock() {
  auto first = AskNumber(ctx_, "Первая строка в блоке : "_cp, view_.first, 0, view_.lines);
  if (!first) return;
  // The first line is the lower limit, so the block cannot run backwards. With 50 given and 23 the
  // last line shown, 50 is proposed.
  auto last = AskNumber(ctx_, "Последняя строка в блоке : "_cp, std::max(*first, view_.LastShown()), *first,
                        std::max(*first, view_.lines));
  if (!last) return;
  MarkBlock(view_, *first, *last);
}

void BrowserSession::Marker(bool set) {
  Key k = screen::ReadKey(ctx_.kit);
  if (!k.IsChar() || k.code < '0' || k.code > '9') return;
  int n = k.code - '0';
  if (set) {
    SetMarker(view_, n);
  } else if (!GoToMarker(view_, n)) {
    StatusMessage(ctx_, std::string("Маркер "_cp) + std::to_string(n) + std::string(" не установлен"_cp));
  }
}

// False tells HandleKey to end the session: the new file could not be loaded or has no lines.
// Backing out of the name prompt returns true and keeps the present file.
bool BrowserSession::OtherFile() {
  std::string name = AskFileName(ctx_);
  if (name.empty()) return true;
  return Load(name) && !lines_.empty();
}

void BrowserSession::Help() {
  screen::Kit& kit = ctx_.kit;
  const screen::ScreenLayer layer(kit);
  const std::uint8_t attr = ColourOf(ctx_, kHelp);
  const auto& help = HelpLines();
  for (int r = 2; r <= 25 && r <= ScreenRows(kit); ++r) Put(kit, 16, r, std::string(50, ' '), attr);
  Put(kit, 16, 2, Fitted("                     Команды "_cp, 50), attr);
  for (std::size_t i = 0; i < help.size(); ++i) Put(kit, 16, static_cast<int>(i) + 3, Fitted(help[i], 50), attr);
  screen::ReadKey(kit);
}

// Ctrl-Q (quick) or Ctrl-K and its second key.
void BrowserSession::Prefixed(bool quick) {
  Key k = screen::ReadKey(ctx_.kit);
  char c = k.IsChar() ? static_cast<char>(k.code) : 0;
  if (c >= 1 && c <= 26) c = static_cast<char>('A' + c - 1);  // Ctrl-Q Ctrl-R is Ctrl-Q R
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  // Digits mean markers after both prefixes: Ctrl-Q 3 jumps to marker 3, Ctrl-K 3 sets it.
  if (c >= '0' && c <= '9') {
    int n = c - '0';
    if (quick) {
      if (!GoToMarker(view_, n))
        StatusMessage(ctx_, std::string("Маркер "_cp) + std::to_string(n) + std::string(" не установлен"_cp));
    } else {
      SetMarker(view_, n);
    }
    return;
  }
  if (!quick) {
    if (c == 'D') OtherFile();
    return;
  }
  switch (c) {
    case 'R': FirstLine(view_); break;
    case 'C': LastPage(view_); break;
    case 'F': Search(false); break;
    case 'L': AskLine(); break;
    default: break;
  }
}

// Returns false when the session is to end, without a redraw. A key without a meaning falls
// through the chain and only causes a redraw.
bool BrowserSession::HandleKey(Key k) {
  screen::Kit& kit = ctx_.kit;
  if (k == keys::Esc || k == keys::Space || k == keys::F10 || k == keys::Alt('X')) return false;
  if (k == keys::Up || k == keys::Ctrl('W')) LineUp(view_);
  else if (k == keys::Down || k == keys::Ctrl('X')) LineDown(view_);
  else if (k == keys::Left) Shift(view_, -1);
  else if (k == keys::Right) Shift(view_, 1);
  else if (k == keys::Ctrl('D')) CursorColumn(view_, -1);
  else if (k == keys::Ctrl('S')) CursorColumn(view_, 1);
  else if (k == keys::CtrlLeft || k == keys::Ctrl('A')) Shift(view_, -kWideShift);
  else if (k == keys::CtrlRight) Shift(view_, kWideShift);
  else if (k == keys::PgUp || k == keys::Ctrl('R')) PageUp(view_);
  else if (k == keys::PgDn || k == keys::Ctrl('C')) PageDown(view_);
  else if (k == keys::CtrlPgUp || k == keys::Home) FirstLine(view_);
  else if (k == keys::CtrlPgDn || k == keys::End) LastPage(view_);
  else if (k == keys::F5) Search(false);
  else if (k == keys::Ctrl('L')) Search(true);
  else if (k == keys::Ctrl('Q')) Prefixed(true);
  else if (k == keys::Ctrl('K')) Prefixed(false);
  else if (k == keys::Alt('P')) AskBlock();
  else if (k == keys::F7) BlockAtCursor(view_);
  else if (k == keys::AltF(7)) ClearBlock(view_);
  else if (k == keys::F2) {
    PrinterMenu(ctx_, lines_, view_);
    DrawBrowserWindow(ctx_);  // the utility leaves its menu bar behind
  } else if (k == keys::Alt('R')) view_.position_indicator = !view_.position_indicator;
  else if (k == keys::F3 || k == keys::Alt('F')) {
    if (!OtherFile()) return false;
  } else if (k == keys::F1) Help();
  else if (k == keys::Ctrl('N')) screen::SetCursor(kit, screen::CursorShape::kNormal);
  else if (k == keys::Ctrl('F')) screen::SetCursor(kit, screen::CursorShape::kNormal);
  else if (k == keys::Ctrl('B')) screen::SetCursor(kit, screen::CursorShape::kBlock);
  else if (k == keys::Ctrl('H')) screen::SetCursor(kit, screen::CursorShape::kHidden);
  Draw();
  return true;
}

bool BrowseFile(ScreenContext& ctx, std::string name) {
  screen::Kit& kit = ctx.kit;
  const screen::ScreenLayer layer(kit);
  if (name.empty()) name = AskFileName(ctx);
  // Serves a name handed in by the caller; one from AskFileName exists already or is empty, and an
  // empty one ends the loop.
  while (!name.empty() && !archive::FindFile(ctx.state.dir, name)) {
    StatusMessage(ctx, std::string("Файл "_cp) + name + std::string(" не найден. Нажмите любую клавишу..."_cp));
    name = AskFileName(ctx);
  }
  // Only a file read whole and found without lines is empty; a file that
  // could not be read, or none chosen, is not.
  bool empty = false;
  if (!name.empty()) {
    DrawBrowserWindow(ctx);
    BrowserSession session(ctx, name, LineStore{});
    if (session.Load(name)) {
      // Set once, for the first file: what is opened later inside the session does not alter the
      // return value.
      empty = session.lines().empty();
      if (!empty) {
        // The first Draw has to come before the first key is read; later ones come from HandleKey.
        session.Draw();
        while (session.HandleKey(screen::ReadKey(kit))) {
        }
      }
    }
  }
  return !empty;
}

}  // namespace registry
