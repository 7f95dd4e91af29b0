// The keyboard path of the entry screen: arrow keys moving between the lines
// of a 14-pair traveller, through the real terminal back end (to a file
// standing for the terminal) and on the headless screen.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/screen/sound.h"
#include "common/screen/terminal.h"
#include "common/screen/test_ui.h"
#include "scorer/screens/entry/traveller_entry.h"

namespace scorer {
namespace {

// An even number, so that the pairs of Down and Up end on the line where they began.
constexpr int kKeys = 2000;

// Seven filled lines in one section, pairs 1-8 to 7-14, with 420 and -50 by turns. F10 ends the
// run only if Finish accepts each text, so they must be valid for the default method.
EntryTraveller FourteenPairTraveller() {
  EntryTraveller t;
  t.number = 3;
  t.section_lines = {7};
  for (int k = 1; k <= 7; ++k) {
    t.texts.push_back(k % 2 ? "420" : "-50");
    t.pairs.push_back(SeatPair{static_cast<std::int16_t>(k), static_cast<std::int16_t>(7 + k)});
  }
  return t;
}

EntrySetup FourteenPairSetup() {
  EntrySetup setup;
  setup.pairs = 14;
  return setup;
}

// Down and Up in turn, then F10, as the terminal sends them.
std::string ArrowKeyBytes() {
  std::string bytes;
  for (int k = 0; k < kKeys; ++k) bytes += k % 2 ? "\x1b[A" : "\x1b[B";
  return bytes + "\x1b[21~";
}

// LINES and COLUMNS state a size of 25 by 80, as the temporary file standing for the terminal has
// none.
void BM_EntryArrowKeyThroughTheTerminal(benchmark::State& state) {
  ::setenv("LINES", "25", 1);
  ::setenv("COLUMNS", "80", 1);
  const std::string keys = ArrowKeyBytes();
  long bytes_sent = 0;
  for (auto _ : state) {
    state.PauseTiming();
    int pipe_ends[2];
    // All the input is written before anything reads it, so it has to fit the pipe's buffer: 2000
    // keys of 3 bytes and 5 for F10 make 6005.
    if (::pipe(pipe_ends) != 0 || ::write(pipe_ends[1], keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
      state.SkipWithError("no pipe");
    ::close(pipe_ends[1]);
    std::FILE* in = ::fdopen(pipe_ends[0], "r");
    std::FILE* out = std::tmpfile();
    {
      // The inner block ends the kit and the terminal before the files they use are flushed and
      // closed.
      screen::TerminalBackend terminal{out, in, "xterm-256color"};
      screen::SilentSpeaker speaker;
      screen::Kit kit{terminal, speaker};
      EntryTraveller traveller = FourteenPairTraveller();
      const EntrySetup setup = FourteenPairSetup();
      bool correction = true;
      PairNumberControl control;
      control.on = false;
      state.ResumeTiming();
      TravellerEntry(kit, traveller, setup, correction, control);
      state.PauseTiming();
    }
    std::fflush(out);
    // out is a new file in each iteration, so its position after the flush is the number of bytes
    // sent.
    bytes_sent += std::ftell(out);
    std::fclose(out);
    std::fclose(in);
    state.ResumeTiming();
  }
  // The closing F10 is not counted as an item.
  state.SetItemsProcessed(state.iterations() * kKeys);
  state.counters["bytes_per_key"] =
      benchmark::Counter(static_cast<double>(bytes_sent) / (static_cast<double>(state.iterations()) * kKeys));
}

void BM_EntryArrowKeyHeadless(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    screen::TestUi ui;
    // Queued while the timer is stopped, so that building the script is not measured.
    for (int k = 0; k < kKeys; ++k) ui.Press(k % 2 ? screen::keys::Up : screen::keys::Down);
    ui.Press(screen::keys::F10);
    EntryTraveller traveller = FourteenPairTraveller();
    const EntrySetup setup = FourteenPairSetup();
    bool correction = true;
    PairNumberControl control;
    control.on = false;
    state.ResumeTiming();
    TravellerEntry(ui.kit, traveller, setup, correction, control);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}

BENCHMARK(BM_EntryArrowKeyThroughTheTerminal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntryArrowKeyHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace scorer

BENCHMARK_MAIN();
