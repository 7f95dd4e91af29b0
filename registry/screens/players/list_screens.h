#pragma once
// The list items of the registry's menus: the alphabetical list and its
// settings, the fee list, the fee and rating walks, the reorganisation on
// 1 January.

#include "registry/screens/common/screen_context.h"

namespace registry {

void AlphabeticalListScreen(ScreenContext& ctx);  // menu code 6
void AlphabeticalListSettings(ScreenContext& ctx);
void FeeListScreen(ScreenContext& ctx);                      // menu code 51
void FeeYearOperationsScreen(ScreenContext& ctx, int code);  // 43, 44, 48
void YearEndScreen(ScreenContext& ctx);                      // menu code 39

}  // namespace registry
