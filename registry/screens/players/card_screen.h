#pragma once
// The registration card (menu code 4): a player looked up by number or in
// the alphabetical list, his card shown whole, edited field by field,
// printed, and written back with F10.

#include <string>
#include <vector>

#include "registry/screens/common/screen_context.h"

namespace registry {

void RegistrationCard(ScreenContext& ctx);

// The lines of the printed card: rows 1..22 and 24 of the screen, 80
// characters each (CP866).
std::vector<std::string> CardPrintLines(const screen::Kit& kit);

}  // namespace registry
