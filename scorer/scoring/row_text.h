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

// Text cut or filled with blanks to exactly width characters.
inline std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

}  // namespace scorer
