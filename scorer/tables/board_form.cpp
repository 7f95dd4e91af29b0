/*
 * Turns the text fields of a board form into a checked result, and a result into its NS score and
 * its contract text. CheckBoardForm stops at the first field it refuses and returns the message
 * without a result. NsScore and ContractText do no checks of their own and expect values in the
 * ranges it accepts.
 */
#include "scorer/tables/board_form.h"

#include <array>
#include <charconv>

namespace scorer::tables {

namespace {

// The index found here is cast to Strain, and ContractText uses the strain as an index again, so
// the order must match the enumeration. The doubling and seat names below are tied to theirs in
// the same way.
constexpr std::array<std::string_view, 5> kStrainNames = {"C", "D", "H", "S", "NT"};
constexpr std::array<std::string_view, 3> kDoublingNames = {"", "X", "XX"};
constexpr std::string_view kSeatNames = "NESW";

std::optional<int> Number(std::string_view text, int low, int high) {
  // "07" is refused, while a single "0" passes, as zero tricks need it.
  if (text.size() > 1 && text[0] == '0') return std::nullopt;  // only the number's own digits
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing must use up the whole text, so "7a" fails although its first digit is a number.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return std::nullopt;
  return value;
}

template <std::size_t N>
std::optional<int> IndexOf(const std::array<std::string_view, N>& names, std::string_view text) {
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == text) return static_cast<int>(i);
  return std::nullopt;
}

BoardFormCheck Refused(std::string why) { return {std::nullopt, std::move(why)}; }

bool DeclaresEw(Seat seat) { return seat == Seat::kEast || seat == Seat::kWest; }

}  // namespace

BoardFormCheck CheckBoardForm(const BoardFormFields& f) {
  for (const std::string* field : {&f.level, &f.strain, &f.doubling, &f.declarer, &f.tricks})
    if (field->size() > kMaxFieldLength) return Refused("Слишком длинное поле");
  BoardResult result;
  // A passed board keeps the default contract, declarer and tricks, so readers of the result must
  // test passed first.
  if (f.level == "pass") {
    if (!f.strain.empty() || !f.doubling.empty() || !f.declarer.empty() || !f.tricks.empty())
      return Refused("Все пас: контракт, разыгрывающий и взятки не указываются");
    result.passed = true;
    return {result, {}};
  }
  std::optional<int> level = Number(f.level, 1, 7);
  if (!level) return Refused("Уровень контракта: от 1 до 7 или «все пас»");
  std::optional<int> strain = IndexOf(kStrainNames, f.strain);
  if (!strain) return Refused("Масть контракта: трефы, бубны, червы, пики или без козыря");
  std::optional<int> doubling = IndexOf(kDoublingNames, f.doubling);
  if (!doubling) return Refused("Контра: нет, контра или реконтра");
  // The length is tested first, so an empty field or "NE" is refused rather than judged by its
  // first letter.
  const std::size_t seat = f.declarer.size() == 1 ? kSeatNames.find(f.declarer[0]) : std::string_view::npos;
  if (seat == std::string_view::npos) return Refused("Разыгрывающий: N, E, S или W");
  std::optional<int> tricks = Number(f.tricks, 0, 13);
  if (!tricks) return Refused("Взятки: от 0 до 13");
  result.contract = {*level, static_cast<Strain>(*strain), static_cast<Doubling>(*doubling)};
  result.declarer = static_cast<Seat>(seat);
  result.tricks = *tricks;
  return {result, {}};
}

int NsScore(const BoardResult& result, bool ns_vulnerable, bool ew_vulnerable) {
  if (result.passed) return 0;
  const bool ew = DeclaresEw(result.declarer);
  // The score is worked out from the declarer's side with that side's vulnerability, then negated
  // for East or West, so a defeated EW contract comes out positive for NS.
  const int score = ContractScore(result.contract, result.tricks, ew ? ew_vulnerable : ns_vulnerable);
  return ew ? -score : score;
}

std::string ContractText(const BoardResult& result) {
  if (result.passed) return "PASS";
  std::string text = std::to_string(result.contract.level);
  text += kStrainNames[static_cast<std::size_t>(result.contract.strain)];
  text += kDoublingNames[static_cast<std::size_t>(result.contract.doubling)];
  text += kSeatNames[static_cast<std::size_t>(result.declarer)];
  // The level counts tricks above six. 4H by N with 10 tricks gives 4HN=, 3NT by E with 10 gives
  // 3NTE+1, and 2S doubled by S with 7 gives 2SXS-1.
  const int over = result.tricks - (result.contract.level + 6);
  text += over == 0 ? std::string("=") : (over > 0 ? "+" : "-") + std::to_string(over > 0 ? over : -over);
  return text;
}

}  // namespace scorer::tables
