/*
 * Deals the pairs into lines and carries the new numbers into the archive and its side files.
 * DispersePairs makes a key from the two ranks of each record, PlanDispersal works out seeding and
 * numbers in memory, and the files are then written in a fixed order. The plan names pairs by
 * their place in the archive as it was read, so the numbers must go into the records before the
 * archive is reordered.
 */
#include "scorer/pairs/dispersal.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "common/archive/fields.h"
#include "common/archive/file_names.h"
#include "common/archive/pair_archive_io.h"
#include "common/archive/pair_files.h"
#include "common/archive/pair_lists.h"
#include "common/archive/rounding.h"
#include "common/archive/typed_file.h"

namespace scorer {
namespace {

void WriteSeeding(const std::filesystem::path& dir, const std::vector<int>& seeding) {
  std::vector<std::uint8_t> bytes;
  for (int index : seeding) {
    auto entry = archive::EncodeSeedEntry(static_cast<std::int16_t>(index));
    bytes.insert(bytes.end(), entry.begin(), entry.end());
  }
  archive::RewriteFile(archive::ResolveFile(dir, archive::kSeedingFile), bytes);
}

}  // namespace

// The division rounds up to the size of the longest line: 199 pairs in 2 lines give (199 + 1) / 2
// = 100, one too many. lines must not be zero.
bool LinesHoldPairs(int pairs, int lines) { return lines == 1 || (pairs + lines - 1) / lines <= kMostPairsInALine; }

int FewestLinesFor(int pairs) { return std::max(2, (pairs + kMostPairsInALine - 1) / kMostPairsInALine); }

DispersalPlan PlanDispersal(const std::vector<std::uint8_t>& keys, int lines, const RandomSource* shuffle) {
  // Checked first, because LinesHoldPairs divides by lines.
  if (lines < 1 || lines > kMaxLines) throw std::invalid_argument("lines out of 1..30");
  if (!LinesHoldPairs(static_cast<int>(keys.size()), lines))
    throw std::invalid_argument("a line of more than 99 pairs would repeat the next line's numbers");
  DispersalPlan plan;
  // SeedingOrder counts positions from 0, while pair indexes start at 1, after the header record.
  for (int position : SeedingOrder(keys, lines)) plan.seeding.push_back(position + 1);
  plan.numbers.assign(keys.size(), 0);
  std::vector<int> line_of = SerpentineLines(static_cast<int>(keys.size()), lines);
  for (int m = 1; m <= lines; ++m) {
    std::vector<int> members;  // seeding positions, in the order met
    for (std::size_t j = 0; j < line_of.size(); ++j)
      if (line_of[j] == m) members.push_back(static_cast<int>(j));
    int count = static_cast<int>(members.size());
    std::vector<int> permutation(members.size());
    std::iota(permutation.begin(), permutation.end(), 1);
    if (shuffle != nullptr && lines > 1) permutation = ShufflePositions(count, *shuffle);
    for (int i = 1; i <= count; ++i) {
      // permutation[i - 1] tells which member takes number i. With members p1, p4, p5 and
      // permutation 3, 1, 2, number 101 goes to p5, 102 to p1 and 103 to p4.
      int member = members[static_cast<std::size_t>(permutation[static_cast<std::size_t>(i - 1)] - 1)];
      int pair = plan.seeding[static_cast<std::size_t>(member)];
      plan.numbers[static_cast<std::size_t>(pair - 1)] = static_cast<std::int16_t>(lines > 1 ? 100 * m + i : i);
    }
  }
  return plan;
}

bool DispersalMade(const std::filesystem::path& dir) {
  return archive::FindFile(dir, archive::kSeedingFile).has_value();
}

archive::PairTableLoad DispersePairs(const std::filesystem::path& dir, archive::CongressPairTable& table, int lines,
                                     const RandomSource* shuffle, const DispersalProgress& progress) {
  std::vector<archive::PairRecordBytes> records = archive::PairArchiveRecords(dir);
  std::vector<std::uint8_t> keys;
  // Record 0 is the archive header and has no key, so keys[k - 1] belongs to records[k].
  for (std::size_t k = 1; k < records.size(); ++k)
    keys.push_back(DispersalKey(archive::GetReal(records[k], archive::pair_field::kRank1At),
                                archive::GetReal(records[k], archive::pair_field::kRank2At)));
  DispersalPlan plan = PlanDispersal(keys, lines, shuffle);
  // These indexes refer to the old order of the archive, which the reordering below replaces.
  WriteSeeding(dir, plan.seeding);
  // Only the congress number changes: every other byte of a record stays.
  for (std::size_t k = 1; k < records.size(); ++k)
    archive::PutInt16(records[k], archive::pair_field::kNumberAt, plan.numbers[k - 1]);
  archive::RewritePairArchive(dir, records);
  // Works from the directory, so the renumbered records must already be on disk.
  archive::ReorganisePairArchive(dir, table, progress.reorganise, progress.index);
  archive::WriteLineList(dir, table);
  return archive::LoadPairTable(dir, table);
}

}  // namespace scorer
