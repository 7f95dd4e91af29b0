/*
 * Plays a queued script to the program on a virtual clock. PollKey and WaitKey both go through
 * KeyDue, which works off waits and checks at the head until a key is next. A poll finds only a
 * key already due, while a blocking wait moves the clock forward to it.
 */
#include "common/screen/headless.h"

#include "common/screen/keys.h"

namespace screen {

void HeadlessBackend::QueueKey(Key key) { script_.emplace_back(key); }

void HeadlessBackend::QueueText(std::string_view utf8) {
  for (Key k : KeysOfText(utf8)) script_.emplace_back(k);
}

void HeadlessBackend::QueueWait(int milliseconds) { script_.emplace_back(Wait{milliseconds}); }

void HeadlessBackend::QueueCheck(std::function<void()> check) { script_.emplace_back(std::move(check)); }

void HeadlessBackend::Present(const Screen&) { ++presents_; }

// When this returns true the head of the script is a Key, which the std::get calls of both callers
// rely on.
bool HeadlessBackend::KeyDue(bool blocking) {
  while (!script_.empty()) {
    Step& step = script_.front();
    if (auto* wait = std::get_if<Wait>(&step)) {
      key_due_ms_ = now_ms_ + wait->milliseconds;
      script_.pop_front();
      continue;
    }
    if (auto* check = std::get_if<std::function<void()>>(&step)) {
      // Moved out and popped before it runs, so a check that queues steps or reads keys finds the
      // script already past it.
      auto fn = std::move(*check);
      script_.pop_front();
      if (fn) fn();
      continue;
    }
    if (now_ms_ >= key_due_ms_) return true;
    if (!blocking) return false;
    now_ms_ = key_due_ms_;
    return true;
  }
  return false;
}

std::optional<Key> HeadlessBackend::PollKey() {
  if (KeyDue(false)) {
    idle_polls_ = 0;
    Key k = std::get<Key>(script_.front());
    script_.pop_front();
    return k;
  }
  // Polling loops usually wait between polls; a loop that does not would
  // never see virtual time pass, so each empty poll costs a millisecond.
  ++now_ms_;
  // Idle polls count only once the script is empty, so a long queued wait cannot trip the limit.
  if (script_.empty() && ++idle_polls_ > kIdlePollLimit) throw ScriptEnded();
  return std::nullopt;
}

Key HeadlessBackend::WaitKey() {
  if (!KeyDue(true)) throw ScriptEnded();
  idle_polls_ = 0;
  Key k = std::get<Key>(script_.front());
  script_.pop_front();
  return k;
}

}  // namespace screen
