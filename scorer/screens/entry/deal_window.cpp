/*
 * Opens the deal window over the screen as it stands and writes the record's lines into it, from
 * the second on.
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

void DealWindow::Show(const archive::DealLines& deal) {
  // The older layer is told to keep before emplace destroys it, or its end would put the outdated
  // screen back.
  if (covered_) covered_->Keep();
  covered_.emplace(kit_);
  screen::Kit& kit = kit_;
  const int rows = kit.screen.rows();
  const int top = rows - 14;
  screen::OpenWindow(kit, kLeft, top, 80, rows - 1, screen::Plain(kGreen, kWhite));
  for (std::size_t i = kFirstShownLine; i < deal.size(); ++i)
    kit.screen.FastWrite(kLeft, top + static_cast<int>(i - kFirstShownLine),
                         archive::ConvertSuitMarks(deal[i], archive::SuitMarks::kForShowing), kDealAttr);
}

}  // namespace scorer
