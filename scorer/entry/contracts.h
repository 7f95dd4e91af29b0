#pragma once
// Rules of the contract entry: the five memory slots the director keeps
// contracts in, and the insertion and deletion of a line inside a section,
// which move the texts of the lines below it.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace scorer {

// F9 stores a contract in the next slot (after the fifth the first again);
// F2 .. F6 recall slots 1 .. 5.
class ContractMemory {
 public:
  static constexpr int kSlots = 5;
  // The slot (1 .. 5) the contract went into.
  int Store(std::string contract);
  // Nothing for a slot still empty (or outside 1 .. 5).
  std::optional<std::string> Recall(int slot) const;
  bool Used() const { return stored_ > 0; }

 private:
  std::array<std::optional<std::string>, kSlots> slots_{};
  int stored_ = 0;
};

// Lines first .. last (from 1) of a section. Insertion at the cursor: every
// line below it takes the text of the line above, the section's last text is
// lost and the cursor line keeps its text. Deletion: every line from the
// cursor to the last but one takes the text of the line below; the last
// line keeps its text.
void InsertLineText(std::span<std::string> texts, int first, int last, int cursor);
void DeleteLineText(std::span<std::string> texts, int first, int last, int cursor);

// A traveller with no contract at all is entered from scratch; one with a
// contract is corrected.
bool HasAnyContract(std::span<const std::string> contracts);

}  // namespace scorer
