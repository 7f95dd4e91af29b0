#pragma once
// "Пересчет сессии" without the screens: the session is rescored under the
// method stored in it or under the other one, and its standings are worked
// out. Nothing is asked: the answers are given in the request.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/archive/typed_file.h"
#include "scorer/scoring/results_text.h"
#include "scorer/scoring/totals.h"
#include "scorer/session/session_state.h"

namespace bridgetool {

struct RecountRequest {
  // The method to score under; nothing keeps the one stored in the file.
  std::optional<scorer::ScoringMethod> method;
  // The answer Y to " Если хотите, можно и проигнорировать этот факт ": the
  // list of travellers scored in a non-standard way is emptied.
  bool ignore_non_standard = false;
};

enum class RecountStatus {
  kDone,
  kEmpty,          // the session was never set up
  kDamaged,        // the header does not fit the file
  kNonStandard,    // non-standard travellers and no leave to ignore them
  kUnconvertible,  // an adjusted result has no counterpart under the other method
};

struct RecountOutcome {
  RecountStatus status = RecountStatus::kDone;
  std::string message;                // CP866, the text the screens show
  int traveller = 0;                  // the traveller the recount stopped at
  std::vector<std::string> warnings;  // UTF-8, the top warnings of the travellers
};

// Mode 5 of the session work on an open session file: header and tail are
// read, every traveller is marked complete; under the stored method only the
// header is rewritten, under the other one every traveller is read with code
// conversion, its records with a score below 9001 become ordinary and the
// others adjusted, it is scored and written, and the header follows. On any
// status but kDone the file may hold part of the work: callers work on a copy.
RecountOutcome RecountSession(archive::TypedFile& file, scorer::SessionState& state, const RecountRequest& request);

// Every traveller of the session file, as RebuildTotals takes them.
scorer::SessionTravellers LoadSessionTravellers(const archive::TypedFile& file, const scorer::SessionState& state);

struct SessionStandings {
  scorer::PairTotals totals;
  scorer::PairResults results;
};

// The session results step: totals over all travellers, results and ranking.
SessionStandings WorkOutStandings(const scorer::SessionTravellers& travellers, const scorer::SessionState& state);

struct RecountReport {
  RecountOutcome outcome;
  std::vector<std::string> standings;  // CP866, the lines of the results file
  std::filesystem::path results_file;
};

// The whole "recount FILE": the work runs on a copy beside the file, which
// replaces it only when the recount is done, so a session that is damaged or
// cannot be converted is left exactly as it was. Then "Results." + the file's
// extension is written in the file's folder with the pair names of its
// archive. I/O failures throw archive::RunTimeError.
RecountReport RecountSessionFile(const std::filesystem::path& session_file, const RecountRequest& request);

// The extension of a session file name: "001" for "boards.001".
std::string SessionExtension(const std::filesystem::path& session_file);

}  // namespace bridgetool
