#include "scorer/session/movement.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "common/archive/cp866.h"

namespace scorer {
namespace {

int DefaultSkip(int tables) { return tables % 2 == 0 ? tables / 2 + 1 : 0; }

SectionPlan Mitchell(int pairs, int boards, int rounds) {
  SectionPlan s;
  s.kind = MovementKind::kMitchell;
  s.pairs = pairs;
  s.tables = (pairs + 1) / 2;
  s.boards_per_round = boards;
  s.records = rounds;
  s.skip_round = DefaultSkip(s.tables);
  s.switch_round = s.skip_round;  // a single section's switch round follows its skip round
  return s;
}

SectionPlan Howell(int pairs, int boards) {
  SectionPlan s;
  s.kind = MovementKind::kHowell;
  s.pairs = pairs;
  s.tables = (pairs + 1) / 2;
  s.boards_per_round = boards;
  s.records = s.tables;
  return s;
}

MovementPlan Single(const SectionPlan& section) {
  MovementPlan plan;
  plan.sections = {section};
  plan.pairs = section.pairs;
  plan.initial_seating = false;
  return plan;
}

MovementTable Build(const MovementPlan& plan, PresetAnswers& answers) {
  MovementTable table;
  EXPECT_EQ(BuildMovement(plan, answers, table), BuildOutcome::kBuilt);
  return table;
}

MovementTable Build(const MovementPlan& plan) {
  PresetAnswers answers;
  return Build(plan, answers);
}

SeatPair At(const MovementTable& table, int t, int p) { return table.at(t, p); }
SeatPair Pair(int ns, int ew) { return {static_cast<std::int16_t>(ns), static_cast<std::int16_t>(ew)}; }

// Checks one section's block of the table: the travellers of a board set
// carry the same pairs, every record of the block is seated, no pair plays a
// board twice and (unless told otherwise) no two pairs meet twice. Returns the meetings of every
// two pairs, keyed smaller number first.
std::map<std::pair<int, int>, int> CheckBlock(const MovementTable& table, const SectionPlan& section, int offset,
                                              const std::string& what, bool meet_once = true) {
  std::map<std::pair<int, int>, int> meetings;
  int b = section.boards_per_round;
  int sets = TravellersNeeded(section) / b;
  for (int k = 1; k <= sets; ++k) {
    int first = (k - 1) * b + 1;
    std::map<int, int> plays;
    for (int j = 1; j <= section.records; ++j) {
      SeatPair pair = table.at(first, offset + j);
      for (int t = first + 1; t <= k * b; ++t) EXPECT_EQ(table.at(t, offset + j), pair) << what;
      EXPECT_TRUE(pair.ns != 0 || pair.ew != 0) << what << " set " << k << " record " << j;
      if (pair.ns != 0) ++plays[pair.ns];
      if (pair.ew != 0) ++plays[pair.ew];
      if (pair.ns != 0 && pair.ew != 0) ++meetings[{std::min(pair.ns, pair.ew), std::max(pair.ns, pair.ew)}];
    }
    for (auto [pair, count] : plays) EXPECT_EQ(count, 1) << what << ": pair " << pair << " plays set " << k << " twice";
  }
  for (auto [pairs, count] : meetings)
    if (meet_once) {
      EXPECT_EQ(count, 1) << what << ": pairs " << pairs.first << " and " << pairs.second << " meet twice";
    }
  return meetings;
}

TEST(Mitchell, FourteenPairsOneBoardARound) {
  MovementTable table = Build(Single(Mitchell(14, 1, 7)));
  EXPECT_EQ(At(table, 3, 1), Pair(5, 6));
  EXPECT_EQ(At(table, 3, 2), Pair(3, 2));
  EXPECT_EQ(At(table, 3, 3), Pair(1, 12));
  EXPECT_EQ(At(table, 3, 8), Pair(0, 0));
  EXPECT_EQ(At(table, 8, 1), Pair(0, 0));
}

TEST(Mitchell, SkipRoundMovesTheEwLineOneSetFurther) {
  SectionPlan section = Mitchell(16, 1, 8);
  ASSERT_EQ(section.skip_round, 5);
  section.switch_round = 9;  // no arrow switch here, only the skip
  MovementTable table = Build(Single(section));
  for (int k = 1; k <= 8; ++k) {
    int three_back = (k - 3 + 8 - 1) % 8 + 1;
    int one_back = (k - 1 + 8 - 1) % 8 + 1;
    EXPECT_EQ(At(table, k, 5).ew, At(table, three_back, 4).ew) << k;
    EXPECT_EQ(At(table, k, 5).ns, At(table, one_back, 4).ns) << k;
  }
  // Eight rounds of a skip Mitchell on 8 tables bring the EW line back to the
  // opponents of round 1; the boards still never repeat.
  CheckBlock(table, section, 0, "16 pairs", false);
  SectionPlan seven = section;
  seven.records = 7;
  CheckBlock(Build(Single(seven)), seven, 0, "16 pairs, 7 rounds");
}

TEST(Mitchell, ArrowSwitchRoundExchangesFromThatRoundOn) {
  SectionPlan plain = Mitchell(14, 2, 7);
  plain.switch_round = 8;
  SectionPlan switched = plain;
  switched.switch_round = 3;
  MovementTable a = Build(Single(plain));
  MovementTable b = Build(Single(switched));
  for (int t = 1; t <= 14; ++t) {
    for (int r = 1; r <= 7; ++r) {
      SeatPair expected = At(a, t, r);
      if (r >= 3) std::swap(expected.ns, expected.ew);
      EXPECT_EQ(At(b, t, r), expected) << t << " " << r;
    }
  }
  // Pair 1 stays at table 1, where set r is played in round r: from round 3 on it is EW.
  for (int r = 3; r <= 7; ++r) EXPECT_EQ(At(b, 2 * r, r).ew, 1) << r;
}

TEST(Mitchell, LastTableSwitchedInTheFirstRoundOnly) {
  MovementPlan plan = Single(Mitchell(15, 1, 7));
  plan.sections[0].switch_round = 9;
  MovementTable plain = Build(plan);
  plan.switch_last_table = true;
  MovementTable switched = Build(plan);
  EXPECT_EQ(At(plain, 8, 1), Pair(15, 0));
  EXPECT_EQ(At(switched, 8, 1), Pair(0, 15));
  for (int t = 1; t <= 7; ++t) EXPECT_EQ(At(switched, t, 1), At(plain, t, 1));
  // Pair 15 now travels with the EW line: set 2 meets it in round 2.
  EXPECT_EQ(At(switched, 2, 2).ew, 15);
  EXPECT_EQ(At(switched, 1, 2).ns, 0);
  CheckBlock(switched, plan.sections[0], 0, "15 pairs, last table switched");

  plan.switch_all_tables = true;  // both switches: the last table is like the others
  MovementTable all = Build(plan);
  EXPECT_EQ(At(all, 8, 1), Pair(0, 15));
  EXPECT_EQ(At(all, 1, 1), Pair(2, 1));
}

// Switched at all tables in round 1, the even pairs sit NS and stay at
// their tables all session, the odd ones move up as the EW line: the steps
// of the later rounds are those of every Mitchell.
TEST(Mitchell, ArrowsSwitchedAtAllTablesInRoundOneKeepTheSteps) {
  MovementPlan plan = Single(Mitchell(14, 1, 7));
  plan.sections[0].switch_round = 8;  // not round by round, no later switch
  plan.switch_all_tables = true;
  MovementTable table = Build(plan);
  auto set = [](int k) { return (k - 1 + 7 * 7) % 7 + 1; };
  for (int r = 1; r <= 7; ++r) {
    for (int m = 1; m <= 7; ++m) {
      EXPECT_EQ(At(table, set(m + r - 1), r).ns, 2 * m) << "round " << r;
      EXPECT_EQ(At(table, set(m + 2 * (r - 1)), r).ew, 2 * m - 1) << "round " << r;
    }
  }
  CheckBlock(table, plan.sections[0], 0, "14 pairs switched at all tables");
}

// Asked round by round, a switch answered Y at the skip round of an even
// number of tables exchanges the records of that round, but the EW line
// still makes the skip: its pairs come from three sets back.
TEST(Mitchell, SwitchAtTheSkipRoundLeavesTheSkipWithTheEwLine) {
  SectionPlan section = Mitchell(16, 1, 8);
  ASSERT_EQ(section.skip_round, 5);
  section.switch_round = 0;
  PresetAnswers answers;
  answers.switched_rounds = {{1, 5}};
  MovementTable table = Build(Single(section), answers);
  for (int k = 1; k <= 8; ++k) {
    int three_back = (k - 3 + 8 - 1) % 8 + 1;
    int one_back = (k - 1 + 8 - 1) % 8 + 1;
    EXPECT_EQ(At(table, k, 5).ns, At(table, three_back, 4).ew) << k;
    EXPECT_EQ(At(table, k, 5).ew, At(table, one_back, 4).ns) << k;
  }
}

TEST(Mitchell, RoundByRoundAnswersSwitchTheirRounds) {
  SectionPlan section = Mitchell(14, 1, 7);  // odd tables: no skip, switch round 0
  ASSERT_EQ(section.switch_round, 0);
  PresetAnswers answers;
  answers.switched_rounds = {{1, 4}};
  MovementTable table = Build(Single(section), answers);
  MovementTable plain = Build(Single(section));
  EXPECT_EQ(At(table, 3, 3), At(plain, 3, 3));
  EXPECT_EQ(At(table, 3, 4), Pair(At(plain, 3, 4).ew, At(plain, 3, 4).ns));
  EXPECT_EQ(answers.asked_rounds.size(), 7u);
}

TEST(Mitchell, EverySingleSectionThatFits) {
  for (int tables = 3; tables <= kMaxTravellers; ++tables) {
    for (int boards = 1; boards <= 5 && tables * boards <= kMaxTravellers; ++boards) {
      for (int pairs : {2 * tables, 2 * tables - 1}) {
        for (int rounds = 2; rounds <= tables; ++rounds) {
          SectionPlan section = Mitchell(pairs, boards, rounds);
          std::string what = std::to_string(pairs) + " pairs, " + std::to_string(boards) + " boards, " +
                             std::to_string(rounds) + " rounds";
          ASSERT_EQ(CheckMovementFits(Single(section)), "") << what;
          // With an even number of tables the skip brings the EW line back to
          // its first opponents in the last of tables(s) rounds.
          bool meet_once = tables % 2 == 1 || rounds < tables;
          CheckBlock(Build(Single(section)), section, 0, what, meet_once);
          if (HasFatalFailure() || HasNonfatalFailure()) return;
        }
      }
    }
  }
}

TEST(Howell, SevenPairsOnEightSeats) {
  SectionPlan section = Howell(7, 1);
  MovementTable table = Build(Single(section));
  for (int set = 1; set <= 7; ++set) {
    int sit_outs = 0;
    for (int j = 1; j <= 4; ++j) sit_outs += At(table, set, j).ns == 0 || At(table, set, j).ew == 0;
    EXPECT_EQ(sit_outs, 1) << set;  // one table a round meets seat 8, which is empty
    EXPECT_EQ(At(table, set, 5), Pair(0, 0));
  }
  EXPECT_EQ(At(table, 1, 1), Pair(1, 2));  // round 1: table 1 plays set 1
  EXPECT_EQ(At(table, 7, 1), Pair(7, 0));  // table 4 plays set 7; its EW seat 8 is empty
  EXPECT_EQ(At(table, 4, 1), Pair(3, 4));  // table 2 plays set 4
  EXPECT_EQ(At(table, 8, 1), Pair(0, 0));
}

TEST(Howell, EverySizeAndBoardsPerRoundThatFit) {
  for (int pairs = kHowellMinPairs; pairs <= kHowellMaxPairs; ++pairs) {
    for (int boards = 1; boards <= 5; ++boards) {
      SectionPlan section = Howell(pairs, boards);
      if (TravellersNeeded(section) > kMaxTravellers) break;
      std::string what = std::to_string(pairs) + " pairs, " + std::to_string(boards) + " boards";
      MovementTable table = Build(Single(section));
      std::map<std::pair<int, int>, int> meetings = CheckBlock(table, section, 0, what);
      EXPECT_EQ(meetings.size(), static_cast<std::size_t>(pairs * (pairs - 1) / 2)) << what;
      for (int t = 1; t <= TravellersNeeded(section); ++t) {
        for (int j = 1; j <= section.tables; ++j) {
          EXPECT_NE(At(table, t, j).ew, 1) << what << ": seat 1 moved";
        }
        EXPECT_EQ(At(table, t, section.tables + 1), Pair(0, 0)) << what;
      }
      // Every set is played by all pairs: pair 1 is in it, as NS.
      for (int k = 1; k <= 2 * section.tables - 1; ++k) {
        int seen = 0;
        for (int j = 1; j <= section.tables; ++j) seen += At(table, (k - 1) * boards + 1, j).ns == 1;
        EXPECT_EQ(seen, 1) << what << " set " << k;
      }
    }
  }
}

TEST(Howell, TypedSeatingTakesThePlaceOfTheNumbers) {
  SectionPlan section = Howell(8, 1);
  PresetAnswers answers;
  answers.want_howell_seating = true;
  answers.howell = Seating{Pair(11, 12), Pair(13, 14), Pair(15, 16), Pair(17, 18)};
  MovementTable typed = Build(Single(section), answers);
  MovementTable numbered = Build(Single(section));
  for (int t = 1; t <= 7; ++t)
    for (int j = 1; j <= 4; ++j)
      EXPECT_EQ(At(typed, t, j), Pair(At(numbered, t, j).ns + 10, At(numbered, t, j).ew + 10));
}

// The pairs at table k in round r, by the place the movement gives it.
SeatPair AtTable(const MovementTable& table, const SectionPlan& plan, int k, int r) {
  const SectionShape shape{plan.kind, static_cast<std::int16_t>(plan.boards_per_round),
                           static_cast<std::int16_t>(plan.records), static_cast<std::int16_t>(plan.tables)};
  std::optional<TablePlace> place = PlaceOfTable(shape, k, r);
  EXPECT_TRUE(place) << k << " " << r;
  if (!place) return {};
  return table.at((place->board_set - 1) * plan.boards_per_round + 1, place->playing);
}

TEST(Movement, EachTableFindsItsPairsRoundByRound) {
  // Mitchell: the NS pair stays at its table, the EW pair comes from the
  // table below (two below at the skip round), and every record is one
  // table's in one round.
  for (int pairs : {14, 13, 16}) {
    const SectionPlan plan = Mitchell(pairs, 2, (pairs + 1) / 2);
    const MovementTable table = Build(Single(plan));
    std::set<std::pair<int, int>> records;
    for (int r = 1; r <= plan.records; ++r) {
      for (int k = 1; k <= plan.tables; ++k) {
        const SeatPair here = AtTable(table, plan, k, r);
        const SectionShape shape{plan.kind, 2, static_cast<std::int16_t>(plan.records),
                                 static_cast<std::int16_t>(plan.tables)};
        records.insert({PlaceOfTable(shape, k, r)->board_set, PlaceOfTable(shape, k, r)->playing});
        if (r == 1) continue;
        const bool skip = r == plan.skip_round;
        const bool switched = plan.switch_round != 0 && r >= plan.switch_round;
        const int below = (k - (skip ? 3 : 2) + 2 * plan.tables) % plan.tables + 1;
        const SeatPair before = AtTable(table, plan, k, r - 1);
        const SeatPair moved = AtTable(table, plan, below, r - 1);
        if (switched) {
          EXPECT_EQ(here.ew, r == plan.switch_round ? before.ns : before.ew) << pairs << " table " << k << " round " << r;
        } else {
          EXPECT_EQ(here.ns, before.ns) << pairs << " table " << k << " round " << r;
          EXPECT_EQ(here.ew, moved.ew) << pairs << " table " << k << " round " << r;
        }
      }
    }
    EXPECT_EQ(records.size(), static_cast<std::size_t>(plan.tables * plan.records)) << pairs;
  }
  // Howell: in every round no pair sits at two tables, pair 1 never moves,
  // and every playing of every set is one table's in one round.
  for (int pairs = kHowellMinPairs; pairs <= kHowellMaxPairs; ++pairs) {
    const SectionPlan plan = Howell(pairs, 1);
    const MovementTable table = Build(Single(plan));
    std::set<std::pair<int, int>> records;
    for (int r = 1; r <= 2 * plan.tables - 1; ++r) {
      std::set<int> seated;
      for (int k = 1; k <= plan.tables; ++k) {
        const SeatPair here = AtTable(table, plan, k, r);
        for (int pair : {here.ns, here.ew})
          if (pair != 0) {
          EXPECT_TRUE(seated.insert(pair).second) << pairs << " round " << r << " pair " << pair;
        }
        if (k == 1) {
          EXPECT_EQ(here.ns, 1) << pairs << " round " << r;
        }
        const SectionShape shape{plan.kind, 1, static_cast<std::int16_t>(plan.records),
                                 static_cast<std::int16_t>(plan.tables)};
        records.insert({PlaceOfTable(shape, k, r)->board_set, PlaceOfTable(shape, k, r)->playing});
      }
    }
    EXPECT_EQ(records.size(), static_cast<std::size_t>(plan.tables * (2 * plan.tables - 1))) << pairs;
  }
  const SectionShape other{MovementKind::kOther, 1, 4, 4};
  EXPECT_FALSE(PlaceOfTable(other, 1, 1));
  const SectionShape mitchell{MovementKind::kMitchell, 1, 4, 4};
  EXPECT_FALSE(PlaceOfTable(mitchell, 5, 1));
  EXPECT_FALSE(PlaceOfTable(mitchell, 1, 5));
  EXPECT_FALSE(PlaceOfTable(mitchell, 0, 1));
}

TEST(Movement, SeveralSectionsEachInItsOwnBlock) {
  MovementPlan plan;
  plan.sections = {Mitchell(14, 2, 7), Howell(10, 2), Mitchell(12, 2, 5)};
  for (SectionPlan& s : plan.sections) s.switch_round = 0;  // several sections start round by round
  plan.sections[2].skip_round = 4;
  plan.pairs = 36;
  PresetAnswers answers;
  answers.initial = std::vector<Seating>(3);
  for (int s = 1; s <= 3; ++s)
    for (int k = 1; k <= plan.sections[static_cast<std::size_t>(s - 1)].tables; ++k)
      (*answers.initial)[static_cast<std::size_t>(s - 1)].push_back(Pair(100 * s + 2 * k - 1, 100 * s + 2 * k));
  MovementTable table = Build(plan, answers);

  int offset = 0;
  for (int s = 1; s <= 3; ++s) {
    const SectionPlan& section = plan.sections[static_cast<std::size_t>(s - 1)];
    CheckBlock(table, section, offset, "section " + std::to_string(s));
    for (int t = 1; t <= kMaxTravellers; ++t) {
      for (int j = 1; j <= section.records; ++j) {
        SeatPair pair = table.at(t, offset + j);
        if (t > TravellersNeeded(section)) {
          EXPECT_EQ(pair, Pair(0, 0)) << s << " " << t << " " << j;
          continue;
        }
        EXPECT_TRUE(pair.ns == 0 || pair.ns / 100 == s) << s << " " << t << " " << j;
        EXPECT_TRUE(pair.ew == 0 || pair.ew / 100 == s) << s << " " << t << " " << j;
      }
    }
    offset += section.records;
  }
  EXPECT_EQ(table.at(1, offset + 1), Pair(0, 0));
  std::vector<std::pair<int, int>> asked;
  for (int r = 1; r <= 7; ++r) asked.emplace_back(1, r);
  for (int r = 1; r <= 5; ++r) asked.emplace_back(3, r);
  EXPECT_EQ(answers.asked_rounds, asked);
}

TEST(Movement, KindOtherIsSeatedBoardSetBySet) {
  SectionPlan other;
  other.kind = MovementKind::kOther;
  other.pairs = 8;
  other.tables = 4;
  other.boards_per_round = 2;
  other.records = 3;
  MovementPlan plan = Single(other);
  plan.travellers = 4;
  PresetAnswers answers;
  answers.other = {{{1, 1}, {Pair(1, 2), Pair(3, 4), Pair(5, 6)}}, {{1, 3}, {Pair(7, 8), Pair(2, 1), Pair(4, 3)}}};
  MovementTable table = Build(plan, answers);
  EXPECT_EQ(At(table, 2, 2), Pair(3, 4));
  EXPECT_EQ(At(table, 3, 1), Pair(7, 8));
  EXPECT_EQ(At(table, 4, 3), Pair(4, 3));
  EXPECT_EQ(At(table, 5, 1), Pair(0, 0));
}

TEST(Movement, BreakOffStopsTheSection) {
  SectionPlan other;
  other.kind = MovementKind::kOther;
  other.pairs = 6;
  other.tables = 3;
  other.boards_per_round = 1;
  other.records = 2;
  MovementPlan plan = Single(other);
  plan.travellers = 3;
  PresetAnswers answers;
  answers.other = {{{1, 1}, {Pair(1, 2), Pair(3, 4)}}};  // broken off at traveller 2
  MovementTable table;
  EXPECT_EQ(BuildMovement(plan, answers, table), BuildOutcome::kBuilt);
  EXPECT_EQ(answers.break_offs, 1);
  EXPECT_EQ(At(table, 1, 2), Pair(3, 4));
  EXPECT_EQ(At(table, 2, 1), Pair(0, 0));

  answers.continue_after_break_off = false;
  EXPECT_EQ(BuildMovement(plan, answers, table), BuildOutcome::kAbandoned);

  MovementPlan two;  // the initial seating broken off: both sections go on with empty first rounds
  two.sections = {Mitchell(6, 1, 3), Mitchell(6, 1, 3)};
  two.pairs = 12;
  PresetAnswers none;
  EXPECT_EQ(BuildMovement(two, none, table), BuildOutcome::kBuilt);
  EXPECT_EQ(none.break_offs, 1);
  EXPECT_EQ(At(table, 1, 1), Pair(0, 0));
  EXPECT_EQ(At(table, 1, 4), Pair(0, 0));
}

struct Refusal {
  const char* name;
  MovementPlan plan;
  const char* says;
};

MovementPlan SixSectionsOfFortyRounds() {
  MovementPlan plan;
  for (int s = 0; s < 6; ++s) plan.sections.push_back(Mitchell(40, 1, 40));
  plan.pairs = 240;
  return plan;
}

MovementPlan OtherOfRecords(int records) {
  SectionPlan other = Mitchell(168, 1, records);
  other.kind = MovementKind::kOther;
  MovementPlan plan = Single(other);
  plan.travellers = 20;
  return plan;
}

TEST(Movement, ShapesTheTablesCannotHoldAreRefused) {
  const Refusal refusals[] = {
      {"HowellOfSix", Single(Howell(6, 1)), "Howell возможен только для 7 - 20 пар, а пар 6"},
      {"HowellOfTwentyOne", Single(Howell(21, 1)), "пар 21"},
      {"HowellOfTwentyTwoBoards", Single(Howell(20, 3)), "нужно бланков 57"},
      {"Mitchell168", Single(Mitchell(168, 1, 84)), "нужно бланков 84, а в сессии их не более 38"},
      {"OtherRecords", OtherOfRecords(56), "записей в бланке 56, а при другом движении их не более 55"},
      {"SixSections", SixSectionsOfFortyRounds(), "нужно записей в бланке 240, а их не более 84"},
  };
  for (const Refusal& refusal : refusals) {
    std::string message = archive::ToUtf8(CheckMovementFits(refusal.plan));
    EXPECT_NE(message.find(refusal.says), std::string::npos) << refusal.name << ": " << message;
    PresetAnswers answers;
    MovementTable table;
    EXPECT_THROW(BuildMovement(refusal.plan, answers, table), std::invalid_argument) << refusal.name;
  }
}

}  // namespace
}  // namespace scorer
