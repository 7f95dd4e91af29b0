#pragma once
// The import of travellers (menu code 38): the directory of the copy, the
// confirmation, its traveller count, then traveller after traveller, asking
// before one that already holds entered records is overwritten.

#include <filesystem>
#include <string>

#include "scorer/session/held_session.h"
#include "scorer/session/session_state.h"

namespace screen {
class Kit;
}

namespace scorer {

struct ImportContext {
  screen::Kit& kit;
  std::string& directory;            // of the copy as last typed ("D:\Bridge\")
  const std::filesystem::path& dir;  // the working directory
  std::string file_name;             // "boards." + extension
};

// ImportTravellers. True when the import ran to its end (0 or Esc at the
// traveller number), false when a question or a refused copy ended it
// earlier. Every traveller copied is one commit of the session held.
bool ImportTravellers(ImportContext& context, SessionState& state, HeldSession& session);

// The directory of the copy as typed, on this system: DOS separators become
// '/', and a relative directory is taken from the working directory.
std::filesystem::path ImportDirectory(const std::filesystem::path& dir, std::string_view typed);

}  // namespace scorer
