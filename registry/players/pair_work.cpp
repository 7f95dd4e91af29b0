/*
 * Turns the decoded pair archive into the participant list and deals the pairs out into lines. The
 * dispersal goes from rank keys to a seeding order, from there to a line for each seeded position,
 * and last to a number within the line. Archive indexes, where record 0 is not a pair, tie these
 * stages and the written files together. The listing is gathered along the way and both saved and
 * returned.
 */
#include "registry/players/pair_work.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <stdexcept>

#include "common/archive/cp866.h"
#include "common/archive/fields.h"
#include "common/archive/file_names.h"
#include "common/archive/pair_archive_io.h"
#include "common/archive/text.h"
#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"

namespace registry {

using namespace archive::literals;
using archive::PairRecord;

namespace {

using archive::PaddedTo;
using archive::RightAligned;

// The cast is needed because %f without an L modifier reads a double. Short results are padded on
// the left, so Fixed(2.5, 6, 2) gives two spaces and 2.50, while a longer number widens the
// column.
std::string Fixed(long double value, int width, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%*.*f", width, decimals, static_cast<double>(value));
  return text;
}

// Joins the entries without separators into one buffer, so the file is replaced by a single call.
// An empty list still rewrites the file, with no bytes.
template <typename Entry>
void WriteRecords(const std::filesystem::path& dir, std::string_view name, const std::vector<Entry>& entries) {
  std::vector<std::uint8_t> bytes;
  for (const auto& entry : entries) bytes.insert(bytes.end(), entry.begin(), entry.end());
  archive::RewriteFile(archive::ResolveFile(dir, name), bytes);
}

}  // namespace

std::vector<std::string> ParticipantListLines(const std::vector<archive::AlphaEntry>& entries,
                                              const std::vector<PairRecord>& pairs) {
  std::vector<std::string> lines = {
      std::string("     Список участников турнира"_cp),
      std::string("Номер                                                        Конгресс"_cp)};
  for (const archive::AlphaEntry& entry : entries) {
    // Index 0 is record 0, which holds no pair. Testing for it and for negatives first means the
    // casts to size_t see only positive values.
    if (entry.pair_index <= 0 || static_cast<std::size_t>(entry.pair_index) >= pairs.size()) continue;
    const PairRecord& p = pairs[static_cast<std::size_t>(entry.pair_index)];
    const bool second = entry.player == 2;
    std::string names = (second ? p.name2 : p.name1) + " - " + (second ? p.name1 : p.name2);
    lines.push_back(RightAligned(p.congress_number, 5) + "." + PaddedTo(names, 35) + p.city +
                    RightAligned(entry.pair_index, 3));
  }
  return lines;
}

std::string LineFileName(int line) {
  char name[16];
  std::snprintf(name, sizeof name, "Pairs%02d.rnk", line);
  return name;
}

int LineOffset(int lines) { return lines >= 2 && lines <= 9 ? 0 : 1; }

LineDispersal DisperseIntoLines(const std::filesystem::path& dir, int lines, int step,
                                const archive::RandomSource* shuffle) {
  if (lines < 1 || lines > archive::kMaxLines) throw std::invalid_argument("lines out of 1..30");
  std::vector<archive::PairRecordBytes> records = archive::ReadRawPairRecords(dir);
  std::vector<PairRecord> pairs = archive::ReadPairRecords(dir);
  // Record 0 is not counted; an archive without records would give -1, which max turns into 0.
  const int count = std::max(0, static_cast<int>(records.size()) - 1);
  std::vector<std::uint8_t> keys;
  for (int k = 1; k <= count; ++k) keys.push_back(archive::DispersalKey(pairs[k].rank1, pairs[k].rank2));

  std::vector<int> seeding;  // archive indexes
  // Positions count from 0 in keys, whose first key belongs to record 1, hence the + 1.
  for (int position : archive::SeedingOrder(keys, lines)) seeding.push_back(position + 1);
  std::vector<std::array<std::uint8_t, archive::kSeedEntrySize>> seed_entries;
  for (int index : seeding) seed_entries.push_back(archive::EncodeSeedEntry(static_cast<std::int16_t>(index)));
  WriteRecords(dir, archive::kSeedingFile, seed_entries);

  const int offset = LineOffset(lines);
  const std::vector<int> line_of = archive::SerpentineLines(count, lines);
  LineDispersal out;
  std::vector<std::array<std::uint8_t, archive::kParticipantEntrySize>> participants;
  for (int l = 1; l <= lines; ++l) {
    std::vector<int> members;
    for (int j = 0; j < count; ++j)
      if (line_of[static_cast<std::size_t>(j)] == l) members.push_back(seeding[static_cast<std::size_t>(j)]);
    if (shuffle != nullptr && lines > 1) {
      // The positions count from 1: {3, 1, 2} puts the third member first, then the first and the
      // second.
      std::vector<int> positions = archive::ShufflePositions(static_cast<int>(members.size()), *shuffle);
      std::vector<int> shuffled(members.size());
      for (std::size_t i = 0; i < members.size(); ++i)
        shuffled[i] = members[static_cast<std::size_t>(positions[i] - 1)];
      members = shuffled;
    }
    out.listing.push_back(std::string("           Линия "_cp) + std::to_string(l));
    long double rank_sum = 0;
    std::vector<std::array<std::uint8_t, archive::kSeedEntrySize>> line_entries;
    for (std::size_t j = 1; j <= members.size(); ++j) {
      const int index = members[j - 1];
      const auto number = static_cast<std::int16_t>(static_cast<int>(j) + step * (l - offset));
      // Only the number in the raw record changes, so the rest of it goes back to the archive as
      // read. The decoded copy in pairs serves the listing and keeps its old number.
      archive::PutInt16(records[static_cast<std::size_t>(index)], archive::pair_field::kNumberAt, number);
      const PairRecord& p = pairs[static_cast<std::size_t>(index)];
      rank_sum += p.PairRank();
      out.listing.push_back("<" + RightAligned(number, 5) + ">." + PaddedTo(p.name1 + " - " + p.name2, 30) + p.city +
                            Fixed(p.PairRank(), 6, 2) + RightAligned(index, 5));
      line_entries.push_back(archive::EncodeSeedEntry(static_cast<std::int16_t>(index)));
      participants.push_back(archive::EncodeParticipantEntry(
          {static_cast<std::int16_t>(index), static_cast<std::int16_t>(step * (l - offset) + static_cast<int>(j))}));
    }
    // A line without pairs (more lines than pairs) has a mean of 0.
    const long double mean = members.empty() ? 0 : rank_sum / static_cast<long double>(members.size());
    out.listing.push_back(std::string("       Средний разряд линии "_cp) + Fixed(mean, 7, 3));
    WriteRecords(dir, LineFileName(l), line_entries);
    out.lines.push_back(members);
  }
  WriteRecords(dir, archive::kPairArchiveFile, records);
  archive::TextFileWriter listing(archive::ResolveFile(dir, kLineListFile));
  for (const auto& line : out.listing) listing.Line(line);
  listing.Commit();
  WriteRecords(dir, archive::kParticipantsFile, participants);
  return out;
}

}  // namespace registry
