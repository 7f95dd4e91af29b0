#pragma once
// The dialog of the board protocols (menu code 25): all or single boards,
// the full or the frequency form, boards a row, deals and contracts, the
// output file; then the protocols of the open session are written.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/archive/typed_file.h"
#include "scorer/reports/output_settings.h"
#include "scorer/session/session_state.h"

namespace screen {
class Kit;
}

namespace scorer {

struct ProtocolScreenContext {
  screen::Kit& kit;
  OutputSettings& output;
  const std::filesystem::path& dir;
  std::string extension;              // of the session's files
  std::string title;                  // heads every row of boards
  std::vector<int> congress_numbers;  // session pair number -> congress number
};

// PrintProtocols over the session whose header is in state and whose file
// is open. Returns the name of the file written; nothing when the director
// left one of the questions with Esc (no file is written then).
std::optional<std::string> PrintProtocols(ProtocolScreenContext& context, SessionState& state,
                                          const archive::TypedFile& session_file);

}  // namespace scorer
