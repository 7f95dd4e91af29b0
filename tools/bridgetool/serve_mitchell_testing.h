#pragma once
// A Mitchell of 14 pairs for the table server's end-to-end tests: set up
// on the real scorer as a director sets it up (7 tables, 7 rounds of 2
// boards), copied aside for the server, and the result every table makes
// of every board.

#include <filesystem>
#include <functional>
#include <string>

#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"
#include "scorer/figures/session_figures.h"
#include "scorer/shell/scorer_run_testing.h"
#include "scorer/tables/board_entry.h"
#include "scorer/tables/codes.h"
#include "tools/bridgetool/tool_run_testing.h"

namespace scorer::e2e {

inline constexpr int kServedTables = 7;
inline constexpr int kServedBoards = 14;

// What table n made of board t: contracts at both sides, doubled and
// redoubled, made, over and down, one passed out.
inline tables::BoardFormFields ResultAt(int board, int table) {
  static const tables::BoardFormFields kPool[] = {
      {"4", "H", "", "N", "10"},  {"3", "NT", "", "S", "9"},  {"4", "S", "", "E", "10"},  {"2", "D", "X", "W", "7"},
      {"pass", "", "", "", ""},   {"3", "NT", "", "N", "10"}, {"1", "C", "", "S", "6"},   {"6", "S", "", "N", "12"},
      {"4", "H", "X", "E", "8"},  {"3", "C", "XX", "S", "9"}, {"5", "D", "", "W", "11"},  {"2", "S", "", "N", "8"},
      {"7", "NT", "", "W", "13"}, {"3", "H", "", "E", "8"},   {"4", "S", "X", "N", "11"},
  };
  return kPool[static_cast<std::size_t>(board * 5 + table * 3) % std::size(kPool)];
}

inline int NsScoreAt(int board, int table) {
  tables::BoardFormCheck check = tables::CheckBoardForm(ResultAt(board, table));
  tables::BoardVulnerability v = tables::VulnerabilityOfBoard(board);
  return check.result ? tables::NsScore(*check.result, v.ns, v.ew) : 0;
}

// The first round seats pairs 1, 2 at table 1, 3, 4 at table 2, ...; the
// NS pairs stay where they sat.
inline int TableOfNsPair(int pair) { return (pair + 1) / 2; }

class ServedMitchellTest : public ScorerRunTest {
 protected:
  // The set-up, then a copy of the folder for the server (`served`) and the
  // image of the set-up (`set_up`); `then` runs at that point with the set-up
  // session's value, and may queue more keys.
  void SetUpTheSession(std::function<void(const SessionValue&)> then) {
    SelectFirstSession();
    SetUpMitchell();
    ui.Then([this, then] {
      std::filesystem::copy(
          dir.path(), served.path(),
          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
      set_up = archive::ReadWholeFile(dir / "boards.001");
      SessionValue value;
      ASSERT_EQ(DecodeSessionValue(set_up, value).status, SessionFileStatus::kReady);
      ASSERT_EQ(value.travellers.records_per_traveller, kServedTables);
      then(value);
    });
  }

  // The scorer run over the keys queued, left where its keys run out.
  void RunUntilTheKeysRunOut() {
    ProgramState state(dir.path(), std::move(printer), [] { return DateTime{2024, 3, 1, 10, 0, 0}; });
    try {
      RunScorer(ui.kit, state);
    } catch (const screen::ScriptEnded&) {
    }
  }

  // The codes of the served copy, made by "serve --codes".
  tables::TableCodes ServedCodes() {
    bridgetool::testing::ToolRun run =
        bridgetool::testing::RunTool({"serve", served.path().string(), "--session", "001", "--codes"});
    EXPECT_EQ(run.status, 0) << run.err;
    return tables::ParseCodesFile(bridgetool::testing::ReadText(served / "tablecodes.001"))
        .value_or(tables::TableCodes{});
  }

  archive::TempDir served;
  Bytes set_up;
};

}  // namespace scorer::e2e
