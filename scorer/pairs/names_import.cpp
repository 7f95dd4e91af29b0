/*
 * Turns the fixed-column lines of a pair list into records of the pair archive. ParseNamesLine
 * cuts one line into fields and decides whether its number and rank can be used; the message
 * functions build the CP866 texts shown to the operator. ImportNames parses all the lines first,
 * works out how far the archive can grow without a gap, then changes the records in memory and
 * writes them back in one go. The index and the table come after that write, since both are given
 * the directory and not the records in memory.
 */
#include "scorer/pairs/names_import.h"

#include <algorithm>
#include <cstdio>

#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/archive/pair_archive_io.h"
#include "common/archive/pair_record.h"
#include "common/archive/text.h"
#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"

namespace scorer {
namespace {

using namespace archive::literals;

// Offsets are 0-based, one less than the columns of the file layout: 46 with width 20 covers
// columns 47-66.
constexpr std::size_t kNumberFrom = 0, kNumberWidth = 3;
constexpr std::size_t kName1From = 4, kName2From = 25;
constexpr std::size_t kCityFrom = 46, kCityWidth = 20;
constexpr std::size_t kRankFrom = 67, kRankWidth = 5;

// Columns from..from+width-1 (0-based) of the line; blanks when the line is shorter.
std::string_view Columns(std::string_view line, std::size_t from, std::size_t width) {
  // substr throws when its start lies past the end, so a line too short for a field must leave
  // here with an empty one.
  if (from >= line.size()) return {};
  return line.substr(from, width);
}

using archive::TrimBlanks;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A whole number of digits with an optional sign.
bool ReadWhole(std::string_view text, int& value) {
  text = TrimBlanks(text);
  bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  // Blanks or a lone sign leave no digits; without this check the loop would run zero times and
  // report 0 as a number read.
  if (text.empty()) return false;
  // The number field is three characters wide, so v stays at 999 or below; a caller with a wider
  // field would have to rule out overflow.
  int v = 0;
  for (char c : text) {
    if (!IsDigit(c)) return false;
    v = v * 10 + (c - '0');
  }
  value = negative ? -v : v;
  return true;
}

// A real written as digits with an optional sign and decimal point; the
// field is five characters wide, so the value is always finite.
bool ReadReal(std::string_view text, long double& value) {
  text = TrimBlanks(text);
  bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  long double whole = 0.0L, scale = 1.0L;
  bool digits = false, point = false;
  for (char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (IsDigit(c)) {
      digits = true;
      if (point) {
        // For "-1.25" whole goes 1, then 1 + 0.1 * 2, then + 0.01 * 5; the sign is applied at the
        // end.
        scale /= 10.0L;
        whole += scale * (c - '0');
      } else {
        whole = whole * 10.0L + (c - '0');
      }
    } else {
      // A second point ends up here too, as does a decimal comma: "-2,5" is refused.
      return false;
    }
  }
  if (!digits) return false;
  value = negative ? -whole : whole;
  return true;
}

// Characters from column from up to the first blank, cut to a name's room.
std::string NameFrom(std::string_view line, std::size_t from) {
  std::string_view rest = Columns(line, from, std::string_view::npos);
  // Without a blank, find returns npos and substr keeps the whole rest.
  rest = rest.substr(0, rest.find(' '));
  return std::string(rest.substr(0, archive::kPairNameLength));
}

}  // namespace

NamesLine ParseNamesLine(std::string_view line) {
  line = line.substr(0, std::min(line.size(), kNamesLineLength));
  NamesLine parsed;
  parsed.blank = TrimBlanks(line).empty();
  parsed.name1 = NameFrom(line, kName1From);
  parsed.name2 = NameFrom(line, kName2From);
  parsed.city = std::string(Columns(line, kCityFrom, kCityWidth));
  bool number = ReadWhole(Columns(line, kNumberFrom, kNumberWidth), parsed.number);
  bool rank = ReadReal(Columns(line, kRankFrom, kRankWidth), parsed.rank);
  // Record 0 is the header of the archive: a pair numbered 0 would overwrite it.
  parsed.readable = number && rank && parsed.number >= 1 && parsed.number <= kMaxImportedNumber;
  return parsed;
}

std::string BadNamesLineMessage(const NamesLine& line) {
  return std::string("Запись "_cp) + line.name1 + " - " + line.name2 + std::string(" имеет неправильную структуру"_cp);
}

std::string ImportedCountMessage(int count) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%4d", count);
  return std::string("Количество успешно импортированных записей : "_cp) + digits;
}

std::string NumberTooLargeMessage(int line, int number) {
  return std::string("Строка "_cp) + std::to_string(line) + std::string(": номер "_cp) + std::to_string(number) +
         std::string(" больше "_cp) + std::to_string(archive::kMaxCongressPairs) + std::string(" - пара не введена"_cp);
}

std::string NumberAfterGapMessage(int line, int number, int missing) {
  return std::string("Строка "_cp) + std::to_string(line) + std::string(": пары "_cp) + std::to_string(missing) +
         std::string(" нет ни в архиве, ни в файле - пара "_cp) + std::to_string(number) +
         std::string(" не введена"_cp);
}

NamesImport ImportNames(const std::filesystem::path& dir, std::span<const std::string> lines,
                        archive::CongressPairTable& table, const archive::ArchiveProgress& index_progress) {
  std::vector<archive::PairRecordBytes> records = archive::PairArchiveRecords(dir);
  std::vector<NamesLine> parsed;
  parsed.reserve(lines.size());
  for (const std::string& text : lines) parsed.push_back(ParseNamesLine(text));

  // Records are numbered by the pairs, so a line past the end of the archive
  // needs every number before it; a gap is never filled with blank pairs
  // that nobody entered (they would appear in every list).
  const int bound = archive::kMaxCongressPairs;
  // Filled before any line is handled, so the lines may come in any order.
  std::vector<bool> given(static_cast<std::size_t>(bound) + 2, false);
  for (const NamesLine& line : parsed)
    if (line.readable && line.number <= bound) given[static_cast<std::size_t>(line.number)] = true;
  int reach = std::max(static_cast<int>(records.size()) - 1, 0);
  while (reach < bound && given[static_cast<std::size_t>(reach) + 1]) ++reach;

  NamesImport result;
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    const NamesLine& line = parsed[i];
    const int line_number = static_cast<int>(i) + 1;
    if (line.blank) continue;
    if (!line.readable) {
      result.refused.push_back(BadNamesLineMessage(line));
      continue;
    }
    if (line.number > bound) {
      result.refused.push_back(NumberTooLargeMessage(line_number, line.number));
      continue;
    }
    if (line.number > reach) {
      result.refused.push_back(NumberAfterGapMessage(line_number, line.number, reach + 1));
      continue;
    }
    auto index = static_cast<std::size_t>(line.number);
    while (records.size() <= index)
      records.push_back(archive::EncodePairRecord(archive::FreshPairRecord(static_cast<std::int16_t>(records.size()))));
    // Starting from a fresh record drops what the old one held. If a number occurs twice, the
    // later line wins and both are counted.
    archive::PairRecord pair = archive::FreshPairRecord(static_cast<std::int16_t>(line.number));
    pair.name1 = line.name1;
    pair.name2 = line.name2;
    pair.city = line.city;
    pair.rank1 = pair.rank2 = line.rank;
    records[index] = archive::EncodePairRecord(pair);
    ++result.imported;
  }
  archive::RewritePairArchive(dir, records);
  archive::RebuildAlphaIndex(dir, index_progress);
  result.load = archive::LoadPairTable(dir, table);
  return result;
}

std::vector<std::string> ReadNamesFile(const std::filesystem::path& dir, std::string_view name) {
  return archive::ReadTextLines(archive::ResolveFile(dir, name), kNamesLineLength);
}

}  // namespace scorer
