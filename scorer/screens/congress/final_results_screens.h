#pragma once
// Screens of the final results of a session and of the congress totals: the
// ranked pages with the penalty entry, the tournament kind, the choice of
// the sessions of the congress, and the on-screen trace of the figures. The
// rules are in final_results.h, congress_totals.h and tournament_rank.h.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "common/archive/pair_table.h"
#include "scorer/congress/congress.h"
#include "scorer/congress/final_results.h"
#include "scorer/reports/date_time.h"
#include "scorer/reports/output_settings.h"

namespace screen {
class Kit;
}

namespace scorer {

// What the figures of the last table leave in the program state.
struct CongressFigures {
  std::int16_t& boards_in_congress;
  TournamentKind& kind;
  std::uint8_t& prize_places;
  std::uint8_t& rating_places;
  std::int16_t& pairs_ranked;
};

struct FinalResultsContext {
  const std::filesystem::path& dir;
  OutputSettings& output;
  archive::CongressPairTable& pairs;
  int session = 0;  // the congress session whose slot the results take
  CongressFigures figures;
  DateTime now;
};

// The final results of a completed session: the result-file question, the
// ranked pages with the penalty question of each, the table written, and
// the results and places stored into the pair archive. The name of the file
// written, or nothing when the director left the file question with Esc.
std::optional<std::string> FinalSessionResults(screen::Kit& kit, FinalResultsContext& context,
                                               const CompletedSession& session);

// The tournament kind: " Обычный турнир" or " Локальный турнир"; Esc keeps
// it. Without interactive the kind becomes ordinary.
void ChooseTournamentKind(screen::Kit& kit, TournamentKind& kind, bool interactive);

struct CongressTotalsContext {
  const std::filesystem::path& dir;
  OutputSettings& output;
  const CongressSetup& setup;
  const archive::CongressPairTable& pairs;
  int last_session = 0;  // sessions 1..last start marked
  int work_mode = 19;
  CongressFigures figures;
  DateTime now;
};

// Codes 19 ("Сформировать итоги") and 20 ("Полная таблица", full_table):
// "Congress.trn". The name of the file written, or nothing.
std::optional<std::string> CongressTotals(screen::Kit& kit, CongressTotalsContext& context, bool full_table);

}  // namespace scorer
