/*
 * Supplies the callbacks that draw the two long archive operations, one ArchiveProgress for each.
 * The lambdas capture the Kit by reference, so it must outlive the returned object. Every progress
 * drawing shares kProgressRow.
 */
#include "common/pair_screens/progress.h"

#include "common/archive/pair_files.h"
#include "common/pair_screens/pair_kit.h"

namespace pairs {

using namespace pair_kit;

namespace {

constexpr int kProgressRow = 22;

void ShowSortingNote(screen::Kit& kit, std::string_view note) {
  // The top attribute bit set below shows as blinking only while bright backgrounds are off.
  screen::SetBrightBackgrounds(kit, false);
  Put(kit, 20, kProgressRow, note, static_cast<std::uint8_t>(0x80 | Attr(kBlack, kLightGreen)));
  screen::SetCursor(kit, screen::CursorShape::kHidden);
}

}  // namespace

archive::ArchiveProgress AlphaIndexProgress(screen::Kit& kit) {
  archive::ArchiveProgress progress;
  progress.start = [&kit] {
    screen::ClearScreen(kit, kBlack);
    screen::ProgressTitle(kit, kProgressRow, archive::AlphaIndexTitle());
  };
  progress.step = [&kit](std::size_t done, std::size_t total) {
    screen::ProgressStep(kit, kProgressRow, static_cast<long>(done), static_cast<long>(total));
  };
  progress.sorting = [&kit] {
    screen::ClearScreen(kit, kBlack);
    ShowSortingNote(kit, archive::AlphaIndexSorting());
  };
  // Brings back the normal cursor, which the sorting note hid, and sets the colours used from then
  // on.
  progress.done = [&kit] {
    screen::SetColours(kit, kBlue, kYellow);
    screen::SetCursor(kit, screen::CursorShape::kNormal);
  };
  return progress;
}

// Only step and sorting are set; start and done stay as default-constructed, so the screen is not
// cleared here.
archive::ArchiveProgress ReorganiseProgress(screen::Kit& kit) {
  archive::ArchiveProgress progress;
  progress.step = [&kit](std::size_t done, std::size_t total) {
    screen::ProgressStep(kit, kProgressRow, static_cast<long>(done), static_cast<long>(total));
  };
  progress.sorting = [&kit] { ShowSortingNote(kit, archive::ReorganiseSorting()); };
  return progress;
}

}  // namespace pairs
