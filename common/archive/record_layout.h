#pragma once
// The layout of a record of fixed size as one table: each field's name,
// byte offset, kind and, for an array, how many of it follow each other.
// The table names the offsets the record's own coder uses, and it decodes
// and encodes any record of the layout field by field for the programs
// that show or check files whatever their layout (the tool, the fuzzers).
//
//   constexpr FieldSpec kFields[] = {{"number", 0, FieldKind::kInteger},
//                                    {"name", 2, FieldKind::kString, 1, 20}};
//   constexpr RecordLayout kLayout{"entry", 23, kFields};
//   static_assert(kLayout.Offset("name") == 2);

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace archive {

enum class FieldKind {
  kByte,     // unsigned 8 bits
  kBoolean,  // a byte, 0 = false
  kInteger,  // signed 16 bits, little-endian
  kWord,     // unsigned 16 bits
  kLongInt,  // signed 32 bits
  kReal,     // a 6-byte real
  kString,   // a length byte, then `capacity` CP866 characters
};

struct FieldSpec {
  std::string_view name;  // as the tool shows it
  std::size_t offset = 0;
  FieldKind kind = FieldKind::kByte;
  std::size_t count = 1;     // elements of an array field
  std::size_t capacity = 0;  // characters of a string
  bool shown = true;         // a reserved field is kept but not shown

  constexpr std::size_t ElementWidth() const {
    switch (kind) {
      case FieldKind::kByte:
      case FieldKind::kBoolean: return 1;
      case FieldKind::kInteger:
      case FieldKind::kWord: return 2;
      case FieldKind::kLongInt: return 4;
      case FieldKind::kReal: return 6;
      case FieldKind::kString: return capacity + 1;
    }
    return 0;
  }
  constexpr std::size_t Width() const { return count * ElementWidth(); }
  constexpr std::size_t End() const { return offset + Width(); }
  constexpr std::size_t ElementAt(std::size_t i) const { return offset + i * ElementWidth(); }
};

struct RecordLayout {
  std::string_view name;
  std::size_t size = 0;
  std::span<const FieldSpec> fields;

  // A name the table does not hold stops the compilation where the offset
  // is a constant.
  constexpr const FieldSpec& Field(std::string_view field) const {
    for (const FieldSpec& f : fields)
      if (f.name == field) return f;
    throw std::out_of_range("no such field");
  }
  constexpr std::size_t Offset(std::string_view field) const { return Field(field).offset; }
};

// One element of a field: the number of the integer kinds (a Boolean as 0
// or 1), the real, or the CP866 text of a string.
struct FieldValue {
  long long integer = 0;
  long double real = 0;
  std::string text;
  bool operator==(const FieldValue&) const = default;
};

FieldValue GetElement(std::span<const std::uint8_t> record, const FieldSpec& field, std::size_t i);
void PutElement(std::span<std::uint8_t> record, const FieldSpec& field, std::size_t i, const FieldValue& value);

// Every element of every field, field by field in the order of the table.
std::vector<std::vector<FieldValue>> DecodeFields(std::span<const std::uint8_t> record, const RecordLayout& layout);
// A record of the layout from those values; the bytes no field covers are 0.
std::vector<std::uint8_t> EncodeFields(const std::vector<std::vector<FieldValue>>& values, const RecordLayout& layout);

// A string element whose length byte is beyond its room: no string of the layout.
struct OverlongString {
  const FieldSpec* field;
  std::size_t element;
  std::size_t offset;
  std::size_t length;
};
std::optional<OverlongString> FirstOverlongString(std::span<const std::uint8_t> record, const RecordLayout& layout);

// Whether the fields lie inside the record, in the order of their offsets,
// none over another: the test of every table.
bool FieldsInOrderWithin(const RecordLayout& layout);

}  // namespace archive
