#pragma once
// The rebuild of the alphabetical index with its question and progress.

#include "registry/screens/common/screen_context.h"

namespace registry {

// Full: after the warning and the question (menu code 42); not full: after
// a surname changed on the card. The selection city becomes 0.
void RebuildIndexWithProgress(ScreenContext& ctx, bool full);

}  // namespace registry
