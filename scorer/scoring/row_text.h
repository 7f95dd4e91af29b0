#pragma once
// Pieces of the rows that the results screens and files are made of (CP866).

#include <cstddef>
#include <cstdio>
#include <string>

#include "common/archive/text.h"

namespace scorer {

using archive::Fitted;
using archive::Format;

// A figure right-aligned in a column of `width` with `decimals` decimals; a
// value the column cannot hold (a file written by something else may carry
// any real) is shown as a column of '*' instead of pushing the row apart.
inline std::string Figure(long double value, int width, int decimals) {
  std::string text = Format("%*.*Lf", width, decimals, value);
  if (static_cast<int>(text.size()) > width) text.assign(static_cast<std::size_t>(width), '*');
  return text;
}

}  // namespace scorer
