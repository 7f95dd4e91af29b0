/*
 * Writes decoded records as readable text or as JSON. A sink takes Begin, then Record for each
 * record, and JsonSink also needs Finish to close what Begin opened; output goes straight to the
 * stream, so a long file need not be held in memory. RenderJson and RenderText drive the sinks
 * over a whole decoded file and return a string. Both forms quote strings through JsonString, but
 * differ in their reals: exact in JSON, shortened in text.
 */
#include "tools/bridgetool/render.h"

#include <cstdint>
#include <cstdio>
#include <sstream>

#include "common/archive/cp866.h"
#include "common/archive/deal_file.h"

namespace bridgetool {
namespace {

// Enough digits for the value to read back as the same extended real, and so
// as the same 6-byte real.
std::string ExactReal(long double v) {
  char buffer[64];
  // 21 significant digits identify any extended real with a 64-bit mantissa. Sign, digits, point
  // and exponent take about 30 characters, well within the buffer.
  std::snprintf(buffer, sizeof buffer, "%.21Lg", v);
  return buffer;
}

std::string ShortReal(long double v) {
  char buffer[64];
  // Rounded for reading, not for reading back: a third prints as 0.3333333333, and %g drops
  // trailing zeros.
  std::snprintf(buffer, sizeof buffer, "%.10Lg", v);
  return buffer;
}

std::string Json(const Value& v) {
  switch (v.kind) {
    case Value::Kind::kInteger: return std::to_string(v.integer);
    case Value::Kind::kReal: return ExactReal(v.real);
    case Value::Kind::kText: return JsonString(v.text);
    case Value::Kind::kBoolean: return v.boolean ? "true" : "false";
    case Value::Kind::kList: {
      std::string out = "[";
      // The comma goes before each element but the first, and lists inside lists are handled by
      // the recursion.
      for (std::size_t i = 0; i < v.list.size(); ++i) out += (i ? "," : "") + Json(v.list[i]);
      return out + "]";
    }
  }
  return "null";
}

// Suits of a deal line (UTF-8 text decoded from the file) as on the screen:
// the marks of the file become the suit characters.
std::string WithSuits(std::string_view line) {
  std::string out;
  for (char c : archive::ConvertSuitMarks(line, archive::SuitMarks::kForShowing)) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte >= 3 && byte <= 6) archive::AppendUtf8(archive::kCp866ToUnicode[byte], out);
    else out += c;
  }
  return out;
}

std::string Text(const Value& v, bool deal) {
  switch (v.kind) {
    case Value::Kind::kInteger: return std::to_string(v.integer);
    case Value::Kind::kReal: return ShortReal(v.real);
    case Value::Kind::kText: return JsonString(deal ? WithSuits(v.text) : v.text);
    case Value::Kind::kBoolean: return v.boolean ? "yes" : "no";
    case Value::Kind::kList: {
      std::string out;
      // A plain list of 1 and 2 becomes "1 2"; in a deal each element goes on a line of its own,
      // indented under the field name.
      for (std::size_t i = 0; i < v.list.size(); ++i) out += (i ? (deal ? "\n    " : " ") : "") + Text(v.list[i], deal);
      return deal ? "\n    " + out : out;
    }
  }
  return {};
}

}  // namespace

namespace {

// The length of the well-formed UTF-8 sequence at text[pos], or 0: overlong
// forms, surrogates and code points beyond U+10FFFF are not well formed.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t pos) {
  std::size_t at = pos;
  char32_t c = archive::NextUtf8(text, at);
  std::size_t n = at - pos;
  // U+FFFD is both the sign of a failed decode and a character that text may really contain; only
  // its own three bytes, EF BF BD, are accepted as the latter.
  if (c == 0xFFFD && text.substr(pos, 3) != "\xEF\xBF\xBD") return 0;
  // A value too small for its length is an overlong form: C0 80 would be 0 in two bytes. ED A0 80
  // would be the surrogate D800.
  if ((n == 2 && c < 0x80) || (n == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) ||
      (n == 4 && (c < 0x10000 || c > 0x10FFFF)))
    return 0;
  return n;
}

}  // namespace

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (std::size_t pos = 0; pos < utf8.size();) {
    char c = utf8[pos];
    // Where char is signed, bytes from 0x80 up are negative and would pass the test for control
    // characters.
    auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
      ++pos;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
      ++pos;
    } else if (byte < 0x80) {
      out += c;
      ++pos;
    } else if (std::size_t n = Utf8SequenceAt(utf8, pos)) {
      out.append(utf8.substr(pos, n));
      pos += n;
    } else {
      out += "\\ufffd";  // a byte that is not UTF-8, as in a file name of an old installation
      // One byte is skipped, not a guessed length, so a valid character right after the bad byte
      // is still kept.
      ++pos;
    }
  }
  return out + "\"";
}

void TextSink::Begin(const std::string& file_name, std::string_view layout, std::size_t records) {
  out_ << file_name << ": " << layout << ", " << records << " records\n";
}

void TextSink::Record(const DecodedRecord& r) {
  out_ << "record " << r.number << " (" << r.kind << ")\n";
  // The kind of the record, not of the field, switches on the suit characters and the line-by-line
  // lists.
  for (const Field& f : r.fields) out_ << "  " << f.name << ": " << Text(f.value, r.kind == "deal") << "\n";
}

// The record count is ignored: the length of the array tells it.
void JsonSink::Begin(const std::string& file_name, std::string_view layout, std::size_t) {
  out_ << "{\"file\":" << JsonString(file_name) << ",\"layout\":" << JsonString(layout) << ",\"records\":[";
  begun_ = true;
}

void JsonSink::Record(const DecodedRecord& r) {
  // The separator is written ahead of a record, so the last one needs no special treatment and no
  // comma is left hanging.
  out_ << (records_++ ? ",\n" : "\n");
  out_ << "{\"record\":" << r.number << ",\"kind\":" << JsonString(r.kind);
  for (const Field& f : r.fields) out_ << "," << JsonString(f.name) << ":" << Json(f.value);
  out_ << "}";
}

void JsonSink::Finish() {
  // Without a Begin, or when called a second time, this writes nothing. With no records the array
  // is closed empty and the JSON is still valid.
  if (begun_) out_ << "\n]}\n";
  begun_ = false;
}

std::string RenderJson(const DecodedFile& file) {
  std::ostringstream out;
  JsonSink sink(out);
  sink.Begin(file.file, file.layout, file.records.size());
  for (const DecodedRecord& r : file.records) sink.Record(r);
  // Has to come before out.str(), or the string would lack the closing brackets.
  sink.Finish();
  return out.str();
}

std::string RenderText(const DecodedFile& file) {
  std::ostringstream out;
  TextSink sink(out);
  sink.Begin(file.file, file.layout, file.records.size());
  // Each record ends its own lines, so the text needs no closing step.
  for (const DecodedRecord& r : file.records) sink.Record(r);
  return out.str();
}

}  // namespace bridgetool
