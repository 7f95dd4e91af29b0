/*
 * Puts a deal on the screen over whatever is there and takes it off again, by saving the screen
 * into a slot before drawing and restoring it from the same slot.
 */
#include "scorer/screens/entry/deal_window.h"

#include "common/screen/kit.h"

namespace scorer {
namespace {

constexpr int kLeft = 44;
using enum screen::Colour;

constexpr std::uint8_t kDealAttr = screen::MakeAttr(kGreen, kWhite);
constexpr std::size_t kFirstShownLine = 1;  // the first line of the record is not shown

}  // namespace

void ShowDeal(screen::Kit& kit, const archive::DealLines& deal, int slot) {
  screen::PushScreen(kit, slot);
  const int rows = kit.screen.rows();
  // Row 11 on 25 rows and row 36 on 50; the last row stays free for the key bar.
  const int top = rows - 14;
  screen::OpenWindow(kit, kLeft, top, 80, rows - 1, screen::Plain(kGreen, kWhite));
  for (std::size_t i = kFirstShownLine; i < deal.size(); ++i)
    kit.screen.FastWrite(kLeft, top + static_cast<int>(i - kFirstShownLine),
                         archive::ConvertSuitMarks(deal[i], archive::SuitMarks::kForShowing), kDealAttr);
}

void HideDeal(screen::Kit& kit, int slot) { screen::PopScreen(kit, slot); }

}  // namespace scorer
