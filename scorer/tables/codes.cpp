/*
 * Turns random bytes into codes for the director and the tables, keeps them as text, recognises a
 * typed code and lays out the printed sheet. MakeTableCodes draws the codes, EncodeCodesFile
 * writes them and ParseCodesFile takes back only that layout, so both sources yield codes of fixed
 * length from the alphabet. WhoseCode relies on this: it raises the typed letters to capitals and
 * leaves the kept ones as they are.
 */
#include "scorer/tables/codes.h"

#include "scorer/tables/qr.h"

#include <sstream>
#include <stdexcept>

namespace scorer::tables {

namespace {

static_assert(kCodeAlphabet.size() == 32, "one character holds 5 bits of one random byte");

// Uses one byte per character and moves the caller's cursor on, so successive codes share no byte.
// There is no bounds check here: MakeTableCodes must compare the size with RandomBytesNeeded
// first.
std::string DrawCode(std::span<const std::uint8_t> random, std::size_t& at, int length) {
  std::string code;
  for (int i = 0; i < length; ++i) code += kCodeAlphabet[random[at++] & 31u];  // 256 = 8 x 32: no bias
  return code;
}

bool IsCode(std::string_view code, int length) {
  if (code.size() != static_cast<std::size_t>(length)) return false;
  for (char c : code)
    if (kCodeAlphabet.find(c) == std::string_view::npos) return false;
  return true;
}

char Capital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string TableAddress(std::string_view base_url, int table) {
  return std::string(base_url) + "/t/" + std::to_string(table);
}

}  // namespace

// For 7 tables 12 + 7 x 8 = 68 bytes; a negative count is taken as 0, or the cast would turn it
// into a huge size.
std::size_t RandomBytesNeeded(int tables) {
  return static_cast<std::size_t>(kDirectorCodeLength) +
         static_cast<std::size_t>(tables < 0 ? 0 : tables) * static_cast<std::size_t>(kTableCodeLength);
}

TableCodes MakeTableCodes(int tables, std::span<const std::uint8_t> random) {
  if (tables < 1 || tables > kMaxTables) throw std::invalid_argument("tables outside 1 .. 84");
  if (random.size() < RandomBytesNeeded(tables)) throw std::invalid_argument("too few random bytes");
  TableCodes codes;
  std::size_t at = 0;
  codes.director = DrawCode(random, at, kDirectorCodeLength);
  for (int t = 1; t <= tables; ++t) codes.table.push_back(DrawCode(random, at, kTableCodeLength));
  return codes;
}

std::string EncodeCodesFile(const TableCodes& codes) {
  std::string out = "director " + codes.director + "\n";
  for (std::size_t i = 0; i < codes.table.size(); ++i)
    out += "table " + std::to_string(i + 1) + " " + codes.table[i] + "\n";
  return out;
}

std::optional<TableCodes> ParseCodesFile(std::string_view text) {
  if (text.size() > kMaxCodesFileBytes) return std::nullopt;
  std::istringstream in{std::string(text)};
  std::string line;
  TableCodes codes;
  bool first = true;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind, code, extra;
    if (first) {
      // The read of extra comes last, once kind and code are in, and its success means a surplus
      // word on the line.
      if (!(words >> kind >> code) || kind != "director" || !IsCode(code, kDirectorCodeLength) || (words >> extra))
        return std::nullopt;
      codes.director = code;
      first = false;
      continue;
    }
    int number = 0;
    // A blank line fails here too, as no word can be read from it.
    if (!(words >> kind >> number >> code) || kind != "table" || (words >> extra)) return std::nullopt;
    // The number must be one more than the tables read so far, which refuses gaps, repeats and a
    // start other than 1.
    if (number != static_cast<int>(codes.table.size()) + 1 || number > kMaxTables) return std::nullopt;
    if (!IsCode(code, kTableCodeLength)) return std::nullopt;
    codes.table.push_back(code);
  }
  if (first || codes.table.empty()) return std::nullopt;
  return codes;
}

bool CodesEqual(std::string_view typed, std::string_view kept) {
  // Every character of the kept code is looked at, whatever was typed.
  unsigned differ = typed.size() == kept.size() ? 0u : 1u;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    // Past the end of the typed text a zero byte is compared; the difference in length is already
    // in differ, so a short code cannot match.
    const char t = i < typed.size() ? Capital(typed[i]) : '\0';
    differ |= static_cast<unsigned char>(t ^ kept[i]);
  }
  return differ == 0;
}

int WhoseCode(const TableCodes& codes, std::string_view typed) {
  // Director and table codes differ in length, 12 against 8, so a typed code cannot match both
  // kinds.
  int whose = -1;
  if (CodesEqual(typed, codes.director)) whose = 0;
  for (std::size_t i = 0; i < codes.table.size(); ++i)
    if (CodesEqual(typed, codes.table[i])) whose = static_cast<int>(i) + 1;
  return whose;
}

std::string EscapeHtml(std::string_view text) {
  std::string out;
  // One pass over the input, so the & of an entity just written is not escaped again.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string CodeSheetText(const TableCodes& codes, std::string_view base_url) {
  std::string out = "Коды столов\n\n";
  for (std::size_t i = 0; i < codes.table.size(); ++i) {
    const int table = static_cast<int>(i) + 1;
    out += "Стол " + std::to_string(table) + "  код " + codes.table[i] + "  " + TableAddress(base_url, table) + "\n";
  }
  out += "\nКод судьи: " + codes.director + "  " + std::string(base_url) + "/d\n";
  return out;
}

std::string CodeSheetHtml(const TableCodes& codes, std::string_view base_url) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>Коды столов</title>\n"
      "<style>td,th{padding:0.4em 1em;font-size:1.3em}td.code{font-family:monospace;font-size:1.6em}</style>\n"
      "</head>\n<body>\n<h1>Коды столов</h1>\n<table>\n<tr><th>Стол</th><th>Код</th><th>Адрес</th></tr>\n";
  for (std::size_t i = 0; i < codes.table.size(); ++i) {
    const int table = static_cast<int>(i) + 1;
    // The address is escaped for its cell but goes to QrSvg as it is, since the QR code must hold
    // the real characters.
    out += "<tr><td>" + std::to_string(table) + "</td><td class=\"code\">" + EscapeHtml(codes.table[i]) + "</td><td>" +
           EscapeHtml(TableAddress(base_url, table)) + "</td><td>" +
           QrSvg(TableAddress(base_url, table) + "?code=" + codes.table[i]) + "</td></tr>\n";
  }
  out +=
      "</table>\n<p>Код судьи: <span class=\"code\">" + EscapeHtml(codes.director) + "</span></p>\n</body>\n</html>\n";
  return out;
}

}  // namespace scorer::tables
