#pragma once
// A session file held whole in memory by the program that changes it, for as
// long as that program holds the session's SessionLock: the file is read once
// when the session is opened, every later read is of the image held, and
// every change is one Commit of a new image with its journal entry. The image
// held is what the file holds, so a commit hands it over as the file's
// before: the file is not read again, and not closed and opened around it.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "common/archive/typed_file.h"
#include "scorer/session/journal_file.h"
#include "scorer/session/session_state.h"

namespace scorer {

class HeldSession {
 public:
  HeldSession() = default;

  // The whole file; a file not there yet holds no bytes. A file larger than
  // max_bytes is refused with a RunTimeError.
  static HeldSession Read(const std::filesystem::path& path, std::uintmax_t max_bytes = archive::kNoSizeLimit);

  const std::filesystem::path& path() const { return path_; }
  std::span<const std::uint8_t> image() const { return image_; }
  // The image to change and commit.
  std::vector<std::uint8_t> Copy() const { return image_; }

  // Writes `after` as the file with its journal entry and the companions in
  // one step (CommitSessionFrom, the image held as the before); the image
  // held is `after` from then on. A failure throws and leaves the file and
  // the image as they were.
  std::uint32_t Commit(std::vector<std::uint8_t> after, const SessionChange& change,
                       const CompanionFiles& companions = {});

 private:
  HeldSession(std::filesystem::path path, std::vector<std::uint8_t> image)
      : path_(std::move(path)), image_(std::move(image)) {}

  std::filesystem::path path_;
  std::vector<std::uint8_t> image_;
};

// The changes of the session work, each one commit of the image held: the
// buffer as traveller t (with the tail too when asked), the header of the
// state, and the file of a new session composed from the state and its
// movement table.
void StoreTraveller(HeldSession& session, SessionState& state, int t, const SessionChange& change,
                    bool with_tail = false);
void StoreHeader(HeldSession& session, const SessionState& state, const SessionChange& change);
void StartSessionFile(HeldSession& session, SessionState& state);

}  // namespace scorer
