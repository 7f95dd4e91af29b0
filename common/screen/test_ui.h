#pragma once
// A kit on the headless back end for tests, read like a user would:
//
//   screen::TestUi ui;
//   ui.Press(screen::keys::F10);           // keys waiting before the code runs
//   ui.Press("42", screen::keys::Enter);   // UTF-8 text becomes CP866 keys
//   ui.Then([&] { EXPECT_THAT(ui.Row(12), HasSubstr("Нажмите")); });  // while waiting
//   RunTheScreen(ui.kit);
//   EXPECT_THAT(ui.Row(23), HasSubstr("Выход"));
//   EXPECT_EQ(ui.Attr(1, 23), 0x4E);
//   EXPECT_TRUE(ui.ScreenIs(R"(
//   ╔══ Title ══╗
//   ...
//   )"));                                  // the whole screen, row by row
//
// A program that waits for a key after the script has run out throws
// screen::ScriptEnded.

#include <concepts>
#include <cstdint>
#include <functional>

#include <gtest/gtest.h>
#include <string>
#include <string_view>

#include "common/screen/headless.h"
#include "common/screen/kit.h"
#include "common/screen/sound.h"

namespace screen {

class TestUi {
 public:
  explicit TestUi(Mode mode = Mode::k80x25);

  // Queues keys (Key values) and texts (UTF-8, one key per character).
  template <typename... Items>
  void Press(const Items&... items) {
    (PressOne(items), ...);
  }
  void Wait(int milliseconds) { backend.QueueWait(milliseconds); }
  void Then(std::function<void()> check) { backend.QueueCheck(std::move(check)); }

  std::string Row(int row) const { return kit.screen.RowText(row); }  // UTF-8
  std::string Dump() const { return kit.screen.Dump(); }
  std::uint8_t Attr(int column, int row) const { return kit.screen.At(column, row).attr; }
  std::uint8_t CharAt(int column, int row) const { return kit.screen.At(column, row).ch; }
  // UTF-8 text of count cells from an absolute place.
  std::string Text(int column, int row, int count) const;
  std::int64_t Now() { return backend.NowMs(); }

  // The whole screen against a literal: UTF-8, one line per row from the
  // top (a first empty line, as after R"( , is skipped). Blanks at the end of
  // a line and blank rows at the bottom may be left out; attributes are not
  // compared. A failure shows each row that differs, expected above actual,
  // and then the whole screen as a literal to paste into a new test. With
  // BRIDGE_GOLDEN_OUT naming a file, every screen compared is appended to it
  // in that form (to write the literal of a new test: run it with an empty
  // one, check the screen, paste it).
  ::testing::AssertionResult ScreenIs(std::string_view golden) const;

  HeadlessBackend backend;
  RecordingSpeaker speaker;
  Kit kit;

 private:
  void PressOne(Key key) { backend.QueueKey(key); }
  void PressOne(std::string_view utf8) { backend.QueueText(utf8); }
  void PressOne(const char* utf8) { backend.QueueText(utf8); }
};

}  // namespace screen
