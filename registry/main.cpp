// registry: the player archive of the league, its registration cards,
// lists and fees, working on the data files of the current directory.

#include <ctime>
#include <exception>
#include <filesystem>
#include <memory>

#include "common/archive/errors.h"
#include "common/screen/alsa_speaker.h"
#include "common/screen/kit.h"
#include "common/screen/terminal.h"
#include "registry/shell/shell.h"

namespace {

registry::Date Today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace

int main() {
  try {
    screen::TerminalBackend terminal;
    screen::AlsaSpeaker speaker;
    screen::Kit kit(terminal, speaker);
    screen::InitScreens(kit);
    registry::ProgramState state(std::filesystem::current_path(), Today());
    std::unique_ptr<registry::PrinterPort> printer = registry::InstalledPrinter(state.dir);
    return registry::RunRegistry(kit, state, *printer);
  } catch (...) {
    // Whatever escapes ends the run as a run-time error, on a terminal
    // given back in the state it was found.
    screen::RestoreTerminal();
    return archive::ReportRunTimeError(archive::AsRunTimeError(std::current_exception()));
  }
}
