#pragma once
// The pop-ups of the registration card: the alphabetical pick list of the
// players, the status list and the key help.

#include <optional>

#include "registry/screens/common/screen_context.h"

namespace registry {

// The players of the selection city (all of them for 0) by surname; the
// list reopens where it was left. Returns the number taken with Enter.
std::optional<int> AlphabeticalPick(ScreenContext& ctx);

// The seven statuses; returns the one taken with Enter.
std::optional<int> PickStatus(ScreenContext& ctx);

enum class KeyHelp { kCard, kPickList };
void ShowKeyHelp(screen::Kit& kit, KeyHelp which);

}  // namespace registry
