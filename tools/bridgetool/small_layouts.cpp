/*
 * Converts a classification record between its 15 packed bytes and a ClassRecord. The two
 * functions share one set of offsets, so a change in one needs the same change in the other, or
 * records no longer survive a round trip.
 */
#include "tools/bridgetool/small_layouts.h"

#include "common/archive/fields.h"

namespace bridgetool {

ClassRecord DecodeClassRecord(std::span<const std::uint8_t> r) {
  // The values fill ClassRecord in the order its members are declared, so reordering the struct
  // would mix them up.
  return {archive::GetInt16(r, 0), archive::GetInt16(r, 2), archive::GetByte(r, 4),   archive::GetInt16(r, 5),
          archive::GetInt16(r, 7), archive::GetInt16(r, 9), archive::GetInt16(r, 11), archive::GetWord(r, 13)};
}

std::array<std::uint8_t, kClassRecordSize> EncodeClassRecord(const ClassRecord& c) {
  std::array<std::uint8_t, kClassRecordSize> r{};
  archive::PutInt16(r, 0, c.number);
  archive::PutInt16(r, 2, c.rank_tenths);
  // This single byte puts the later fields at odd offsets; the last ends at 13 + 2 = 15.
  archive::PutByte(r, 4, c.prize_points);
  archive::PutInt16(r, 5, c.master_points_total);
  archive::PutInt16(r, 7, c.ebl_points);
  archive::PutInt16(r, 9, c.away_master_points);
  archive::PutInt16(r, 11, c.master_points_of_year);
  archive::PutWord(r, 13, c.rating);
  return r;
}

}  // namespace bridgetool
