#pragma once
// The in-memory state of one session operation. It is created when a session
// menu item starts and dropped when it ends; nothing of it outlives the
// operation except what was written to the session file.
//
// Sections, travellers and pairs are numbered from 1 as the director counts
// them: arrays indexed by such numbers have an unused slot 0.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "scorer/session/traveller.h"

namespace scorer {

// Movement of a section; the values are those of the movement menu.
enum class MovementKind : std::uint8_t { kMitchell = 0, kHowell = 1, kOther = 2, kUnchosen = 3 };

struct SeatPair {
  std::int16_t ns = 0;
  std::int16_t ew = 0;
  bool operator==(const SeatPair&) const = default;
};

// Pair numbers of every record of every traveller: 38 travellers of at most
// 84 records. Access outside the table is a programming error and throws
// std::out_of_range instead of touching memory that is not the table's.
class MovementTable {
 public:
  MovementTable() : seats_(static_cast<std::size_t>(kMaxTravellers) * kMaxRecordsPerTraveller) {}

  SeatPair& at(int traveller, int position) { return seats_[Index(traveller, position)]; }
  const SeatPair& at(int traveller, int position) const { return seats_[Index(traveller, position)]; }
  void Clear() { seats_.assign(seats_.size(), SeatPair{}); }

  static bool Holds(int traveller, int position) {
    return traveller >= 1 && traveller <= kMaxTravellers && position >= 1 && position <= kMaxRecordsPerTraveller;
  }

 private:
  static std::size_t Index(int traveller, int position) {
    if (!Holds(traveller, position)) throw std::out_of_range("movement table entry outside 38 x 84");
    return static_cast<std::size_t>(traveller - 1) * kMaxRecordsPerTraveller + static_cast<std::size_t>(position - 1);
  }
  std::vector<SeatPair> seats_;
};

// Records an IMP session may drop at each end of a traveller before averaging.
inline constexpr int kMaxTrimmedRecords = 30;

struct SectionShape {
  MovementKind kind = MovementKind::kUnchosen;
  std::int16_t boards_per_round = 0;
  std::int16_t records = 0;  // rounds of a Mitchell section, tables of a Howell one
  std::int16_t tables = 0;
};

// The session operations of the dispatcher, one for each menu code of the
// session work; kNone outside it. The values are the work modes' numbers.
enum class WorkMode : std::uint8_t {
  kNone = 0,
  kNewSession = 1,
  kViewResults = 3,
  kCorrect = 4,
  kRecount = 5,
  kContinueEntry = 6,
  kProtocols = 8,
  kContracts = 9,
  kPairNumbers = 10,
  kImport = 11,
};

// What the session file's header and tail keep: the shape of the session,
// its scoring method and the place entry had reached. A plain value, read
// and written by the session file (session_file.h) and copied freely.
struct SessionHeader {
  int sections = 1;
  std::array<SectionShape, kMaxSections + 1> section{};  // 1..sections; tables from the tail
  MovementKind current_kind = MovementKind::kUnchosen;   // the kind of byte 7

  int pairs = 0;
  int rounds = 0;
  int boards_per_round = 0;
  int tables = 0;      // largest over the sections
  int travellers = 0;  // N
  int boards_played = 0;
  int records = 0;  // R, records per traveller
  int results_expected = 0;
  int top = 0;

  ScoringMethod method = ScoringMethod::kMatchpoints;
  bool discard_own = false;
  int trimmed = 0;  // 0 .. kMaxTrimmedRecords
  int imp_cap = 14;

  int next_traveller = 1;                       // where entry goes on (byte 5)
  std::array<std::uint8_t, 13> non_standard{};  // the tail's travellers scored in a non-standard way

  SectionShape& Section(int s) { return section.at(static_cast<std::size_t>(s)); }
  const SectionShape& Section(int s) const { return section.at(static_cast<std::size_t>(s)); }
  // First record of section s inside a traveller, minus one.
  int SectionOffset(int s) const;
};

// One session operation: the header's values, which the operation may
// change before it writes them back, and its own counters, movement table
// and traveller buffer, which live only while it runs.
struct SessionState : SessionHeader {
  WorkMode work_mode = WorkMode::kNone;
  int current_section = 1;
  int header_top = 0;                                       // the top as read from the header
  ScoringMethod file_method = ScoringMethod::kMatchpoints;  // the method stored in the file
  int maximum_total = 0;

  int current_traveller = 0;
  int entry_passes = 0;                                     // completed entry passes, compared with results_expected
  std::array<std::uint8_t, kMaxTravellers + 1> entered{};   // records with an ordinary score
  std::array<std::uint8_t, kMaxTravellers + 1> adjusted{};  // records with an adjusted code
  int group_count = 0;

  MovementTable movement;
  std::array<TravellerRecord, kMaxRecordsPerTraveller> buffer{};  // records 1..R at 0..R-1
};

}  // namespace scorer
