// Feeds arbitrary bytes to every layout decoder behind "bridgetool show" and
// to both renderings: the first byte picks the layout, the rest is the file.
// Whatever the bytes, the JSON is well-formed UTF-8, no record number lies
// beyond the file, and every whole record read by its layout's table codes
// back to a record that reads the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/archive/cp866.h"
#include "common/archive/record_layout.h"
#include "tools/bridgetool/layouts.h"
#include "tools/bridgetool/render.h"

namespace {

using bridgetool::Layout;

constexpr Layout kLayouts[] = {
    Layout::kSession,      Layout::kCongressInfo, Layout::kPairArchive, Layout::kPairAlphaIndex, Layout::kSeeding,
    Layout::kParticipants, Layout::kPenalty,      Layout::kWeight,      Layout::kContracts,      Layout::kDeals,
    Layout::kPlayers,      Layout::kPlayerIndex,  Layout::kCities,      Layout::kClassification};

// Strict UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool WellFormedUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    std::size_t n = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > text.size()) return false;
    char32_t c = n == 1 ? byte : byte & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      c = (c << 6) | (next & 0x3F);
    }
    if ((n == 2 && c < 0x80) || (n == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) ||
        (n == 4 && (c < 0x10000 || c > 0x10FFFF)))
      return false;
    i += n;
  }
  return true;
}

void RoundTrip(const archive::RecordLayout& table, std::span<const std::uint8_t> bytes) {
  for (std::size_t at = 0; at + table.size <= bytes.size(); at += table.size) {
    const auto values = archive::DecodeFields(bytes.subspan(at, table.size), table);
    const std::vector<std::uint8_t> coded = archive::EncodeFields(values, table);
    if (archive::DecodeFields(coded, table) != values) __builtin_trap();
    if (archive::FirstOverlongString(coded, table)) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Layout layout = kLayouts[data[0] % std::size(kLayouts)];
  std::span<const std::uint8_t> bytes(data + 1, size - 1);
  // The bytes as a file name too, as a name of an old installation may be.
  std::string name(reinterpret_cast<const char*>(bytes.data()), std::min<std::size_t>(bytes.size(), 12));
  bridgetool::DecodeOutcome decoded = bridgetool::DecodeDataFile(layout, name, bytes);
  std::string json = bridgetool::RenderJson(decoded.file);
  if (!WellFormedUtf8(json)) __builtin_trap();
  (void)bridgetool::RenderText(decoded.file);
  for (const bridgetool::DecodedRecord& r : decoded.file.records)
    if (r.number >= bytes.size()) __builtin_trap();
  if (bytes.size() > bridgetool::MaxFileBytes(layout) && !decoded.file.records.empty()) __builtin_trap();
  if (const archive::RecordLayout* table = bridgetool::RecordTableOf(layout)) RoundTrip(*table, bytes);
  return 0;
}
