#pragma once
// The codes that let a table's phone and the director into the table
// server: one random code per table and one for the director, kept in a
// small text file beside the session (readable by its owner only) and
// printed on a sheet for the tables.
//
//   TableCodes codes = MakeTableCodes(7, random_bytes);  // 7 tables
//   CodesEqual(typed, codes.table[0])                    // table 1, in constant time
//
// Codes are drawn from 32 letters and digits that cannot be mistaken for
// one another on a phone's keyboard (no 0/O, 1/I), 5 bits a character.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace scorer::tables {

inline constexpr std::string_view kCodeAlphabet = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
inline constexpr int kTableCodeLength = 8;      // 40 bits
inline constexpr int kDirectorCodeLength = 12;  // 60 bits
inline constexpr int kMaxTables = 84;           // of the largest session
inline constexpr std::size_t kMaxCodesFileBytes = 4096;

struct TableCodes {
  std::string director;
  std::vector<std::string> table;  // table 1 at 0
  bool operator==(const TableCodes&) const = default;
};

// The random bytes MakeTableCodes takes for `tables` tables.
std::size_t RandomBytesNeeded(int tables);

// Codes for tables 1 .. tables (1 .. kMaxTables) from RandomBytesNeeded
// bytes of a good random source; throws std::invalid_argument otherwise.
TableCodes MakeTableCodes(int tables, std::span<const std::uint8_t> random);

// The kept file: "director CODE" then "table N CODE", one a line.
std::string EncodeCodesFile(const TableCodes& codes);
// Nothing for a file not so written (a code of the wrong length or letters,
// tables out of order, more than kMaxTables).
std::optional<TableCodes> ParseCodesFile(std::string_view text);

// The same length and letters, compared in time that depends only on the
// lengths (the kept code's length is no secret).
bool CodesEqual(std::string_view typed, std::string_view kept);

// The table whose code `typed` is (1 ..), 0 for the director's, -1 for
// none; small letters count as capitals. Every code is compared, whatever matches, so the time says nothing.
int WhoseCode(const TableCodes& codes, std::string_view typed);

// The sheet to print: each table's number, its code and the address a phone
// opens (base_url + "/t/N"), and the director's code. UTF-8 text and a
// whole HTML page (codes and address escaped) with, for each table, the QR
// code of its address with its code ("?code=").
std::string CodeSheetText(const TableCodes& codes, std::string_view base_url);
std::string CodeSheetHtml(const TableCodes& codes, std::string_view base_url);

// Text for HTML: & < > " ' escaped.
std::string EscapeHtml(std::string_view text);

}  // namespace scorer::tables
