/*
 * Keeps a session file and its image in memory in step: a change is made on a copy of the image,
 * and the held image is replaced once the commit has gone through.
 */
#include "scorer/session/held_session.h"

#include "scorer/session/session_file.h"

namespace scorer {

HeldSession HeldSession::Read(const std::filesystem::path& path, std::uintmax_t max_bytes) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return HeldSession(path, {});
  return HeldSession(path, archive::ReadWholeFile(path, max_bytes));
}

std::uint32_t HeldSession::Commit(std::vector<std::uint8_t> after, const SessionChange& change,
                                  const CompanionFiles& companions) {
  // The commit needs the old image_ as its before and may throw, so image_ is replaced after it
  // returns.
  const std::uint32_t entry = CommitSessionFrom(path_, image_, after, change, companions);
  image_ = std::move(after);
  return entry;
}

void StoreTraveller(HeldSession& session, SessionState& state, int t, const SessionChange& change, bool with_tail) {
  // Editing a copy keeps the held image equal to the file if the commit fails.
  std::vector<std::uint8_t> image = session.Copy();
  PutTraveller(image, state, t);
  if (with_tail) PutTail(image, state);
  session.Commit(std::move(image), change);
}

void StoreHeader(HeldSession& session, const SessionState& state, const SessionChange& change) {
  std::vector<std::uint8_t> image = session.Copy();
  PutHeader(image, state);
  session.Commit(std::move(image), change);
}

void StartSessionFile(HeldSession& session, SessionState& state) {
  session.Commit(ComposeSessionFile(state), {JournalOperation::kNewSession});
}

}  // namespace scorer
