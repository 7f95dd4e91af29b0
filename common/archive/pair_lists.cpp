/*
 * Formats the pairs in archive order as a listing split into lines of the congress, each closed by
 * its mean rank, and writes it together with the participants file. The archive is read once, and
 * both files and the numbers noted in the table come from that one reading. The split rests only
 * on jumps between neighbouring congress numbers, so it depends on the order of the records.
 */
#include "common/archive/pair_lists.h"

#include <cmath>
#include <cstdio>

#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/archive/pair_archive_io.h"
#include "common/archive/rounding.h"
#include "common/archive/text.h"
#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"

namespace archive {
namespace {

using namespace archive::literals;

constexpr int kLineJump = 30;
constexpr std::size_t kNamesWidth = 33;
constexpr std::size_t kCityWidth = 20;

std::string MeanLine(long double sum, int count) {
  // A line always has a pair; an empty archive still gets its mean line, as 0.
  long double mean = count > 0 ? sum / count : 0.0L;
  return std::string("       Средний разряд линии "_cp) + FixedField(mean, 7, 3);
}

std::string PairRow(const PairRecord& pair) {
  return "<" + RightAligned(pair.congress_number, 4) + ">." + PaddedTo(pair.name1 + " - " + pair.name2, kNamesWidth) +
         PaddedTo(pair.city, kCityWidth) + FixedField(pair.PairRank(), 6, 2);
}

}  // namespace

// Works on the value scaled to an integer, so that a carry reaches the whole part: 9.996 with 2
// decimals becomes 1000 and prints as 10.00. The sign is added apart, since -0.05 has a whole part
// of 0 that would lose it. A text longer than width is not cut.
std::string FixedField(long double value, int width, int decimals) {
  long double scale = std::pow(10.0L, decimals);
  std::int64_t scaled = RoundHalfAway(value * scale);
  std::int64_t magnitude = scaled < 0 ? -scaled : scaled;
  auto whole = static_cast<long long>(magnitude / static_cast<std::int64_t>(scale));
  auto fraction = static_cast<long long>(magnitude % static_cast<std::int64_t>(scale));
  std::string text = (scaled < 0 ? "-" : "") + std::to_string(whole);
  if (decimals > 0) {
    std::string digits = std::to_string(fraction);
    // Puts back the leading zeros the remainder lost: 1.05 scales to 105, whose fraction 5 must
    // print as "05".
    text += "." + std::string(static_cast<std::size_t>(decimals) - digits.size(), '0') + digits;
  }
  if (text.size() < static_cast<std::size_t>(width)) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

std::vector<std::string> LineListLines(const std::vector<PairRecord>& pairs) {
  std::vector<std::string> lines;
  int previous = 0;
  long double sum = 0.0L;
  int count = 0;
  for (std::size_t k = 1; k < pairs.size(); ++k) {
    int number = pairs[k].congress_number;
    if (number - previous > kLineJump) {
      previous += 100;
      int line = previous / 100;
      if (line > 1) {
        lines.push_back(MeanLine(sum, count));
        sum = 0.0L;
        count = 0;
      }
      lines.push_back(std::string("           Линия "_cp) + std::to_string(line));
    }
    previous = number;
    ++count;
    sum += pairs[k].PairRank();
    lines.push_back(PairRow(pairs[k]));
  }
  lines.push_back(MeanLine(sum, count));
  return lines;
}

void WriteLineList(const std::filesystem::path& dir, CongressPairTable& table) {
  std::vector<PairRecord> pairs = ReadPairRecords(dir);
  std::vector<std::uint8_t> participants;
  for (std::size_t k = 1; k < pairs.size(); ++k) {
    auto entry = EncodeParticipantEntry({static_cast<std::int16_t>(k), pairs[k].congress_number});
    participants.insert(participants.end(), entry.begin(), entry.end());
    // The table has room for kMaxCongressPairs pairs; later ones still go into both files.
    if (k <= static_cast<std::size_t>(kMaxCongressPairs)) table.congress_numbers[k] = pairs[k].congress_number;
  }
  // The participants and the listing of the lines are written together.
  FileSetRewrite files;
  files.Add(ResolveFile(dir, kParticipantsFile), participants);
  TextFileWriter listing(ResolveFile(dir, kLineListFile));
  for (const std::string& line : LineListLines(pairs)) listing.Line(line);
  listing.AddTo(files);
  files.Commit();
}

}  // namespace archive
