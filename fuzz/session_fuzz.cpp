// Feeds arbitrary bytes as a session file to the header check and the
// traveller reader: a file that passes the check must be read without
// leaving it, and one that fails must not be read at all.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "common/archive/typed_file.h"
#include "fuzz/scratch.h"
#include "scorer/session/session_file.h"

namespace {

std::string ScratchFile() { return (fuzzing::ScratchDir::Get() / "boards.001").string(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace scorer;
  fuzzing::ScratchDir::Get().Write("boards.001", data, size);
  archive::TypedFile file = archive::TypedFile::OpenReadOnly(ScratchFile(), kTravellerRecordSize);
  auto state = std::make_unique<SessionState>();
  state->work_mode = size % 2 == 0 ? work_mode::kRecount : work_mode::kContinueEntry;
  if (ReadHeader(file, *state).status != SessionFileStatus::kReady) return 0;
  if (state->travellers < 1 || state->travellers > kMaxTravellers || state->records < 1 ||
      state->records > kMaxRecordsPerTraveller || state->sections < 1 || state->sections > kMaxSections)
    __builtin_trap();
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
