/*
 * Shows a list in a window, moves a bar over it until an ending key comes, and puts the screen
 * back as it was. Pick owns the key loop and the saved state, while PickView turns the chosen
 * index into a scroll position and draws it; after each key the order is Follow, then DrawItems,
 * which relies on the chosen item being in view. PickFile sizes a window to the matching file
 * names, runs Pick on it and maps the index back to a name.
 */
#include "common/screen/pick.h"

#include <algorithm>

#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/screen/kit.h"

namespace screen {

namespace {

constexpr std::uint8_t kArrowUp = 0x18;    // ↑
constexpr std::uint8_t kArrowDown = 0x19;  // ↓

// Holds references to the kit and list and a view of the items, so these must outlive it. The
// sizes are forced to at least 1, which keeps the divisions by rows_ and columns_ valid in a tiny
// window.
class PickView {
 public:
  PickView(Kit& kit, const PickList& list, std::span<const std::string> items) : kit_(kit), list_(list), items_(items) {
    const int f = list.framed ? 1 : 0;
    inner_ = Rect{list.left + f, list.top + f, list.right - f, list.bottom - f};
    columns_ = std::max(1, list.columns);
    rows_ = std::max(1, inner_.height());
    column_width_ = std::max(1, inner_.width() / columns_);
  }

  int count() const { return static_cast<int>(items_.size()); }
  int per_page() const { return rows_ * columns_; }

  // Keeps the chosen item in view: a single column scrolls by lines, several
  // columns by whole columns.
  void Follow(int chosen) {
    if (columns_ == 1) {
      if (chosen < top_) top_ = chosen;
      // With three rows and top_ at 0, choosing item 3 gives top_ = 1, so the item lands on the
      // last line.
      if (chosen >= top_ + rows_) top_ = chosen - rows_ + 1;
      return;
    }
    // Both results are multiples of rows_, so an item keeps its row while the columns scroll.
    if (chosen < top_) top_ = chosen / rows_ * rows_;
    // The chosen item's column becomes the last one shown: with 2 rows and 3 columns, item 7 is in
    // column 3, so top_ = (3 - 3 + 1) * 2 = 2.
    if (chosen >= top_ + per_page()) top_ = (chosen / rows_ - columns_ + 1) * rows_;
  }

  void DrawFrame() {
    Screen& s = kit_.screen;
    s.Fill(Rect{list_.left, list_.top, list_.right, list_.bottom}, Cell{' ', list_.colours.text});
    if (!list_.framed) return;
    const FrameChars& f = kFrameStyles[std::min<std::size_t>(static_cast<std::size_t>(list_.frame_style), 6)];
    const std::uint8_t a = list_.colours.frame;
    for (int x = list_.left + 1; x < list_.right; ++x) {
      s.Put(x, list_.top, {f[4], a});
      s.Put(x, list_.bottom, {f[4], a});
    }
    for (int y = list_.top + 1; y < list_.bottom; ++y) {
      s.Put(list_.left, y, {f[5], a});
      s.Put(list_.right, y, {f[5], a});
    }
    s.Put(list_.left, list_.top, {f[0], a});
    s.Put(list_.right, list_.top, {f[2], a});
    s.Put(list_.left, list_.bottom, {f[1], a});
    s.Put(list_.right, list_.bottom, {f[3], a});
    if (!list_.title.empty()) {
      const int width = list_.right - list_.left + 1;
      // Centres the title, but starts it no further left than just after the corner; the cut to
      // width - 2 keeps a long title off the right corner.
      const int column = list_.left + std::max(1, (width - static_cast<int>(list_.title.size())) / 2);
      s.FastWrite(column, list_.top, list_.title.substr(0, static_cast<std::size_t>(std::max(width - 2, 0))),
                  list_.colours.header);
    }
  }

  void DrawItems(int chosen) {
    Screen& s = kit_.screen;
    s.Fill(inner_, Cell{' ', list_.colours.text});
    for (int k = 0; k < per_page() && top_ + k < count(); ++k) {
      const int i = top_ + k;
      const int x = inner_.left + (k / rows_) * column_width_;
      const int y = inner_.top + k % rows_;
      std::string text = " " + items_[static_cast<std::size_t>(i)];
      // Pads or cuts to the column width, so the bar has an even length and a long item can't run
      // into the next column.
      text.resize(static_cast<std::size_t>(column_width_), ' ');
      s.FastWrite(x, y, text, i == chosen ? list_.colours.bar : list_.colours.text);
    }
    if (list_.framed) {
      // Both marks are drawn each time, as a plain frame line when nothing is hidden, so an arrow
      // disappears once the list reaches that end.
      s.Put(
          list_.right, list_.top + 1,
          {top_ > 0 ? kArrowUp : kFrameStyles[std::min<std::size_t>(static_cast<std::size_t>(list_.frame_style), 6)][5],
           top_ > 0 ? list_.colours.more : list_.colours.frame});
      const bool more = top_ + per_page() < count();
      s.Put(list_.right, list_.bottom - 1,
            {more ? kArrowDown : kFrameStyles[std::min<std::size_t>(static_cast<std::size_t>(list_.frame_style), 6)][5],
             more ? list_.colours.more : list_.colours.frame});
    }
    const int k = chosen - top_;
    // GotoXY counts from the window's corner, so the whole screen must be the window for these
    // absolute coordinates.
    s.SetWholeScreenWindow();
    s.GotoXY(inner_.left + (k / rows_) * column_width_, inner_.top + k % rows_);
  }

  int rows() const { return rows_; }

 private:
  Kit& kit_;
  const PickList& list_;
  std::span<const std::string> items_;
  Rect inner_;
  int columns_ = 1, rows_ = 1, column_width_ = 1;
  int top_ = 0;
};

}  // namespace

PickResult Pick(Kit& kit, const PickList& list, std::span<const std::string> items, int initial) {
  // Leaves before the screen is touched; the clamp below also needs at least one item.
  if (items.empty()) return {-1, keys::Esc};
  Screen& s = kit.screen;
  const Rect window = s.window();
  const int x = s.WhereX(), y = s.WhereY();
  const CursorShape shape = s.cursor_shape();
  std::vector<Cell> under;
  for (int r = list.top; r <= list.bottom; ++r)
    for (int c = list.left; c <= list.right; ++c) under.push_back(s.At(c, r));

  PickView view(kit, list, items);
  int chosen = std::clamp(initial, 0, view.count() - 1);
  s.SetCursorShape(CursorShape::kHidden);
  view.DrawFrame();
  PickResult result{chosen, keys::Esc};
  for (;;) {
    view.Follow(chosen);
    view.DrawItems(chosen);
    Key k = ReadKey(kit);
    const int last = view.count() - 1;
    if (k == keys::Up) chosen = std::max(chosen - 1, 0);
    else if (k == keys::Down) chosen = std::min(chosen + 1, last);
    else if (k == keys::Left && list.columns > 1) chosen = std::max(chosen - view.rows(), 0);
    else if (k == keys::Right && list.columns > 1) chosen = std::min(chosen + view.rows(), last);
    else if (k == keys::PgUp) chosen = std::max(chosen - view.per_page(), 0);
    else if (k == keys::PgDn) chosen = std::min(chosen + view.per_page(), last);
    else if (k == keys::Home || k == keys::CtrlPgUp) chosen = 0;
    else if (k == keys::End || k == keys::CtrlPgDn) chosen = last;
    else if (k == keys::Enter || k == keys::Esc ||
             std::find(list.exit_keys.begin(), list.exit_keys.end(), k) != list.exit_keys.end()) {
      result = {chosen, k};
      break;
    }
  }
  std::size_t i = 0;
  // Walks the cells in the same order as when they were saved, since under holds no coordinates.
  for (int r = list.top; r <= list.bottom; ++r)
    for (int c = list.left; c <= list.right; ++c) s.Put(c, r, under[i++]);
  s.SetWindow(window);
  s.GotoXY(x, y);
  s.SetCursorShape(shape);
  return result;
}

FilePickResult PickFile(Kit& kit, const std::filesystem::path& dir, std::string_view mask, int column, int row,
                        int columns, const PickColours& colours) {
  const std::vector<std::string> names = archive::ListMatching(dir, mask);
  if (names.empty()) return {{}, keys::Esc, true};
  std::vector<std::string> shown;
  std::size_t longest = 0;
  for (const std::string& n : names) {
    // The CP866 form has one byte per character, so its size is the width on the screen. The
    // original name is kept at the same index for the result.
    shown.push_back(archive::ToCp866(n));
    longest = std::max(longest, shown.back().size());
  }
  const Screen& s = kit.screen;
  columns = std::max(1, columns);
  const int room = s.columns() - column - 1;  // inside the frame
  // The two extra cells are the leading blank and a gap. From column 7 of an 80-column screen,
  // room is 72; with six columns and a longest name of 11, the width is min(13, 12) = 12.
  const int column_width = std::max(2, std::min(static_cast<int>(longest) + 2, room / columns));
  const int needed_rows = (static_cast<int>(names.size()) + columns - 1) / columns;
  const int used_columns = std::min(columns, static_cast<int>(names.size()));
  PickList list;
  list.left = column;
  list.top = row;
  list.right = std::min(s.columns(), column + used_columns * column_width + 1);
  // A list too long for the screen is cut off here and scrolls inside Pick.
  list.bottom = std::min(s.rows() - 2, row + needed_rows + 1);
  list.columns = used_columns;
  list.colours = colours;
  PickResult r = Pick(kit, list, shown, 0);
  if (r.key == keys::Esc || r.index < 0) return {{}, r.key, false};
  return {names[static_cast<std::size_t>(r.index)], r.key, false};
}

}  // namespace screen
