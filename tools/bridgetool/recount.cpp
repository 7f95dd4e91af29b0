#include "tools/bridgetool/recount.h"

#include <memory>

#include "common/archive/cp866.h"
#include "common/archive/typed_file.h"
#include "scorer/scoring/recount.h"
#include "scorer/session/session_file.h"
#include "tools/bridgetool/pair_names.h"

namespace bridgetool {
namespace {

using scorer::SessionState;

constexpr std::size_t kRecord = scorer::kTravellerRecordSize;

RecountOutcome OutcomeOf(const scorer::RecountOutcome& recount) {
  RecountOutcome outcome{recount.status, recount.message, recount.traveller, {}};
  for (const scorer::TopMismatch& mismatch : recount.top_mismatches)
    outcome.warnings.push_back("traveller " + std::to_string(mismatch.traveller) + ": " +
                               archive::ToUtf8(mismatch.warning));
  return outcome;
}

}  // namespace

scorer::SessionTravellers SessionTravellersOf(std::span<const std::uint8_t> session, const SessionState& state) {
  scorer::SessionTravellers travellers(state.travellers, state.records);
  for (int t = 1; t <= state.travellers; ++t) {
    const scorer::RecordRange range = scorer::TravellerRecordRange(t, state.records);
    std::span<scorer::TravellerRecord> records = travellers.Traveller(t);
    for (std::size_t j = 0; j < range.count; ++j)
      records[j] = scorer::DecodeTravellerRecord(session.subspan((range.first + j) * kRecord, kRecord));
  }
  return travellers;
}

SessionStandings WorkOutStandings(const scorer::SessionTravellers& travellers, const SessionState& state) {
  scorer::TotalsFigures figures{state.method, state.top, state.boards_per_round, state.imp_cap};
  SessionStandings standings;
  standings.totals = scorer::RebuildTotals(travellers, figures, true);
  // Pair numbers are those of the congress table: all of its places are ranked,
  // and the pairs without a board are left out of the results.
  standings.results = scorer::ComputeSessionResults(standings.totals, scorer::kMaxPairs, state.method, state.top);
  return standings;
}

std::string SessionExtension(const std::filesystem::path& session_file) {
  std::string name = session_file.filename().string();
  std::size_t dot = name.find('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

RecountReport RecountSessionFile(const std::filesystem::path& session_file, const RecountRequest& request) {
  RecountReport report;
  std::filesystem::path dir = session_file.parent_path().empty() ? "." : session_file.parent_path();
  auto state = std::make_unique<SessionState>();
  std::vector<std::uint8_t> session = archive::ReadWholeFile(session_file);
  scorer::SessionFileCheck check = scorer::ReadSessionBytes(session, *state);
  if (check.status != scorer::SessionFileStatus::kReady) {
    report.outcome = {scorer::RecountStatus::kDamaged, check.message, 0, {}};
    return report;
  }
  scorer::RecountRequest recount = scorer::StoredRecountRequest(*state);
  recount.method = request.method.value_or(state->file_method);
  recount.ignore_non_standard = request.ignore_non_standard;
  scorer::RecountOutcome done = scorer::RecountSession(session, *state, recount);
  report.outcome = OutcomeOf(done);
  if (done.status != scorer::RecountStatus::kDone) return report;
  archive::RewriteFile(session_file, done.content);

  SessionStandings standings = WorkOutStandings(SessionTravellersOf(done.content, *state), *state);
  std::vector<scorer::PairLabel> labels = SessionPairLabels(dir);
  std::string extension = SessionExtension(session_file);
  scorer::WriteResultsFile(dir, extension, standings.totals, standings.results, labels);
  report.standings = scorer::ResultsFileLines(standings.totals, standings.results, labels);
  report.results_file = dir / ("Results." + extension);
  return report;
}

}  // namespace bridgetool
