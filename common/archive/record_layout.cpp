/*
 * Reads and writes fixed-size records by walking a table of field specs rather than naming fields
 * in code. One element is fetched or stored at the place ElementAt gives, by a switch on its kind;
 * the whole-record functions repeat that over the table, so the values form one vector per field
 * in table order. Beside them stand a search for a string longer than its room and a test of the
 * table itself.
 */
#include "common/archive/record_layout.h"

#include "common/archive/fields.h"

namespace archive {

// The member that suits the kind is set and the others keep their defaults, so values can be
// compared whole with ==.
FieldValue GetElement(ConstBytes record, const FieldSpec& field, std::size_t i) {
  const std::size_t at = field.ElementAt(i);
  FieldValue v;
  switch (field.kind) {
    case FieldKind::kByte: v.integer = GetByte(record, at); break;
    case FieldKind::kBoolean: v.integer = GetBool(record, at) ? 1 : 0; break;
    case FieldKind::kInteger: v.integer = GetInt16(record, at); break;
    case FieldKind::kWord: v.integer = GetWord(record, at); break;
    case FieldKind::kLongInt: v.integer = GetLong(record, at); break;
    case FieldKind::kReal: v.real = GetReal(record, at); break;
    case FieldKind::kString: v.text = GetString(record, at, field.capacity); break;
  }
  return v;
}

// The casts keep the low bits of the integer: 300 put into a byte field is stored as 44.
void PutElement(Bytes record, const FieldSpec& field, std::size_t i, const FieldValue& v) {
  const std::size_t at = field.ElementAt(i);
  switch (field.kind) {
    case FieldKind::kByte: PutByte(record, at, static_cast<std::uint8_t>(v.integer)); break;
    case FieldKind::kBoolean: PutBool(record, at, v.integer != 0); break;
    case FieldKind::kInteger: PutInt16(record, at, static_cast<std::int16_t>(v.integer)); break;
    case FieldKind::kWord: PutWord(record, at, static_cast<std::uint16_t>(v.integer)); break;
    case FieldKind::kLongInt: PutLong(record, at, static_cast<std::int32_t>(v.integer)); break;
    case FieldKind::kReal: PutReal(record, at, v.real); break;
    case FieldKind::kString: PutString(record, at, field.capacity, v.text); break;
  }
}

std::vector<std::vector<FieldValue>> DecodeFields(ConstBytes record, const RecordLayout& layout) {
  RequireRecordSize(record, layout.size, "record of a layout");
  std::vector<std::vector<FieldValue>> values;
  for (const FieldSpec& field : layout.fields) {
    std::vector<FieldValue>& elements = values.emplace_back();
    for (std::size_t i = 0; i < field.count; ++i) elements.push_back(GetElement(record, field, i));
  }
  return values;
}

std::vector<std::uint8_t> EncodeFields(const std::vector<std::vector<FieldValue>>& values, const RecordLayout& layout) {
  // Starts as zeros, so elements missing from values stay zero; values beyond the table or a
  // field's count are ignored.
  std::vector<std::uint8_t> record(layout.size);
  for (std::size_t f = 0; f < layout.fields.size() && f < values.size(); ++f)
    for (std::size_t i = 0; i < layout.fields[f].count && i < values[f].size(); ++i)
      PutElement(record, layout.fields[f], i, values[f][i]);
  return record;
}

std::optional<OverlongString> FirstOverlongString(ConstBytes record, const RecordLayout& layout) {
  for (const FieldSpec& field : layout.fields) {
    if (field.kind != FieldKind::kString) continue;
    for (std::size_t i = 0; i < field.count; ++i) {
      const std::size_t at = field.ElementAt(i);
      // The result points into the table, which must outlive it.
      if (record[at] > field.capacity) return OverlongString{&field, i, at, record[at]};
    }
  }
  return std::nullopt;
}

bool FieldsInOrderWithin(const RecordLayout& layout) {
  std::size_t end = 0;
  for (const FieldSpec& field : layout.fields) {
    // Gaps between fields pass, overlaps do not: a string of capacity 20 at offset 2 ends at 23,
    // so the next field may start at 23 or later.
    if (field.offset < end || field.count == 0 || field.ElementWidth() == 0) return false;
    end = field.End();
  }
  return end <= layout.size;
}

}  // namespace archive
