#include "tools/bridgetool/render.h"

#include <cstdint>
#include <cstdio>

#include "common/archive/cp866.h"
#include "common/archive/deal_file.h"

namespace bridgetool {
namespace {

// Enough digits for the value to read back as the same extended real, and so
// as the same 6-byte real.
std::string ExactReal(long double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.21Lg", v);
  return buffer;
}

std::string ShortReal(long double v) {
  char buffer[64];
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
      for (std::size_t i = 0; i < v.list.size(); ++i) out += (i ? (deal ? "\n    " : " ") : "") + Text(v.list[i], deal);
      return deal ? "\n    " + out : out;
    }
  }
  return {};
}

}  // namespace

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string RenderJson(const DecodedFile& file) {
  std::string out = "{\"file\":" + JsonString(file.file) + ",\"layout\":" + JsonString(file.layout) + ",\"records\":[";
  for (std::size_t i = 0; i < file.records.size(); ++i) {
    const DecodedRecord& r = file.records[i];
    out += i ? ",\n" : "\n";
    out += "{\"record\":" + std::to_string(r.number) + ",\"kind\":" + JsonString(r.kind);
    for (const Field& f : r.fields) out += "," + JsonString(f.name) + ":" + Json(f.value);
    out += "}";
  }
  return out + "\n]}\n";
}

std::string RenderText(const DecodedFile& file) {
  std::string out = file.file + ": " + file.layout + ", " + std::to_string(file.records.size()) + " records\n";
  for (const DecodedRecord& r : file.records) {
    out += "record " + std::to_string(r.number) + " (" + r.kind + ")\n";
    for (const Field& f : r.fields) out += "  " + f.name + ": " + Text(f.value, r.kind == "deal") + "\n";
  }
  return out;
}

}  // namespace bridgetool
