#pragma once
// The commands of bridgetool over the journal of a session file:
//   history FILE [--json] [--traveller T]
//   undo FILE --to N [--dry-run]

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "scorer/session/session_lock.h"

namespace bridgetool {

// What every command that changes a session does first, and holds until it
// has ended: the real file a link names (whose folder holds the journal,
// the results, the pair archive and the penalties), the session's lock
// (a second writer is refused with SessionBusy), and the journal opened to
// be changed. What that finds is one line each on err: a journal damaged
// inside, set aside; a results file left older than the session by a run
// cut short, written again here. The session file is read once, here, under
// the lock: the command works from those bytes and commits over them.
class SessionForChange {
 public:
  SessionForChange(const std::string& file, std::ostream& err);
  const std::filesystem::path& real() const { return real_; }
  // The bytes read at the opening; a file that is no session by its size was
  // left unread, and is read now to be refused as any read refuses it.
  std::vector<std::uint8_t> TakeImage();

 private:
  std::filesystem::path real_;
  scorer::SessionLock lock_;
  std::optional<std::vector<std::uint8_t>> image_;
};

int RunHistory(std::span<const std::string> args, std::ostream& out, std::ostream& err);
int RunUndo(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace bridgetool
