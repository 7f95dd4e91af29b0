#pragma once
// The pull-down menu: a bar on row 1 without a frame, submenus (and their
// submenus) in double frames with a shadow, the help line of the highlighted
// item on the bottom row.
//
//   screen::MenuItem bar[] = ...;  // see MenuItem
//   screen::PullDownMenu menu(std::move(items));
//   menu.SetDelay(30);
//   menu.SetInitialItem(137);
//   for (;;) {
//     screen::MenuChoice c = menu.Run(kit);   // Enter on a leaf, or Esc on the bar
//     if (c.key == screen::keys::Esc) break;
//     ... action for c.code ...
//   }
//   menu.Erase(kit);
//
// Keys: Left and Right walk the bar (and open the neighbour's submenu when one
// is open); Up, Down, Home and End move in a submenu; Enter or Down on a bar
// item opens its submenu; Enter on an item with a submenu opens it; the
// selection letter of an item acts as Enter on it; Enter on a leaf returns
// its code with Enter; Esc closes one level and on the bar returns the code
// of the highlighted bar item with Esc. After a choice the menu stays drawn
// with its submenus open, and the next Run goes on from there.

#include <cstdint>
#include <string>
#include <vector>

#include "common/screen/colour.h"
#include "common/screen/keys.h"
#include "common/screen/text_screen.h"

namespace screen {

class Kit;

struct MenuItem {
  std::string name{};  // CP866, shown as it is (blanks included)
  // Bar item: its column on row 1. Submenu item: its row in the submenu
  // (1 = first row inside the frame).
  int position = 1;
  int code = 0;
  std::string help{};  // CP866; may be empty
  int select = 1;      // position of the selection letter in name (0: none)
  // The item's submenu, empty for a leaf; its frame's top-left corner.
  std::vector<MenuItem> items{};
  int sub_column = 0, sub_row = 0;
};

struct MenuColours {
  std::uint8_t text = 0x9F;    // white on light blue
  std::uint8_t letter = 0x9E;  // selection letters, yellow on light blue
  std::uint8_t bar = 0x3F;     // highlighted item
  std::uint8_t bar_letter = 0x3E;
  std::uint8_t frame = 0x9E;
  std::uint8_t help = 0x1E;  // bottom row
  Colour shadow_background = Colour::kBlack;
};

struct MenuChoice {
  int code = 0;
  Key key;  // Enter, or Esc from the bar
};

class PullDownMenu {
 public:
  explicit PullDownMenu(std::vector<MenuItem> bar);

  void SetDelay(int milliseconds) { delay_ms_ = milliseconds; }
  int delay() const { return delay_ms_; }
  void SetSound(bool on) { sound_ = on; }
  void SetColours(const MenuColours& c) { colours_ = c; }
  // Highlights the item with this code, opening the submenus above it; a code
  // not in the tree leaves the highlight alone. Only while the menu is not
  // shown (before the first Run or after Erase); ignored otherwise.
  void SetInitialItem(int code);

  MenuChoice Run(Kit& kit);
  // Takes the menu off the screen (what was under it comes back); the next
  // Run draws it again where it was.
  void Erase(Kit& kit);
  // Closes the innermost open submenu (the menu then stands a level higher).
  void CloseLevel(Kit& kit);
  bool shown() const { return shown_; }

  // The path of highlighted items: index on the bar, then in each open
  // submenu. Open levels are path().size() - 1.
  const std::vector<int>& path() const { return path_; }
  int open_levels() const { return static_cast<int>(path_.size()) - 1; }
  const MenuItem& Highlighted() const;

 private:
  // The cells a drawn part of the menu covers, to put back when it goes.
  struct Under {
    Rect rect;
    std::vector<Cell> cells;
  };
  static Under Keep(const Kit& kit, const Rect& r);
  static void PutBack(Kit& kit, const Under& u);

  const std::vector<MenuItem>& LevelItems(int level) const;
  Rect SubmenuRect(const Kit& kit, int level) const;
  void DrawBar(Kit& kit);
  void DrawSubmenu(Kit& kit, int level);
  void DrawHelp(Kit& kit);
  void DrawName(Kit& kit, int column, int row, const MenuItem& item, int width, bool highlighted);
  void OpenLevel(Kit& kit, int index);
  void CloseTop(Kit& kit);
  void Show(Kit& kit);
  void Redraw(Kit& kit);
  void Select(Kit& kit, int index);
  void WalkBar(Kit& kit, int delta);
  // Enter on the highlighted item: opens its submenu (false) or chooses it.
  bool Enter(Kit& kit);
  int FindLetter(int level, Key key) const;

  std::vector<MenuItem> bar_;
  std::vector<int> path_{0};
  int delay_ms_ = 30;
  bool sound_ = false;
  bool shown_ = false;
  bool pulled_ = false;  // walking the bar opens each submenu
  MenuColours colours_;
  Under under_bar_, under_help_;
  std::vector<Under> under_levels_;  // one per drawn submenu
};

}  // namespace screen
