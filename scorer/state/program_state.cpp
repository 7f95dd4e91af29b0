/*
 * Builds the state of a run from its working directory and reads the local time.
 */
#include "scorer/state/program_state.h"

namespace scorer {

DateTime SystemNow() { return LocalDateTime(std::chrono::system_clock::now()); }

namespace {

std::unique_ptr<PrinterPort> InstallationPrinter(const std::filesystem::path& dir, std::unique_ptr<PrinterPort> port) {
  // A port handed in wins; the installation's destination is then not read.
  return port ? std::move(port) : MakePrinterPort(ReadPrinterDestination(dir), dir);
}

}  // namespace

// Members initialise in the order the class declares them, so dir, clock and start_time must stay
// ahead of output and printer.
ProgramState::ProgramState(std::filesystem::path working_dir, std::unique_ptr<PrinterPort> port, Clock now)
    : dir(std::move(working_dir)),
      clock(std::move(now)),
      start_time(clock()),
      output(SetOutputDefaults(ReadDefaultTitle(dir), start_time)),
      printer(InstallationPrinter(dir, std::move(port))) {
  printer.state().in_use = true;
  printer.Reset(false);
}

}  // namespace scorer
