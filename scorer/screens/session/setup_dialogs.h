#pragma once
// The dialogs of a new session's setup. Each runs on its own against the
// screen kit and the session state, and returns false when the director
// abandons the setup with Esc.

#include <optional>

#include "common/screen/kit.h"
#include "scorer/session/session_state.h"
#include "scorer/session/setup.h"

namespace scorer {

// "Количество секций ? " (0..6); nullopt for Esc or 0.
std::optional<int> AskSectionCount(screen::Kit& kit);
// The movement menu for one section; stores the kind chosen.
bool ChooseMovement(screen::Kit& kit, SessionState& state, int section);
// "Способ подсчета": matchpoints on top or IMPs from the average.
bool ChooseScoringMethod(screen::Kit& kit, SessionState& state);
// Own result discarded, records trimmed, IMP cap per round.
bool EditImpOptions(screen::Kit& kit, SessionState& state);
// The session panel of one to six sections; on true the panel was accepted
// and the derived values are in the state.
bool EditSessionPanel(screen::Kit& kit, SessionState& state, SessionSetup& setup);
// Travellers and boards played (several sections, or kind other), then the
// results expected and the top.
bool RunClosingDialogs(screen::Kit& kit, SessionState& state);

// The whole setup after the number of sections: movement menu (single
// section), method, IMP options, panel, closing dialogs.
bool RunSessionSetup(screen::Kit& kit, SessionState& state, SessionSetup& setup, int sections);

}  // namespace scorer
