/*
 * Runs a pull-down menu as a loop that reads a key, changes the path of highlighted items and
 * redraws the level concerned. path_ holds the bar index first and then one index for each open
 * submenu, and nearly every method finds its items, its place and its help text through it. Each
 * submenu saves the cells it is about to cover, and these are put back in reverse order when it
 * closes. The path outlives both a choice and Erase, so the next Run resumes at the same item.
 */
#include "common/screen/menu.h"

#include <algorithm>
#include <functional>

#include "common/archive/cp866.h"
#include "common/screen/kit.h"

namespace screen {

namespace {

int NameWidth(const std::vector<MenuItem>& items) {
  std::size_t w = 0;
  for (const MenuItem& i : items) w = std::max(w, i.name.size());
  // Two blanks are added, one on each side of the longest name. The frame's own two columns are
  // added in SubmenuRect.
  return static_cast<int>(w) + 2;
}

// Takes the largest position and not the number of items, so positions 1, 2 and 4 give four rows
// with an empty third. A list that has items gets at least one row.
int RowsOf(const std::vector<MenuItem>& items) {
  int h = 0;
  for (const MenuItem& i : items) h = std::max(h, i.position);
  return std::max(h, static_cast<int>(items.size()) > 0 ? 1 : 0);
}

std::uint8_t LetterOf(const MenuItem& item) {
  // Select counts from 1. A value outside the name yields 0, which stands for no letter.
  if (item.select < 1 || item.select > static_cast<int>(item.name.size())) return 0;
  return archive::Cp866Upper(static_cast<std::uint8_t>(item.name[static_cast<std::size_t>(item.select - 1)]));
}

// Path to the item with the code; a leaf (an item that can be chosen) wins
// over an item that only opens a submenu.
bool FindCode(const std::vector<MenuItem>& items, int code, bool leaf, std::vector<int>& path) {
  // Searches depth first. An index stays in path only while its branch may hold the code, so
  // success leaves the full path and failure leaves path as it was passed in.
  for (std::size_t i = 0; i < items.size(); ++i) {
    path.push_back(static_cast<int>(i));
    if (items[i].code == code && (!leaf || items[i].items.empty())) return true;
    if (FindCode(items[i].items, code, leaf, path)) return true;
    path.pop_back();
  }
  return false;
}

}  // namespace

PullDownMenu::PullDownMenu(std::vector<MenuItem> bar) : bar_(std::move(bar)) {}

PullDownMenu::Under PullDownMenu::Keep(const Kit& kit, const Rect& r) {
  Under u{r, {}};
  // The cells are stored row by row, and PutBack has to walk the rectangle in the same order.
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x) u.cells.push_back(kit.screen.At(x, y));
  return u;
}

void PullDownMenu::PutBack(Kit& kit, const Under& u) {
  std::size_t k = 0;
  for (int y = u.rect.top; y <= u.rect.bottom; ++y)
    for (int x = u.rect.left; x <= u.rect.right; ++x) kit.screen.Put(x, y, u.cells[k++]);
}

const std::vector<MenuItem>& PullDownMenu::LevelItems(int level) const {
  // Level 0 is the bar, and each further level follows one index of path_: with the path {2, 0},
  // level 1 is the submenu of bar item 2. The path must have at least as many entries as the level
  // asked for.
  const std::vector<MenuItem>* items = &bar_;
  for (int l = 0; l < level; ++l) items = &(*items)[static_cast<std::size_t>(path_[static_cast<std::size_t>(l)])].items;
  return *items;
}

const MenuItem& PullDownMenu::Highlighted() const {
  const int level = open_levels();
  return LevelItems(level)[static_cast<std::size_t>(path_.back())];
}

void PullDownMenu::SetInitialItem(int code) {
  if (shown_) return;  // the open submenus on the screen follow path_
  std::vector<int> path;
  // The second search can reuse path because a failed one leaves it empty. When both fail, path_
  // is untouched.
  if (!FindCode(bar_, code, true, path) && !FindCode(bar_, code, false, path)) return;
  path_ = path;
}

Rect PullDownMenu::SubmenuRect(const Kit& kit, int level) const {
  const MenuItem& parent = LevelItems(level - 1)[static_cast<std::size_t>(path_[static_cast<std::size_t>(level - 1)])];
  int left = parent.sub_column, top = parent.sub_row;
  // If either coordinate is zero, both are worked out: level 1 opens under its bar item, deeper
  // levels three columns to the right of the submenu above and one row below the parent item.
  if (left == 0 || top == 0) {
    if (level == 1) {
      left = parent.position;
      top = 2;
    } else {
      Rect above = SubmenuRect(kit, level - 1);
      left = above.left + 3;
      top = above.top + parent.position + 1;
    }
  }
  const int width = NameWidth(parent.items) + 2;
  const int height = RowsOf(parent.items) + 2;
  left = std::max(1, std::min(left, kit.screen.columns() - width + 1));
  // Keeps row 1 for the bar and the last row for the help: with 25 rows and height 6, top is at
  // most 19 and the frame ends on row 24.
  top = std::max(2, std::min(top, kit.screen.rows() - height));
  return Rect{left, top, left + width - 1, top + height - 1};
}

void PullDownMenu::DrawName(Kit& kit, int column, int row, const MenuItem& item, int width, bool highlighted) {
  const std::uint8_t attr = highlighted ? colours_.bar : colours_.text;
  std::string text = item.name;
  // Padding stretches the bar over the whole submenu width. The menu bar passes 0 and keeps each
  // name at its own length.
  if (width > static_cast<int>(text.size())) text.resize(static_cast<std::size_t>(width), ' ');
  kit.screen.FastWrite(column, row, text, attr);
  if (item.select >= 1 && item.select <= static_cast<int>(item.name.size()))
    kit.screen.ChangeAttribute(column + item.select - 1, row, 1, highlighted ? colours_.bar_letter : colours_.letter);
}

void PullDownMenu::DrawBar(Kit& kit) {
  kit.screen.Fill(Rect{1, 1, kit.screen.columns(), 1}, Cell{' ', colours_.text});
  for (std::size_t i = 0; i < bar_.size(); ++i)
    DrawName(kit, bar_[i].position, 1, bar_[i], 0, static_cast<int>(i) == path_[0]);
}

void PullDownMenu::DrawSubmenu(Kit& kit, int level) {
  const Rect r = SubmenuRect(kit, level);
  // In this array index 1 is the bottom left corner and index 2 the top right one.
  const FrameChars& f = kFrameStyles[2];
  Screen& s = kit.screen;
  s.Fill(Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, Cell{' ', colours_.text});
  s.Put(r.left, r.top, {f[0], colours_.frame});
  s.Put(r.right, r.top, {f[2], colours_.frame});
  s.Put(r.left, r.bottom, {f[1], colours_.frame});
  s.Put(r.right, r.bottom, {f[3], colours_.frame});
  for (int x = r.left + 1; x < r.right; ++x) {
    s.Put(x, r.top, {f[4], colours_.frame});
    s.Put(x, r.bottom, {f[4], colours_.frame});
  }
  for (int y = r.top + 1; y < r.bottom; ++y) {
    s.Put(r.left, y, {f[5], colours_.frame});
    s.Put(r.right, y, {f[5], colours_.frame});
  }
  // The shadow darkens what lies under it: two columns right, one row below.
  const std::uint8_t shade = MakeAttr(colours_.shadow_background, Colour::kDarkGray);
  for (int y = r.top + 1; y <= r.bottom + 1; ++y) s.ChangeAttribute(r.right + 1, y, 2, shade);
  // The lower shadow starts two columns in and is cut at the screen edge: with 80 columns, left 69
  // and width 12, 80 - 69 - 1 = 10 cells reach from column 71 to 80.
  if (r.bottom + 1 <= s.rows())
    s.ChangeAttribute(r.left + 2, r.bottom + 1, std::min(r.width(), s.columns() - r.left - 1), shade);
  const std::vector<MenuItem>& items = LevelItems(level);
  // One less, since the cell before the name is drawn separately below. A longest name of 6 gives
  // 8 inner columns: that one cell and a name padded to 7.
  const int width = NameWidth(items) - 1;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const bool on = static_cast<int>(i) == path_[static_cast<std::size_t>(level)];
    s.Put(r.left + 1, r.top + items[i].position, {' ', on ? colours_.bar : colours_.text});
    DrawName(kit, r.left + 2, r.top + items[i].position, items[i], width, on);
  }
}

void PullDownMenu::DrawHelp(Kit& kit) {
  const int row = kit.screen.rows();
  // Clears the whole row first, so that the end of a longer help text does not stay behind.
  kit.screen.Fill(Rect{1, row, kit.screen.columns(), row}, Cell{' ', colours_.help});
  kit.screen.FastWrite(2, row, Highlighted().help, colours_.help);
}

void PullDownMenu::OpenLevel(Kit& kit, int index) {
  // The index goes on the path first, because SubmenuRect and DrawSubmenu look up the new level
  // through it.
  path_.push_back(index);
  const int level = open_levels();
  const Rect r = SubmenuRect(kit, level);
  // Must come before any drawing. The area includes the shadow, two columns and one row beyond the
  // frame, cut at the screen edges.
  under_levels_.push_back(Keep(kit, Rect{r.left, r.top, std::min(r.right + 2, kit.screen.columns()),
                                         std::min(r.bottom + 1, kit.screen.rows())}));
  if (delay_ms_ > 0) {
    // The submenu opens outwards from its middle in a few steps.
    for (int step = 1; step < 4; ++step) {
      // For a width of 12 the steps are 3, 6 and 9 columns, centred in the final rectangle, so
      // they stay within the saved cells.
      const int w = std::max(2, r.width() * step / 4), h = std::max(2, r.height() * step / 4);
      const int left = r.left + (r.width() - w) / 2, top = r.top + (r.height() - h) / 2;
      kit.screen.Fill(Rect{left, top, left + w - 1, top + h - 1}, Cell{' ', colours_.frame});
      Delay(kit, delay_ms_ / 4);
    }
  }
  DrawSubmenu(kit, level);
  DrawHelp(kit);
}

void PullDownMenu::CloseTop(Kit& kit) {
  // The bar's own index always stays, so path_ is never empty.
  if (path_.size() <= 1) return;
  if (shown_ && !under_levels_.empty()) {
    PutBack(kit, under_levels_.back());
    under_levels_.pop_back();
  }
  // When the menu is off the screen only the path gets shorter, and the next Show opens one level
  // fewer. The help is drawn after this because the highlighted item has changed.
  path_.pop_back();
  if (shown_) DrawHelp(kit);
}

void PullDownMenu::CloseLevel(Kit& kit) { CloseTop(kit); }

void PullDownMenu::Show(Kit& kit) {
  const int rows = kit.screen.rows(), columns = kit.screen.columns();
  under_bar_ = Keep(kit, Rect{1, 1, columns, 1});
  under_help_ = Keep(kit, Rect{1, rows, columns, rows});
  shown_ = true;
  DrawBar(kit);
  // The path is cut back to the bar and the levels are opened again one by one, so that each saves
  // the cells under it, including parts of the submenu before it.
  std::vector<int> wanted(path_.begin() + 1, path_.end());
  path_.resize(1);
  for (int index : wanted) OpenLevel(kit, index);
  DrawHelp(kit);
}

void PullDownMenu::Redraw(Kit& kit) {
  DrawBar(kit);
  // Draws from the outside in, so inner submenus end up on top. The saved cells are not taken
  // again, as they would then contain the menu itself.
  for (int level = 1; level <= open_levels(); ++level) DrawSubmenu(kit, level);
  DrawHelp(kit);
}

void PullDownMenu::Erase(Kit& kit) {
  if (!shown_) return;
  // Goes from the innermost level outwards, because a later save may hold cells of an earlier
  // submenu.
  while (!under_levels_.empty()) {
    PutBack(kit, under_levels_.back());
    under_levels_.pop_back();
  }
  PutBack(kit, under_help_);
  PutBack(kit, under_bar_);
  shown_ = false;
}

void PullDownMenu::Select(Kit& kit, int index) {
  const int level = open_levels();
  const int count = static_cast<int>(LevelItems(level).size());
  if (count == 0) return;
  const int old = path_.back();
  // Adding count handles the negative remainder: with five items -1 becomes 4, and 5 becomes 0.
  // The return above keeps count from being zero here.
  path_.back() = (index % count + count) % count;
  if (sound_ && old != path_.back()) {
    // Compares the indexes after wrapping, so a step down from the last item to the first plays
    // the rising sweep.
    if (path_.back() > old) {
      FallingSweep(kit.speaker);
    } else {
      RisingSweep(kit.speaker);
    }
  }
  if (level == 0) {
    DrawBar(kit);
  } else {
    DrawSubmenu(kit, level);
  }
  DrawHelp(kit);
}

void PullDownMenu::WalkBar(Kit& kit, int delta) {
  // Noted before the submenus close. It stays set while the walk passes items without a submenu,
  // so the next item that has one opens again.
  if (open_levels() > 0) pulled_ = true;
  while (open_levels() > 0) CloseTop(kit);
  // Select works on the innermost level, so everything above the bar has to be closed by now.
  Select(kit, path_[0] + delta);
  if (pulled_ && !bar_[static_cast<std::size_t>(path_[0])].items.empty()) OpenLevel(kit, 0);
}

bool PullDownMenu::Enter(Kit& kit) {
  if (Highlighted().items.empty()) return true;
  OpenLevel(kit, 0);
  return false;
}

int PullDownMenu::FindLetter(int level, Key key) const {
  // Extended keys have codes that coincide with letters: PgDn has 81, which is also Q.
  if (key.extended || key.code < 32) return -1;
  const std::uint8_t wanted = archive::Cp866Upper(key.code);
  const std::vector<MenuItem>& items = LevelItems(level);
  for (std::size_t i = 0; i < items.size(); ++i)
    if (LetterOf(items[i]) == wanted) return static_cast<int>(i);
  return -1;
}

MenuChoice PullDownMenu::Run(Kit& kit) {
  // The path starts at bar index 0, which an empty bar does not have, so this must return before
  // anything is drawn.
  if (bar_.empty()) return {0, keys::Esc};
  if (!shown_) {
    Show(kit);
  } else {
    Redraw(kit);
  }
  for (;;) {
    // Read afresh for each key, since the key before may have opened or closed a level.
    const int level = open_levels();
    const int count = static_cast<int>(LevelItems(level).size());
    Key k = ReadKey(kit);
    if (k == keys::Esc) {
      if (level == 0) {
        if (!pulled_) return {Highlighted().code, keys::Esc};
        pulled_ = false;  // a pulled-down bar whose item has no submenu
        continue;
      }
      CloseTop(kit);
      // Back on the bar, walking no longer opens submenus, and the next Esc leaves the menu.
      if (open_levels() == 0) pulled_ = false;
    } else if (k == keys::Left || k == keys::Right) {
      WalkBar(kit, k == keys::Left ? -1 : 1);
    } else if (level == 0 && k == keys::Down) {
      if (!Highlighted().items.empty()) OpenLevel(kit, 0);
    } else if (level > 0 && (k == keys::Up || k == keys::Down)) {
      Select(kit, path_.back() + (k == keys::Up ? -1 : 1));
    } else if (level > 0 && (k == keys::Home || k == keys::End)) {
      Select(kit, k == keys::Home ? 0 : count - 1);
    } else if (k == keys::Enter) {
      if (Enter(kit)) return {Highlighted().code, keys::Enter};
    } else if (int i = FindLetter(level, k); i >= 0) {
      // Enter acts on the highlighted item, so the item found has to be selected first. Up, Home
      // and End on the bar also come to FindLetter and are ignored there.
      Select(kit, i);
      if (Enter(kit)) return {Highlighted().code, keys::Enter};
    }
  }
}

}  // namespace screen
