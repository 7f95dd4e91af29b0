#include "tools/bridgetool/pair_names.h"

#include <memory>

#include "common/archive/file_names.h"
#include "common/archive/pair_table.h"
#include "scorer/figures/session_figures.h"

namespace bridgetool {

std::vector<scorer::PairLabel> SessionPairLabels(const std::filesystem::path& dir) {
  // The table lives on the heap: 169 pair records are too many for a stack.
  auto table = std::make_unique<archive::CongressPairTable>();
  if (archive::FindFile(dir, archive::kPairArchiveFile)) archive::LoadPairTable(dir, *table);
  return scorer::SessionPairLabels(*table);
}

}  // namespace bridgetool
