#pragma once
// The body of the registry: start-up, the title screen, the main loop that
// runs the action of every menu code, and the end of the run.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "common/screen/action_table.h"
#include "common/screen/menu.h"
#include "registry/players/program_state.h"
#include "registry/screens/common/screen_context.h"

namespace registry {

inline constexpr std::string_view kRegistryTitleUtf8 = "Архив игроков КВАМ";
inline constexpr std::string_view kRegistryVersion = "1.0";
// The exit code of a start-up stopped by a missing city directory (the
// number of the "file not found" error).
inline constexpr int kMissingCityDirectoryExit = 2;

struct Shell {
  ScreenContext& ctx;
  std::unique_ptr<screen::PullDownMenu> menu;
};

// The actions by menu code; a code without an action runs nothing.
using ActionTable = screen::ActionTable<Shell>;
using MenuAction = ActionTable::Action;

ActionTable StandardActions();

// "Звуковые эффекты включены" / "Звуковые эффекты выключены" (CP866).
std::string SoundMessage(bool on);
// The message of an item whose work is not in this version.
std::string_view NotBuiltMessage();

// The printer of the installation: the destination "Printer.def" names,
// the same setting as the scorer's.
std::unique_ptr<PrinterPort> InstalledPrinter(const std::filesystem::path& dir);

// The whole run on kit, in state.dir. Returns the exit code (0, or
// kMissingCityDirectoryExit).
int RunRegistry(screen::Kit& kit, ProgramState& state, PrinterPort& printer,
                const ActionTable& actions = StandardActions());

}  // namespace registry
