#pragma once
// "Пересчет сессии" without the screens: the session file's bytes in, the
// new bytes out. The screens of the session work and the command-line tool
// both recount through RecountSession, so a session recounted by either is
// the same to the byte.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "scorer/scoring/imps.h"
#include "scorer/session/session_file.h"
#include "scorer/session/session_state.h"

namespace scorer {

struct RecountRequest {
  ScoringMethod method = ScoringMethod::kMatchpoints;  // the method to score under
  ImpOptions imp{};                                    // under IMPs
  int imp_cap = 14;                                    // kept in the header under either method
  // The answer Y to " Если хотите, можно и проигнорировать этот факт ": the
  // list of travellers scored in a non-standard way is emptied.
  bool ignore_non_standard = false;
};

// The request that keeps everything the header of the session holds.
RecountRequest StoredRecountRequest(const SessionState& state);

enum class RecountStatus {
  kDone,
  kDamaged,        // the bytes are not those of the session in the state
  kNonStandard,    // non-standard travellers and no leave to ignore them
  kUnconvertible,  // an adjusted result has no counterpart under the other method
};

struct TopMismatch {
  int traveller = 0;
  std::string warning;  // CP866, the text TopWarning gives
};

struct RecountOutcome {
  RecountStatus status = RecountStatus::kDone;
  std::string message;  // CP866, the text the screens show
  int traveller = 0;    // the traveller the recount stopped at
  int line = 0;         // and its record, 1..R, with kUnconvertible
  // Travellers whose own top is not the session's, met while rescoring by
  // matchpoints; the recount goes on regardless.
  std::vector<TopMismatch> top_mismatches;
  std::vector<std::uint8_t> content;  // the whole new file, only with kDone
};

// True when the tail lists travellers scored in a non-standard way.
bool HasNonStandardTravellers(const SessionState& state);
// " В сессии есть бланки, посчитанные нестандартно (" with the travellers of
// the list, three characters each, and ")" (CP866).
std::string NonStandardLine(const SessionState& state);

// "Следует сначала исправить судейские результаты !" and where: the
// traveller, the section when there are several, and the line of the section.
std::string UnconvertibleMessage(const SessionState& state, int traveller, int record);

// Decodes the header and the tail of a session file held in memory into a
// fresh state, after checking them against the file's size; kEmpty or
// kDamaged (with the message) leave the state alone.
SessionFileCheck ReadSessionBytes(std::span<const std::uint8_t> session, SessionState& state);

// Work mode 5 over a session whose header and tail are in the state: every
// traveller is marked complete; under the stored method only the header
// changes, under the other one every traveller's codes are converted, its
// records with a score up to 9000 become ordinary and the others are counted
// as adjusted, it is scored, and the header records the new method. Every
// traveller is converted before anything is put out, so a refused code leaves
// no content at all; the caller writes `content` in one whole-file rewrite.
// The state afterwards is the recounted session's, ready for its results.
RecountOutcome RecountSession(std::span<const std::uint8_t> session, SessionState& state,
                              const RecountRequest& request);

// Every traveller scored again under the method and options stored in the
// session, as the entry screen scores one when its entry ends with F10: the
// records with a score up to 9000 are ordinary, the others adjusted (under
// matchpoints with their percentages of the session top), and a traveller
// that cannot be scored gets the neutral result of the method. Travellers in
// the tail's list of those scored in a non-standard way keep their results,
// unless ignore_non_standard empties the list and scores them too. Every
// traveller is marked complete; the caller writes `content` in one rewrite.
RecountOutcome ScoreSession(std::span<const std::uint8_t> session, SessionState& state, bool ignore_non_standard);

}  // namespace scorer
