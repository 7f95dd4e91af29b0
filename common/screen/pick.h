#pragma once
// Scrolling pick lists: items in a window (one or several columns), a bar on
// the chosen item, paging; and the directory pick list of the files that
// match a DOS mask.
//
//   screen::PickList list{.left = 30, .top = 7, .right = 49, .bottom = 10};
//   screen::PickResult r = screen::Pick(kit, list, rows, current);
//   if (r.key == screen::keys::Enter) use(rows[r.index]);
//
// Keys: Up, Down, Left, Right (between columns), Home, End, PgUp, PgDn,
// Ctrl-PgUp, Ctrl-PgDn; Enter picks; Esc and the extra exit keys end.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/screen/keys.h"
#include "common/screen/window_style.h"

namespace screen {

class Kit;

// The six colours of a pick list, in the order the callers hand them over.
struct PickColours {
  std::uint8_t text = 0x1F;  // items
  std::uint8_t frame = 0x1E;
  std::uint8_t header = 0x1E;  // title in the top frame line
  std::uint8_t bar = 0x70;     // the chosen item
  std::uint8_t more = 0x1B;    // the marks that more items lie above or below
  std::uint8_t empty = 0x1F;   // the text shown when there are no items

  static PickColours FromArray(std::span<const std::uint8_t, 6> six) {
    return {six[0], six[1], six[2], six[3], six[4], six[5]};
  }
};

struct PickList {
  int left = 1, top = 1, right = 80, bottom = 25;  // absolute, frame included
  bool framed = true;
  FrameStyle frame_style = FrameStyle::kDouble;
  std::string title{};  // CP866, in the top frame line
  PickColours colours{};
  int columns = 1;                   // items run down each column, then across
  std::span<const Key> exit_keys{};  // besides Enter and Esc
};

struct PickResult {
  int index = -1;  // 0-based item under the bar when the list ended; -1: no items
  Key key;         // Enter, Esc, or one of the exit keys
};

PickResult Pick(Kit& kit, const PickList& list, std::span<const std::string> items, int initial = 0);

struct FilePickResult {
  std::string name;       // the picked file; empty when none was picked
  Key key;                // Enter, Esc or an exit key
  bool no_files = false;  // nothing matched the mask (the list was not shown)
};

// The files of dir matching mask (case ignored), sorted, in `columns`
// columns from an absolute (column, row) down to the screen's last row but
// two. Nothing matching: no list, no_files set, the screen untouched.
FilePickResult PickFile(Kit& kit, const std::filesystem::path& dir, std::string_view mask, int column, int row,
                        int columns, const PickColours& colours);

}  // namespace screen
