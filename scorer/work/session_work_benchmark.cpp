// A whole session typed through the session work on the headless kit: the
// keys of every traveller of a Mitchell of 14 pairs (14 travellers of 7
// lines), each traveller scored, stored with its journal entry and followed
// by the running standings, then the results of the completed session.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/archive/temp_dir.h"
#include "common/archive/text_file.h"
#include "common/screen/test_ui.h"
#include "scorer/session/movement.h"
#include "scorer/session/session_file.h"
#include "scorer/state/menu_codes.h"
#include "scorer/state/program_state.h"
#include "scorer/work/session_work.h"

namespace scorer {
namespace {

namespace keys = screen::keys;

constexpr int kPairs = 14;
constexpr int kTables = 7;
constexpr int kBoardsPerRound = 2;
constexpr int kTravellers = kTables * kBoardsPerRound;

// The session file as set up, nothing entered yet.
std::vector<std::uint8_t> FreshSession(const std::filesystem::path& dir) {
  MovementPlan plan;
  plan.sections = {SectionPlan{MovementKind::kMitchell, kPairs, kTables, kBoardsPerRound, kTables}};
  plan.pairs = kPairs;
  plan.initial_seating = false;
  auto s = std::make_unique<SessionState>();
  s->sections = 1;
  s->Section(1) = {MovementKind::kMitchell, kBoardsPerRound, kTables, kTables};
  s->current_kind = MovementKind::kMitchell;
  s->pairs = kPairs;
  s->rounds = kTables;
  s->boards_per_round = kBoardsPerRound;
  s->tables = kTables;
  s->travellers = kTravellers;
  s->boards_played = kTravellers;
  s->records = kTables;
  s->results_expected = kTables;
  s->top = 2 * kTables - 2;
  PresetAnswers answers;
  BuildMovement(plan, answers, s->movement);
  CreateSessionFile(dir / "boards.001", *s);
  return archive::ReadWholeFile(dir / "boards.001");
}

// Every line typed as a director types it: the score without its last zero
// and Enter (part scores, made at any vulnerability); the traveller closed, the standings left with a key and the proposed
// traveller taken. The completed session goes on from its results menu.
void PressSession(screen::TestUi& ui) {
  const int pool[] = {110, 140, 170, 120, 150, 180, 210, 200};
  for (int t = 1; t <= kTravellers; ++t) {
    for (int j = 0; j < kTables; ++j) {
      const int score = pool[(t * 3 + j) % 8];
      ui.Press(std::to_string(score / 10), keys::Enter);
    }
    ui.Press(keys::Enter, " ", keys::Enter);
  }
  ui.Press(keys::Down, keys::Down, keys::Enter);
}

void BM_SessionTypedThroughTheWork(benchmark::State& state) {
  archive::TempDir dir;
  const std::vector<std::uint8_t> fresh = FreshSession(dir.path());
  ProgramState program(dir.path(), nullptr, [] { return DateTime{2024, 3, 1, 10, 0, 0}; });
  program.congress.counts.preliminary = 1;
  program.session.selected = 1;
  for (auto _ : state) {
    state.PauseTiming();
    archive::RewriteFile(dir / "boards.001", fresh);
    std::filesystem::remove(dir / "journal.001");
    screen::TestUi ui;
    PressSession(ui);
    state.ResumeTiming();
    bool complete = false;
    try {
      complete = RunSessionWork(ui.kit, program, menu_code::kContinueEntry);
    } catch (const screen::ScriptEnded&) {
      state.SkipWithError(("the keys ran out on this screen:\n" + ui.Dump()).c_str());
      return;
    }
    if (!complete) state.SkipWithError("the session was not completed");
  }
  state.SetItemsProcessed(state.iterations() * kTravellers);
}

BENCHMARK(BM_SessionTypedThroughTheWork)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace scorer

BENCHMARK_MAIN();
