#pragma once
// One writer of a session at a time. Whoever changes a session file (the
// scorer's screens, every command of bridgetool that writes it) holds its
// lock for the whole read, change and commit, so that a second writer never
// works from an image the first is about to replace. The lock is a flock on
// ".<name>.lock" beside the real session file (a link is followed), holding
// the holder's program name and process number for the refusal of the next.
//
// A second writer waits a short while, then is refused with SessionBusy;
// nothing is written. In one process the lock nests: a commit inside a
// screen that already holds it goes on. The lock file goes with its holder.

#include <chrono>
#include <filesystem>
#include <string>

#include "common/archive/errors.h"

namespace scorer {

inline constexpr std::chrono::milliseconds kSessionLockWait{2000};

// The refusal: another program writes the session. what() is for the
// command line; Cp866Message is the scorer's message window.
class SessionBusy : public archive::RunTimeError {
 public:
  SessionBusy(const std::filesystem::path& session, std::string holder);
  const std::string& holder() const { return holder_; }  // "bridgetool (pid 4711)", or empty when unknown
  std::string Cp866Message() const;

 private:
  std::string holder_;
};

// ".boards.001.lock" beside the real file of the session.
std::filesystem::path SessionLockPathOf(const std::filesystem::path& session);

class SessionLock {
 public:
  explicit SessionLock(const std::filesystem::path& session, std::chrono::milliseconds wait = kSessionLockWait);
  SessionLock(const SessionLock&) = delete;
  SessionLock& operator=(const SessionLock&) = delete;
  ~SessionLock();

 private:
  std::string key_;  // the lock file, as the registry of the process knows it
  int fd_ = -1;      // -1 when nested or when the folder takes no files at all
};

}  // namespace scorer
