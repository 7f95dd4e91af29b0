#pragma once
// The director's page of the table server: which table has entered which
// round, the results as they arrive, the provisional standings, and a form
// to correct any board. A whole HTML page in UTF-8, readable on a phone,
// without script; every text from the data is escaped.
//
// The page lays out what it is given and works nothing out: the standings
// are the lines of the session's running standings (scorer/figures:
// StandingLines over RunningStandings), the scores those written into the
// session.
//
//   DirectorPageData data;
//   data.session = "001";
//   data.grid = {.tables = 7, .rounds = 7, .cells = ...};
//   data.standings = StandingLines(RunningStandings(value, entered));
//   std::string html = DirectorPageHtml(data);

#include <span>
#include <string>
#include <vector>

#include "scorer/figures/session_figures.h"
#include "scorer/scoring/results_text.h"
#include "scorer/scoring/totals.h"
#include "scorer/tables/table_round.h"

namespace scorer::tables {

// Where a table stands in a round.
enum class RoundState {
  kMissing,    // a board of the round has no result yet
  kEntered,    // every board of the round is in
  kCorrected,  // every board is in and one of them was corrected since
  kNotReached, // nothing of it is in, and no table has begun it or a later round
};

struct GridCell {
  RoundState state = RoundState::kMissing;
  int entered = 0;  // boards of the round with a result
  int boards = 0;   // boards the table plays in the round; 0 when it sits out
};

// Tables 1 .. tables by rounds 1 .. rounds.
struct DirectorGrid {
  int tables = 0;
  int rounds = 0;
  std::vector<GridCell> cells;  // cells[(table - 1) * rounds + (round - 1)]

  // The cell of a table in a round; a sit-out cell outside the grid.
  GridCell At(int table, int round) const;
};

// The grid of the tables as they stand: each cell by the boards of the
// table's round that are in, corrected when a board of a complete round is
// among `corrected`. A table is shown behind only in the rounds the field
// has come to: a round that no table has begun, nor any later one, is not
// reached yet rather than missing.
DirectorGrid GridOfTables(std::span<const TableView> views, const CorrectedRecords& corrected);

// A result as it arrived, from a table or the director.
struct ArrivedResult {
  int table = 0;
  int round = 0;
  int board = 0;
  int ns_pair = 0;  // session pair numbers
  int ew_pair = 0;
  std::string contract;  // the contract record's text: "4HN=", "PASS"
  std::string lead;      // as posted, may be empty
  int ns_score = 0;      // as written into the traveller
  bool correction = false;
  std::string time;  // "19:42:07" as the server stamped it; may be empty
};

struct DirectorPageData {
  std::string session;  // the extension, "001"
  // The desk's anti-forgery token, carried by the correction form.
  std::string token;
  DirectorGrid grid;
  std::vector<ArrivedResult> latest;  // newest first; all are shown
  ScoringMethod method = ScoringMethod::kMatchpoints;
  // The lines of the running standings, best first; their order gives the places.
  std::vector<StandingLine> standings;
  std::vector<PairLabel> labels;  // by session pair number, names in CP866; may be empty
  // Travellers whose top is not the session's, with the entry screen's
  // warning; shown above the grid.
  std::vector<TravellerWarning> warnings;
  // UTF-8 lines shown at the top as they are: the outcome of the last
  // correction, the state of the published site.
  std::vector<std::string> notices;
};

// The form's target and its fields, as the server reads them.
inline constexpr const char* kDirectorBoardAction = "/director/board";

std::string DirectorPageHtml(const DirectorPageData& data);

// The word of a state in the grid and its legend.
std::string RoundStateWord(RoundState state);

}  // namespace scorer::tables
