/*
 * Turns typed congress numbers into pair indexes, renumbers or rotates one column of a seating in
 * place, and finds numbers used more than once. No state is kept between calls.
 */
#include "scorer/session/pair_numbers.h"

#include <array>
#include <cstdio>

#include "common/archive/cp866.h"

namespace scorer {

PairLookup LookUpPair(const PairNumberControl& control, int typed) {
  if (!control.on || (typed <= 0 && typed != -1)) return {PairCheck::kAccepted, typed};
  // The first match wins, and position i gives index i + 1: 205 at position 4 yields pair 5.
  for (std::size_t i = 0; i < control.congress_numbers.size(); ++i)
    if (control.congress_numbers[i] == typed) return {PairCheck::kAccepted, static_cast<int>(i) + 1};
  return {PairCheck::kUnknown, typed};
}

void SpreadLine(Seating& rows, bool ns, int line) {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    auto number = static_cast<std::int16_t>(100 * line + static_cast<int>(r) + 1);
    (ns ? rows[r].ns : rows[r].ew) = number;
  }
}

void ShiftUp(Seating& rows, bool ns) {
  if (rows.empty()) return;
  auto field = [ns](SeatPair& pair) -> std::int16_t& { return ns ? pair.ns : pair.ew; };
  // Saved before the loop overwrites row 0: a column 2, 4, 6 becomes 4, 6, 2.
  std::int16_t first = field(rows.front());
  for (std::size_t r = 0; r + 1 < rows.size(); ++r) field(rows[r]) = field(rows[r + 1]);
  field(rows.back()) = first;
}

std::string RepeatedNumbersMessage(const std::vector<int>& repeated) {
  using namespace archive::literals;
  std::string line("Повторяющийся номер !"_cp);
  for (int number : repeated) {
    char text[16];
    std::snprintf(text, sizeof text, "%4d", number);
    line += text;
  }
  return line + std::string("Поправьте..."_cp);
}

// The number itself is the array index, hence 1000 slots. 0, -1 and numbers above 999 are skipped,
// so empty seats do not count as repeats.
std::vector<int> RepeatedNumbers(const std::vector<Seating>& sections) {
  std::array<int, 1000> seen{};
  for (const Seating& rows : sections) {
    for (const SeatPair& pair : rows) {
      for (int number : {int{pair.ns}, int{pair.ew}})
        if (number >= 1 && number <= 999) ++seen[static_cast<std::size_t>(number)];
    }
  }
  std::vector<int> repeated;
  for (int number = 1; number <= 999; ++number)
    if (seen[static_cast<std::size_t>(number)] > 1) repeated.push_back(number);
  return repeated;
}

}  // namespace scorer
