#pragma once
// Runs of the real scorer on the headless kit for end-to-end tests: a
// working directory with a city directory, a congress of one preliminary
// session and 28 named pairs, the keys of a Mitchell set up as a director
// sets it up, and travellers typed as a director types them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/archive/cp866.h"
#include "common/archive/pair_files.h"
#include "common/archive/pair_table.h"
#include "common/archive/pair_test_support.h"
#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"
#include "common/screen/test_ui.h"
#include "scorer/deals/deal.h"
#include "scorer/entry/contract_score.h"
#include "scorer/shell/shell.h"

namespace scorer::e2e {

using screen::keys::Down;
using screen::keys::Enter;
using screen::keys::Esc;
using screen::keys::F10;
using screen::keys::F4;
using screen::keys::Home;
using Bytes = std::vector<std::uint8_t>;

// One line of a traveller as the director reads it off the slip.
struct Line {
  int score = 0;                       // the NS score in points
  std::string adjusted;                // an adjusted score as typed ("60%40"), else empty
  bool bye = false;                    // the EW pair did not come: F4, 0 and "60%0"
  int ns_percent = 0, ew_percent = 0;  // of an adjusted score or a bye
};
using Traveller = std::vector<Line>;

inline Line Score(int points) { return {points, {}, false, 0, 0}; }
inline Line Adjusted(int ns, int ew) { return {0, std::to_string(ns) + "%" + std::to_string(ew), false, ns, ew}; }
inline Line Bye() { return {0, {}, true, 60, 0}; }

// The scores of the 14 travellers of the main session: seven lines each,
// with neighbouring lines often equal, an adjusted score on traveller 3 and
// a bye on the last line of traveller 8.
inline std::vector<Traveller> MainSession() {
  const int pool[] = {420, 450, 400, -50, 170, 140, -100, 620, 110, 420, -200};
  std::vector<Traveller> travellers;
  for (int t = 1; t <= 14; ++t) {
    Traveller lines;
    for (int j = 1; j <= 7; ++j) lines.push_back(Score(pool[(t * 3 + j / 2) % 11]));
    travellers.push_back(lines);
  }
  travellers[2][1] = Adjusted(60, 40);
  travellers[7][6] = Bye();
  return travellers;
}

class ScorerRunTest : public ::testing::Test {
 protected:
  ScorerRunTest() {
    archive::testing::WriteCities(dir.path(), {"Россия", "Москва"});
    archive::RewriteFile(dir / "Congress.inf", Bytes{1, 0, 0, 0, 0, 0});
    archive::CongressPairTable table;
    archive::CreatePairArchive(dir.path(), table, 28);
    for (int k = 1; k <= 28; ++k) {
      table.entries[static_cast<std::size_t>(k)].name1 = archive::ToCp866("Игрок" + std::to_string(k) + "А");
      table.entries[static_cast<std::size_t>(k)].name2 = archive::ToCp866("Игрок" + std::to_string(k) + "Б");
    }
    archive::SavePairTable(dir.path(), table);
  }

  // Runs the scorer over the keys queued; a script that runs out shows the
  // screen it stopped on.
  int Run() {
    ProgramState state(dir.path(), std::move(printer), [] { return DateTime{2024, 3, 1, 10, 0, 0}; });
    try {
      return RunScorer(ui.kit, state);
    } catch (const screen::ScriptEnded&) {
      ADD_FAILURE() << "the keys ran out on this screen:\n" << ui.Dump();
      return -1;
    }
  }

  // The session menu stays open on the item chosen last; Home goes to its
  // first item.
  void Choose(int row) {
    ui.Press(Home);
    for (int i = 1; i < row; ++i) ui.Press(Down);
    ui.Press(Enter);
  }
  // The menu opens on the bar; Enter pulls down "Cессия" on "Выбор сессии",
  // Enter opens the list and Enter takes its first session.
  void SelectFirstSession() { ui.Press(Enter, Enter, Enter); }
  void End() { ui.Press(Esc, Esc, " "); }
  void Snapshot(std::string& into) {
    ui.Then([this, &into] { into = ui.Dump(); });
  }

  // "Ввод параметров" of one Mitchell section of 14 pairs, 7 rounds of 2
  // boards, the first round numbered 1, 2, ..., axes never switched.
  void SetUpMitchell() {
    Choose(1);
    ui.Press("1", Enter);                                         // sections
    ui.Press(Enter);                                              // Mitchell
    ui.Press(Enter);                                              // matchpoints on top
    ui.Press("14", Enter, Enter, Enter, Enter, "N", Enter, F10);  // no seating typed
    ui.Press(Enter, Enter);                                       // 7 records a traveller, top 12
    ui.Press(Enter);                                              // seat the pairs now
    for (int round = 1; round <= 7; ++round) ui.Press(Enter);     // no switch
    ui.Press(Enter);                                              // first traveller 1
  }

  // The keys of one traveller (board) in initial entry: a line equal to the
  // one above in its section needs only Enter, a score is typed without its
  // last zero, a negative one ended with '-'; a score no contract makes at
  // the board's vulnerability is kept when the screen asks.
  void Type(const Traveller& lines, int board) {
    const deals::Vulnerability v = deals::StandardVulnerability(board);
    const bool ns_vulnerable = v == deals::Vulnerability::kNorthSouth || v == deals::Vulnerability::kBoth;
    const bool ew_vulnerable = v == deals::Vulnerability::kEastWest || v == deals::Vulnerability::kBoth;
    for (std::size_t j = 0; j < lines.size(); ++j) {
      const Line& l = lines[j];
      const bool plain = !l.bye && l.adjusted.empty();
      const Line* above = j % section_lines != 0 ? &lines[j - 1] : nullptr;
      const bool same = plain && above && !above->bye && above->adjusted.empty() && above->score == l.score;
      if (l.bye) {
        ui.Press(F4, "0", Enter, "60%0", Enter);
      } else if (!l.adjusted.empty()) {
        ui.Press(l.adjusted, Enter);
      } else if (same) {
        ui.Press(Enter);
      } else {
        ui.Press(std::to_string(std::abs(l.score) / 10));
        ui.Press(l.score < 0 ? screen::Char('-') : Enter);
        if (IsImpossibleScoreText(std::to_string(l.score), ns_vulnerable, ew_vulnerable)) ui.Press("Y");
      }
    }
    ui.Press(Enter);  // " Закончить работу с бланком"
  }
  // Travellers first..last typed one after the other; the standings window
  // is left with a key and the traveller proposed is taken.
  void TypeTravellers(const std::vector<Traveller>& session, int first, int last) {
    for (int t = first; t <= last; ++t) {
      Type(session[static_cast<std::size_t>(t - 1)], t);
      ui.Press(" ", Enter);
    }
  }
  // The menu of the completed session: " Продолжить работу"; the final
  // results of the session follow.
  void ContinueToFinalResults() { ui.Press(Down, Down, Enter); }
  // The same, with the final results left at their file question.
  void ContinueWork() {
    ContinueToFinalResults();
    ui.Press(Esc);
  }

  archive::TempDir dir;
  screen::TestUi ui;
  std::unique_ptr<PrinterPort> printer;  // the installation's printer when none is given
  std::size_t section_lines = 84;        // lines of a section on the entry screen
};

}  // namespace scorer::e2e
