// A key in the browser over a file of 64000 lines: the key handled, the
// page drawn and the changed cells sent to the (headless) back end.
#include <benchmark/benchmark.h>

#include <string>

#include "common/archive/temp_dir.h"
#include "common/screen/test_ui.h"
#include "registry/screens/browser/browser_screens.h"

namespace {

class NoPrinter : public registry::PrinterPort {
 public:
  bool Ready() override { return false; }
  void Send(std::string_view) override {}
};

std::string BigFile() {
  std::string text;
  for (int i = 1; i <= 64000; ++i)
    text += "  " + std::to_string(i) + ".\tPlayer " + std::to_string(i % 977) + "\tCity        3.0  12   450\r\n";
  return text;
}

void BM_BrowserKey(benchmark::State& state) {
  screen::TestUi ui;
  registry::ProgramState program({"."}, {2024, 1, 1});
  NoPrinter printer;
  registry::ScreenContext ctx{ui.kit, program, printer};
  registry::BrowserSession session(ctx, "big", registry::LineStore::FromText(BigFile()));
  session.Draw();
  ui.kit.Flush();
  const screen::Key keys[] = {screen::keys::Down, screen::keys::PgDn, screen::keys::Right, screen::keys::Up};
  std::size_t i = 0;
  for (auto _ : state) {
    session.HandleKey(keys[i++ % 4]);
    ui.kit.Flush();
  }
}
BENCHMARK(BM_BrowserKey)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
