#pragma once
// The registry's items of the pair archive: the pair screen (code 7), the
// update from the player archive (code 11), the participant list (code 12),
// the dispersal into lines (code 40) and the clearing of the sessions
// (code 41).

#include "registry/screens/common/screen_context.h"

namespace registry {

void EditPairArchive(ScreenContext& ctx);        // code 7
void UpdatePairArchive(ScreenContext& ctx);      // code 11
void ParticipantListScreen(ScreenContext& ctx);  // code 12
void DispersalScreen(ScreenContext& ctx);        // code 40
void ClearPairSessions(ScreenContext& ctx);      // code 41

}  // namespace registry
