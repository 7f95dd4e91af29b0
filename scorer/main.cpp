// scorer: the scoring program of a duplicate-bridge pairs congress, working
// on the data files of the current directory.

#include <exception>
#include <filesystem>

#include "common/archive/errors.h"
#include "common/screen/alsa_speaker.h"
#include "common/screen/kit.h"
#include "common/screen/terminal.h"
#include "scorer/shell/shell.h"
#include "scorer/state/program_state.h"

int main() {
  try {
    screen::TerminalBackend terminal;
    screen::AlsaSpeaker speaker;
    screen::Kit kit(terminal, speaker);
    screen::InitScreens(kit);
    scorer::ProgramState state(std::filesystem::current_path());
    return scorer::RunScorer(kit, state);
  } catch (...) {
    // Whatever escapes ends the run as a run-time error, on a terminal
    // given back in the state it was found.
    screen::RestoreTerminal();
    return archive::ReportRunTimeError(archive::AsRunTimeError(std::current_exception()));
  }
}
