#pragma once
// The body of the scorer: start-up, the title screen, the main loop that
// runs the action of every menu code, and the end of the run.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "common/screen/action_table.h"
#include "common/screen/menu.h"
#include "scorer/shell/menu_tree.h"
#include "scorer/state/program_state.h"

namespace screen {
class Kit;
}

namespace scorer {

inline constexpr std::string_view kProgramTitleUtf8 = "\"Бридж-Турнир\"";
inline constexpr std::string_view kProgramVersion = "1.0";
// The exit code of a start-up stopped by a missing city directory (the
// number of the "file not found" error).
inline constexpr int kMissingCityDirectoryExit = 2;

struct Shell {
  screen::Kit& kit;
  ProgramState& state;
  std::unique_ptr<screen::PullDownMenu> menu;
  bool rebuild_menu = false;  // after the menu delay
};

// The actions by menu code; a code without an action runs nothing. Later
// work adds its codes with Set.
using ActionTable = screen::ActionTable<Shell>;
using MenuAction = ActionTable::Action;

ActionTable StandardActions();

// The pull-down menu of the tree with the state's delay, initial item and sound.
std::unique_ptr<screen::PullDownMenu> BuildMainMenu(const ProgramState& state);

// The running-time line of the end window.
std::string RunningTimeText(std::int64_t seconds);

// Codes guarded by the printer check, and codes that want a selected session.
bool IsPrinterCode(int code);
bool WantsSession(int code);

// The whole run on kit, in state.dir: start-up, main loop, end. Returns the
// exit code (0, or kMissingCityDirectoryExit).
int RunScorer(screen::Kit& kit, ProgramState& state, const ActionTable& actions = StandardActions());

}  // namespace scorer
