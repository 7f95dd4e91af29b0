#include "common/screen/pick.h"

#include "common/screen/kit.h"

namespace screen {
// Interim.
PickResult Pick(Kit&, const PickList&, std::span<const std::string>, int) { return {-1, keys::Esc}; }
FilePickResult PickFile(Kit&, const std::filesystem::path&, std::string_view, int, int, int, const PickColours&) {
  return {{}, keys::Esc, true};
}
}  // namespace screen
