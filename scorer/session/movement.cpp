/*
 * Fills a table of traveller records with the pairs that meet there, and works out which board set
 * a table plays in a given round. BuildMovement has CheckMovementFits vet the plan, then runs a
 * Builder, which asks a MovementAnswers for what the plan leaves open. Sections share the
 * travellers, but each owns a run of record positions that starts after the records of the
 * sections before it. Mitchell rounds are derived from the round already in the table, while
 * Howell rounds follow fixed arrangements. PlaceOfTable repeats the set movement of both without a
 * table, so it must stay in step with Builder.
 */
#include "scorer/session/movement.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "common/archive/cp866.h"

namespace scorer {
namespace {

// Seat 2k-1 is NS and seat 2k is EW at table k. Smaller arrangements leave the tail of both arrays
// zero, so loops must be bounded by the table count. Seat 1 keeps its pair throughout; with 4
// tables, seat 2 takes the pair from 3, 3 from 7, 7 from 8, 8 from 5, 5 from 4, 4 from 6 and 6
// from 2.
struct HowellArrangement {
  std::array<int, 10> first_sets;     // board set at tables 1..T in round 1
  std::array<int, 20> previous_seat;  // seat i of a round takes the pair of seat q(i) of the round before
};

// Indexed by the number of tables, 4..10 (8..20 seats).
const HowellArrangement& Arrangement(int tables) {
  static const std::array<HowellArrangement, 7> kArrangements{{
      {{1, 4, 6, 7}, {1, 3, 7, 6, 4, 2, 8, 5}},
      {{1, 2, 3, 8, 9}, {1, 9, 4, 2, 8, 10, 6, 3, 7, 5}},
      {{1, 3, 7, 8, 9, 11}, {1, 7, 12, 2, 3, 9, 8, 11, 4, 6, 5, 10}},
      {{1, 3, 4, 5, 10, 11, 12}, {1, 11, 9, 14, 3, 10, 5, 2, 13, 8, 12, 7, 4, 6}},
      {{1, 2, 5, 7, 11, 13, 14, 15}, {1, 12, 6, 15, 10, 7, 14, 2, 5, 16, 8, 9, 4, 13, 11, 3}},
      {{1, 2, 6, 7, 8, 10, 12, 15, 16}, {1, 11, 8, 9, 12, 2, 14, 18, 10, 17, 3, 13, 6, 16, 5, 4, 15, 7}},
      {{1, 3, 4, 6, 8, 10, 12, 13, 14, 15}, {1, 13, 10, 18, 3, 2, 15, 6, 19, 17, 4, 9, 14, 20, 11, 7, 16, 8, 5, 12}},
  }};
  // A count below 4 becomes a huge index in the cast, so at() throws for it just as for a count
  // above 10.
  return kArrangements.at(static_cast<std::size_t>(tables - 4));
}

bool IsMovedByRounds(MovementKind kind) { return kind == MovementKind::kMitchell || kind == MovementKind::kHowell; }

// Lifts a set number of zero or less into 1..tables: with 7 tables, 0 gives 7 and -1 gives 6. It
// needs at least one table, which CheckMovementFits ensures.
int Wrap(int set, int tables) {
  while (set <= 0) set += tables;
  return set;
}

// One setup's build: the flags that carry from section to section.
class Builder {
 public:
  Builder(const MovementPlan& plan, MovementAnswers& answers, MovementTable& table)
      : plan_(plan), answers_(answers), table_(table) {}

  BuildOutcome Run() {
    table_.Clear();
    for (int s = 1; s <= static_cast<int>(plan_.sections.size()); ++s) {
      // A section that was broken off keeps the records written so far, and the next one is built
      // if the answers say to go on. Abandoning therefore leaves the table partly filled.
      if (!BuildSection(s) && !answers_.ContinueAfterBreakOff()) return BuildOutcome::kAbandoned;
    }
    return BuildOutcome::kBuilt;
  }

 private:
  const SectionPlan& Plan(int s) const { return plan_.sections[static_cast<std::size_t>(s - 1)]; }
  bool Several() const { return plan_.sections.size() > 1; }

  // Record positions before section s: after sections of 7 and 9 records, the third has offset 16
  // and starts at position 17.
  int Offset(int s) const {
    int offset = 0;
    for (int earlier = 1; earlier < s; ++earlier) offset += Plan(earlier).records;
    return offset;
  }

  // Puts a pair into a record of every traveller of board set k of section s.
  void SeatSet(int s, int k, int position, SeatPair pair) {
    // With 4 boards a round, set 3 covers travellers 9 to 12. They all get the same pairs, so
    // later code can read a set back from one of its travellers.
    int b = Plan(s).boards_per_round;
    for (int t = (k - 1) * b + 1; t <= k * b; ++t) table_.at(t, position) = pair;
  }

  // Returns false when the seating was broken off.
  bool BuildSection(int s) {
    const SectionPlan& section = Plan(s);
    if (section.kind == MovementKind::kOther) return SeatOther(s);
    if (section.kind == MovementKind::kHowell) return BuildHowell(s);
    return BuildMitchell(s);
  }

  bool SeatOther(int s) {
    const SectionPlan& section = Plan(s);
    int b = section.boards_per_round;
    // One seating is asked for each block of b travellers, and the last block may be cut short by
    // plan_.travellers. A break-off keeps the blocks already stored.
    for (int first = 1; first <= plan_.travellers; first += b) {
      std::optional<Seating> seating = answers_.OtherSeating(plan_, s, first);
      if (!seating) return false;
      for (int j = 1; j <= section.records && j <= static_cast<int>(seating->size()); ++j)
        for (int t = first; t < first + b && t <= plan_.travellers; ++t)
          table_.at(t, Offset(s) + j) = (*seating)[static_cast<std::size_t>(j - 1)];
    }
    return true;
  }

  // The typed first round of every section; asked once in a setup, at the
  // first section that moves by rounds.
  bool TypeInitialSeating() {
    if (initial_seating_asked_) return true;
    // Set before asking, so a break-off is not followed by a second question: later sections get
    // true and start from what record 1 holds.
    initial_seating_asked_ = true;
    std::optional<std::vector<Seating>> seating = answers_.InitialSeating(plan_);
    if (!seating) return false;
    for (int s = 1; s <= static_cast<int>(plan_.sections.size()) && s <= static_cast<int>(seating->size()); ++s) {
      if (!IsMovedByRounds(Plan(s).kind)) continue;
      const Seating& tables = (*seating)[static_cast<std::size_t>(s - 1)];
      // Fills the first record of later sections too, before their own build begins. In round 1
      // table k is taken to hold set k.
      for (int k = 1; k <= Plan(s).tables && k <= static_cast<int>(tables.size()); ++k)
        SeatSet(s, k, Offset(s) + 1, tables[static_cast<std::size_t>(k - 1)]);
    }
    return true;
  }

  bool BuildMitchell(int s) {
    const SectionPlan& section = Plan(s);
    // Stays set for the Mitchell sections that follow, even if they name a switch round of their
    // own.
    if (section.switch_round == 0) ask_round_by_round_ = true;
    // Tells which line takes the extra step in the skip round. If the switch comes before the
    // skip, the moving pairs are sitting NS by then; if both fall in one round, they still count
    // as EW, because StepRound reads the seats from before the switch.
    moving_sit_ns_ = section.switch_round != 0 && section.switch_round < section.skip_round;
    ns_step_ = section.ns_step;
    ew_step_ = section.ew_step;
    for (int r = 1; r <= section.records; ++r) {
      if (!MitchellRound(s, r)) return false;
    }
    return true;
  }

  bool MitchellRound(int s, int r) {
    const SectionPlan& section = Plan(s);
    bool switch_flag = (r == 1 && plan_.switch_all_tables) || r == section.switch_round;
    if (ask_round_by_round_) {
      switch_flag = answers_.SwitchThisRound(s, r);
      // In the skip round itself the flag must keep its old value, since the sources are looked up
      // in the previous round's directions.
      if (switch_flag && r != section.skip_round) moving_sit_ns_ = !moving_sit_ns_;
    }
    if (r == 1 && (Several() || plan_.initial_seating)) {
      if (!TypeInitialSeating()) return false;
    } else if (r == 1) {
      NumberFirstRound(s, switch_flag);
    } else {
      StepRound(s, r, switch_flag);
    }
    // Swapped only after StepRound, which needs the old steps to find the pairs. From the next
    // round on, each line's step follows it to its new direction. A switch in round 1 has no
    // earlier round to step from, so the steps stay.
    if (switch_flag && r > 1) std::swap(ns_step_, ew_step_);
    return true;
  }

  void NumberFirstRound(int s, bool switch_flag) {
    const SectionPlan& section = Plan(s);
    // Matters only with an odd number of pairs, where the last table has a single pair whose
    // direction can be chosen apart from the rest.
    bool last_table_differs = plan_.pairs % 2 == 1 && plan_.switch_last_table != plan_.switch_all_tables;
    for (int k = 1; k <= section.tables; ++k) {
      int ns = 2 * k - 1, ew = 2 * k;
      if (switch_flag) std::swap(ns, ew);
      // Done after the swap, so the missing pair becomes 0 on whichever side it landed: with 13
      // pairs, table 7 gets 13 and 0, or 0 and 13 when switched.
      if (ns > plan_.pairs) ns = 0;
      if (ew > plan_.pairs) ew = 0;
      if (last_table_differs && k == section.tables) std::swap(ns, ew);
      SeatSet(s, k, Offset(s) + 1, {static_cast<std::int16_t>(ns), static_cast<std::int16_t>(ew)});
    }
  }

  void StepRound(int s, int r, bool switch_flag) {
    const SectionPlan& section = Plan(s);
    int b = section.boards_per_round;
    int p = Offset(s) + r;
    bool skip = r == section.skip_round;
    for (int k = 1; k <= section.tables; ++k) {
      // Steps count board sets, not tables. Sets advance by one a round, so a pair that stays put
      // has step 1 and one that moves up a table has step 2. With 7 tables and steps 1 and 2, set
      // 1 takes its NS from set 7 and its EW from set 6, or from set 5 if EW also skips.
      int ns_source = Wrap(k - ns_step_ - (skip && moving_sit_ns_ ? 1 : 0), section.tables);
      int ew_source = Wrap(k - ew_step_ - (skip && !moving_sit_ns_ ? 1 : 0), section.tables);
      // Reads position p - 1 and writes p, so sets already seated in this round cannot disturb the
      // sources.
      SeatPair pair{table_.at(ns_source * b, p - 1).ns, table_.at(ew_source * b, p - 1).ew};
      if (switch_flag) std::swap(pair.ns, pair.ew);
      SeatSet(s, k, p, pair);
    }
  }

  bool BuildHowell(int s) {
    const SectionPlan& section = Plan(s);
    const int tables = section.tables;
    const int sets = 2 * tables - 1;
    const int offset = Offset(s);
    const HowellArrangement& arrangement = Arrangement(tables);
    std::array<std::int16_t, 21> seat{};  // 1..2T

    bool typed = Several() || answers_.WantHowellSeating();
    if (typed && !(Several() ? TypeInitialSeating() : TypeHowellSeating(s))) return false;
    // Typed pairs are parked in record 1 of sets 1..T, which need not be the sets those tables
    // start with. All must be read into seat before the rounds below overwrite those records.
    for (int k = 1; k <= tables; ++k) {
      SeatPair pair{static_cast<std::int16_t>(2 * k - 1), static_cast<std::int16_t>(2 * k)};
      if (typed) pair = table_.at((k - 1) * section.boards_per_round + 1, offset + 1);
      seat[static_cast<std::size_t>(2 * k - 1)] = pair.ns;
      seat[static_cast<std::size_t>(2 * k)] = pair.ew;
    }
    // With an odd number of pairs the pair that meets the last seat sits out.
    if (!typed && section.pairs % 2 == 1) seat[static_cast<std::size_t>(2 * tables)] = 0;

    std::array<int, 11> set_at{};  // board set at table k
    std::array<int, 20> played{};  // times board set c has been played so far
    for (int k = 1; k <= tables; ++k) {
      set_at[static_cast<std::size_t>(k)] = arrangement.first_sets[static_cast<std::size_t>(k - 1)];
      played[static_cast<std::size_t>(set_at[static_cast<std::size_t>(k)])] = 1;
    }
    for (int r = 1; r <= sets; ++r) {
      if (r > 1) {
        for (int k = 1; k <= tables; ++k) {
          int& c = set_at[static_cast<std::size_t>(k)];
          // Set numbers run in a circle, so the last set is followed by set 1. The sets in play
          // stay distinct, as all shift together.
          c = c % sets + 1;
          ++played[static_cast<std::size_t>(c)];
        }
        // The copy is needed because seats exchange pairs within the same array.
        std::array<std::int16_t, 21> before = seat;
        for (int i = 1; i <= 2 * tables; ++i)
          seat[static_cast<std::size_t>(i)] =
              before[static_cast<std::size_t>(arrangement.previous_seat[static_cast<std::size_t>(i - 1)])];
      }
      for (int k = 1; k <= tables; ++k) {
        int c = set_at[static_cast<std::size_t>(k)];
        // The record is the count of times the set has been played, not the round. With 4 tables,
        // round 1 uses sets 1, 4, 6, 7 and round 2 uses 2, 5, 7, 1, so in round 2 sets 7 and 1 go
        // to record 2 but 2 and 5 to record 1.
        SeatSet(s, c, offset + played[static_cast<std::size_t>(c)],
                {seat[static_cast<std::size_t>(2 * k - 1)], seat[static_cast<std::size_t>(2 * k)]});
      }
    }
    return true;
  }

  // The typed first round of a single Howell section, put where the typed
  // seatings go: record 1 of board set k for table k.
  bool TypeHowellSeating(int s) {
    std::optional<Seating> seating = answers_.HowellSeating(plan_);
    if (!seating) return false;
    for (int k = 1; k <= Plan(s).tables && k <= static_cast<int>(seating->size()); ++k)
      SeatSet(s, k, Offset(s) + 1, (*seating)[static_cast<std::size_t>(k - 1)]);
    return true;
  }

  const MovementPlan& plan_;
  MovementAnswers& answers_;
  MovementTable& table_;
  bool initial_seating_asked_ = false;
  bool ask_round_by_round_ = false;
  bool moving_sit_ns_ = false;
  int ns_step_ = 1;
  int ew_step_ = 2;
};

}  // namespace

// The first entry with a matching key wins; with none, the empty result makes SeatOther break the
// section off.
std::optional<Seating> PresetAnswers::OtherSeating(const MovementPlan&, int section, int first_traveller) {
  for (const auto& [key, pairs] : other)
    if (key == std::make_pair(section, first_traveller)) return pairs;
  return std::nullopt;
}

bool PresetAnswers::SwitchThisRound(int section, int round) {
  // Logs the question whatever the answer, in the order asked.
  asked_rounds.emplace_back(section, round);
  return switched_rounds.count({section, round}) > 0;
}

// A Howell has more rounds than a set has records, as each set rests in some rounds: 4 tables give
// 7 rounds but 4 plays of a set.
int RoundsOfSection(const SectionShape& section) {
  return section.kind == MovementKind::kHowell ? 2 * section.tables - 1 : section.records;
}

std::optional<TablePlace> PlaceOfTable(const SectionShape& section, int table, int round) {
  const int tables = section.tables;
  if (table < 1 || table > tables || round < 1 || round > RoundsOfSection(section)) return std::nullopt;
  // Record equals round here. With 7 tables, table 3 in round 6 plays set 1. The record is counted
  // within the section, without the offset of earlier ones.
  if (section.kind == MovementKind::kMitchell) return TablePlace{(table - 1 + round - 1) % tables + 1, round};
  if (section.kind != MovementKind::kHowell || tables < 4 || tables > 10) return std::nullopt;
  // Every set moves on one set a round at every table together, so set c is
  // played in round q when the set it started from, c - q + 1, is at a table
  // in round 1.
  const int sets = 2 * tables - 1;
  const auto& first = Arrangement(tables).first_sets;
  const auto first_end = first.begin() + tables;
  const int set = (first[static_cast<std::size_t>(table - 1)] - 1 + round - 1) % sets + 1;
  int playing = 0;
  // Adding sets * 2 keeps the dividend positive. With 4 tables, table 4 in round 2 has set 1; the
  // starting sets checked are 1 and 7, both in play in round 1, so the record is 2, as BuildHowell
  // stores it.
  for (int q = 1; q <= round; ++q)
    if (std::find(first.begin(), first_end, (set - q + sets * 2) % sets + 1) != first_end) ++playing;
  return TablePlace{set, playing};
}

int TravellersNeeded(const SectionPlan& section) {
  int sets = section.kind == MovementKind::kHowell ? 2 * section.tables - 1 : section.tables;
  return sets * section.boards_per_round;
}

// Returns an empty string if the plan fits, otherwise the message for the first rule broken.
std::string CheckMovementFits(const MovementPlan& plan) {
  auto says = [](const std::string& utf8) { return archive::ToCp866(utf8); };
  if (plan.sections.empty() || plan.sections.size() > static_cast<std::size_t>(kMaxSections))
    return says(" Секций должно быть от 1 до 6 !");
  int records = 0;
  int travellers = 0;
  for (std::size_t i = 0; i < plan.sections.size(); ++i) {
    const SectionPlan& section = plan.sections[i];
    std::string name = plan.sections.size() > 1 ? " в секции " + std::to_string(i + 1) : "";
    if (section.kind == MovementKind::kHowell && (section.pairs < kHowellMinPairs || section.pairs > kHowellMaxPairs))
      return says(" Howell возможен только для 7 - 20 пар, а" + name + " пар " + std::to_string(section.pairs) + " !");
    if (section.tables < 1 || section.boards_per_round < 1 || section.records < 1)
      return says(" Неполные данные" + name + " !");
    // Header bytes 10..15 hold (movement code - 1) * 100 + records in one
    // byte, which leaves a section of kind other at most 55 records.
    if (section.kind == MovementKind::kOther && section.records > kMaxOtherRecords)
      return says(" Не помещается: записей в бланке" + name + " " + std::to_string(section.records) +
                  ", а при другом движении их не более 55 !");
    // Records add up over sections while travellers take the maximum, because sections lie side by
    // side on the same travellers. Two sections of 7 and 9 records needing 28 and 27 travellers
    // take 16 records on 28 travellers.
    records += section.records;
    if (section.kind != MovementKind::kOther) travellers = std::max(travellers, TravellersNeeded(section));
  }
  // plan.travellers counts only when some section is of kind other, since that is the one kind
  // whose loop runs up to it.
  if (std::any_of(plan.sections.begin(), plan.sections.end(),
                  [](const SectionPlan& s) { return s.kind == MovementKind::kOther; }))
    travellers = std::max(travellers, plan.travellers);
  if (travellers > kMaxTravellers)
    return says(" Не помещается: нужно бланков " + std::to_string(travellers) + ", а в сессии их не более 38 !");
  if (records > kMaxRecordsPerTraveller)
    return says(" Не помещается: нужно записей в бланке " + std::to_string(records) + ", а их не более 84 !");
  // Byte 0 of the header holds the pairs; a reader takes at most 168.
  if (plan.pairs > kMaxPairs)
    return says(" Не помещается: пар " + std::to_string(plan.pairs) + ", а в сессии их не более 168 !");
  return {};
}

BuildOutcome BuildMovement(const MovementPlan& plan, MovementAnswers& answers, MovementTable& table) {
  // Thrown before the table is cleared, so a rejected plan leaves its contents alone. Callers
  // wanting the reason can call CheckMovementFits themselves.
  if (!CheckMovementFits(plan).empty()) throw std::invalid_argument("movement does not fit the session tables");
  return Builder(plan, answers, table).Run();
}

}  // namespace scorer
