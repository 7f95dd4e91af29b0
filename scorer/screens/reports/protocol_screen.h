#pragma once
// The dialog of the board protocols (menu code 25): all or single boards,
// the full or the frequency form, boards a row, deals and contracts, the
// output file; then the protocols of the open session are written.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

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
// is held in memory. Returns the name of the file written; nothing when the director
// left one of the questions with Esc (no file is written then).
std::optional<std::string> PrintProtocols(ProtocolScreenContext& context, SessionState& state,
                                          std::span<const std::uint8_t> session_image);

}  // namespace scorer
