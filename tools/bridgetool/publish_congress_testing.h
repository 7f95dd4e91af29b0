#pragma once
// A congress of two sessions whose final results are made, for the tests
// of the results site: the demo congress's session, played again as the
// second session, each with its final table "Sess00n.trn" (penalties that
// make a shared place, pairs exactly level), the results stored in the
// pair archive, and the congress totals "Congress.trn" with the full table,
// as the scorer writes them.

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/archive/cp866.h"
#include "common/archive/pair_archive_io.h"
#include "common/archive/pair_table.h"
#include "common/archive/penalty_file.h"
#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"
#include "scorer/congress/congress.h"
#include "scorer/congress/congress_totals.h"
#include "scorer/congress/final_results.h"
#include "scorer/figures/session_figures.h"
#include "tools/newinstall/install.h"

namespace bridgetool::testing {

// Penalties of the pairs at places of the standings (from 0), as entries.
struct PlacePenalty {
  std::size_t place;
  long double entry;
};

// Session `slot`: its final table, written with ranks and penalties, and
// its results and places stored in the archive.
inline void WriteFinalSession(const std::filesystem::path& dir, int slot, const std::vector<PlacePenalty>& penalised,
                              archive::CongressPairTable& table) {
  using namespace scorer;
  const std::string extension = SessionNumberText(slot);
  if (slot != 1) {
    std::filesystem::copy_file(dir / "boards.001", dir / ("boards." + extension));
    std::filesystem::copy_file(dir / "Results.001", dir / ("Results." + extension));
  }
  SessionValue session;
  if (DecodeSessionValue(archive::ReadWholeFile(dir / ("boards." + extension)), session).status !=
      SessionFileStatus::kReady)
    throw std::runtime_error("the demo session cannot be read");
  const SessionStandings standings = FinalStandings(session);
  const CompletedSession completed = CompletedSessionOf(session, standings, extension);
  std::vector<long double> penalties(17, 0);
  for (const PlacePenalty& p : penalised)
    penalties[static_cast<std::size_t>(completed.order[p.place])] = PenaltyOfEntry(p.entry, true, session.header.top);
  archive::WritePenalties(dir, extension, penalties, 16);
  const std::vector<FinalPair> pairs = FinalPairsOf(table, SessionPairLabels(table));
  const FinalTable final_table = FinalResultsOf(completed, penalties, pairs, {});
  archive::TextFileWriter writer(dir / SessionTableName(extension));
  for (const std::string& line : SessionTableLines(final_table, pairs, {"date", "title", true, true, true}))
    writer.Line(line);
  writer.Commit();
  StoreSessionResults(table, slot, final_table);
}

// Session 1 with a penalty that brings the pair second to a place shared
// with the third and a bonus; session 2 weighted 1.5 with another pair
// penalised; the totals of a local tournament of 28 boards, so that pairs
// level in both sessions stay level in the sum, their figures worked out
// for the leading pairs given (every ranked pair when none).
inline void WriteFinalCongress(const std::filesystem::path& dir, std::optional<int> leading = std::nullopt) {
  using namespace scorer;
  using namespace archive::literals;
  install::PrepareWorkingDirectory(dir, {"г. Москва", true});
  const auto table = std::make_unique<archive::CongressPairTable>();
  archive::LoadPairTable(dir, *table);
  WriteFinalSession(dir, 1, {{1, 13}, {9, -1}}, *table);
  WriteFinalSession(dir, 2, {{4, 2}}, *table);
  archive::SavePairTable(dir, *table);
  WriteSessionWeight(dir, 2, 1.5L);

  CongressChoice choice;
  choice.marked[0] = choice.marked[1] = true;
  choice.weights[1] = 1.5L;
  choice.date_line = "1 января 2027 г."_cp;
  choice.title = "  И т о г и   к о н г р е с с а "_cp;
  const auto record = [&table](int index) -> const archive::PairRecord* {
    return index >= 1 && index <= table->count ? &table->entries[static_cast<std::size_t>(index)] : nullptr;
  };
  CongressRead read = ReadCongressEntries(archive::ReadParticipants(dir), table->count, record, choice, true);
  const int ranked = static_cast<int>(read.entries.size());
  archive::TextFileWriter totals(dir / std::string(kCongressTableName));
  for (const std::string& line :
       FinishCongressTotals(std::move(read), leading.value_or(ranked), 28, TournamentKind::kLocal, choice).lines)
    totals.Line(line);
  totals.Commit();
}

}  // namespace bridgetool::testing
