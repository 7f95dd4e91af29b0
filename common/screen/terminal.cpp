#include "common/screen/terminal.h"

namespace screen {
// Interim.
struct TerminalBackend::Impl {};
TerminalBackend::TerminalBackend() = default;
TerminalBackend::TerminalBackend(std::FILE*, std::FILE*, const std::string&) {}
TerminalBackend::~TerminalBackend() = default;
void TerminalBackend::Present(const Screen&) {}
std::optional<Key> TerminalBackend::PollKey() { return std::nullopt; }
Key TerminalBackend::WaitKey() { return keys::Esc; }
void TerminalBackend::Sleep(int) {}
std::int64_t TerminalBackend::NowMs() { return 0; }
long TerminalBackend::cells_sent_last() const { return 0; }
long TerminalBackend::cells_sent_total() const { return 0; }
void RestoreTerminal() {}
}  // namespace screen
