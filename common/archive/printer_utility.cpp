/*
 * Turns choices from a printer settings menu into ESC/P bytes and keeps a PrinterUtilityState in
 * step with them. Nothing is written here: functions that change the printer return the bytes, and
 * the caller has to send them in call order, or state and printer drift apart. LineWidth,
 * MarginLimitsOf and PrinterStatusLines only read that state, so they show the choices made so
 * far.
 */
#include "common/archive/printer_utility.h"

#include <array>
#include <cstdio>

#include "common/archive/cp866.h"
#include "common/archive/printer.h"
#include "common/archive/rounding.h"

namespace archive {

namespace {

std::string Esc(char c) { return std::string{kEsc, c}; }
std::string Esc(char c, int parameter) { return std::string{kEsc, c, static_cast<char>(parameter)}; }

// The position is the typeface number, and for those before kDraft also the parameter of ESC "k",
// so the order must not change. The names are padded to 12 characters.
constexpr std::array<std::string_view, kTypefaces> kTypefaceNames = {
    "   Roman    ", " Sans Serif ", "  Courier   ", "  Prestige  ", "   Script   ", "   Draft    ", "Proportional"};

constexpr int kDraft = static_cast<int>(Typeface::kDraft);
constexpr int kProportional = static_cast<int>(Typeface::kProportional);

// Pitch names as the status and the margin limits know them.
std::string_view PitchName(int cpi) {
  switch (cpi) {
    // MarginLimitsOf compares with this exact text, leading blank included; change both together.
    case 12: return " Elite";
    case 15: return " Micro";
    default: return "  Pica";
  }
}

std::string OnOff(bool on, std::string_view on_text, std::string_view off_text) {
  return std::string(on ? on_text : off_text);
}

}  // namespace

std::string_view TypefaceName(int n) {
  // A number outside the table gives an empty name instead of reading past it.
  return n >= 0 && n < kTypefaces ? kTypefaceNames[static_cast<std::size_t>(n)] : std::string_view{};
}

std::string_view OutlineName(int type) {
  static constexpr std::array<std::string_view, 4> names = {"Обычный "_cp, "Двойной "_cp, "Теневой "_cp, "Дв.+Тень"_cp};
  // The mask keeps the index within 0 to 3 for any type, so 5 gives the name of 1.
  return names[static_cast<std::size_t>(type & 3)];
}

std::string SendEsc(PrinterUtilityState& state, char c) {
  switch (c) {
    case '4': state.italics = true; break;
    case '5': state.italics = false; break;
    case 'E': state.emphasized = true; break;
    case 'F': state.emphasized = false; break;
    case 'G': state.double_strike = true; break;
    case 'H': state.double_strike = false; break;
    case 'S': state.subscript = true; break;
    case 'T': state.subscript = false; break;
    default: break;
  }
  return Esc(c);
}

// Typefaces before kDraft need letter quality and then their number: 2 gives ESC "x" 1, ESC "k" 2.
// Draft sends only ESC "x" 0, and proportional only ESC "p" 1.
std::string SelectFont(PrinterUtilityState& state, int n) {
  std::string bytes;
  if (n < kProportional) bytes += Esc('x', n < kDraft ? 1 : 0);
  if (n == kProportional) bytes += Esc('p', 1);
  if (n < kDraft) bytes += Esc('k', n);
  state.font = n;
  state.font_name = std::string(TypefaceName(n));
  return bytes;
}

std::string ChooseTypeface(PrinterUtilityState& state, int n) {
  std::string bytes = SelectFont(state, n);
  if (n == kProportional) {
    // Proportional text has no fixed pitch; it is entered as 12, so LineWidth and MarginLimitsOf
    // treat it as elite.
    state.pitch = 12;
    state.pitch_name = std::string(PitchName(12));
  } else {
    // A fixed typeface has to switch proportional spacing off, or an earlier ESC "p" 1 would stay
    // in force.
    bytes += Esc('p', 0);
  }
  return bytes;
}

std::string ChoosePitch(PrinterUtilityState& state, int cpi) {
  // Any pitch but 12 and 15 falls back to 10 in both command and state: 17 gives "P" and pitch 10.
  char command = cpi == 12 ? 'M' : cpi == 15 ? 'g' : 'P';
  if (cpi != 12 && cpi != 15) cpi = 10;
  state.pitch = cpi;
  state.pitch_name = std::string(PitchName(cpi));
  state.font = kDraft;
  state.font_name = std::string(TypefaceName(kDraft));
  return Esc('p', 0) + Esc(command);
}

std::string ToggleAttribute(PrinterUtilityState& state, PrintAttribute line) {
  // Returns the new value, so each case sends the command for the state just entered.
  auto flip = [](bool& flag) { return flag = !flag; };
  switch (line) {
    case PrintAttribute::kDoubleWidth: return Esc('W', flip(state.double_width) ? 1 : 0);
    case PrintAttribute::kDoubleHeight: return Esc('w', flip(state.double_height) ? 1 : 0);
    // Condensed is switched by single control bytes without ESC: 15 on, 18 off.
    case PrintAttribute::kCondensed: return std::string(1, flip(state.condensed) ? kCondensed : char{18});
    // ESC "S" needs the parameter, as 0 would mean superscript; ESC "T" ends either and takes
    // none.
    case PrintAttribute::kSubscript: return flip(state.subscript) ? Esc('S', 1) : Esc('T');
    case PrintAttribute::kUnderline: return Esc('-', flip(state.underline) ? 1 : 0);
    case PrintAttribute::kDoubleStrike: return Esc(flip(state.double_strike) ? 'G' : 'H');
    case PrintAttribute::kEmphasized: return Esc(flip(state.emphasized) ? 'E' : 'F');
    // Steps through the four styles and from 3 back to 0, the plain one.
    case PrintAttribute::kOutline: state.outline = (state.outline + 1) % 4; return Esc('q', state.outline);
    case PrintAttribute::kItalics: return Esc(flip(state.italics) ? '4' : '5');
    case PrintAttribute::kUserCharacters: return Esc('%', flip(state.user_characters) ? 1 : 0);
  }
  return {};
}

std::string ChooseSpacing(PrinterUtilityState& state, int s) {
  state.spacing = s < 0 ? 0 : s > 6 ? 6 : s;
  return Esc(' ', state.spacing);
}

std::string ChooseLinesPerSheet(PrinterUtilityState& state, int n) {
  // The same limits as in LineSpacingFor, so the state holds the count really used: 30 becomes 45.
  n = n < kMinSheetLines ? kMinSheetLines : n > kMaxSheetLines ? kMaxSheetLines : n;
  state.lines_per_page = n;
  return LineSpacingCommand(n);
}

int LineWidth(const PrinterUtilityState& state) {
  int base = state.pitch == 12 ? 96 : state.pitch == 15 ? 120 : 80;
  // Condensed changes only pitches 10 and 12; pitch 15 keeps its 120 characters.
  if (state.condensed && state.pitch == 10) base = 137;
  if (state.condensed && state.pitch == 12) base = 160;
  // Halving comes before the spacing, so the extra gap is added once per doubled character. An odd
  // width rounds down, 137 to 68.
  if (state.double_width) base /= 2;
  if (state.spacing <= 0) return base;
  long double unit = state.font == kDraft ? 120.0L : 180.0L;
  // The quotient is a count of characters: the 203.2 mm line divided by character width plus gap.
  // With pitch 10, spacing 3 and a font other than draft it is 203.2 / (2.54 + 0.423) = 68.57,
  // which gives 68.
  long double inches = 203.2L / (203.2L / base + state.spacing * 25.4L / unit);
  return static_cast<int>(RoundHalfEven(inches - 0.5L));
}

MarginLimits MarginLimitsOf(const PrinterUtilityState& state) {
  bool elite = state.pitch_name == " Elite";
  bool narrow = state.narrow_carriage;
  // Double width cancels the wider limits of condensed print: on a narrow carriage elite falls
  // from 156 back to 93.
  if (!state.condensed || state.double_width) {
    if (elite) return {narrow ? 93 : 160, 3};
    return {narrow ? 78 : 134, 2};
  }
  if (elite) return {narrow ? 156 : 268, 4};
  return {narrow ? 133 : 229, 4};
}

std::string ResetPrinterState(PrinterUtilityState& state, bool send_init) {
  PrinterUtilityState fresh;
  // These four values outlive the reset; all others return to their defaults.
  fresh.font = state.font;
  fresh.font_name = state.font_name;
  fresh.paper_end_off = state.paper_end_off;
  fresh.narrow_carriage = state.narrow_carriage;
  state = fresh;
  if (!send_init) return {};
  // ESC "@" must go first, as it would undo the font selection. With send_init the kept font is
  // thus replaced by draft, in the state as well.
  return InitialiseCommand() + SelectFont(state, kDraft);
}

std::vector<std::string> PrinterStatusLines(const PrinterUtilityState& state) {
  auto on = [](bool flag) { return OnOff(flag, " Вкл"_cp, " Выкл"_cp); };
  auto figure = [](int value) {
    // Room for seven characters and the terminator; snprintf cuts a longer number instead of
    // overrunning.
    char text[8];
    std::snprintf(text, sizeof text, "%4d", value);
    return std::string(text);
  };
  std::string spacing(std::string_view("Норм."_cp));
  if (state.spacing > 0) {
    // The same units as in LineWidth, so spacing 3 in draft reads "+3/120".
    int unit = state.font == kDraft ? 120 : 180;
    spacing = "+" + std::to_string(state.spacing) + "/" + std::to_string(unit);
  }
  // The line width is taken from the state and not worked out here, so the caller stores the
  // result of LineWidth first.
  return {
      std::string("    Текущие установки принтера"_cp),
      std::string(" Установленный фонт  "_cp) + state.font_name,
      std::string(" Удвоенная ширина"_cp) + on(state.double_width),
      std::string(" Удвоенная высота"_cp) + on(state.double_height),
      std::string(" Жирный контур"_cp) + on(state.emphasized),
      std::string(" Узкие буквы"_cp) + on(state.condensed),
      std::string(" Курсив"_cp) + on(state.italics),
      std::string(" Двойной контур"_cp) + on(state.double_strike),
      std::string(" Подстрочные символы"_cp) + on(state.subscript),
      std::string(" Разрядка символов        "_cp) + spacing,
      std::string(" Левое поле      "_cp) + figure(state.left_margin),
      std::string(" Правое поле     "_cp) + figure(state.right_margin),
      std::string(" Длина страницы  "_cp) + figure(state.lines_per_page),
      std::string(" Знаков в строке "_cp) + figure(state.line_width),
      std::string("    Нажмите любую клавишу "_cp),
  };
}

std::vector<std::string> TestPrintLines() {
  // One line is plain ASCII and the other adds Cyrillic, so both halves of the CP866 set are
  // printed. Neither carries a line end.
  return {"0123456789 Current font installed. See letters mode",
          std::string("!@#$%^&*() Пример установленного фонта и типа букв"_cp)};
}

}  // namespace archive
