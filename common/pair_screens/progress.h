#pragma once
// The screens of the long pair-archive operations: the rebuild of the
// alphabetical index and the reordering of the archive.

#include "common/archive/pair_alpha.h"

namespace screen {
class Kit;
}

namespace pairs {

archive::ArchiveProgress AlphaIndexProgress(screen::Kit& kit);
archive::ArchiveProgress ReorganiseProgress(screen::Kit& kit);

}  // namespace pairs
