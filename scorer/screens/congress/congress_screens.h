#pragma once
// Screens of the congress composition: the parameter dialog, the session
// pick list, the session weights, and the status line that names the
// session being processed.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "common/archive/pair_table.h"
#include "common/screen/colour.h"
#include "scorer/congress/congress.h"

namespace screen {
class Kit;
}

namespace scorer {

struct CongressParametersContext {
  const std::filesystem::path& dir;
  CongressSetup& setup;
  std::string& title;  // CP866, the program's title (the header keeps 35 of it)
  archive::CongressPairTable& table;
};

// edit false: reads "Congress.inf" (creating it when missing); edit true:
// the dialog. Both end with the common tail, unless the dialog was left with
// Esc, which changes nothing. A congress of more than nine sessions is
// refused in the dialog. True when the parameters were read or confirmed.
bool CongressParameters(screen::Kit& kit, const CongressParametersContext& context, bool edit);

// Row 23: " Обрабaтываемая сессия :" and the session name, white on light blue.
void WriteStatusLine(screen::Kit& kit, std::string_view session_name);

// The session pick list hanging from its title on row 12, in the caller's
// colours. A new session clears output_title (the title of the next report
// is then derived afresh). True when a session was picked.
bool SelectSession(screen::Kit& kit, const CongressSetup& setup, SessionSelection& selection, screen::Colour background,
                   screen::Colour foreground, std::string& output_title);

// The boards to propose for the congress: those the marked sessions play
// (rounds x boards per round of each session file "boards.00s"), or
// `current` when none of them is set up yet.
int ProposedCongressBoards(const std::filesystem::path& dir, std::span<const bool> marked, int current);

// The weight of session s: read from its file, asked for when work_mode is
// 27 or 28 or the file is missing or damaged, then written back.
long double SessionWeight(screen::Kit& kit, const std::filesystem::path& dir, const CongressSetup& setup, int session,
                          int work_mode);

}  // namespace scorer
