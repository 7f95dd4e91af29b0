#include "common/screen/key_decoder.h"

namespace screen {
// Interim.
Decoded DecodeKey(std::string_view bytes, bool) {
  if (bytes.empty()) return {};
  return {Decoded::Status::kKey, Char(static_cast<std::uint8_t>(bytes[0])), 1};
}
char LatinOfRussianKey(char32_t) { return 0; }
}  // namespace screen
