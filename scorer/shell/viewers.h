#pragma once
// The instruction viewer and the result-file viewer (with printing in
// copies).

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/screen/keys.h"
#include "scorer/reports/printer.h"

namespace screen {
class Kit;
}

namespace scorer {

struct ProgramState;

inline constexpr int kInstructionPageLines = 16;
inline constexpr int kInstructionPages = 27;
inline constexpr int kResultPageLines = 22;
inline constexpr int kResultViewLines = 242;
// Lines are kept whole up to the longest line a text file of the programs
// holds; what is wider than the screen is seen by shifting the page.
inline constexpr std::size_t kResultLineWidth = 255;
inline constexpr int kResultShiftStep = 10;
inline constexpr std::size_t kPrintLineWidth = 80;

// Lines 16 * page - 15 ... 16 * page of the text (fewer or none past its end).
std::vector<std::string> InstructionPage(const std::vector<std::string>& lines, int page);
// Pages of the result viewer: lines / 22, one more for a remainder; at least 1.
int ResultPageCount(int lines);

// Where the result viewer stands: the page, and the columns the lines are
// shifted left by (Right and Left move by ten, the longest line's end stops
// at the right edge).
struct ResultView {
  int page = 1;
  int pages = 1;
  int shift = 0;
  int max_shift = 0;
  int FirstLine() const { return (page - 1) * kResultPageLines; }
  // PgDn, PgUp, Right, Left; any other key leaves the view as it is.
  ResultView After(screen::Key key) const;
};
// The view of the first page of lines on a screen of width columns.
ResultView ResultViewOf(const std::vector<std::string>& lines, int width);

// Sends the text file copies times, each line cut to 80 bytes and ended by
// CR LF, as one printer job; the file is read a piece at a time, so any
// size prints. go_on(line number) is asked before every line; false stops
// the printing. False when the printer could not take the bytes.
bool PrintCopies(Printer& printer, const std::filesystem::path& path, int copies,
                 const std::function<bool(int)>& go_on);

void ShowInstructions(screen::Kit& kit, ProgramState& state, std::string_view name, int first_page);
// A name with "*" is a mask: the matching files are offered to pick from.
void ShowResultFile(screen::Kit& kit, ProgramState& state, std::string_view name_or_mask);

}  // namespace scorer
