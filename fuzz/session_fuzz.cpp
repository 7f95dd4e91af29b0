// Feeds arbitrary bytes as a session file to the header check, the
// traveller reader and the session value: a file that passes the check must
// be read without leaving it, its value must agree with the reader, and
// every figure of the value (standings, final table, pair histories) must
// be worked out; a file that fails must not be read at all.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "common/archive/typed_file.h"
#include "fuzz/scratch.h"
#include "scorer/figures/session_figures.h"
#include "scorer/session/session_file.h"

namespace {

std::string ScratchFile() { return (fuzzing::ScratchDir::Get() / "boards.001").string(); }

// Every figure of the session seen whole.
void WorkOutFigures(const scorer::SessionValue& value) {
  using namespace scorer;
  const SessionStandings standings = FinalStandings(value);
  const std::vector<std::uint8_t> entered(kMaxTravellers + 1, 1);
  (void)RunningStandings(value, entered);
  for (int pair : RankedPairs(standings)) (void)HistoryFiguresOf(value, pair);
  auto pairs = std::make_unique<archive::CongressPairTable>();
  const FinalTable table = FinalResultsOf(CompletedSessionOf(value, standings, "001"), {},
                                          FinalPairsOf(*pairs, SessionPairLabels(*pairs)), {});
  if (table.rows.size() > RankedPairs(standings).size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace scorer;
  fuzzing::ScratchDir::Get().Write("boards.001", data, size);
  archive::TypedFile file = archive::TypedFile::OpenReadOnly(ScratchFile(), kTravellerRecordSize);
  auto state = std::make_unique<SessionState>();
  state->work_mode = size % 2 == 0 ? WorkMode::kRecount : WorkMode::kContinueEntry;
  auto value = std::make_unique<SessionValue>();
  const SessionFileStatus decoded = DecodeSessionValue({data, size}, *value).status;
  if (ReadHeader(file, *state).status != SessionFileStatus::kReady) {
    if (decoded == SessionFileStatus::kReady) __builtin_trap();
    return 0;
  }
  if (state->travellers < 1 || state->travellers > kMaxTravellers || state->records < 1 ||
      state->records > kMaxRecordsPerTraveller || state->sections < 1 || state->sections > kMaxSections)
    __builtin_trap();
  if (decoded != SessionFileStatus::kReady || value->header.travellers != state->travellers ||
      value->header.records != state->records)
    __builtin_trap();
  WorkOutFigures(*value);
  ReadTail(file, *state);
  state->method = state->file_method == ScoringMethod::kImps ? ScoringMethod::kMatchpoints : ScoringMethod::kImps;
  for (int t = 0; t <= state->travellers + 1; ++t) {
    (void)ReadTraveller(file, *state, t);
    if (t >= 1 && t <= state->travellers) CountEnteredRecords(file, *state, t);
  }
  SessionRecord again = EncodeHeader(*state);
  if (!CheckSessionHeader(again).empty()) __builtin_trap();
  return 0;
}
