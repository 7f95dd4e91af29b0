#pragma once
// The state of a run of the scorer: everything that lives from start-up to
// the end and is kept between two menu actions. One object, owned by main
// and handed by reference to every action.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/archive/pair_files.h"
#include "common/archive/pair_table.h"
#include "common/pairs/pair_edit.h"
#include "scorer/congress/congress.h"
#include "scorer/congress/final_results.h"
#include "scorer/congress/tournament_rank.h"
#include "scorer/pairs/dispersal.h"
#include "scorer/reports/date_time.h"
#include "scorer/reports/output_settings.h"
#include "scorer/reports/printer.h"

namespace scorer {

using Clock = std::function<DateTime()>;
// The computer's local time.
DateTime SystemNow();

// The settings of the main menu.
struct MenuSettings {
  int delay = 30;          // 0..999, not kept between runs
  int initial_item = 137;  // code of the item highlighted when the menu is built
};

inline constexpr int kMaxMenuDelay = 999;

struct ProgramState {
  // dir is the working directory of every data file; the printer is the
  // destination of the installation (ReadPrinterDestination) unless given.
  explicit ProgramState(std::filesystem::path dir, std::unique_ptr<PrinterPort> port = nullptr,
                        Clock clock = SystemNow);

  std::filesystem::path dir;
  Clock clock;

  CongressSetup congress;    // counts from "Congress.inf", method, session list
  SessionSelection session;  // the session being processed
  // The code of the last menu choice; the mode of a session work is kept in
  // its session state.
  std::int16_t last_menu_code = 0;
  MenuSettings menu;

  // Figures of the congress: the boards of the congress (proposed by the
  // totals), the tournament kind, and what the last table worked out.
  std::int16_t boards_in_congress = 26;
  TournamentKind tournament_kind = TournamentKind::kOrdinary;
  std::uint8_t prize_places = 0;
  std::uint8_t rating_places = 0;
  std::int16_t pairs_ranked = 0;
  // Left by the session work when the session's results are complete, for
  // the final results that follow; cleared when a session work starts.
  std::optional<CompletedSession> completed_session;
  DateTime start_time;

  // The congress title is the current title of the output settings.
  OutputSettings output;
  Printer printer;

  archive::PairFiles pair_files;
  archive::CongressPairTable pairs;
  pairs::PairScreenMemory pair_screen;
  // The draws of the shuffle inside a line; tests put a fixed source here.
  RandomSource random = ClockRandomSource();

  std::string& title() { return output.current_title; }
  bool sound_on() const { return output.sound_on; }
};

}  // namespace scorer
