#include "scorer/scoring/totals.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "common/archive/real48.h"

#include "scorer/scoring/imps.h"
#include "scorer/session/session_file.h"

namespace scorer {
namespace {

constexpr long double kCompensatedShare = 0.5999L;  // an adjusted result this high waits for compensation
constexpr std::size_t kNsRealInResults = 0;         // the two reals in the result area of a record
constexpr std::size_t kEwRealInResults = 6;

using ResultArea = std::array<std::uint8_t, 12>;

// The six bytes of the real at `at` in the result area as the low 48 bits
// of a word, least significant first: one load of eight bytes that stays
// within the area.
std::uint64_t RealWord(const ResultArea& area, std::size_t at) {
  static_assert(std::endian::native == std::endian::little, "the real's bytes are read as a little-endian word");
  const std::size_t from = std::min(at, area.size() - sizeof(std::uint64_t));
  std::uint64_t word = 0;
  std::memcpy(&word, area.data() + from, sizeof word);
  return (word >> (8 * (at - from))) & ((std::uint64_t{1} << 48) - 1);
}

bool InTable(int pair) { return pair >= 1 && pair <= kMaxPairs; }

// The two pair numbers of a record in one load of both fields, NS in the
// low half: a load fewer a record in a loop bound by its loads and stores.
std::uint32_t PairNumbers(const TravellerRecord& record) {
  static_assert(offsetof(TravellerRecord, ew) == offsetof(TravellerRecord, ns) + sizeof(std::int16_t));
  static_assert(std::endian::native == std::endian::little, "the pair numbers are read as a little-endian word");
  std::uint32_t both = 0;
  std::memcpy(&both, reinterpret_cast<const unsigned char*>(&record) + offsetof(TravellerRecord, ns), sizeof both);
  return both;
}

// Where a book keeps the two pairs of a record.
struct Slots {
  int ns, ew;
};

// Two books keep the running totals by one rule. Each pair has a sum for
// the round being played; an adjusted result held back sets it to 0; when
// the round closes the sum (capped under IMPs) goes into the pair's total.
//
// ExtendedBook keeps it so: round sums apart, in extended precision, as the
// stored reals are added anywhere else.
//
// GridBook adds whole numbers of 2^-48 into the totals at once and keeps
// the totals as they stood when the round began, which is all a cap or a
// held-back result needs. It takes a session whose every result is such a
// multiple below 2^8 in size (any matchpoint score of a top up to 166, any
// IMP score of a board; matchpoints not below 0) and whose every pair has
// at most 128 results: then
// every round sum and every total of the other book is a multiple of 2^-48
// below 2^15, which 64 significant bits hold exactly, so both books give
// the same totals to the bit; the integers only spare the slow 80-bit
// loads and stores. Sums are kept modulo 2^64, so that a session past
// those bounds, which is added up again in the extended book, overflows
// nothing on the way.
class ExtendedBook {
 public:
  using Value = long double;
  ExtendedBook(std::optional<int> cap, bool /*held_back*/) : cap_(cap) {}

  static long double Real(Value v) { return v; }
  static Value Above(long double x) { return x; }
  static Value Matchpoints(const ResultArea& area, std::size_t at, std::uint64_t& /*marks*/) {
    return archive::DecodeReal48(&area[at]);
  }
  void MarkOffGrid(std::uint64_t /*marks*/) {}
  // A pair outside the table goes into slot 0, which no total shows: a
  // conditional move, where a jump over the pair would be mispredicted.
  static constexpr std::size_t kSlots = kMaxPairs + 1;
  static Slots SlotsOf(std::uint32_t pairs, std::uint32_t& /*pairs_seen*/) {
    const int ns = static_cast<std::int16_t>(pairs & 0xFFFF), ew = static_cast<std::int16_t>(pairs >> 16);
    return {InTable(ns) ? ns : 0, InTable(ew) ? ew : 0};
  }
  void MarkPairs(std::uint32_t /*pairs_seen*/) {}
  Value Imps(std::int16_t imps) { return imps; }

  void Add(int pair, Value result) {
    if (touched_[pair]) {
      round_[pair] += result;
      return;
    }
    touched_[pair] = true;
    in_round_[count_++] = static_cast<std::int16_t>(pair);
    round_[pair] = result;  // 0 + result, exactly
  }
  void HoldBack(int pair) { round_[pair] = 0; }
  void CloseRound() {
    for (int k = 0; k < count_; ++k) {
      const int p = in_round_[k];
      total_[p] += cap_ ? CapRoundSum(round_[p], *cap_) : round_[p];
      touched_[p] = false;
    }
    count_ = 0;
  }
  bool Finish(PairTotals& totals) const {
    for (int p = 1; p <= kMaxPairs; ++p) totals.total[p] = total_[p];
    return true;
  }

 private:
  std::optional<int> cap_;
  std::array<long double, kMaxPairs + 1> total_{};
  std::array<long double, kMaxPairs + 1> round_{};
  std::array<bool, kMaxPairs + 1> touched_{};
  std::array<std::int16_t, kMaxPairs + 1> in_round_{};  // slot 0 too; not bytes: a byte store may alias any sum
  int count_ = 0;
};

class GridBook {
 public:
  using Value = std::int64_t;

  // `held_back`: whether a result may be held back; without it and without
  // a cap a round's start is never looked at, and is not kept.
  GridBook(std::optional<int> cap, bool held_back)
      : cap_(cap), keeps_start_(cap.has_value() || held_back), off_grid_(cap && (*cap < 0 || *cap >= kBound)) {}

  static long double Real(Value v) { return static_cast<long double>(v) * kUnit; }
  // The least multiple of 2^-48 at or above x (within the reach of any
  // result), so that a result is below x exactly when it is below this.
  static Value Above(long double x) {
    const long double scaled = std::clamp(std::ceil(x * static_cast<long double>(kOne)), -kReach, kReach);
    return static_cast<Value>(scaled);
  }

  // The 6-byte real as a multiple of 2^-48: exponent byte 0 is 0; bytes 120
  // to 136 (2^-9 up to 2^8) hold 40 significant bits at or above 2^-48.
  // Without a branch, zeros being frequent, and with one look-up: the
  // significand times the exponent's power of two (0 for a zero). `marks`
  // gathers the words, whose bit 47 is the sign, and the scales, whose top
  // bit marks an exponent off the grid: with either bit the extended book
  // adds the session up, whatever value the real gave here.
  static Value Matchpoints(const ResultArea& area, std::size_t at, std::uint64_t& marks) {
    const std::uint64_t word = RealWord(area, at);
    const std::uint64_t scale = kScale[word & 0xFF];
    marks |= scale | word;
    const std::uint64_t significand = (word >> 8) | (std::uint64_t{1} << 39);
    return static_cast<Value>(significand * scale);
  }
  void MarkOffGrid(std::uint64_t marks) { off_grid_ = off_grid_ || (marks & (kSignBit | kOffGridBit)) != 0; }
  // A slot for each pair number of a byte: the pair is its slot, with no
  // test, and the slots outside the table are never shown. Any other pair
  // number leaves bits above the byte in its half of `pairs_seen`, and the
  // session is then added up in the extended book.
  static constexpr std::size_t kSlots = 256;
  static Slots SlotsOf(std::uint32_t pairs, std::uint32_t& pairs_seen) {
    pairs_seen |= pairs;
    return {static_cast<int>(pairs & 0xFF), static_cast<int>((pairs >> 16) & 0xFF)};
  }
  void MarkPairs(std::uint32_t pairs_seen) { off_grid_ = off_grid_ || (pairs_seen & 0xFF00FF00) != 0; }
  Value Imps(std::int16_t imps) {
    if (imps <= -kBound || imps >= kBound) off_grid_ = true;
    return Value{imps} * kOne;
  }

  void Add(int pair, Value result) { total_[pair] += static_cast<std::uint64_t>(result); }
  void HoldBack(int pair) {
    total_[pair] = start_[pair];
    ++held_back_[pair];
  }
  // The totals are copied as the next round's start: one copy of the table
  // a round costs less than noting each pair's start as it is reached.
  void CloseRound() {
    if (cap_) {
      const Value limit = Value{*cap_} * kOne;
      for (int p = 1; p <= kMaxPairs; ++p) {
        const Value sum = static_cast<Value>(total_[p] - start_[p]);
        if (sum > limit) total_[p] = start_[p] + static_cast<std::uint64_t>(limit);
      }
    }
    if (keeps_start_)
      for (int p = 0; p <= kMaxPairs; ++p) start_[p] = total_[p];
  }
  // False when the session is past the grid's bounds (the totals are then
  // not to be used). Every result of a pair either counted a board or was
  // held back.
  bool Finish(PairTotals& totals) const {
    if (off_grid_) return false;
    for (int p = 1; p <= kMaxPairs; ++p)
      if (totals.boards[p] + held_back_[p] > kMostResults) return false;
    for (int p = 1; p <= kMaxPairs; ++p) totals.total[p] = Real(static_cast<Value>(total_[p]));
    return true;
  }

 private:
  static constexpr Value kOne = Value{1} << 48;
  static constexpr std::uint64_t kSignBit = std::uint64_t{1} << 47;     // of a real's word
  static constexpr std::uint64_t kOffGridBit = std::uint64_t{1} << 63;  // of a scale
  // By exponent byte, the power of two that scales a significand of 40
  // bits into units of 2^-48; 0 for a zero, and the top bit alone for an
  // exponent off the grid.
  static constexpr std::array<std::uint64_t, 256> kScale = [] {
    std::array<std::uint64_t, 256> scale{};
    for (int e = 1; e < 256; ++e)
      scale[static_cast<std::size_t>(e)] = e >= 120 && e <= 136 ? std::uint64_t{1} << (e - 120) : kOffGridBit;
    return scale;
  }();
  static constexpr int kBound = 1 << 8;                                            // every result below this in size
  static constexpr int kMostResults = 128;                                         // results of one pair
  static constexpr long double kUnit = 1.0L / static_cast<long double>(kOne);      // 2^-48, exact
  static constexpr long double kReach = static_cast<long double>(Value{1} << 62);  // beyond every result

  std::optional<int> cap_;
  bool keeps_start_;
  bool off_grid_;
  std::array<std::uint64_t, kSlots> total_{};
  std::array<std::uint64_t, kSlots> start_{};  // the totals when the round began (of the table's pairs)
  std::array<int, kSlots> held_back_{};
};

// One side of a record: the pair's result goes into its round, and the
// board counts for the pair unless it is an adjusted result held back.
// `held_from`: the share of the top at which an adjusted result waits.
template <typename Book>
inline __attribute__((always_inline)) void AddSide(int slot, int opponent, typename Book::Value result, bool ordinary,
                                                   typename Book::Value held_from, bool all, Book& book,
                                                   std::span<int, Book::kSlots> boards) {
  book.Add(slot, result);
  if (all || ordinary || (opponent > 0 && result < held_from)) boards[slot] += 1;
  else book.HoldBack(slot);
}

// The rule of the running totals in either book, for the session's method
// and for whether every result counts (parameters, so that the loop over
// the records neither asks which kind of result it reads nor, when every
// result counts, looks for results to hold back); false when the grid book gave up (the totals are then
// not to be used).
template <typename Book, ScoringMethod kMethod, bool all>
bool BuildTotals(const SessionTravellers& session, const TotalsFigures& f, std::span<const std::uint8_t> entered,
                 PairTotals& totals) {
  constexpr bool imps = kMethod == ScoringMethod::kImps;
  const std::optional<int> cap = imps ? std::optional<int>(f.imp_cap) : std::nullopt;
  Book book(cap, !all);
  const auto held_from = Book::Above(kCompensatedShare * f.top);
  const int per_round = f.boards_per_round > 0 ? f.boards_per_round : 1;
  const bool board_rounds = !imps || per_round == 1;
  auto counts = [&](int t) {
    return all || (static_cast<std::size_t>(t) < entered.size() && entered[static_cast<std::size_t>(t)] > 0);
  };
  auto round_of = [&](int t) { return (t - 1) / per_round; };

  std::uint64_t marks = 0;  // in registers: a flag of the book would be stored at every result
  std::uint32_t pairs_seen = 0;
  std::array<int, Book::kSlots> boards{};  // of every slot; the table's pairs' go into the totals
  int next = 1;
  while (next <= session.travellers && !counts(next)) ++next;
  while (next <= session.travellers) {
    const int t = next;
    ++totals.processed;
    for (const TravellerRecord& r : session.Traveller(t)) {
      const bool ordinary = r.excluded == 0;
      typename Book::Value ns, ew;
      if constexpr (imps) {
        ns = book.Imps(r.NsImps());
        ew = book.Imps(r.EwImps());
      } else {
        ns = book.Matchpoints(r.results, kNsRealInResults, marks);
        ew = book.Matchpoints(r.results, kEwRealInResults, marks);
      }
      const Slots slots = Book::SlotsOf(PairNumbers(r), pairs_seen);
      AddSide(slots.ns, r.ew, ns, ordinary, held_from, all, book, std::span(boards));
      AddSide(slots.ew, r.ns, ew, ordinary, held_from, all, book, std::span(boards));
    }
    do ++next;
    while (next <= session.travellers && !counts(next));
    // A round also closes when the rest of it was not entered yet, so that
    // its boards are not lost from the running totals.
    if (board_rounds || next > session.travellers || round_of(next) != round_of(t)) book.CloseRound();
  }
  std::copy(boards.begin() + 1, boards.begin() + kMaxPairs + 1, totals.boards.begin() + 1);
  book.MarkOffGrid(marks);
  book.MarkPairs(pairs_seen);
  return book.Finish(totals);
}

template <typename Book>
bool BuildTotals(const SessionTravellers& session, const TotalsFigures& f, bool all,
                 std::span<const std::uint8_t> entered, PairTotals& totals) {
  if (f.method == ScoringMethod::kImps) {
    if (all) return BuildTotals<Book, ScoringMethod::kImps, true>(session, f, entered, totals);
    return BuildTotals<Book, ScoringMethod::kImps, false>(session, f, entered, totals);
  }
  if (all) return BuildTotals<Book, ScoringMethod::kMatchpoints, true>(session, f, entered, totals);
  return BuildTotals<Book, ScoringMethod::kMatchpoints, false>(session, f, entered, totals);
}

}  // namespace

SessionTravellers SessionTravellersOfFile(std::span<const std::uint8_t> session, int travellers,
                                          int records_per_traveller) {
  SessionTravellers out(travellers, records_per_traveller);
  for (int t = 1; t <= travellers; ++t) {
    const RecordRange range = TravellerRecordRange(t, records_per_traveller);
    std::span<TravellerRecord> records = out.Traveller(t);
    for (std::size_t j = 0; j < range.count; ++j)
      records[j] =
          DecodeTravellerRecord(session.subspan((range.first + j) * kTravellerRecordSize, kTravellerRecordSize));
  }
  return out;
}

std::span<TravellerRecord> SessionTravellers::Traveller(int t) {
  return std::span<TravellerRecord>(records).subspan(static_cast<std::size_t>(t - 1) * records_per_traveller,
                                                     static_cast<std::size_t>(records_per_traveller));
}

std::span<const TravellerRecord> SessionTravellers::Traveller(int t) const {
  return std::span<const TravellerRecord>(records).subspan(static_cast<std::size_t>(t - 1) * records_per_traveller,
                                                           static_cast<std::size_t>(records_per_traveller));
}

PairTotals RebuildTotals(const SessionTravellers& session, const TotalsFigures& f, bool all,
                         std::span<const std::uint8_t> entered) {
  PairTotals totals;
  if (BuildTotals<GridBook>(session, f, all, entered, totals)) return totals;
  totals = PairTotals{};
  BuildTotals<ExtendedBook>(session, f, all, entered, totals);
  return totals;
}

PairResults ComputeSessionResults(const PairTotals& totals, int pairs, ScoringMethod method, int top) {
  PairResults results;
  pairs = std::clamp(pairs, 0, kMaxPairs);
  for (int p = 1; p <= pairs; ++p) {
    if (method == ScoringMethod::kImps) {
      results.result[p] = totals.total[p];
    } else if (totals.boards[p] > 0 && top > 0) {
      results.result[p] = 100 * totals.total[p] / (static_cast<long double>(totals.boards[p]) * top);
    }
  }
  results.order = RankPairs(results.result, pairs);
  return results;
}

namespace {

// The ranking sorts one 64-bit word a pair: above, the top half of the
// bits of the double nearest the result, arranged so that a higher result
// gives a lower word; below, the pair number. Words are unique, so any sort
// of them keeps equal results in pair-number order, and they compare in one
// instruction, where extended reals take several loads and a compare. The
// nearest double never orders two results the wrong way round; results
// whose words agree above are then put in order by their full values.
using RankWord = std::uint64_t;
constexpr int kPairBits = 32;

RankWord RankWordOf(long double result, int pair) {
  double near = static_cast<double>(result);
  if (near == 0) near = 0;  // -0 ranks with +0
  const auto bits = std::bit_cast<std::uint64_t>(near);
  // Negative doubles order backwards as integers; flipping them, and the
  // sign bit of the others, orders every double as its bits.
  const std::uint64_t ascending = (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
  return (~ascending >> kPairBits << kPairBits) | static_cast<std::uint32_t>(pair);
}
int PairOf(RankWord word) { return static_cast<int>(word & ((RankWord{1} << kPairBits) - 1)); }

// Within each stretch of words equal above the pair, the results compared
// in full, highest first; an insertion sort keeps equal ones in pair order.
void OrderByFullResults(std::span<RankWord> words, std::span<const long double> result) {
  auto above = [](RankWord w) { return w >> kPairBits; };
  for (std::size_t start = 0; start < words.size();) {
    std::size_t end = start + 1;
    while (end < words.size() && above(words[end]) == above(words[start])) ++end;
    for (std::size_t k = start + 1; k < end; ++k) {
      const RankWord word = words[k];
      std::size_t i = k;
      for (; i > start && result[PairOf(words[i - 1])] < result[PairOf(word)]; --i) words[i] = words[i - 1];
      words[i] = word;
    }
    start = end;
  }
}

}  // namespace

std::vector<int> RankPairs(std::span<const long double> result, int pairs) {
  const int count = std::max(0, std::min(pairs, static_cast<int>(result.size()) - 1));
  // The words of a session's pairs fit on the stack; more take the heap.
  std::array<RankWord, kMaxPairs> on_stack;
  std::vector<RankWord> on_heap(count > kMaxPairs ? static_cast<std::size_t>(count) : 0);
  const std::span<RankWord> sorted = (count > kMaxPairs ? std::span<RankWord>(on_heap) : std::span<RankWord>(on_stack))
                                         .first(static_cast<std::size_t>(count));
  for (int p = 1; p <= count; ++p) sorted[static_cast<std::size_t>(p - 1)] = RankWordOf(result[p], p);
  std::sort(sorted.begin(), sorted.end());
  OrderByFullResults(sorted, result);
  std::vector<int> order(sorted.size());
  std::transform(sorted.begin(), sorted.end(), order.begin(), PairOf);
  return order;
}

}  // namespace scorer
