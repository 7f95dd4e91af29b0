/*
 * Fetches the deal of one board from a file of fixed-size records and converts the suit marks in
 * its lines. DealOfBoard takes the record from bytes in memory and ReadDealOfBoard from disk; both
 * decode it with DecodeDeal. The lines keep the marks of the file until a caller passes them to
 * ConvertSuitMarks.
 */
#include "common/archive/deal_file.h"

#include "common/archive/fields.h"
#include "common/archive/file_names.h"
#include "common/archive/typed_file.h"

namespace archive {
namespace {

// The file's mark and the screen's character of each suit, clubs first.
constexpr std::array<std::pair<char, char>, 4> kSuits = {{{'&', 5}, {'@', 4}, {'#', 3}, {'$', 6}}};

}  // namespace

std::string DealFileName(std::string_view extension) { return "hands." + std::string(extension); }

DealLines DecodeDeal(std::span<const std::uint8_t> record) {
  RequireRecordSize(record, kDealRecordSize, "deal");
  DealLines lines;
  for (std::size_t k = 0; k < kDealLines; ++k) lines[k] = GetString(record, k * (kDealLineLength + 1), kDealLineLength);
  return lines;
}

std::array<std::uint8_t, kDealRecordSize> EncodeDeal(const DealLines& lines) {
  std::array<std::uint8_t, kDealRecordSize> record{};
  for (std::size_t k = 0; k < kDealLines; ++k) PutString(record, k * (kDealLineLength + 1), kDealLineLength, lines[k]);
  return record;
}

DealLines DealOfBoard(std::span<const std::uint8_t> file, int board) {
  // Board 0 would pass the size test, and board - 1 would then wrap to a huge offset, so it is
  // turned away first.
  if (board < 1 || file.size() / kDealRecordSize < static_cast<std::size_t>(board)) return {};
  return DecodeDeal(file.subspan(static_cast<std::size_t>(board - 1) * kDealRecordSize, kDealRecordSize));
}

DealLines ReadDealOfBoard(const std::filesystem::path& dir, std::string_view extension, int board) {
  auto found = FindFile(dir, DealFileName(extension));
  if (!found || board < 1) return {};
  TypedFile deals = TypedFile::OpenReadOnly(*found, kDealRecordSize);
  // Board 3 is record 2 and needs a count of at least 3.
  if (deals.Count() < static_cast<std::size_t>(board)) return {};
  return DecodeDeal(deals.Read(static_cast<std::size_t>(board - 1)));
}

std::string ConvertSuitMarks(std::string_view line, SuitMarks direction) {
  std::string out(line);
  for (char& c : out) {
    for (auto [mark, symbol] : kSuits) {
      // Either form may come in for printing; one blank for each character keeps the columns in
      // line.
      if (direction == SuitMarks::kForPrinting && (c == mark || c == symbol)) {
        c = ' ';
      } else if (direction == SuitMarks::kForStoring && c == symbol) {
        c = mark;
      } else if (direction == SuitMarks::kForShowing && c == mark) {
        c = symbol;
      } else {
        continue;
      }
      // Reached only after a replacement, as the else branch goes on to the next suit. A character
      // that matches no suit stays as it is.
      break;
    }
  }
  return out;
}

}  // namespace archive
