/*
 * Shows a text file a page at a time. The lines are read once, and the key loop then only moves
 * the index of the top line and repaints the whole screen from it. That index is kept between 0
 * and the last full page, so the drawing code can rely on it.
 */
#include "registry/screens/common/text_view.h"

#include <algorithm>

#include "common/archive/cp866.h"
#include "common/archive/pair_files.h"
#include "common/archive/text_file.h"
#include "registry/screens/common/screen_context.h"

namespace registry {

using enum screen::Colour;

using namespace archive::literals;

namespace {

constexpr int kFirstTextRow = 2;
// Text takes rows 2 to 24; row 1 is left for the title and row 25 for the keys.
constexpr int kTextRows = 23;

void DrawPage(screen::Kit& kit, const std::vector<std::string>& lines, int top, const std::string& name) {
  ClearWhole(kit, kBlue);
  const std::uint8_t text = screen::MakeAttr(kBlue, kWhite);
  // The range counts from 1: with 50 lines and top at 23 it reads 24-46, and an empty file reads
  // 0-0.
  std::string title = " " + name + std::string("   строк: "_cp) + std::to_string(lines.size()) + "   " +
                      std::to_string(lines.empty() ? 0 : top + 1) + "-" +
                      std::to_string(std::min<int>(top + kTextRows, static_cast<int>(lines.size())));
  title.resize(80, ' ');
  Put(kit, 1, 1, title, screen::MakeAttr(kCyan, kBlack));
  for (int i = 0; i < kTextRows && top + i < static_cast<int>(lines.size()); ++i)
    Put(kit, 1, kFirstTextRow + i, std::string_view(lines[static_cast<std::size_t>(top + i)]).substr(0, 80), text);
  std::string keys(" PgUp PgDn \x18 \x19 Home End - листание    Esc - выход"_cp);
  keys.resize(80, ' ');
  Put(kit, 1, 25, keys, screen::MakeAttr(kCyan, kBlack));
}

}  // namespace

bool ViewTextFile(screen::Kit& kit, const std::filesystem::path& path) {
  if (!std::filesystem::exists(path)) {
    ShowMessage(kit, 12, archive::MissingFileMessage(path.filename().string()));
    return false;
  }
  const std::vector<std::string> lines = archive::ReadTextLines(path);
  // With 50 lines the last top is 27, so PgDn goes 0, 23, 27 and the last page stays full. A file
  // of 23 lines or fewer gives 0, and no key moves it.
  const int last_top = std::max(0, static_cast<int>(lines.size()) - kTextRows);
  int top = 0;
  screen::SetCursor(kit, screen::CursorShape::kHidden);
  for (;;) {
    DrawPage(kit, lines, top, path.filename().string());
    screen::Key k = screen::ReadKey(kit);
    if (k == screen::keys::Esc || k == screen::keys::F10) break;
    if (k == screen::keys::Down) top = std::min(top + 1, last_top);
    if (k == screen::keys::Up) top = std::max(top - 1, 0);
    if (k == screen::keys::PgDn) top = std::min(top + kTextRows, last_top);
    if (k == screen::keys::PgUp) top = std::max(top - kTextRows, 0);
    if (k == screen::keys::Home || k == screen::keys::CtrlPgUp) top = 0;
    if (k == screen::keys::End || k == screen::keys::CtrlPgDn) top = last_top;
  }
  screen::SetCursor(kit, screen::CursorShape::kNormal);
  return !lines.empty();
}

}  // namespace registry
