/*
 * Converts whole texts between UTF-8 and CP866, maps letter case and orders CP866 texts. Both
 * conversions pass through Unicode code points: NextUtf8 and UnicodeToCp866 lead one way,
 * kCp866ToUnicode and AppendUtf8 the other. Case mapping and comparison work on CP866 bytes
 * directly, so UTF-8 text has to be converted before it gets there.
 */
#include "common/archive/cp866.h"

#include <algorithm>

namespace archive {

std::string ToCp866(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) out.push_back(static_cast<char>(UnicodeToCp866(NextUtf8(utf8, pos))));
  return out;
}

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // Ж, U+0416, gives 0xD0 0x96: the upper bits go into the lead byte, the low six into the
    // continuation byte.
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string Cp866OrUtf8ToCp866(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = NextUtf8(text, pos);
    const std::uint8_t byte = UnicodeToCp866(c);
    // A '?' byte counts as decoded only when the text itself has a question mark there; from
    // another character it means that the code page lacks it.
    const bool decoded = c != 0xFFFD && (byte != kMissingCp866 || c == kMissingCp866);
    // One failure returns the whole input unchanged and drops what was converted so far, so the
    // result never mixes the two readings.
    if (!decoded) return std::string(text);
    out.push_back(static_cast<char>(byte));
  }
  return out;
}

std::string ToUtf8(std::string_view cp866) {
  std::string out;
  out.reserve(cp866.size() * 2);
  // The cast to unsigned char keeps bytes from 0x80 up from becoming negative indexes where char
  // is signed.
  for (char c : cp866) AppendUtf8(kCp866ToUnicode[static_cast<unsigned char>(c)], out);
  return out;
}

// The small Cyrillic letters lie in two runs with the frame glyphs between them, hence two
// offsets: р, 0xE0, becomes 0x90. From 0xF0 to 0xF7 capitals are even and small letters odd.
std::uint8_t Cp866Upper(std::uint8_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xA0 && c <= 0xAF) return c - 0x20;          // а..п
  if (c >= 0xE0 && c <= 0xEF) return c - 0x50;          // р..я
  if (c >= 0xF0 && c <= 0xF7 && (c & 1)) return c - 1;  // ё є ї ў
  return c;
}

std::uint8_t Cp866Lower(std::uint8_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0x80 && c <= 0x8F) return c + 0x20;
  if (c >= 0x90 && c <= 0x9F) return c + 0x50;
  if (c >= 0xF0 && c <= 0xF7 && !(c & 1)) return c + 1;
  return c;
}

std::string Cp866Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(Cp866Upper(static_cast<std::uint8_t>(c)));
  return out;
}

std::string Cp866Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(Cp866Lower(static_cast<std::uint8_t>(c)));
  return out;
}

namespace {

std::uint8_t AlphabeticalKey(char c) {
  constexpr std::uint8_t kYoUpper = 0xF0, kYoLower = 0xF1, kYeUpper = 0x85, kYeLower = 0xA5;
  const auto b = static_cast<std::uint8_t>(c);
  return b == kYoUpper ? kYeUpper : b == kYoLower ? kYeLower : b;
}

bool BytesLess(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<std::uint8_t>(x) < static_cast<std::uint8_t>(y);
  });
}

}  // namespace

// Елкин and Ёлкин have equal keys, so both key comparisons fail and the bytes decide: 0x85 is
// below 0xF0. Only identical texts therefore compare as equal.
bool AlphabeticalLess(std::string_view a, std::string_view b) {
  auto key_less = [](char x, char y) { return AlphabeticalKey(x) < AlphabeticalKey(y); };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), key_less)) return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), key_less)) return false;
  return BytesLess(a, b);
}

}  // namespace archive
