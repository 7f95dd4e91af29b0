// Feeds arbitrary bytes to the names-file line parser and the dispersal:
// fields never outgrow their room in the pair record, and the dispersal
// gives every pair a number of its own whatever the ranks.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "common/archive/pair_record.h"
#include "common/archive/real48.h"
#include "scorer/pairs/dispersal.h"
#include "scorer/pairs/names_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  scorer::NamesLine line = scorer::ParseNamesLine(text);
  if (line.name1.size() > archive::kPairNameLength || line.name2.size() > archive::kPairNameLength ||
      line.city.size() > archive::kPairNameLength)
    __builtin_trap();
  if (line.readable) {
    if (line.number < 1 || line.number > scorer::kMaxImportedNumber || !std::isfinite(line.rank)) __builtin_trap();
    archive::PairRecord pair = archive::FreshPairRecord(static_cast<std::int16_t>(line.number));
    pair.name1 = line.name1;
    pair.name2 = line.name2;
    pair.city = line.city;
    if (archive::DecodePairRecord(archive::EncodePairRecord(pair)).name1 != line.name1) __builtin_trap();
  }

  if (size < 1) return 0;
  const int lines = data[0] % scorer::kMaxLines + 1;
  std::vector<std::uint8_t> keys;
  for (std::size_t at = 1; at + 12 <= size && keys.size() < 400; at += 12)
    keys.push_back(scorer::DispersalKey(archive::DecodeReal48(data + at), archive::DecodeReal48(data + at + 6)));
  if (!scorer::LinesHoldPairs(static_cast<int>(keys.size()), lines)) return 0;  // refused before any numbering
  std::size_t next = 0;
  scorer::RandomSource random = [&] { return static_cast<std::uint16_t>(data[next++ % size] * 257); };
  scorer::DispersalPlan plan = scorer::PlanDispersal(keys, lines, &random);
  std::set<std::int16_t> numbers(plan.numbers.begin(), plan.numbers.end());
  if (numbers.size() != keys.size() || plan.seeding.size() != keys.size()) __builtin_trap();
  return 0;
}
