#pragma once
// Turns the bytes a terminal sends into keys: xterm / VT escape sequences for
// the function and cursor keys (with Shift, Ctrl and Alt), ESC + letter for
// Alt-letters (a Russian letter counts as the Latin letter on the same key),
// UTF-8 characters as CP866 codes. Pure, so it is tested with byte strings.

#include <cstddef>
#include <optional>
#include <string_view>

#include "common/screen/keys.h"

namespace screen {

struct Decoded {
  enum class Status { kKey, kNeedMore, kIgnored };
  Status status = Status::kNeedMore;
  Key key;
  std::size_t consumed = 0;  // bytes taken for a key or an ignored sequence
};

// Decodes the first key of bytes. kNeedMore: the bytes may be the start of a
// longer sequence; when no more come (input_idle), a lone ESC is Esc and an
// unfinished sequence is dropped.
Decoded DecodeKey(std::string_view bytes, bool input_idle);

// The Latin letter on the key that carries a Russian letter (ЙЦУКЕН layout),
// upper case; 0 for other characters.
char LatinOfRussianKey(char32_t c);

}  // namespace screen
