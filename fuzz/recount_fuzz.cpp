// Feeds arbitrary bytes as a session file to the recount the screens and
// the tool share: the last byte chooses the method and the answer on the
// non-standard list. A recount that is done keeps the size of the file, its
// output reads back as a session, and its figures can be worked out.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "scorer/figures/session_figures.h"
#include "scorer/scoring/recount.h"
#include "scorer/scoring/results_text.h"
#include "scorer/session/session_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace scorer;
  if (size == 0) return 0;
  std::span<const std::uint8_t> session(data, size - 1);
  const std::uint8_t choice = data[size - 1];
  auto state = std::make_unique<SessionState>();
  if (ReadSessionBytes(session, *state).status != SessionFileStatus::kReady) return 0;
  RecountRequest request = StoredRecountRequest(*state);
  request.method = (choice & 1) ? ScoringMethod::kImps : ScoringMethod::kMatchpoints;
  request.ignore_non_standard = (choice & 2) != 0;
  request.imp.trimmed = (choice >> 2) % 31;
  RecountOutcome done = RecountSession(session, *state, request);
  if (done.status != RecountStatus::kDone) {
    if (!done.content.empty()) __builtin_trap();
    return 0;
  }
  if (done.content.size() != session.size()) __builtin_trap();
  auto value = std::make_unique<SessionValue>();
  if (DecodeSessionValue(done.content, *value).status != SessionFileStatus::kReady) __builtin_trap();
  if (value->header.method != request.method) __builtin_trap();
  const SessionStandings standings = FinalStandings(*value);
  (void)ResultsFileLines(standings.totals, standings.results, {});
  return 0;
}
