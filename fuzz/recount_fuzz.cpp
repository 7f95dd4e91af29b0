// Feeds arbitrary bytes as a session file to the recount the screens and
// the tool share: the last byte chooses the method and the answer on the
// non-standard list. A recount that is done keeps the size of the file, its
// output reads back as a session, and its results file can be worked out.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "scorer/scoring/recount.h"
#include "scorer/scoring/results_text.h"
#include "scorer/scoring/totals.h"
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
  auto again = std::make_unique<SessionState>();
  if (ReadSessionBytes(done.content, *again).status != SessionFileStatus::kReady) __builtin_trap();
  if (again->method != request.method) __builtin_trap();
  TotalsFigures figures{state->method, state->top, state->boards_per_round, state->imp_cap};
  PairTotals totals =
      RebuildTotals(SessionTravellersOfFile(done.content, state->travellers, state->records), figures, true);
  PairResults results = ComputeSessionResults(totals, kMaxPairs, state->method, state->top);
  (void)ResultsFileLines(totals, results, {});
  return 0;
}
