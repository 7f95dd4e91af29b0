#pragma once
// Screens of the output settings: the settings screen, the output file name
// prompt, the wait note and the chooser of a session or text file.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "scorer/congress/congress.h"
#include "scorer/reports/output_settings.h"

namespace screen {
class Kit;
}

namespace scorer {

// mode > 2: called from the menu (the screen is saved and restored here).
void OutputSettingsScreen(screen::Kit& kit, OutputSettings& settings, int mode, const DateTime& now);

// The name of an output file; kinds 1 and 2 also become the settings' output
// file. Nothing is written to dir: the report itself writes the file.
// Esc gives nothing and leaves kit.last_key_code = 27. The name stays a plain name
// of the working directory: one with a path in it is asked again.
std::optional<std::string> AskOutputFileName(screen::Kit& kit, OutputSettings& settings, OutputKind kind,
                                             std::string_view default_name);

// "Минуточку..." on the last row.
void ShowWaitNote(screen::Kit& kit);

struct FileChoice {
  std::string name;       // the file chosen; empty when cancelled
  std::string extension;  // session files: the extension of "boards."
  bool cancelled() const { return name.empty(); }
};

struct ChooserContext {
  const std::filesystem::path& dir;
  const OutputSettings& settings;
  const CongressCounts& counts;
  const SessionSelection& session;
  bool new_session = false;  // a new extension may be typed over a file picked
};

// mask "congress.*": the session file of the selected session; "boards.*"
// and the like: a session file to pick or a new extension; a mask such as
// "*.trn": a text file to read. Opening the session's files is the session
// work's.
FileChoice ChooseSessionOrFile(screen::Kit& kit, const ChooserContext& context, std::string_view mask);

}  // namespace scorer
