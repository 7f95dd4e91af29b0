#pragma once
// The text browser on the whole screen, its printer utility, and the
// printing of its lines.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/archive/printer.h"
#include "registry/browser/line_store.h"
#include "registry/browser/view.h"
#include "registry/screens/common/screen_context.h"

namespace registry {

// BrowseFile: shows the file of the working directory (asking "Файл : "
// when name is empty) until Esc, Space, F10 or Alt-X. Returns false when
// the file was read and had no lines (the empty flag the lists read); a
// file that could not be read or none chosen is not empty.
bool BrowseFile(ScreenContext& ctx, std::string name);

// The browser over loaded lines: the page drawn and one key handled at a
// time. BrowseFile runs it; the benchmark drives it key by key.
class BrowserSession {
 public:
  BrowserSession(ScreenContext& ctx, std::string name, LineStore lines);
  void Draw();
  // False when the key leaves the browser.
  bool HandleKey(screen::Key key);
  const BrowserView& view() const { return view_; }
  const LineStore& lines() const { return lines_; }
  // Reads the file into the session; false (after its message) when it
  // could not be read.
  bool Load(const std::string& name);

 private:
  void DrawStatus();
  void Search(bool repeat);
  void AskLine();
  void AskBlock();
  void Marker(bool set);
  bool OtherFile();
  void Help();
  void Prefixed(bool quick);

  ScreenContext& ctx_;
  std::string name_;
  LineStore lines_;
  BrowserView view_;
  std::optional<Match> highlighted_;
  std::size_t highlighted_length_ = 0;
};

// The printer utility's menu (F2 in the browser) over the lines shown.
void PrinterMenu(ScreenContext& ctx, const LineStore& lines, const BrowserView& view);

// PrintLines: lines first..last to the printer, each suit character made
// printable; Esc or a printer that is not ready stops after a line.
// Returns the lines printed; the caller keeps the screen around it.
int PrintLines(ScreenContext& ctx, const LineStore& lines, int first, int last);

// The switch-on prompt before a printout: true when the printer is ready
// after the key (Esc cancels). A printout into a file asks nothing; only a
// file that cannot be written is reported.
bool SwitchOnPrinter(ScreenContext& ctx);

// The registry's printer: the destination of "Printer.def", the same
// setting as the scorer's.
class DestinationPrinter : public PrinterPort {
 public:
  explicit DestinationPrinter(const std::filesystem::path& dir);
  bool Ready() override { return port_->Ready(); }
  void Send(std::string_view bytes) override {
    port_->Write(bytes);
    port_->EndJob();
  }
  bool PrintsOnPaper() const override { return port_->PrintsOnPaper(); }

 private:
  std::unique_ptr<archive::PrinterPort> port_;
};

}  // namespace registry
