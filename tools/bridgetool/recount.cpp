#include "tools/bridgetool/recount.h"

#include <memory>

#include "common/archive/cp866.h"
#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"
#include "scorer/congress/final_results.h"
#include "scorer/figures/session_figures.h"
#include "scorer/scoring/recount.h"
#include "scorer/scoring/results_text.h"
#include "scorer/session/journal_file.h"
#include "scorer/session/session_file.h"
#include "tools/bridgetool/pair_names.h"

namespace bridgetool {
namespace {

using scorer::SessionState;

RecountOutcome OutcomeOf(const scorer::RecountOutcome& recount) {
  RecountOutcome outcome{recount.status, recount.message, recount.traveller, {}};
  for (const scorer::TopMismatch& mismatch : recount.top_mismatches)
    outcome.warnings.push_back("traveller " + std::to_string(mismatch.traveller) + ": " +
                               archive::ToUtf8(mismatch.warning));
  return outcome;
}

}  // namespace

std::string SessionExtension(const std::filesystem::path& session_file) {
  std::string name = session_file.filename().string();
  std::size_t dot = name.find('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

namespace {

std::filesystem::path DirectoryOf(const std::filesystem::path& session_file) {
  return session_file.parent_path().empty() ? "." : session_file.parent_path();
}

// The session as stored in the file, or why it cannot be read; the file is
// refused by its size before it is read.
std::vector<std::uint8_t> ReadSession(const std::filesystem::path& session_file, SessionState& state,
                                      RecountOutcome& outcome) {
  std::vector<std::uint8_t> session = archive::ReadWholeFile(session_file, scorer::kMaxSessionFileBytes);
  scorer::SessionFileCheck check = scorer::ReadSessionBytes(session, state);
  if (check.status != scorer::SessionFileStatus::kReady) {
    outcome = {scorer::RecountStatus::kDamaged, check.message, 0, {}};
  }
  return session;
}

// The standings of the session in content, and its results file added to files.
void AddResults(const std::filesystem::path& session_file, std::span<const std::uint8_t> content,
                const SessionState& state, archive::FileSetRewrite& files, RecountReport& report) {
  std::filesystem::path dir = DirectoryOf(session_file);
  const scorer::SessionStandings standings = scorer::FinalStandings(scorer::SessionValueOf(state, content));
  std::vector<scorer::PairLabel> labels = SessionPairLabels(dir);
  std::string extension = SessionExtension(session_file);
  archive::TextFileWriter results =
      scorer::ResultsFileWriter(dir, extension, standings.totals, standings.results, labels);
  results.AddTo(files);
  report.standings = scorer::ResultsFileLines(standings.totals, standings.results, labels);
  report.results_file = results.path();
}

}  // namespace

RecountReport RecountSessionFile(const std::filesystem::path& session_file, const RecountRequest& request) {
  RecountReport report;
  auto state = std::make_unique<SessionState>();
  std::vector<std::uint8_t> session = ReadSession(session_file, *state, report.outcome);
  if (report.outcome.status != scorer::RecountStatus::kDone) return report;
  scorer::RecountRequest recount = scorer::StoredRecountRequest(*state);
  recount.method = request.method.value_or(state->file_method);
  recount.ignore_non_standard = request.ignore_non_standard;
  const bool from_matchpoints = state->file_method == scorer::ScoringMethod::kMatchpoints;
  const bool converts = recount.method != state->file_method;
  scorer::RecountOutcome done = scorer::RecountSession(session, *state, recount);
  report.outcome = OutcomeOf(done);
  if (done.status != scorer::RecountStatus::kDone) return report;
  // The session file goes first: the results file is derived from it, and
  // writing it again from the session mends it. Penalties go with a change
  // of method.
  scorer::CommitSession(session_file, done.content, {scorer::JournalOperation::kToolRecount},
                        [&](archive::FileSetRewrite& files) {
                          AddResults(session_file, done.content, *state, files, report);
                          if (converts)
                            scorer::AddConvertedPenaltyFile(DirectoryOf(session_file), SessionExtension(session_file),
                                                            from_matchpoints, state->top, files);
                        });
  return report;
}

RecountReport ScoreSessionFile(const std::filesystem::path& session_file, const ScoreRequest& request) {
  RecountReport report;
  auto state = std::make_unique<SessionState>();
  std::vector<std::uint8_t> session = ReadSession(session_file, *state, report.outcome);
  if (report.outcome.status != scorer::RecountStatus::kDone) return report;
  scorer::RecountOutcome done = scorer::ScoreSession(session, *state, request.ignore_non_standard);
  report.outcome = OutcomeOf(done);
  if (done.status != scorer::RecountStatus::kDone) return report;
  if (request.dry_run) {
    // The standings are worked out; the set is never committed.
    archive::FileSetRewrite unwritten;
    AddResults(session_file, done.content, *state, unwritten, report);
    return report;
  }
  scorer::CommitSession(
      session_file, done.content, {scorer::JournalOperation::kToolScore},
      [&](archive::FileSetRewrite& files) { AddResults(session_file, done.content, *state, files, report); });
  return report;
}

RecountReport WriteResultsOfSessionFile(const std::filesystem::path& session_file) {
  RecountReport report;
  auto state = std::make_unique<SessionState>();
  std::vector<std::uint8_t> session = ReadSession(session_file, *state, report.outcome);
  if (report.outcome.status != scorer::RecountStatus::kDone) return report;
  archive::FileSetRewrite files;
  AddResults(session_file, session, *state, files, report);
  files.Commit();
  return report;
}

}  // namespace bridgetool
