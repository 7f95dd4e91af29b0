// Feeds arbitrary bytes as "Congress.inf" and "Weight.001" to their readers:
// the counts always make a session list of at most nine sessions, and a
// weight read is a finite number in its range.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "common/archive/errors.h"
#include "fuzz/scratch.h"
#include "scorer/congress/congress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const fuzzing::ScratchDir& dir = fuzzing::ScratchDir::Get();
  dir.Clear();
  const std::size_t split = std::min<std::size_t>(data[0], size - 1);
  dir.Write("Congress.inf", data + 1, split);
  dir.Write("Weight.001", data + 1 + split, size - 1 - split);
  try {
    scorer::CongressCounts counts = scorer::ReadCongressInfo(dir.path());
    if (counts.Total() < 0 || counts.Total() > scorer::kMaxCongressSessions) __builtin_trap();
    if (scorer::BuildSessionList(counts).size() != static_cast<std::size_t>(counts.Total())) __builtin_trap();
    if (auto weight = scorer::ReadSessionWeight(dir.path(), 1))
      if (!std::isfinite(*weight) || *weight < 0) __builtin_trap();
  } catch (const archive::RunTimeError&) {
  }
  return 0;
}
