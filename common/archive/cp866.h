#pragma once
// CP866 is the code page of every text the programs keep, show, print and
// store. Program texts are written in UTF-8 in the sources and become CP866
// once: at compile time through the _cp literal, or at start-up through ToCp866.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace archive {

// Unicode of every CP866 byte, with the screen-font glyphs for 1..31 and 127
// (code 0 is shown as a blank cell and maps to U+0000).
inline constexpr std::array<char32_t, 256> kCp866ToUnicode = [] {
  std::array<char32_t, 256> t{};
  constexpr char32_t low[32] = {0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
                                0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
                                0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
  constexpr char32_t high[48] = {0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563,
                                 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C,
                                 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
                                 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
                                 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580};
  constexpr char32_t tail[16] = {0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
                                 0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0};
  for (int i = 0; i < 32; ++i) t[i] = low[i];
  for (int i = 32; i < 127; ++i) t[i] = static_cast<char32_t>(i);
  t[127] = 0x2302;
  for (int i = 0; i < 48; ++i) t[0x80 + i] = 0x0410 + i;  // А..Я а..п
  for (int i = 0; i < 48; ++i) t[0xB0 + i] = high[i];
  for (int i = 0; i < 16; ++i) t[0xE0 + i] = 0x0440 + i;  // р..я
  for (int i = 0; i < 16; ++i) t[0xF0 + i] = tail[i];
  return t;
}();

inline constexpr std::uint8_t kMissingCp866 = '?';

// CP866 byte of a Unicode character; '?' when the code page lacks it. Control
// characters U+0001..U+001F and U+007F keep their codes, so do their glyphs.
constexpr std::uint8_t UnicodeToCp866(char32_t c) {
  if (c < 0x80) return static_cast<std::uint8_t>(c);
  if (c >= 0x0410 && c <= 0x043F) return static_cast<std::uint8_t>(0x80 + (c - 0x0410));
  if (c >= 0x0440 && c <= 0x044F) return static_cast<std::uint8_t>(0xE0 + (c - 0x0440));
  for (int i = 1; i < 256; ++i) {
    if (kCp866ToUnicode[i] == c) return static_cast<std::uint8_t>(i);
  }
  return kMissingCp866;
}

// Decodes one UTF-8 sequence at text[pos], advancing pos; a broken sequence
// yields U+FFFD for its first byte.
constexpr char32_t NextUtf8(std::string_view text, std::size_t& pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(pos++);
  if (lead < 0x80) return lead;
  int extra = (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : 0;
  if (extra == 0 || pos + extra > text.size()) return 0xFFFD;
  char32_t c = lead & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if ((byte(pos + k) & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (byte(pos + k) & 0x3F);
  }
  pos += extra;
  return c;
}

std::string ToCp866(std::string_view utf8);
std::string ToUtf8(std::string_view cp866);
// A text written either in CP866 or in UTF-8, as CP866: text that is valid
// UTF-8 of characters the code page has is taken as UTF-8, anything else is
// CP866 already. (CP866 letters seldom form valid UTF-8, and when they do the
// characters are not Russian ones: "раз" would be U+0827.)
std::string Cp866OrUtf8ToCp866(std::string_view text);
void AppendUtf8(char32_t c, std::string& out);

std::uint8_t Cp866Upper(std::uint8_t c);
std::uint8_t Cp866Lower(std::uint8_t c);
std::string Cp866Upper(std::string_view text);
std::string Cp866Lower(std::string_view text);

// Alphabetical order of CP866 texts: Ё files with Е and ё with е, all else
// in byte order, a shorter text before a longer one with its beginning;
// texts equal so far are ordered by their bytes (Е before Ё).
bool AlphabeticalLess(std::string_view a, std::string_view b);

// Compile-time conversion: "Выход "_cp is a std::string_view of CP866 bytes.
// The literal is taken as a pack of characters (the string literal operator
// template that GCC and Clang both accept) rather than as a class-type
// template argument, which crashes Clang 14 inside function bodies.
namespace detail {
template <std::size_t N>
struct Cp866Literal {
  char bytes[N + 1]{};
  std::size_t size = 0;
};

template <char... Utf8>
struct Cp866Of {
  static constexpr Cp866Literal<sizeof...(Utf8)> value = [] {
    constexpr char utf8[] = {Utf8..., '\0'};
    Cp866Literal<sizeof...(Utf8)> out;
    std::string_view text(utf8, sizeof...(Utf8));
    std::size_t pos = 0;
    while (pos < text.size()) out.bytes[out.size++] = static_cast<char>(UnicodeToCp866(NextUtf8(text, pos)));
    return out;
  }();
};
}  // namespace detail

inline namespace literals {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wgnu-string-literal-operator-template"
#endif
template <typename Char, Char... Utf8>
constexpr std::string_view operator""_cp() {
  static_assert(sizeof(Char) == 1, "_cp takes narrow UTF-8 literals");
  const auto& converted = detail::Cp866Of<static_cast<char>(Utf8)...>::value;
  return {converted.bytes, converted.size};
}
#pragma GCC diagnostic pop
}  // namespace literals

}  // namespace archive
