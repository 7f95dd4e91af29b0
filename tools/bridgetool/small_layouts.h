#pragma once
// Layouts of the files that only this tool reads as a whole: the weight
// file, the contract file, the deal file and the classification files. (The
// penalty file is common/archive/penalty_file.h.)

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace bridgetool {

// "Weight." + session number text: one record, the weight as a 6-byte real.
inline constexpr std::size_t kWeightRecordSize = 6;
inline constexpr long double kMaxWeight = 99;

// "contract." + session number text: a string of 9 per record; record
// (t - 1) * R + r (from 0) is record r of traveller t.
inline constexpr std::size_t kContractRecordSize = 10;
inline constexpr std::size_t kContractLength = 9;

// "hands." + session number text: one 555-byte record per board, 15 lines of
// strings of 36. Suits are written '&' clubs, '@' diamonds, '#' hearts, '$' spades.
inline constexpr std::size_t kDealLines = 15;
inline constexpr std::size_t kDealLineLength = 36;
inline constexpr std::size_t kDealRecordSize = kDealLines * (kDealLineLength + 1);
using DealLines = std::array<std::string, kDealLines>;  // CP866, as stored
DealLines DecodeDeal(std::span<const std::uint8_t> record);
// A deal line as the screen shows it: the suit letters become the CP866
// suit characters 5, 4, 3 and 6.
std::string DealLineForScreen(std::string_view line);

// "Class.arx", "Classr.arx", "Classb.arx", "Classy.arx": 15-byte records.
inline constexpr std::size_t kClassRecordSize = 15;
struct ClassRecord {
  std::int16_t number = 0;             // player number
  std::int16_t rank_tenths = 0;        // round(rank * 10)
  std::uint8_t prize_points = 0;       // low byte of the prize points
  std::int16_t master_points_total = 0;
  std::int16_t ebl_points = 0;
  std::int16_t away_master_points = 0;
  std::int16_t master_points_of_year = 0;
  std::uint16_t rating = 0;
  bool operator==(const ClassRecord&) const = default;
};
ClassRecord DecodeClassRecord(std::span<const std::uint8_t> record);
std::array<std::uint8_t, kClassRecordSize> EncodeClassRecord(const ClassRecord& record);

}  // namespace bridgetool
