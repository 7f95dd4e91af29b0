#pragma once
// The deal file "hands." + session number text, written by the program that
// deals the boards and only read here: one 555-byte record per board (record
// b - 1 for board b), 15 lines of strings of 36. Inside the file the suits
// are written '&' clubs, '@' diamonds, '#' hearts and '$' spades.

#include <array>
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "common/archive/record_layout.h"

namespace archive {

inline constexpr std::size_t kDealLines = 15;
inline constexpr std::size_t kDealLineLength = 36;
inline constexpr std::size_t kDealRecordSize = kDealLines * (kDealLineLength + 1);
inline constexpr FieldSpec kDealFields[] = {{"lines", 0, FieldKind::kString, kDealLines, kDealLineLength}};
inline constexpr RecordLayout kDealLayout{"deals", kDealRecordSize, kDealFields};

std::string DealFileName(std::string_view extension);  // "hands." + extension

using DealLines = std::array<std::string, kDealLines>;  // CP866, as stored

// The lines of one record; a length byte above 36 is read as 36.
DealLines DecodeDeal(std::span<const std::uint8_t> record);
// The record of the lines; a line longer than 36 is cut to 36.
std::array<std::uint8_t, kDealRecordSize> EncodeDeal(const DealLines& lines);
// Board b of the bytes of a whole deal file. A board the file does not hold
// whole (or a board number below 1) is an empty board: 15 empty lines.
DealLines DealOfBoard(std::span<const std::uint8_t> file, int board);
// The same read from the deal file of dir; an empty board when the file is
// missing.
DealLines ReadDealOfBoard(const std::filesystem::path& dir, std::string_view extension, int board);

// The three uses of the suit marks of a deal line.
enum class SuitMarks {
  kForStoring = 1,   // the suit characters 5, 4, 3, 6 become & @ # $
  kForShowing = 2,   // & @ # $ become the suit characters 5, 4, 3, 6 (CP866 ♣ ♦ ♥ ♠)
  kForPrinting = 3,  // all eight become blanks: neither prints on the printer
};
std::string ConvertSuitMarks(std::string_view line, SuitMarks direction);

}  // namespace archive
