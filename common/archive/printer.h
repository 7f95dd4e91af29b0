#pragma once
// The ESC/P printer: its state, the command bytes, and the destination the
// bytes go to. There is no parallel port: the installation names where the
// printer is in "Printer.def" (one line):
//   file <name>       append to a file (relative to the working directory)
//   device <path>     write to a device file (a parallel or USB printer)
//   command <words>   run a program that takes the raw bytes on its input,
//                     e.g. "command lp -d Epson -o raw"; the words are passed
//                     as they stand, no shell is involved
// Without that file the printer is the file "Printer.prn" of the working
// directory, so nothing printed is ever lost.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace archive {

inline constexpr std::string_view kPrinterSettingsFile = "Printer.def";
inline constexpr std::string_view kDefaultPrinterFile = "Printer.prn";

inline constexpr char kEsc = 27;
inline constexpr char kCondensed = 15;

struct PrinterState {
  bool italic = false;
  bool emphasized = false;
  bool double_strike = false;
  bool script = false;
  std::int16_t page_length = 65;
  std::int16_t left_margin = 1;
  std::int16_t right_margin = 80;
  std::int16_t right_limit = 80;
  std::uint8_t cpi = 10;
  bool paper_end_off = false;
  bool in_use = true;
  // Working values of the printouts, reset together with the rest.
  int counter_a = 6;
  int counter_b = 6;
  int counter_c = 0;
  std::uint8_t bytes[4] = {0, 0, 0, 0};
};

// Command bytes. ESC "C" n takes one byte and ESC/P printers accept 1..127
// lines; a page length of 60 or less is not sent at all.
std::string InitialiseCommand();
std::string PageLengthCommand(int lines);  // empty when not sent
std::string PaperEndOffCommand();          // ESC "8", ESC "O"
std::string LeftMarginCommand(int columns);
std::string RightMarginCommand(int columns);
std::string PitchCommand(int cpi);  // ESC "p" 0, then the pitch
// n = round(11 * 360 / lines - 0.5), halves to even: 1/360 inch units on an
// 11-inch sheet.
std::uint8_t LineSpacingFor(int lines);
std::string LineSpacingCommand(int lines);

inline constexpr int kMaxPageLength = 127;
inline constexpr int kMinSheetLines = 45;
inline constexpr int kMaxSheetLines = 110;

struct PrinterDestination {
  enum class Kind { kFile, kDevice, kCommand };
  Kind kind = Kind::kFile;
  std::string target;             // file or device path
  std::vector<std::string> argv;  // command words
};

std::optional<PrinterDestination> ParsePrinterDestination(std::string_view line);
// From "Printer.def" of dir; the default file when it is missing or unreadable.
PrinterDestination ReadPrinterDestination(const std::filesystem::path& dir);

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // The destination can be written now.
  virtual bool Ready() = 0;
  virtual bool Write(std::string_view bytes) = 0;
  // End of a printout or of a command: a command destination runs its program
  // with everything written since the last end.
  virtual bool EndJob() { return true; }
  // A device or a command ends at a printer someone has to switch on; a
  // file takes the bytes whatever the hour.
  virtual bool PrintsOnPaper() const { return true; }
};

std::unique_ptr<PrinterPort> MakePrinterPort(const PrinterDestination& destination, const std::filesystem::path& dir);

class Printer {
 public:
  explicit Printer(std::unique_ptr<PrinterPort> port);

  PrinterState& state() { return state_; }
  const PrinterState& state() const { return state_; }
  bool Ready() { return port_->Ready(); }
  bool PrintsOnPaper() const { return port_->PrintsOnPaper(); }

  // ESC and ch; keeps the italic, emphasized, double-strike and script flags.
  bool SendCommand(char ch);
  bool Send(std::string_view bytes) { return port_->Write(bytes); }
  bool EndJob() { return port_->EndJob(); }

  // State to its reset values; with send, ESC "@" when ready and in use.
  // False when the initialise command could not be written.
  bool Reset(bool send);
  bool SetPitch(int cpi);
  bool SetLineSpacing(int lines);

 private:
  PrinterState state_;
  std::unique_ptr<PrinterPort> port_;
};

}  // namespace archive
