/*
 * Builds a DBF file in two passes: first the header, one field for each entry of widths, then the
 * records, with each row turned into 21 strings that are written in field order. The type letters,
 * the width list and the order of the values describe the same columns by position alone, so a
 * column moved in one has to move in the others too. Values go in as ready text, which is why
 * numbers are brought to their width beforehand.
 */
#pragma once
// Writes a small national base "kvam.dbf" with shapelib's own DBF writing
// functions, in the 21-field layout the import reads.

#include <shapefil.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "registry/nationalbase/national_base.h"

namespace registry::testing {

struct NationalRow {
  std::string first_name, patronymic, surname, city;  // CP866
  int master_points = 0, prize_points = 0;
  std::string rank = " 3";  // two characters
  int birth_year = 1970, birth_month = 5, birth_day = 17;
  int rating = 0;
  int rating_points[4] = {0, 0, 0, 0};
  int away = 0, fee = 0;
  bool male = true;
  int before = 0;
};

// Pads with blanks on the left and does not cut: 7 in width 4 gives "   7", while 12345 in width 4
// stays five characters long.
inline std::string RightText(long value, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%*ld", width, value);
  return text;
}

// rows written in order; widths overrides the field widths of the header
// (to make a base whose header does not match).
inline void WriteNationalBase(const std::filesystem::path& path, const std::vector<NationalRow>& rows,
                              std::vector<int> widths = NationalFieldWidths()) {
  DBFHandle dbf = DBFCreate(path.c_str());
  const char types[] = "NCCCCNNNNDNDNNNNNNNLN";
  for (std::size_t i = 0; i < widths.size(); ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "F%zu", i + 1);
    DBFFieldType type = FTString;
    // The array's size counts the closing zero, hence the 1 taken off. Fields past the 21 letters
    // become text.
    char t = i < sizeof types - 1 ? types[i] : 'C';
    if (t == 'N') type = FTInteger;
    // An overridden width drops the date or logical type, and the field is then added as text.
    if (t == 'D' && widths[i] == 8) type = FTDate;
    if (t == 'L' && widths[i] == 1) type = FTLogical;
    DBFAddField(dbf, name, type, widths[i], 0);
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const NationalRow& row = rows[r];
    // Eight digits and the closing zero: 17 May 1970 gives "19700517".
    char date[9];
    std::snprintf(date, sizeof date, "%04d%02d%02d", row.birth_year, row.birth_month, row.birth_day);
    std::vector<std::string> values = {RightText(static_cast<long>(r + 1), 4),
                                       row.first_name,
                                       row.patronymic,
                                       row.surname,
                                       row.city,
                                       RightText(0, 4),
                                       RightText(row.master_points, 4),
                                       RightText(row.prize_points, 3),
                                       row.rank,
                                       date,
                                       RightText(row.rating, 4),
                                       "00010203"};
    for (int points : row.rating_points) values.push_back(RightText(points, 3));
    values.push_back(RightText(row.away, 3));
    values.push_back(RightText(0, 3));
    values.push_back(RightText(row.fee, 3));
    values.push_back(row.male ? "T" : "F");
    values.push_back(RightText(row.before, 4));
    // The smaller count ends the loop, so a header with fewer fields drops the last values and one
    // with more leaves its extra fields unwritten.
    const int fields = DBFGetFieldCount(dbf);
    for (int i = 0; i < fields && i < static_cast<int>(values.size()); ++i)
      DBFWriteAttributeDirectly(dbf, static_cast<int>(r), i, values[static_cast<std::size_t>(i)].data());
  }
  DBFClose(dbf);
}

}  // namespace registry::testing
