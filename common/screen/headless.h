#pragma once
// A back end with no terminal, for tests: keys come from a script, time is
// virtual (Sleep only moves the clock, so typing delays, waits and tunes cost
// nothing), and the screen is read straight from the Kit.
//
// A script is a queue of steps: keys, waits ("the next key comes 3 s later")
// and checks (functions run when the program asks for the key after the
// steps queued before them, i.e. while it is waiting on that screen).
// A program that waits for a key after the script has run out gets
// ScriptEnded, so a test never hangs.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <variant>

#include "common/screen/backend.h"

namespace screen {

class ScriptEnded : public std::runtime_error {
 public:
  ScriptEnded() : std::runtime_error("the key script has run out") {}
};

class HeadlessBackend : public Backend {
 public:
  void QueueKey(Key key);
  void QueueText(std::string_view utf8);  // one key per character, as CP866
  void QueueWait(int milliseconds);       // later keys arrive that much later
  void QueueCheck(std::function<void()> check);
  bool ScriptDone() const { return script_.empty(); }

  void Present(const Screen& screen) override;
  std::optional<Key> PollKey() override;
  Key WaitKey() override;
  void Sleep(int milliseconds) override { now_ms_ += milliseconds; }
  std::int64_t NowMs() override { return now_ms_; }

  int presents() const { return presents_; }
  // The rows of the display the script stands for; 25 plays a terminal of
  // 25 lines.
  int display_rows = 50;
  int DisplayRows() override { return display_rows; }
  // Polls in a row that found no key and had no script left; past the limit
  // PollKey throws ScriptEnded (a polling loop would spin for ever).
  static constexpr int kIdlePollLimit = 100000;

 private:
  struct Wait {
    int milliseconds;
  };
  using Step = std::variant<Key, Wait, std::function<void()>>;
  // Runs checks and starts waits at the head of the script; true when a key
  // is at the head and due.
  bool KeyDue(bool blocking);

  std::deque<Step> script_;
  std::int64_t now_ms_ = 0;
  std::int64_t key_due_ms_ = 0;
  int presents_ = 0;
  int idle_polls_ = 0;
};

}  // namespace screen
