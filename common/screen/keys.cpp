/*
 * Converts between keys and text: UTF-8 text becomes one CP866 key per character, and a key
 * becomes a readable name, as used in test messages. Plain and extended keys are named separately
 * because the same code means different things in each: plain 72 is the letter H, extended 72 is
 * Up.
 */
#include "common/screen/keys.h"

#include <string>

#include "common/archive/cp866.h"

namespace screen {

std::vector<Key> KeysOfText(std::string_view utf8) {
  std::vector<Key> keys;
  // NextUtf8 moves `pos` past the character it reads, which is what ends the loop.
  std::size_t pos = 0;
  while (pos < utf8.size()) keys.push_back(Char(archive::UnicodeToCp866(archive::NextUtf8(utf8, pos))));
  return keys;
}

std::string KeyName(Key key) {
  if (!key.extended) {
    switch (key.code) {
      case 13: return "Enter";
      case 27: return "Esc";
      case 8: return "Backspace";
      case 9: return "Tab";
      default: break;
    }
    // Enter, Backspace and Tab must be handled before this, or they would be named Ctrl-M, Ctrl-H
    // and Ctrl-I. Code 3 gives 'A' + 2, "Ctrl-C".
    if (key.code >= 1 && key.code <= 26) return std::string("Ctrl-") + static_cast<char>('A' + key.code - 1);
    std::string s = "'";
    archive::AppendUtf8(archive::kCp866ToUnicode[key.code], s);
    return s + "'";
  }
  const int c = key.code;
  auto numbered = [](const char* prefix, int n) {
    std::string name(prefix);
    name += std::to_string(n);
    return name;
  };
  if (c >= 59 && c <= 68) return numbered("F", c - 58);
  if (c >= 84 && c <= 93) return numbered("Shift-F", c - 83);
  if (c >= 94 && c <= 103) return numbered("Ctrl-F", c - 93);
  if (c >= 104 && c <= 113) return numbered("Alt-F", c - 103);
  // Alt-letter codes are found by trying Alt on each letter, which keeps the code table in one
  // place.
  for (char l = 'A'; l <= 'Z'; ++l)
    if (Alt(l) == key) return std::string("Alt-") + l;
  switch (c) {
    case 71: return "Home";
    case 72: return "Up";
    case 73: return "PgUp";
    case 75: return "Left";
    case 77: return "Right";
    case 79: return "End";
    case 80: return "Down";
    case 81: return "PgDn";
    case 82: return "Ins";
    case 83: return "Del";
    case 15: return "Shift-Tab";
    case 115: return "Ctrl-Left";
    case 116: return "Ctrl-Right";
    case 117: return "Ctrl-End";
    case 118: return "Ctrl-PgDn";
    case 119: return "Ctrl-Home";
    case 132: return "Ctrl-PgUp";
    case 133: return "F11";
    case 134: return "F12";
    // A code without a name is still shown by its number, so different unknown keys can be told
    // apart.
    default: return numbered("#", c);
  }
}

}  // namespace screen
