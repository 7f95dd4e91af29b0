#pragma once
// The main menu of the scorer as data: a bar on the top row and the submenus
// under it. Every item has its display name (CP866, with the Latin look-alike
// letters and trailing blanks it has always had), the position of its
// selection letter, its code and its help line. An item that opens a
// submenu never returns its code; the code only names it.

#include <string_view>
#include <vector>

namespace scorer {

struct MenuItem {
  std::string_view name;  // CP866
  int position = 0;       // column on the bar, row within a submenu
  int code = 0;
  std::string_view help;  // CP866, may be empty
  int selection = 1;      // the selection letter is the first
  // Top-left corner of the submenu the item opens, and its items.
  int submenu_column = 0;
  int submenu_row = 0;
  std::vector<MenuItem> submenu;

  bool opens_submenu() const { return !submenu.empty(); }
};

// The items of the top bar (row 1).
const std::vector<MenuItem>& MainMenuTree();

// The chain of items from the bar down to the item that returns code (an
// item without a submenu); empty when no item returns it.
std::vector<const MenuItem*> PathToCode(const std::vector<MenuItem>& bar, int code);

}  // namespace scorer
