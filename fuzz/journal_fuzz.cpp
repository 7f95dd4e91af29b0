// The session journal over arbitrary bytes: read as a journal of its own,
// and cut into session images whose journal is written, torn at a place the
// input chooses and read against the last image. Whatever is read must never
// be wrong: the entries that count lead back to the images they came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "scorer/session/journal.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace scorer;
  std::span<const std::uint8_t> input(data, size);
  JournalView raw = ViewJournal(input, {});
  for (const JournalEntry& e : raw.Counted()) Check(ParseJournal(EncodeEntry(e)).entries.front() == e);
  // The last entry found from the end is the last one read from the start.
  LastEntry last = ParseLastEntry(input);
  if (last.entry && raw.read.damage == JournalDamage::kNone) {
    JournalEntry head = raw.read.entries.back();
    head.runs.clear();
    Check(*last.entry == head);
  }
  // Read around damage, a journal still gives every entry read from the start.
  SalvagedJournal salvaged = SalvageJournal(input);
  Check(salvaged.entries.size() >= raw.read.entries.size());
  for (std::size_t i = 0; i < raw.read.entries.size(); ++i) Check(salvaged.entries[i] == raw.read.entries[i]);
  if (size < 4) return 0;

  // Images: up to four pieces of the input after a 4-byte head.
  const std::size_t pieces = data[0] % 4 + 1;
  std::vector<Bytes> images = {{}};
  std::span<const std::uint8_t> rest = input.subspan(4);
  for (std::size_t p = 0; p < pieces; ++p) {
    std::size_t length =
        p + 1 == pieces ? rest.size() : std::min(rest.size(), rest.size() / (pieces - p) + data[1] % 7);
    images.emplace_back(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(length));
    rest = rest.subspan(length);
  }
  Bytes journal;
  std::uint32_t number = 0;
  std::vector<Bytes> kept = {images[0]};
  for (std::size_t i = 1; i < images.size(); ++i) {
    if (images[i] == kept.back()) continue;
    JournalEntry e = DiffImages(kept.back(), images[i]);
    e.number = ++number;
    Bytes encoded = EncodeEntry(e);
    journal.insert(journal.end(), encoded.begin(), encoded.end());
    kept.push_back(images[i]);
  }
  // Torn at a place of the input's choosing: never more entries than whole.
  const std::size_t cut = journal.empty() ? 0 : (data[2] * 256u + data[3]) % (journal.size() + 1);
  Bytes torn(journal.begin(), journal.begin() + static_cast<std::ptrdiff_t>(cut));
  JournalView view = ViewJournal(torn, kept.back());
  Check(view.agreement != JournalAgreement::kDiverged || view.counted < number);
  if (number > 0 && view.agreement == JournalAgreement::kAgrees && view.counted == number) {
    for (std::uint32_t n = 0; n <= number; ++n) Check(*ImageAfterEntry(view, kept.back(), n).image == kept[n]);
  }
  return 0;
}
