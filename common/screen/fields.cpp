#include "common/screen/fields.h"

#include "common/screen/kit.h"

namespace screen {
// Interim: the editors end at once, keeping the value.
EditResult EditText(Kit&, const Field&, std::string&, int) { return {keys::Enter, false}; }
EditResult EditInt(Kit&, const Field&, int&, int, int) { return {keys::Enter, false}; }
EditResult EditWord(Kit&, const Field&, std::uint16_t&, std::uint16_t, std::uint16_t) { return {keys::Enter, false}; }
EditResult EditLong(Kit&, const Field&, std::int32_t&, std::int32_t, std::int32_t) { return {keys::Enter, false}; }
EditResult EditReal(Kit&, const Field&, double&, int, double, double) { return {keys::Enter, false}; }
EditResult EditYesNo(Kit&, const Field&, bool&) { return {keys::Enter, false}; }
std::string FormatReal(double, int) { return {}; }
}  // namespace screen
