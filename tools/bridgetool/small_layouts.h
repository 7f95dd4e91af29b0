#pragma once
// Layouts of the files that only this tool reads as a whole: the weight
// file and the classification files. (The penalty file is
// common/archive/penalty_file.h.)

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace bridgetool {

// "Weight." + session number text: one record, the weight as a 6-byte real.
inline constexpr std::size_t kWeightRecordSize = 6;
inline constexpr long double kMaxWeight = 99;

// The contract file and the deal file are common/archive's (contract_file.h,
// deal_file.h).

// "Class.arx", "Classr.arx", "Classb.arx", "Classy.arx": 15-byte records.
inline constexpr std::size_t kClassRecordSize = 15;
struct ClassRecord {
  std::int16_t number = 0;        // player number
  std::int16_t rank_tenths = 0;   // round(rank * 10)
  std::uint8_t prize_points = 0;  // low byte of the prize points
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
