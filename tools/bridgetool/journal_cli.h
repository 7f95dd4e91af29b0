#pragma once
// The commands of bridgetool over the journal of a session file:
//   history FILE [--json] [--traveller T]
//   undo FILE --to N [--dry-run]

#include <filesystem>
#include <ostream>
#include <span>
#include <string>

#include "scorer/session/session_lock.h"

namespace bridgetool {

// What every command that changes a session does first, and holds until it
// has ended: the real file a link names (whose folder holds the journal,
// the results, the pair archive and the penalties), the session's lock
// (a second writer is refused with SessionBusy), and the journal opened to
// be changed. What that finds is one line each on err: a journal damaged
// inside, set aside; a results file left older than the session by a run
// cut short, written again here.
class SessionForChange {
 public:
  SessionForChange(const std::string& file, std::ostream& err);
  const std::filesystem::path& real() const { return real_; }

 private:
  std::filesystem::path real_;
  scorer::SessionLock lock_;
};

int RunHistory(std::span<const std::string> args, std::ostream& out, std::ostream& err);
int RunUndo(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace bridgetool
