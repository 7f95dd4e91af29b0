#pragma once
// Field access inside a record buffer: little-endian integers, Booleans,
// 6-byte reals and length-prefixed strings at a byte offset.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/archive/real48.h"

namespace archive {

using Bytes = std::span<std::uint8_t>;
using ConstBytes = std::span<const std::uint8_t>;

// Refuses a buffer too short for the record `what` decoded from it.
inline void RequireRecordSize(ConstBytes r, std::size_t size, const char* what) {
  if (r.size() < size) throw std::invalid_argument(std::string(what) + ": record too short");
}

inline std::uint8_t GetByte(ConstBytes r, std::size_t at) { return r[at]; }
inline void PutByte(Bytes r, std::size_t at, std::uint8_t v) { r[at] = v; }

inline bool GetBool(ConstBytes r, std::size_t at) { return r[at] != 0; }
inline void PutBool(Bytes r, std::size_t at, bool v) { r[at] = v ? 1 : 0; }

inline std::uint16_t GetWord(ConstBytes r, std::size_t at) {
  return static_cast<std::uint16_t>(r[at] | (r[at + 1] << 8));
}
inline void PutWord(Bytes r, std::size_t at, std::uint16_t v) {
  r[at] = static_cast<std::uint8_t>(v);
  r[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline std::int16_t GetInt16(ConstBytes r, std::size_t at) { return static_cast<std::int16_t>(GetWord(r, at)); }
inline void PutInt16(Bytes r, std::size_t at, std::int16_t v) { PutWord(r, at, static_cast<std::uint16_t>(v)); }

inline std::int32_t GetLong(ConstBytes r, std::size_t at) {
  std::uint32_t v = static_cast<std::uint32_t>(r[at]) | (static_cast<std::uint32_t>(r[at + 1]) << 8) |
                    (static_cast<std::uint32_t>(r[at + 2]) << 16) | (static_cast<std::uint32_t>(r[at + 3]) << 24);
  return static_cast<std::int32_t>(v);
}
inline void PutLong(Bytes r, std::size_t at, std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) r[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

inline long double GetReal(ConstBytes r, std::size_t at) { return DecodeReal48(&r[at]); }
inline void PutReal(Bytes r, std::size_t at, long double v) { EncodeReal48(v, &r[at]); }

// A string of N occupies N + 1 bytes: the length, then the CP866 text. A
// length byte above N is taken as N, so reading never leaves the field.
inline std::string GetString(ConstBytes r, std::size_t at, std::size_t capacity) {
  std::size_t length = r[at] > capacity ? capacity : r[at];
  return std::string(reinterpret_cast<const char*>(&r[at + 1]), length);
}
// Text longer than N is cut to N; the bytes after the text are zeroed so
// that files come out the same every time.
inline void PutString(Bytes r, std::size_t at, std::size_t capacity, std::string_view text) {
  std::size_t length = text.size() > capacity ? capacity : text.size();
  r[at] = static_cast<std::uint8_t>(length);
  for (std::size_t i = 0; i < capacity; ++i) r[at + 1 + i] = i < length ? static_cast<std::uint8_t>(text[i]) : 0;
}

}  // namespace archive
