#include "scorer/pairs/dispersal.h"

#include "scorer/pairs/archive_records.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <random>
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

constexpr std::uint16_t kLargestDraw = 65534;

void WriteSeeding(const std::filesystem::path& dir, const std::vector<int>& seeding) {
  std::vector<std::uint8_t> bytes;
  for (int index : seeding) {
    auto entry = archive::EncodeSeedEntry(static_cast<std::int16_t>(index));
    bytes.insert(bytes.end(), entry.begin(), entry.end());
  }
  archive::RewriteFile(archive::ResolveFile(dir, archive::kSeedingFile), bytes);
}

}  // namespace

RandomSource ClockRandomSource() {
  auto seed = static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  auto engine = std::make_shared<std::mt19937>(seed);
  return [engine] { return static_cast<std::uint16_t>(std::uniform_int_distribution<int>(0, kLargestDraw)(*engine)); };
}

std::uint8_t DispersalKey(long double rank1, long double rank2) {
  // Clamped before the rounding too, so that a damaged rank of 1e38 never
  // reaches the conversion to an integer.
  long double value = std::clamp(100.0L + 10.0L * (rank1 + rank2), -1.0L, 256.0L);
  return static_cast<std::uint8_t>(std::clamp<std::int64_t>(archive::RoundHalfEven(value), 0, 255));
}

std::vector<int> SeedingOrder(const std::vector<std::uint8_t>& keys, int lines) {
  std::vector<int> order(keys.size());
  std::iota(order.begin(), order.end(), 0);
  // The exchange sort of old installations swaps only strictly smaller keys:
  // a stable sort gives the same order.
  if (lines > 1) std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) { return keys[a] < keys[b]; });
  return order;
}

std::vector<int> SerpentineLines(int count, int lines) {
  std::vector<int> line_of(static_cast<std::size_t>(std::max(count, 0)));
  int p = 0, d = 1;
  for (int& line : line_of) {
    p += d;
    if (p > lines) {
      p = lines;
      d = -d;
    }
    if (p == 0) {
      p = 1;
      d = -d;
    }
    line = p;
  }
  return line_of;
}

std::vector<int> ShufflePositions(int count, const RandomSource& random) {
  std::vector<std::uint16_t> draws(static_cast<std::size_t>(std::max(count, 0)));
  for (auto& draw : draws) draw = std::min(random(), kLargestDraw);
  std::vector<int> positions(draws.size(), 1);
  for (std::size_t i = 0; i < draws.size(); ++i)
    for (std::size_t j = i + 1; j < draws.size(); ++j) ++positions[draws[i] < draws[j] ? i : j];
  return positions;
}

DispersalPlan PlanDispersal(const std::vector<std::uint8_t>& keys, int lines, const RandomSource* shuffle) {
  if (lines < 1 || lines > kMaxLines) throw std::invalid_argument("lines out of 1..30");
  DispersalPlan plan;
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
  std::vector<archive::PairRecordBytes> records = ArchiveRecords(dir);
  std::vector<std::uint8_t> keys;
  for (std::size_t k = 1; k < records.size(); ++k)
    keys.push_back(DispersalKey(archive::GetReal(records[k], archive::pair_field::kRank1At),
                                archive::GetReal(records[k], archive::pair_field::kRank2At)));
  DispersalPlan plan = PlanDispersal(keys, lines, shuffle);
  WriteSeeding(dir, plan.seeding);
  // Only the congress number changes: every other byte of a record stays.
  for (std::size_t k = 1; k < records.size(); ++k)
    archive::PutInt16(records[k], archive::pair_field::kNumberAt, plan.numbers[k - 1]);
  RewriteArchive(dir, records);
  archive::ReorganisePairArchive(dir, table, progress.reorganise, progress.index);
  archive::WriteLineList(dir, table);
  return archive::LoadPairTable(dir, table);
}

}  // namespace scorer
