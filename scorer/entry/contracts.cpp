/*
 * Keeps contracts in a ring of slots and shifts line texts by one place within a section. Slots
 * and lines are numbered from 1, the arrays from 0.
 */
#include "scorer/entry/contracts.h"

#include <algorithm>

namespace scorer {

int ContractMemory::Store(std::string contract) {
  // Taken before the count grows: with five stored, 5 % 5 + 1 gives slot 1 again.
  const int slot = stored_ % kSlots + 1;
  slots_[static_cast<std::size_t>(slot - 1)] = std::move(contract);
  ++stored_;
  return slot;
}

std::optional<std::string> ContractMemory::Recall(int slot) const {
  if (slot < 1 || slot > kSlots) return std::nullopt;
  return slots_[static_cast<std::size_t>(slot - 1)];
}

void InsertLineText(std::span<std::string> texts, int first, int last, int cursor) {
  if (cursor < first || last > static_cast<int>(texts.size())) return;
  // From the bottom up, so that each text is copied before it is overwritten.
  for (int line = last; line > cursor; --line)
    texts[static_cast<std::size_t>(line - 1)] = texts[static_cast<std::size_t>(line - 2)];
}

void DeleteLineText(std::span<std::string> texts, int first, int last, int cursor) {
  if (cursor < first || last > static_cast<int>(texts.size())) return;
  // From the top down for the same reason.
  for (int line = cursor; line < last; ++line)
    texts[static_cast<std::size_t>(line - 1)] = texts[static_cast<std::size_t>(line)];
}

bool HasAnyContract(std::span<const std::string> contracts) {
  return std::any_of(contracts.begin(), contracts.end(),
                     [](const std::string& c) { return c.find_first_not_of(' ') != std::string::npos; });
}

}  // namespace scorer
