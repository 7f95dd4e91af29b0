#include "common/screen/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "common/archive/cp866.h"
#include "common/archive/errors.h"
#include "common/screen/curses_port.h"
#include "common/screen/key_decoder.h"
#include "common/screen/viewport.h"

namespace screen {

namespace {

// How long the rest of an escape sequence may take to arrive; a lone Esc
// is taken as Esc after it.
constexpr int kEscapeWaitMs = 25;

// What the signal handlers need to put the terminal back; set while a
// terminal is in use.
struct Saved {
  volatile sig_atomic_t active = 0;
  int fd = -1;
  termios modes{};
};
Saved g_saved;
volatile sig_atomic_t g_resized = 0;
bool g_curses_on = false;

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void RestoreFromSignal() {
  if (!g_saved.active) return;
  g_saved.active = 0;
  static const char kReset[] = "\033[0m\033[?25h\033[?1049l\r\n";
  ssize_t ignored = ::write(g_saved.fd, kReset, sizeof kReset - 1);
  (void)ignored;
  ::tcsetattr(g_saved.fd, TCSANOW, &g_saved.modes);
}

void OnFatalSignal(int sig) {
  RestoreFromSignal();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void OnResize(int) { g_resized = 1; }

void InstallHandlers() {
  struct sigaction sa {};
  sa.sa_handler = OnFatalSignal;
  sigemptyset(&sa.sa_mask);
  for (int sig : kFatalSignals) ::sigaction(sig, &sa, nullptr);
  struct sigaction resize {};
  resize.sa_handler = OnResize;
  sigemptyset(&resize.sa_mask);
  ::sigaction(SIGWINCH, &resize, nullptr);
  std::atexit([] { RestoreTerminal(); });
}

// A resize is taken only while the program waits for a key: SIGWINCH stays
// blocked at other times, and the wait lets it through atomically, so a
// resize arriving just before the wait ends it at once and an idle program
// sleeps until a key or a signal with no periodic wake-up.
struct ResizeGate {
  sigset_t while_waiting{};
  bool blocking = false;

  void Close() {
    sigset_t resize;
    sigemptyset(&resize);
    sigaddset(&resize, SIGWINCH);
    if (::sigprocmask(SIG_BLOCK, &resize, &while_waiting) != 0) return;
    sigdelset(&while_waiting, SIGWINCH);
    blocking = true;
  }
  void Open() {
    if (!blocking) return;
    sigset_t resize;
    sigemptyset(&resize);
    sigaddset(&resize, SIGWINCH);
    ::sigprocmask(SIG_UNBLOCK, &resize, nullptr);
    blocking = false;
  }
  const sigset_t* WaitMask() const { return blocking ? &while_waiting : nullptr; }
};

// How light each of the 16 colours looks, for terminals without colour.
constexpr int kLightness[16] = {0, 1, 3, 4, 2, 2, 3, 6, 5, 6, 7, 8, 6, 7, 9, 10};

void EnsureUtf8Locale() {
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

struct TerminalBackend::Impl {
  bridge_curses::Terminal* term = nullptr;
  int in_fd = 0;
  bool own_signals = false;
  std::string input;
  int colour_mode = 0;  // 0 none, 8, 16
  bool xterm = false;
  bool too_small_shown = false;
  Mode resize_asked_for = Mode::k80x25;
  bool force_full = true;
  Screen last{Mode::k80x25};
  bool have_last = false;
  // A screen taller than the terminal shows its rows from view_top on.
  int view_top = 1;
  int shown_top = 1;  // view_top of the frame last drawn
  CursorShape last_shape = CursorShape::kNormal;
  long sent_last = 0, sent_total = 0;
  ResizeGate resize_gate;

  void Start(std::FILE* out, std::FILE* in, const char* type) {
    EnsureUtf8Locale();
    in_fd = ::fileno(in);
    if (own_signals && ::isatty(in_fd)) {
      g_saved.fd = in_fd;
      ::tcgetattr(in_fd, &g_saved.modes);
    }
    term = bridge_curses::Start(out, in, type);
    if (term == nullptr) throw archive::RunTimeError(1, "cannot start the terminal");
    g_curses_on = true;
    if (own_signals && ::isatty(in_fd)) {
      g_saved.active = 1;
      InstallHandlers();
      resize_gate.Close();
    }
    if (::isatty(in_fd)) {
      // Ctrl-C ends the program as it always did; Ctrl-S, Ctrl-Q and Ctrl-Z
      // are keys (a stopped program would leave the terminal raw).
      termios t{};
      ::tcgetattr(in_fd, &t);
      t.c_lflag |= ISIG;
      t.c_iflag &= ~static_cast<tcflag_t>(IXON);
      t.c_cc[VSUSP] = _POSIX_VDISABLE;
      ::tcsetattr(in_fd, TCSANOW, &t);
    }
    const char* name = type != nullptr ? type : std::getenv("TERM");
    xterm = name != nullptr && std::strstr(name, "xterm") != nullptr;
    colour_mode = bridge_curses::ColourMode();
  }

  // The curses rendition of an attribute byte.
  void Rendition(std::uint8_t attr, bool bright, unsigned& a, int& pair) const {
    int fg = attr & 15, bg = attr >> 4;
    a = 0;
    if (!bright) {
      if (bg & 8) a |= bridge_curses::kBlink;
      bg &= 7;
    }
    if (colour_mode == 16) {
      pair = 1 + bg * 16 + fg;
    } else if (colour_mode == 8) {
      pair = 1 + (bg & 7) * 8 + (fg & 7);
      if (fg & 8) a |= bridge_curses::kBold;
    } else {
      pair = 0;
      if (kLightness[bg] > kLightness[fg]) a |= bridge_curses::kReverse;
      if (fg >= 14) a |= bridge_curses::kBold;
    }
  }

  void DrawCell(int row, int column, Cell cell, bool bright) {
    unsigned a;
    int pair;
    Rendition(cell.attr, bright, a, pair);
    bridge_curses::Put(row, column, cell.ch == 0 ? U' ' : archive::kCp866ToUnicode[cell.ch], a, pair);
  }

  int VisibleRows(const Screen& s) const { return std::max(1, std::min(s.rows(), bridge_curses::Lines())); }

  // A key that scrolls a screen taller than the terminal while its cursor is
  // hidden (a screen to read, not to type on) moves the view instead of
  // reaching the program; with the cursor shown the view follows the cursor.
  bool ScrollsTheView(Key key) {
    if (!have_last || last.cursor_shape() != CursorShape::kHidden) return false;
    if (bridge_curses::Columns() < last.columns() || VisibleRows(last) >= last.rows()) return false;
    std::optional<int> top = ViewTopAfterKey(view_top, last.rows(), VisibleRows(last), key);
    if (!top) return false;
    view_top = *top;
    const Screen shown = last;
    Draw(shown);
    return true;
  }

  void ShowTooSmall(const Screen& s) {
    bridge_curses::Erase();
    const std::string note =
        "Увеличьте окно терминала до " + std::to_string(s.columns()) + "x" + std::to_string(s.rows());
    bridge_curses::PutText(0, 0, note.c_str());
    bridge_curses::SetCursor(0);
    bridge_curses::Refresh();
    too_small_shown = true;
  }

  void HandleResize() {
    if (!g_resized) return;
    g_resized = 0;
    winsize ws{};
    if (::ioctl(in_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
      bridge_curses::Resize(ws.ws_row, ws.ws_col);
    force_full = true;
    if (have_last) Draw(last);
  }

  void Draw(const Screen& s) {
    if (s.mode() == Mode::k80x50 && resize_asked_for != Mode::k80x50 && xterm && bridge_curses::Lines() < 50) {
      std::fputs("\033[8;50;80t", stdout);
      std::fflush(stdout);
    }
    resize_asked_for = s.mode();
    if (bridge_curses::Columns() < s.columns()) {
      // Kept, so that the screen comes when the terminal is made wide enough.
      last = s;
      have_last = true;
      ShowTooSmall(s);
      return;
    }
    const int visible = VisibleRows(s);
    if (visible < s.rows() && s.cursor_shape() != CursorShape::kHidden)
      view_top = ViewTopFollowingCursor(view_top, s.rows(), visible, s.CursorRow());
    view_top = visible < s.rows() ? ClampViewTop(view_top, s.rows(), visible) : 1;
    if (too_small_shown) {
      bridge_curses::Erase();
      too_small_shown = false;
      force_full = true;
    }
    const bool full = force_full || !have_last || last.mode() != s.mode() ||
                      last.bright_backgrounds() != s.bright_backgrounds() || view_top != shown_top;
    // Lines of the terminal below a screen shorter than the last one (80x25
    // after 80x50 on a taller terminal) would keep the old screen's rows.
    if (full && have_last && visible < bridge_curses::Lines()) bridge_curses::Erase();
    const auto cells = s.cells();
    const auto before = last.cells();
    sent_last = 0;
    for (int line = 0; line < visible; ++line) {
      const int row = view_top - 1 + line;
      for (int col = 0; col < s.columns(); ++col) {
        const std::size_t i = static_cast<std::size_t>(row * s.columns() + col);
        if (!full && cells[i] == before[i]) continue;
        DrawCell(line, col, cells[i], s.bright_backgrounds());
        ++sent_last;
      }
    }
    shown_top = view_top;
    sent_total += sent_last;
    if (full || last.cursor_shape() != s.cursor_shape())
      bridge_curses::SetCursor(s.cursor_shape() == CursorShape::kHidden  ? 0
                               : s.cursor_shape() == CursorShape::kBlock ? 2
                                                                         : 1);
    bridge_curses::Move(std::clamp(s.CursorRow() - view_top, 0, visible - 1), s.CursorColumn() - 1);
    bridge_curses::Refresh();
    last = s;
    have_last = true;
    force_full = false;
  }

  // Reads what the terminal has sent, waiting at most timeout_ms (-1: for ever).
  bool Fill(int timeout_ms) {
    pollfd p{in_fd, POLLIN, 0};
    const timespec timeout{timeout_ms / 1000, static_cast<long>(timeout_ms % 1000) * 1000000L};
    for (;;) {
      HandleResize();
      const int r = ::ppoll(&p, 1, timeout_ms < 0 ? nullptr : &timeout, resize_gate.WaitMask());
      if (r < 0 && errno == EINTR) continue;
      if (r > 0) {
        char buffer[256];
        const ssize_t n = ::read(in_fd, buffer, sizeof buffer);
        if (n == 0) throw archive::RunTimeError(104, "the keyboard has gone");
        if (n > 0) {
          input.append(buffer, static_cast<std::size_t>(n));
          return true;
        }
        if (errno == EINTR) continue;
        return false;
      }
      if (timeout_ms >= 0) return false;
    }
  }

  std::optional<Key> Decode() {
    while (!input.empty()) {
      Decoded d = DecodeKey(input, false);
      if (d.status == Decoded::Status::kNeedMore) {
        if (!Fill(kEscapeWaitMs)) d = DecodeKey(input, true);
        else continue;
      }
      if (d.consumed == 0) d.consumed = 1;
      input.erase(0, d.consumed);
      if (d.status == Decoded::Status::kKey && !ScrollsTheView(d.key)) return d.key;
    }
    return std::nullopt;
  }
};

TerminalBackend::TerminalBackend() : impl_(std::make_unique<Impl>()) {
  impl_->own_signals = true;
  impl_->Start(stdout, stdin, nullptr);
}

TerminalBackend::TerminalBackend(std::FILE* out, std::FILE* in, const std::string& term)
    : impl_(std::make_unique<Impl>()) {
  impl_->Start(out, in, term.c_str());
}

TerminalBackend::~TerminalBackend() {
  impl_->resize_gate.Open();
  if (impl_->term != nullptr) {
    bridge_curses::Stop(impl_->term);
    g_curses_on = false;
    if (impl_->own_signals) RestoreFromSignal();
  }
}

void TerminalBackend::Present(const Screen& screen) {
  impl_->HandleResize();
  impl_->Draw(screen);
}

std::optional<Key> TerminalBackend::PollKey() {
  if (impl_->input.empty()) impl_->Fill(0);
  return impl_->Decode();
}

Key TerminalBackend::WaitKey() {
  for (;;) {
    if (impl_->input.empty()) impl_->Fill(-1);
    if (std::optional<Key> k = impl_->Decode()) return *k;
  }
}

void TerminalBackend::Sleep(int milliseconds) {
  if (milliseconds <= 0) return;
  timespec t{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
  while (::nanosleep(&t, &t) != 0 && errno == EINTR) impl_->HandleResize();
}

std::int64_t TerminalBackend::NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int TerminalBackend::DisplayRows() { return bridge_curses::Lines(); }

long TerminalBackend::cells_sent_last() const { return impl_->sent_last; }
long TerminalBackend::cells_sent_total() const { return impl_->sent_total; }

void RestoreTerminal() {
  if (g_curses_on) {
    bridge_curses::EndWin();
    g_curses_on = false;
  }
  RestoreFromSignal();
}

}  // namespace screen
