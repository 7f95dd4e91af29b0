/*
 * Pads, cuts, aligns and trims byte strings. The functions that widen return new strings, while
 * the trimming ones return views into the caller's text, which must outlive them.
 */
#include "common/archive/text.h"

#include <cctype>

namespace archive {

std::string PaddedTo(std::string_view text, std::size_t width) {
  std::string out(text);
  if (out.size() < width) out.resize(width, ' ');
  return out;
}

std::string Fitted(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string RightAligned(long long value, std::size_t width, char fill) {
  // The minus sign takes a column too: -12 in 4 columns gets one fill character.
  std::string digits = std::to_string(value);
  return digits.size() >= width ? digits : std::string(width - digits.size(), fill) + digits;
}

std::string_view TrimTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return TrimTrailingBlanks(text);
}

// The casts matter for bytes from 0x80 up, which may be negative as char and are then outside what
// isspace accepts.
std::string_view TrimWhiteSpace(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

}  // namespace archive
