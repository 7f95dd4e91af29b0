/*
 * Builds the table of pair labels for one session folder. It is first filled with placeholders, so
 * every index has a label, and then overwritten from the pair archive as far as that goes.
 */
#include "tools/bridgetool/pair_names.h"

#include <memory>

#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/archive/pair_table.h"

namespace bridgetool {
namespace {

using namespace archive::literals;

constexpr std::size_t kPairNameWidth = 43;

}  // namespace

std::vector<scorer::PairLabel> SessionPairLabels(const std::filesystem::path& dir) {
  std::vector<scorer::PairLabel> labels(scorer::kMaxPairs + 1);
  labels[0] = {0, std::string("Свободный тур"_cp)};
  // With an archive of 20 pairs, labels 21 and up keep this placeholder.
  for (int k = 1; k <= scorer::kMaxPairs; ++k)
    labels[static_cast<std::size_t>(k)] = {k, std::string("Имя не введено"_cp)};
  if (!archive::FindFile(dir, archive::kPairArchiveFile)) return labels;

  // The table lives on the heap: 169 pair records are too many for a stack.
  auto table = std::make_unique<archive::CongressPairTable>();
  archive::LoadPairTable(dir, *table);
  for (int k = 1; k <= table->count; ++k) {
    const archive::PairRecord& pair = table->entries[static_cast<std::size_t>(k)];
    std::string name = pair.name1 + " - " + pair.name2;
    // Two names of 25 characters with the 3 of the separator make 53, so the last 10 are cut, all
    // from the second name.
    if (name.size() > kPairNameWidth) name.resize(kPairNameWidth);
    labels[static_cast<std::size_t>(k)] = {pair.congress_number, name};
  }
  return labels;
}

}  // namespace bridgetool
