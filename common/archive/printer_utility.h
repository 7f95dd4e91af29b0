#pragma once
// The registry's printer utility: the finer ESC/P settings of a dot-matrix
// printer (typefaces, pitch, attributes, spacing, margins) kept in one state,
// the bytes each choice sends and the width of a printed line. The command
// bytes the scorer shares (page length, margins, line spacing) come from
// common/archive/printer.h.

#include <string>
#include <string_view>
#include <vector>

namespace archive {

enum class Typeface { kRoman, kSansSerif, kCourier, kPrestige, kScript, kDraft, kProportional };
inline constexpr int kTypefaces = 7;

// The lines of the attribute window, in order.
enum class PrintAttribute {
  kDoubleWidth,
  kDoubleHeight,
  kCondensed,
  kSubscript,
  kUnderline,
  kDoubleStrike,
  kEmphasized,
  kOutline,
  kItalics,
  kUserCharacters
};
inline constexpr int kPrintAttributes = 10;

struct PrinterUtilityState {
  int font = static_cast<int>(Typeface::kDraft);
  std::string font_name = "Default";  // 12 characters once a font is chosen
  int pitch = 10;                     // characters per inch: 10, 12 or 15
  std::string pitch_name = "  Pica";
  bool double_width = false;
  bool double_height = false;
  bool condensed = false;
  bool subscript = false;
  bool underline = false;
  bool double_strike = false;
  bool emphasized = false;
  bool italics = false;
  bool user_characters = false;
  int outline = 0;  // 0 normal, 1 outline, 2 shadow, 3 both
  int spacing = 0;  // extra space between characters, 0..6
  int lines_per_page = 65;
  bool paper_end_off = false;
  int left_margin = 1;
  int right_margin = 80;
  int line_width = 80;
  bool narrow_carriage = false;  // the smaller margin limits
};

// "   Roman    " ... "Proportional": the 12-character name of typeface n.
std::string_view TypefaceName(int n);
// "Обычный ", "Двойной ", "Теневой ", "Дв.+Тень" for outline types 0..3.
std::string_view OutlineName(int type);

// SendEsc: 27 and c, keeping the attribute the command switches ("4"/"5"
// italics, "E"/"F" emphasized, "G"/"H" double-strike, "S"/"T" subscript).
std::string SendEsc(PrinterUtilityState& state, char c);

// SelectFont: ESC "x" 1 for the near-letter-quality faces 0..4 or 0 for
// draft, ESC "k" n for faces 0..4; face 6 is ESC "p" 1 (proportional).
std::string SelectFont(PrinterUtilityState& state, int n);
// The menu's choice of a face: SelectFont and, for faces 0..5, ESC "p" 0;
// proportional sets pitch 12.
std::string ChooseTypeface(PrinterUtilityState& state, int n);
// 10, 12 or 15 characters per inch: ESC "p" 0, then ESC "P", "M" or "g";
// the face becomes draft.
std::string ChoosePitch(PrinterUtilityState& state, int cpi);
// Enter on a line of the attribute window: the line toggles (the outline
// type cycles 0 -> 1 -> 2 -> 3 -> 0) and its command is returned.
std::string ToggleAttribute(PrinterUtilityState& state, PrintAttribute line);
// Extra space s (0..6) between characters: ESC " " s.
std::string ChooseSpacing(PrinterUtilityState& state, int s);
// n lines on an 11-inch sheet (45..110): ESC "+" with the spacing in
// 1/360 inch; n becomes the lines per page.
std::string ChooseLinesPerSheet(PrinterUtilityState& state, int n);

// LineWidth: 80, 96 or 120 characters for pitch 10, 12, 15; condensed 137
// (pitch 10) or 160 (pitch 12); halved with double width; narrowed by the
// character spacing (in 1/120 inch in draft, 1/180 otherwise).
int LineWidth(const PrinterUtilityState& state);

struct MarginLimits {
  int left_max = 0;   // the left margin runs 0 .. left_max
  int right_min = 0;  // the right margin runs right_min .. the line width
};
MarginLimits MarginLimitsOf(const PrinterUtilityState& state);

// ResetPrinterState: every attribute off, outline 0, spacing 0, pitch 10,
// line width 80, 65 lines, margins 1 and 80. With send_init the bytes to
// send, ESC "@" and SelectFont(5), which makes the face draft.
std::string ResetPrinterState(PrinterUtilityState& state, bool send_init);

// The lines of the status window (CP866), "    Текущие установки принтера"
// to " Знаков в строке " and its figure.
std::vector<std::string> PrinterStatusLines(const PrinterUtilityState& state);
// The two lines of the test print.
std::vector<std::string> TestPrintLines();

}  // namespace archive
