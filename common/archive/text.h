#pragma once
// The small pieces that texts of screens, reports and files are made of.
// Texts are CP866 byte strings: one byte is one character, so widths are
// counted in bytes.

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace archive {

// printf into a string as long as the figures need: nothing is ever cut.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  const int length = std::snprintf(nullptr, 0, format, args...);
  if (length <= 0) return {};
  std::string out(static_cast<std::size_t>(length), '\0');
  std::snprintf(out.data(), out.size() + 1, format, args...);
  return out;
}

// Text filled with blanks to at least width; a longer text stays whole.
std::string PaddedTo(std::string_view text, std::size_t width);
// Text cut or filled with blanks to exactly width.
std::string Fitted(std::string_view text, std::size_t width);
// A whole number right-aligned in at least width columns, filled on the left.
std::string RightAligned(long long value, std::size_t width, char fill = ' ');

// The text without the blanks at both ends, or at its end only.
std::string_view TrimBlanks(std::string_view text);
std::string_view TrimTrailingBlanks(std::string_view text);
// The text without white space (blanks, tabs, line and page ends) at both ends.
std::string_view TrimWhiteSpace(std::string_view text);

}  // namespace archive
