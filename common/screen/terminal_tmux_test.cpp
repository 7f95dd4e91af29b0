// Runs terminal_probe under tmux: what the real back end shows, and the key
// codes that arrive for the keys tmux types.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "common/archive/temp_dir.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Reads the command's standard output until fread returns 0. The exit status is dropped and a
// failed popen gives an empty string, so a failing tmux looks like an empty pane to the callers.
std::string RunCommand(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    ::pclose(p);
  }
  return out;
}

// Each test gets its own temporary directory, its own tmux server on a socket there and a freshly
// started probe. Keys go in through send-keys and are checked from the probe's log, while the
// picture is read back with capture-pane.
class TmuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp here, before socket_ is set. The empty socket_ tells TearDown
    // that there is no server to kill.
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    const char* bin = std::getenv("BRIDGE_BINARY_DIR");
    probe_ = std::string(bin != nullptr ? bin : ".") + "/common/screen/terminal_probe";
    if (::access(probe_.c_str(), X_OK) != 0) probe_ = "./terminal_probe";
    ASSERT_EQ(::access(probe_.c_str(), X_OK), 0) << probe_;
    socket_ = (dir_.path() / "tmux.sock").string();
    log_ = (dir_.path() / "keys.log").string();
    // After the probe, the shell writes the terminal's modes for the test of
    // their restoration.
    modes_ = (dir_.path() / "modes.txt").string();
    // The empty configuration file keeps the user's tmux settings out. The pane of 100 by 30 is
    // wide enough for 80 columns, taller than 25 rows and shorter than 50, and the scrolling tests
    // depend on all three. The semicolons let stty run however the probe ends.
    const std::string start =
        Tmux("-f /dev/null new-session -d -x 100 -y 30 -s probe 'env LANG=C.UTF-8 TERM=xterm-256color " + probe_ + " " +
             log_ + "; stty -a > " + modes_ + "; sleep 5'");
    ASSERT_EQ(std::system(start.c_str()), 0);
    // The probe writes this prompt after the frame and just before its key loop, so a test that
    // starts now finds both drawn.
    ASSERT_TRUE(WaitFor([&] { return Capture().find("Нажимайте") != std::string::npos; })) << Capture();
  }

  void TearDown() override {
    if (!socket_.empty()) std::system(Tmux("kill-server 2>/dev/null").c_str());
  }

  std::string Tmux(const std::string& args) const { return "tmux -u -S " + socket_ + " " + args; }
  std::string Capture() const { return RunCommand(Tmux("capture-pane -p -t probe")); }
  // The ASSERT returns only from Send, so after a failure the calling test still runs on.
  void Send(const std::string& args) { ASSERT_EQ(std::system(Tmux("send-keys -t probe " + args).c_str()), 0); }

  // Reads the whole log anew on each call. The probe ends each line with std::endl, so a key is on
  // disk as soon as it is logged.
  std::vector<std::string> Keys() const {
    std::vector<std::string> lines;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  template <typename Condition>
  bool WaitFor(Condition done) {
    // 100 tries with 50 ms between them give about 5 seconds, plus the time the condition itself
    // takes.
    for (int i = 0; i < 100; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // Sends keys and returns the "<code> <extended>" lines they produced.
  std::vector<std::string> Press(const std::string& args, std::size_t count) {
    // Lines already in the log are counted first so that only new ones are returned. The result of
    // the wait is ignored: after a timeout the shorter list goes back and the caller's comparison
    // shows what is missing.
    const std::size_t before = Keys().size();
    Send(args);
    WaitFor([&] { return Keys().size() >= before + count; });
    std::vector<std::string> all = Keys();
    return std::vector<std::string>(all.begin() + static_cast<long>(std::min(before, all.size())), all.end());
  }

  archive::TempDir dir_;
  std::string probe_, socket_, log_, modes_;
};

TEST_F(TmuxTest, ShowsFramesAndCyrillic) {
  const std::string screen = Capture();
  EXPECT_THAT(screen, HasSubstr("╔═══════"));
  EXPECT_THAT(screen, HasSubstr("║Привет, мир! ♥♦♣♠ √ ░▒▓█ ←↑→↓"));
  EXPECT_THAT(screen, HasSubstr("╚═══════"));
}

TEST_F(TmuxTest, FunctionKeysArriveWithTheirCodes) {
  // The second number is the extended flag: function and cursor keys come as a scan code with 1,
  // while Enter is the plain character 13 with 0.
  EXPECT_EQ(Press("F1", 1), (std::vector<std::string>{"59 1"}));
  EXPECT_EQ(Press("F10", 1), (std::vector<std::string>{"68 1"}));
  EXPECT_EQ(Press("C-F3", 1), (std::vector<std::string>{"96 1"}));
  EXPECT_EQ(Press("NPage", 1), (std::vector<std::string>{"81 1"}));
  EXPECT_EQ(Press("C-NPage", 1), (std::vector<std::string>{"118 1"}));
  EXPECT_EQ(Press("C-PPage", 1), (std::vector<std::string>{"132 1"}));
  EXPECT_EQ(Press("Up", 1), (std::vector<std::string>{"72 1"}));
  EXPECT_EQ(Press("Enter", 1), (std::vector<std::string>{"13 0"}));
  // The probe logs a key before it draws its name, so the log line alone does not prove that the
  // screen has changed.
  EXPECT_TRUE(WaitFor([&] { return Capture().find("key Enter") != std::string::npos; })) << Capture();
}

TEST_F(TmuxTest, AltLettersAndCyrillicArrive) {
  EXPECT_EQ(Press("M-q", 1), (std::vector<std::string>{"16 1"}));
  EXPECT_EQ(Press("M-n", 1), (std::vector<std::string>{"49 1"}));
  // -H sends raw bytes: ESC (1b), then the UTF-8 of the letter. On the Russian layout ч shares a
  // key with X, so the scan code is 45, as for Alt-X.
  EXPECT_EQ(Press("-H 1b d1 87", 1), (std::vector<std::string>{"45 1"}));  // Alt-ч = Alt-X
  EXPECT_EQ(Press("-H 1b d0 b9", 1), (std::vector<std::string>{"16 1"}));  // Alt-й = Alt-Q
  // Plain Cyrillic arrives as CP866 bytes: Ж is 0x86 = 134 and я is 0xEF = 239.
  EXPECT_EQ(Press("-l Жя", 2), (std::vector<std::string>{"134 0", "239 0"}));
  // ESC also begins the sequences of Alt and function keys, so a lone one is told apart only by
  // nothing following it. The limit keeps that delay under a second, polling included.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Press("Escape", 1), (std::vector<std::string>{"27 0"}));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
}

// The 80x50 mode on 30 lines: the rows there are, scrolled by PgDn and PgUp,
// which do not reach the program while its cursor is hidden.
TEST_F(TmuxTest, FiftyRowsOnAShorterTerminalScroll) {
  EXPECT_EQ(Press("T", 1), (std::vector<std::string>{"84 0"}));
  ASSERT_TRUE(WaitFor([&] { return Capture().find("верх") != std::string::npos; })) << Capture();
  // The note asking for a larger terminal is about width; 30 lines for 50 rows must not bring it
  // up.
  EXPECT_THAT(Capture(), Not(HasSubstr("Увеличьте")));
  Send("NPage");
  EXPECT_TRUE(WaitFor([&] { return Capture().find("низ") != std::string::npos; })) << Capture();
  Send("PPage");
  EXPECT_TRUE(WaitFor([&] { return Capture().find("верх") != std::string::npos; })) << Capture();
  Send("End");
  EXPECT_TRUE(WaitFor([&] { return Capture().find("низ") != std::string::npos; })) << Capture();
  EXPECT_EQ(Press("T T", 2), (std::vector<std::string>{"84 0", "84 0"}));  // 80x25 and 80x50 again: seen from the top
  EXPECT_TRUE(WaitFor([&] { return Capture().find("верх") != std::string::npos; })) << Capture();
  EXPECT_EQ(Press("F1", 1), (std::vector<std::string>{"59 1"}));  // the scrolling keys never arrived
}

// Back from 80x50 to 80x25 on 30 lines: the five lines below the screen are
// blank, not the rows of the 50-row screen they last showed.
TEST_F(TmuxTest, TwentyFiveRowsAfterFiftyLeaveNoOldRowsBelow) {
  EXPECT_EQ(Press("T", 1), (std::vector<std::string>{"84 0"}));
  Send("End");
  ASSERT_TRUE(WaitFor([&] { return Capture().find("низ") != std::string::npos; })) << Capture();
  EXPECT_EQ(Press("T", 1), (std::vector<std::string>{"84 0"}));
  EXPECT_TRUE(WaitFor([&] { return Capture().find("низ") == std::string::npos; })) << Capture();
}

TEST_F(TmuxTest, TerminalIsRestoredWhenTheProgramIsKilled) {
  // The probe writes its id before it opens the terminal, so the file is complete once SetUp has
  // seen the prompt.
  std::ifstream pid_file(log_ + ".pid");
  int pid = 0;
  pid_file >> pid;
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  // The shell creates the file empty before stty fills it, so the wait is for content and not for
  // existence.
  ASSERT_TRUE(WaitFor([&] {
    std::ifstream in(modes_);
    return in.peek() != std::ifstream::traits_type::eof();
  }));
  std::ifstream in(modes_);
  const std::string modes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // stty puts a minus before a mode that is off, so the leading space matches only the mode
  // switched on.
  EXPECT_THAT(modes, HasSubstr(" icanon"));
  EXPECT_THAT(modes, HasSubstr(" echo "));
  EXPECT_THAT(modes, Not(HasSubstr("-icanon")));
  EXPECT_THAT(modes, HasSubstr("susp = ^Z"));
}

}  // namespace
