#pragma once
// The screens of the session standings: the traveller view after each entry,
// the current standings that also ask for the next traveller, the history of
// a pair, and the session results step with its correction menu and the
// director's compensation. The figures come from the session value
// (session_figures.h), compensation.h and results_text.h; these screens take
// the session as the session work holds it in memory, call them and show
// what they return.

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "scorer/figures/session_figures.h"
#include "scorer/scoring/results_text.h"
#include "scorer/scoring/totals.h"
#include "scorer/session/held_session.h"
#include "scorer/session/session_state.h"

namespace screen {
class Kit;
}

namespace archive {
class Printer;
}

namespace scorer {

using archive::Printer;

// --- The session held ----------------------------------------------------------

// Puts traveller t of the session in memory into the image of the session file.
void PutSessionTraveller(std::vector<std::uint8_t>& image, const SessionState& state, const SessionTravellers& session,
                         int t);

// Every traveller counts as complete (as after "Считать турнир" = Y).
void MarkAllTravellersComplete(SessionState& state);

// --- Screens ----------------------------------------------------------------

struct StandingsContext {
  screen::Kit& kit;
  SessionState& state;
  HeldSession& session;  // the session file as the work holds it; its changes are committed through it
  std::filesystem::path dir;
  std::string extension;          // of "boards.", the session's files
  std::vector<PairLabel> labels;  // by session pair number
  Printer* printer = nullptr;
  CongressWeighting congress{};
  std::array<bool, kMaxPairs + 1> flagged{};  // pairs above 60 % of the maximum total (compensation)
  // Toggles of the standings screen, kept from one traveller to the next.
  bool standings_on = true;
  bool table_on = true;
  bool congress_standings = false;
};

// The text mode the entry screen takes for the session's travellers (50 rows
// for 22 lines or more, where the display has them), taken before a
// traveller is shown so that the entry screen writes over the records shown
// and the scored traveller shows all its blocks.
void UseEntryMode(screen::Kit& kit, const SessionState& state);

// The traveller in the state's buffer: "Бланк N ", sections three (IMPs: two)
// to a block; with scored = true the points of every record.
void ShowTraveller(screen::Kit& kit, const SessionState& state, int traveller, PairLabels labels, bool scored);

// The scored traveller as ShowTraveller shows it; when its records need
// more than one page, read page by page (PgUp, PgDn, the arrows, Home, End)
// until another key.
void ReadScoredTraveller(screen::Kit& kit, const SessionState& state, int traveller, PairLabels labels);
// The pages of the scored view on the screen's rows.
int ScoredTravellerPages(const screen::Kit& kit, const SessionState& state);

// The standings window, the entered-record table and the question for the
// next traveller (state.current_traveller, scored, on the screen), proposing
// `proposed`; PgUp and PgDn at the question turn the traveller's pages. Returns the traveller chosen; 0 ends
// the entry (0 or Esc).
int ShowStandings(StandingsContext& context, const SessionStandings& standings, int proposed);

// The traveller before its entry screen: one that has entered records shows
// the points it holds where they keep the grid of the entry screen (under
// matchpoints), so that a correction sees them; otherwise as unscored.
void ShowTravellerBeforeEntry(screen::Kit& kit, const SessionState& state, int traveller, PairLabels labels);

// The next traveller to propose after t: the first one after it (going round)
// without entered records; 0 when every traveller has them.
int NextTravellerToEnter(const SessionState& state, int t);

// "Номер пары ( 0 - конец просмотра ) " and the history of each pair chosen.
void PairHistory(StandingsContext& context);

// The correction of one traveller by the dispatcher: read, entered again,
// scored, written and shown.
using CorrectTraveller = std::function<void(int traveller)>;

// The step of a completed session: totals of every traveller, the results
// file, then (not when viewing) the menu of corrections and pair histories
// with the compensation after a correction or in the correction mode.
void SessionResults(StandingsContext& context, const CorrectTraveller& correct, bool viewing);

// The compensation of every pair that needs it (matchpoints only), on the
// running totals, with the changed travellers written back.
void RunCompensation(StandingsContext& context);

}  // namespace scorer
