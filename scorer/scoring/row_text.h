#pragma once
// Pieces of the rows that the results screens and files are made of (CP866).

#include <cstddef>
#include <cstdio>
#include <string>

namespace scorer {

// printf into a row piece; a row is never wider than the screen.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

// A figure right-aligned in a column of `width` with `decimals` decimals; a
// value the column cannot hold (a file written by something else may carry
// any real) is shown as a column of '*' instead of pushing the row apart.
inline std::string Figure(long double value, int width, int decimals) {
  std::string text = Format("%*.*Lf", width, decimals, value);
  if (static_cast<int>(text.size()) > width) text.assign(static_cast<std::size_t>(width), '*');
  return text;
}

// Text cut or filled with blanks to exactly width characters.
inline std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

}  // namespace scorer
