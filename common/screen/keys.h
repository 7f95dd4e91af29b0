#pragma once
// Keys as the programs see them. An ordinary key is its CP866 character code
// (Enter 13, Esc 27, Backspace 8, Tab 9, Ctrl-A..Ctrl-Z 1..26, 'Н' 0x8D ...);
// an extended key (function keys, arrows, Alt-letters, Ctrl-PgDn ...) is the
// BIOS scan code of the key. The two ranges overlap ('H' and Up are both 72),
// so a Key carries a flag telling which one its code is:
//
//   screen::Key k = screen::ReadKey(kit);
//   if (k == screen::keys::F10) ...            // extended 68
//   if (k == screen::Char('+')) ...            // ordinary '+'
//   if (k == screen::keys::Alt('Q')) ...       // extended 16
//
// The "8-bit key code" the screens store (last_key_code, PressAnyKey) is k.code alone.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace screen {

struct Key {
  std::uint8_t code = 0;  // character code, or scan code when extended
  bool extended = false;

  constexpr bool operator==(const Key&) const = default;
  constexpr bool IsChar() const { return !extended; }
  // An ordinary key that puts a character into a field (not a control code).
  constexpr bool IsPrintable() const { return !extended && code >= 32 && code != 127; }
};

constexpr Key Char(std::uint8_t c) { return Key{c, false}; }
constexpr Key Ext(std::uint8_t scan) { return Key{scan, true}; }

inline namespace keys {
inline constexpr Key Enter = Char(13);
inline constexpr Key Esc = Char(27);
inline constexpr Key Tab = Char(9);
inline constexpr Key Backspace = Char(8);
inline constexpr Key CtrlC = Char(3);
inline constexpr Key Space = Char(' ');

inline constexpr Key F1 = Ext(59);
inline constexpr Key F2 = Ext(60);
inline constexpr Key F3 = Ext(61);
inline constexpr Key F4 = Ext(62);
inline constexpr Key F5 = Ext(63);
inline constexpr Key F6 = Ext(64);
inline constexpr Key F7 = Ext(65);
inline constexpr Key F8 = Ext(66);
inline constexpr Key F9 = Ext(67);
inline constexpr Key F10 = Ext(68);
inline constexpr Key F11 = Ext(133);
inline constexpr Key F12 = Ext(134);

inline constexpr Key Home = Ext(71);
inline constexpr Key Up = Ext(72);
inline constexpr Key PgUp = Ext(73);
inline constexpr Key Left = Ext(75);
inline constexpr Key Right = Ext(77);
inline constexpr Key End = Ext(79);
inline constexpr Key Down = Ext(80);
inline constexpr Key PgDn = Ext(81);
inline constexpr Key Ins = Ext(82);
inline constexpr Key Del = Ext(83);
inline constexpr Key ShiftTab = Ext(15);

inline constexpr Key CtrlLeft = Ext(115);
inline constexpr Key CtrlRight = Ext(116);
inline constexpr Key CtrlEnd = Ext(117);
inline constexpr Key CtrlPgDn = Ext(118);
inline constexpr Key CtrlHome = Ext(119);
inline constexpr Key CtrlPgUp = Ext(132);

// F(1) .. F(10) = 59 .. 68, ShiftF 84 .. 93, CtrlF 94 .. 103, AltF 104 .. 113.
constexpr Key F(int n) { return Ext(static_cast<std::uint8_t>(58 + n)); }
constexpr Key ShiftF(int n) { return Ext(static_cast<std::uint8_t>(83 + n)); }
constexpr Key CtrlF(int n) { return Ext(static_cast<std::uint8_t>(93 + n)); }
constexpr Key AltF(int n) { return Ext(static_cast<std::uint8_t>(103 + n)); }

// Ctrl + a Latin letter: the ordinary key 1 .. 26.
constexpr Key Ctrl(char letter) {
  char up = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 32) : letter;
  return Char(static_cast<std::uint8_t>(up - 'A' + 1));
}

// Alt + a Latin letter or digit: the scan code of that key (Alt-Q 16, Alt-N 49,
// Alt-X 45, Alt-1 120 ...); a character without an Alt form gives code 0.
constexpr Key Alt(char c) {
  constexpr std::uint8_t letters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                        49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (c >= 'a' && c <= 'z') return Ext(letters[c - 'a']);
  if (c >= 'A' && c <= 'Z') return Ext(letters[c - 'A']);
  if (c >= '1' && c <= '9') return Ext(static_cast<std::uint8_t>(120 + (c - '1')));
  if (c == '0') return Ext(129);
  return Ext(0);
}
}  // namespace keys

// The keys that type the UTF-8 text, each character as its CP866 code.
std::vector<Key> KeysOfText(std::string_view utf8);

// A readable name for messages and test failures: "F10", "Alt-Q", "'a'", "#200".
std::string KeyName(Key key);

}  // namespace screen
