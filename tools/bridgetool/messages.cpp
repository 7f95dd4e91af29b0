/*
 * Builds the one-line error messages and returns the exit code with them, so a caller can report
 * and return in one statement.
 */
#include "tools/bridgetool/messages.h"

#include <cstdio>

namespace bridgetool {

std::string OneLine(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Without the cast a signed char above 0x7F would be negative and get escaped; with it the
    // bytes of UTF-8 letters pass unchanged.
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      out += escape;
    }
  }
  return out;
}

int Usage(std::ostream& err, const std::string& what) {
  err << "bridgetool: " << OneLine(what) << " (try bridgetool --help)\n";
  return exit_code::kUsage;
}

int Failure(std::ostream& err, int code, const std::string& file, const std::string& what) {
  err << "bridgetool: " << OneLine(file) << ": " << OneLine(what) << "\n";
  return code;
}

}  // namespace bridgetool
