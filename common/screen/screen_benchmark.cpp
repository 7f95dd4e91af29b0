// Cost of drawing and flushing a full screen on the terminal back end, and
// of moving the selection bar (which must send only the changed cells).
// The terminal is xterm-256color writing to /dev/null, or to a pseudo-terminal
// whose other side is read as fast as it comes, as a terminal emulator reads.

#include <benchmark/benchmark.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "common/archive/cp866.h"
#include "common/screen/headless.h"
#include "common/screen/kit.h"
#include "common/screen/terminal.h"

namespace {

using namespace archive::literals;
using enum screen::Colour;

struct DevNullTerminal {
  DevNullTerminal() {
    ::setenv("LINES", "50", 1);
    ::setenv("COLUMNS", "80", 1);
  }
  // The terminal is built from these two streams and the kit from the terminal and the speaker, so
  // the members must keep this order.
  std::FILE* out = std::fopen("/dev/null", "w");
  std::FILE* in = std::fopen("/dev/null", "r");
  screen::TerminalBackend terminal{out, in, "xterm-256color"};
  screen::SilentSpeaker speaker;
  screen::Kit kit{terminal, speaker};
};

// Fills every cell with a new character and colour, so all 2000 change.
void DrawFullScreen(screen::Kit& kit, int round) {
  // The background changes with the parity of round, so two successive rounds differ even in cells
  // that hold the same character.
  screen::ClearScreen(kit, round % 2 ? kBlue : kLightBlue);
  screen::OpenWindow(kit, 1, 1, 80, 25, screen::DoubleFrame(round % 2 ? kBlue : kLightBlue, kYellow, kWhite));
  const std::string_view line = "Иванов Иван - Петров Петр   ♥♦♣♠ 1234 "_cp;
  for (int row = 1; row <= 23; ++row) {
    kit.screen.GotoXY(1, row);
    // The text moves one character to the left each round and starts again after seven: row 1
    // drops one character in round 0, two in round 1 and none in round 6.
    kit.screen.Write(line.substr(static_cast<std::size_t>((row + round) % 7)));
    kit.screen.ClearToEndOfLine();
  }
}

void BM_DrawAndFlushFullScreen(benchmark::State& state) {
  DevNullTerminal t;
  screen::InitScreens(t.kit);
  // Light blue needs the top background bit, which Rendition turns into blinking blue while bright
  // backgrounds are off.
  screen::SetBrightBackgrounds(t.kit, true);
  int round = 0;
  for (auto _ : state) {
    DrawFullScreen(t.kit, round++);
    t.kit.Flush();
  }
  // The count of the last draw only, not a sum over the iterations.
  state.counters["cells_sent"] = benchmark::Counter(static_cast<double>(t.terminal.cells_sent_last()));
}
BENCHMARK(BM_DrawAndFlushFullScreen)->Unit(benchmark::kMicrosecond);

void BM_FlushUnchangedScreen(benchmark::State& state) {
  DevNullTerminal t;
  screen::InitScreens(t.kit);
  DrawFullScreen(t.kit, 0);
  // The first draw sends every visible cell whatever it holds, so it is done before the timing
  // starts; the loop then compares equal screens.
  t.kit.Flush();
  for (auto _ : state) t.kit.Flush();
  state.counters["cells_sent"] = benchmark::Counter(static_cast<double>(t.terminal.cells_sent_last()));
}
BENCHMARK(BM_FlushUnchangedScreen)->Unit(benchmark::kMicrosecond);

// The slave side of a pseudo-terminal of 80x50 as the program's terminal;
// a thread reads the master side and throws what it reads away.
struct PtyTerminal {
  PtyTerminal() {
    ::setenv("LINES", "50", 1);
    ::setenv("COLUMNS", "80", 1);
    winsize size{50, 80, 0, 0};
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) std::abort();
    // Takes its own copy of the descriptor and keeps the pseudo-terminal's buffer drained, since a
    // full one would block the flush being timed. The loop ends when read returns 0 or an error.
    reader = std::thread([fd = master] {
      char buffer[4096];
      while (::read(fd, buffer, sizeof buffer) > 0) {
      }
    });
    // Each stream gets its own duplicate, so that closing one leaves the other and slave open.
    out = ::fdopen(::dup(slave), "w");
    in = ::fdopen(::dup(slave), "r");
    terminal = std::make_unique<screen::TerminalBackend>(out, in, "xterm-256color");
    kit = std::make_unique<screen::Kit>(*terminal, speaker);
  }
  // Takes things down in the reverse order of their making: the kit refers to the terminal, and
  // the terminal still uses the streams when it stops. Both streams and slave must be closed
  // before the join, because the reader waits in read as long as one descriptor of the slave side
  // is open.
  ~PtyTerminal() {
    kit.reset();
    terminal.reset();
    std::fclose(out);
    std::fclose(in);
    ::close(slave);  // the reader sees the end
    // master is closed only after the thread has ended, as the thread reads from it until then.
    reader.join();
    ::close(master);
  }
  int master = -1, slave = -1;
  std::thread reader;
  std::FILE* out = nullptr;
  std::FILE* in = nullptr;
  // Pointers, because the terminal can start only after the constructor has opened the
  // pseudo-terminal and its streams.
  std::unique_ptr<screen::TerminalBackend> terminal;
  screen::SilentSpeaker speaker;
  std::unique_ptr<screen::Kit> kit;
};

template <typename Terminal>
void MoveSelectionBar(benchmark::State& state, Terminal& t, screen::Kit& kit) {
  screen::InitScreens(kit);
  for (int i = 1; i <= 20; ++i) kit.menu_lines[i] = archive::ToCp866(" Пара " + std::to_string(i));
  screen::OpenWindow(kit, 10, 3, 60, 24, screen::DoubleFrame(kLightBlue, kWhite, kYellow).Shadowed().Listing());
  screen::PlaceBar(kit, 79, 1);
  // Sends the whole first screen before the loop, so that the count holds only what the moves
  // change.
  kit.Flush();
  long sent = 0, moves = 0;
  for (auto _ : state) {
    screen::MoveBar(kit, +1);
    kit.Flush();
    // Added up after each flush, because the next draw starts its count from zero.
    sent += t.cells_sent_last();
    ++moves;
  }
  state.counters["cells_sent_per_move"] = benchmark::Counter(static_cast<double>(sent) / static_cast<double>(moves));
}

void BM_MoveSelectionBarOnAPty(benchmark::State& state) {
  PtyTerminal t;
  MoveSelectionBar(state, *t.terminal, *t.kit);
}
BENCHMARK(BM_MoveSelectionBarOnAPty)->Unit(benchmark::kMicrosecond);

void BM_MoveSelectionBar(benchmark::State& state) {
  DevNullTerminal t;
  MoveSelectionBar(state, t.terminal, t.kit);
}
BENCHMARK(BM_MoveSelectionBar)->Unit(benchmark::kMicrosecond);

// Nothing is flushed here, so the time is that of drawing into the screen's cells alone; set
// against the full-screen run above, it shows what the terminal adds.
void BM_DrawFullScreenHeadless(benchmark::State& state) {
  screen::HeadlessBackend backend;
  screen::SilentSpeaker speaker;
  screen::Kit kit(backend, speaker);
  screen::InitScreens(kit);
  int round = 0;
  for (auto _ : state) {
    DrawFullScreen(kit, round++);
    benchmark::DoNotOptimize(kit.screen.cells().data());
  }
}
BENCHMARK(BM_DrawFullScreenHeadless)->Unit(benchmark::kMicrosecond);

void BM_ScreenLayer(benchmark::State& state) {
  screen::HeadlessBackend backend;
  screen::SilentSpeaker speaker;
  screen::Kit kit(backend, speaker);
  screen::InitScreens(kit);
  for (auto _ : state) {
    // Made and destroyed within each iteration, so the time covers both keeping the screen and
    // putting it back.
    const screen::ScreenLayer layer(kit);
    benchmark::DoNotOptimize(kit.screen.cells().data());
  }
}
BENCHMARK(BM_ScreenLayer)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
