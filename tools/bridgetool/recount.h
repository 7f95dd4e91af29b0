#pragma once
// "Пересчет сессии" without the screens: the session is rescored under the
// method stored in it or under the other one, and its standings are worked
// out. Nothing is asked: the answers are given in the request.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "scorer/scoring/recount.h"
#include "scorer/session/session_state.h"

namespace bridgetool {

struct RecountRequest {
  // The method to score under; nothing keeps the one stored in the file.
  std::optional<scorer::ScoringMethod> method;
  // The answer Y to " Если хотите, можно и проигнорировать этот факт ": the
  // list of travellers scored in a non-standard way is emptied.
  bool ignore_non_standard = false;
};

// The recount's own outcome; a file that is empty or whose header does not
// fit it is damaged for the recount.
struct RecountOutcome {
  scorer::RecountStatus status = scorer::RecountStatus::kDone;
  std::string message;                // CP866, the text the screens show
  int traveller = 0;                  // the traveller the recount stopped at
  std::vector<std::string> warnings;  // UTF-8, the top warnings of the travellers
};

struct RecountReport {
  RecountOutcome outcome;
  std::vector<std::string> standings;  // CP866, the lines of the results file
  std::filesystem::path results_file;
};

// Each command below is given the session file's bytes as the caller read
// them, once, and does not read the file again. A command that writes is
// called under the session's lock, held since that read (SessionForChange),
// so that the bytes are the file the commit replaces and journals.

// The whole "recount FILE", through scorer::RecountSession as the screens
// do, with the IMP options and cap stored in the file. The new session file
// and "Results." + its extension (in its folder, with the pair names of its
// archive) are both written to temporaries and flushed before either is
// renamed into place, so a session that is damaged, cannot be converted, is
// write-protected or whose results file cannot be written leaves every file
// exactly as it was. I/O failures throw archive::RunTimeError (a protected
// file archive::WriteProtected).
RecountReport RecountSessionFile(const std::filesystem::path& session_file, std::span<const std::uint8_t> session,
                                 const RecountRequest& request);
// The same for a caller without the lock: it is taken and the file read here.
RecountReport RecountSessionFile(const std::filesystem::path& session_file, const RecountRequest& request);

// "results FILE": "Results." + the extension written again from the session
// file as it stands, which is left untouched. It mends a results file older
// than its session (a run killed between the two renames of a recount).
RecountReport WriteResultsOfSessionFile(const std::filesystem::path& session_file,
                                        std::span<const std::uint8_t> session);

struct ScoreRequest {
  // The answer Y to " Если хотите, можно и проигнорировать этот факт ": the
  // travellers scored in a non-standard way are scored as the others.
  bool ignore_non_standard = false;
  bool dry_run = false;  // nothing is written
};

// "score FILE": every traveller scored again through scorer::ScoreSession
// under the stored method and options; the session file and its results
// file are written together, and the standings are worked out either way.
// A dry run needs no lock and touches nothing in the folder, not even a
// temporary. I/O failures throw archive::RunTimeError.
RecountReport ScoreSessionFile(const std::filesystem::path& session_file, std::span<const std::uint8_t> session,
                               const ScoreRequest& request);

// The extension of a session file name: "001" for "boards.001".
std::string SessionExtension(const std::filesystem::path& session_file);

}  // namespace bridgetool
