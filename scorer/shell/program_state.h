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
#include "scorer/congress/congress.h"
#include "scorer/congress/final_results.h"
#include "scorer/congress/tournament_rank.h"
#include "scorer/reports/date_time.h"
#include "scorer/reports/output_settings.h"
#include "scorer/reports/printer.h"
#include "scorer/shell/menu_tree.h"

namespace scorer {

using Clock = std::function<DateTime()>;
// The computer's local time.
DateTime SystemNow();

struct ProgramState {
  // dir is the working directory of every data file; the printer is the
  // destination of the installation (ReadPrinterDestination) unless given.
  explicit ProgramState(std::filesystem::path dir, std::unique_ptr<PrinterPort> port = nullptr,
                        Clock clock = SystemNow);

  std::filesystem::path dir;
  Clock clock;

  CongressSetup congress;     // counts from "Congress.inf", method, session list
  SessionSelection session;   // the session being processed
  std::int16_t work_mode = 0; // the code of the last menu choice, or the session work's mode
  MenuSettings menu;

  std::int16_t boards_in_congress = 26;
  std::uint8_t master_point_places = 84;
  std::uint8_t prize_places = 0;
  std::uint8_t rating_places = 0;
  std::int16_t pairs_ranked = 0;
  TournamentKind tournament_kind = TournamentKind::kOrdinary;
  // Left by the session work when the session's results are complete, for
  // the final results that follow; cleared when a session work starts.
  std::optional<CompletedSession> completed_session;
  DateTime start_time;
  bool field_escaped = false;  // a field editor was left with Esc

  // The congress title is the current title of the output settings.
  OutputSettings output;
  Printer printer;

  archive::PairFiles pair_files;
  archive::CongressPairTable pairs;

  std::string& title() { return output.current_title; }
  bool sound_on() const { return output.sound_on; }
};

}  // namespace scorer
