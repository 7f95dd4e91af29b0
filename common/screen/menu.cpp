#include "common/screen/menu.h"

#include "common/screen/kit.h"

namespace screen {
// Interim.
PullDownMenu::PullDownMenu(std::vector<MenuItem> bar) : bar_(std::move(bar)) {}
void PullDownMenu::SetInitialItem(int) {}
MenuChoice PullDownMenu::Run(Kit&) { return {0, keys::Esc}; }
void PullDownMenu::Erase(Kit&) {}
void PullDownMenu::CloseLevel(Kit&) {}
const MenuItem& PullDownMenu::Highlighted() const { return bar_.at(0); }
}  // namespace screen
