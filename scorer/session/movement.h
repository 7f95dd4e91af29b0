#pragma once
// Who plays every record of every traveller: Mitchell sections stepped from
// round 1, Howell sections from the fixed arrangements for 8 to 20 seats,
// sections of kind other seated by hand. The builder asks its questions and
// takes the typed seatings through MovementAnswers, so it runs the same
// under a screen and under a test.

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "scorer/session/session_state.h"

namespace scorer {

struct SectionPlan {
  MovementKind kind = MovementKind::kMitchell;
  int pairs = 0;
  int tables = 0;
  int boards_per_round = 1;
  int records = 0;       // rounds of a Mitchell section, tables of a Howell one, records of kind other
  int skip_round = 0;    // 0 = no skip
  int switch_round = 0;  // 0 = ask round by round
  int ns_step = 1;
  int ew_step = 2;
};

struct MovementPlan {
  std::vector<SectionPlan> sections;  // section 1 first
  int pairs = 0;                      // of the session
  int travellers = 0;                 // N, the travellers seated by hand in sections of kind other
  bool initial_seating = true;        // single section: type the first round instead of numbering 1, 2, ...
  bool switch_all_tables = false;
  bool switch_last_table = false;
};

using Seating = std::vector<SeatPair>;  // one entry per table (or per record of kind other)

class MovementAnswers {
 public:
  virtual ~MovementAnswers() = default;
  // First-round seating of every section, table by table; nullopt = broken off.
  virtual std::optional<std::vector<Seating>> InitialSeating(const MovementPlan& plan) = 0;
  // "Ввести рассадку " for a single Howell section.
  virtual bool WantHowellSeating() = 0;
  virtual std::optional<Seating> HowellSeating(const MovementPlan& plan) = 0;
  // Pairs of every record of the board set starting at first_traveller.
  virtual std::optional<Seating> OtherSeating(const MovementPlan& plan, int section, int first_traveller) = 0;
  // ". Повернуть оси " at a round of a Mitchell section seated round by round.
  virtual bool SwitchThisRound(int section, int round) = 0;
  // "    Продолжить работу " after a seating was broken off.
  virtual bool ContinueAfterBreakOff() = 0;
};

// Answers given beforehand: the seatings typed, the rounds to switch. A
// seating that is absent stands for a broken-off entry.
struct PresetAnswers : MovementAnswers {
  std::optional<std::vector<Seating>> initial;
  bool want_howell_seating = false;
  std::optional<Seating> howell;
  std::vector<std::pair<std::pair<int, int>, Seating>> other;  // ((section, first traveller), pairs)
  std::set<std::pair<int, int>> switched_rounds;               // (section, round)
  bool continue_after_break_off = true;

  std::vector<std::pair<int, int>> asked_rounds;  // what was asked, in order
  int break_offs = 0;

  std::optional<std::vector<Seating>> InitialSeating(const MovementPlan&) override { return initial; }
  bool WantHowellSeating() override { return want_howell_seating; }
  std::optional<Seating> HowellSeating(const MovementPlan&) override { return howell; }
  std::optional<Seating> OtherSeating(const MovementPlan&, int section, int first_traveller) override;
  bool SwitchThisRound(int section, int round) override;
  bool ContinueAfterBreakOff() override {
    ++break_offs;
    return continue_after_break_off;
  }
};

// Howell sections exist for 7 to 20 pairs.
inline constexpr int kHowellMinPairs = 7;
inline constexpr int kHowellMaxPairs = 20;

// Records per traveller a section of kind other can have: its header byte
// holds 200 + records.
inline constexpr int kMaxOtherRecords = 55;

// Travellers a section needs: tables x boards per round for Mitchell,
// (2 x tables - 1) x boards per round for Howell.
int TravellersNeeded(const SectionPlan& section);

// Rounds a section plays: 2 x tables - 1 for Howell, its records otherwise.
int RoundsOfSection(const SectionShape& section);

// Where table k (1 .. tables) of a section plays round r: the board set on
// it and the playing of that set (1 .. records of the section), the record
// of its travellers within the section. A Mitchell set moves to the next
// lower table each round (the NS pairs stay, the EW pairs move up); a Howell
// set goes on to the next set of its arrangement. Nothing for a section of
// kind other, whose tables only the director knows, or outside the section.
struct TablePlace {
  int board_set = 0;
  int playing = 0;
  bool operator==(const TablePlace&) const = default;
};
std::optional<TablePlace> PlaceOfTable(const SectionShape& section, int table, int round);

// Why the plan cannot be built into the session tables (a Howell section
// outside 7..20 pairs, more than 38 travellers, more than 84 records per
// traveller, more than 55 records in a section of kind other, more than 168
// pairs); empty when it
// can. CP866, for the message window.
std::string CheckMovementFits(const MovementPlan& plan);

enum class BuildOutcome { kBuilt, kAbandoned };

// Clears the table and builds every section into it. kAbandoned when a
// seating was broken off and the director chose not to go on; the file must
// then not be created. Throws std::invalid_argument for a plan that
// CheckMovementFits refuses.
BuildOutcome BuildMovement(const MovementPlan& plan, MovementAnswers& answers, MovementTable& table);

}  // namespace scorer
