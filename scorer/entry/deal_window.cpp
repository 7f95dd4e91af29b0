/*
 * Shows a deal in a window at the lower right of the screen and removes it again. ShowDeal pushes
 * the screen under a slot before it draws and HideDeal pops that slot, so the two calls belong
 * together with the same number.
 */
#include "scorer/entry/deal_window.h"

#include "common/screen/kit.h"

namespace scorer {
namespace {

constexpr int kLeft = 44;
constexpr int kGreen = 2, kWhite = 15;
constexpr std::uint8_t kDealAttr = 0x2F;
constexpr std::size_t kFirstShownLine = 1;  // the first line of the record is not shown

}  // namespace

void ShowDeal(screen::Kit& kit, const archive::DealLines& deal, int slot) {
  screen::PushScreen(kit, slot);
  const int rows = kit.screen.rows();
  // With 25 rows the window covers rows 11 to 24, and the deal's second line lands on row 11.
  const int top = rows - 14;
  screen::OpenWindow(kit, kLeft, top, 80, rows - 1, kGreen, kWhite, false, false, false, 0, kWhite, 0);
  for (std::size_t i = kFirstShownLine; i < deal.size(); ++i)
    kit.screen.FastWrite(kLeft, top + static_cast<int>(i - kFirstShownLine),
                         archive::ConvertSuitMarks(deal[i], archive::SuitMarks::kForShowing), kDealAttr);
}

void HideDeal(screen::Kit& kit, int slot) { screen::PopScreen(kit, slot); }

}  // namespace scorer
