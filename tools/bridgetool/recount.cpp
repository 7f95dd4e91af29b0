/*
 * Each command here decodes the session's bytes into a SessionState on the heap and returns early,
 * with only the outcome filled in, when they cannot be read. A recount or a score then yields new
 * content, and ResultsOf turns that content and the state into the standings, the report's lines
 * and a pending results file. Session and results are committed as one set, with the report filled
 * in from inside the commit's callback. The callers' order matters: ResultsOf has to see the state
 * as the rescoring left it.
 */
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
#include "scorer/session/session_lock.h"
#include "tools/bridgetool/pair_names.h"

namespace bridgetool {
namespace {

using scorer::SessionState;

// The message is passed on in its own encoding, while each warning is converted to UTF-8 after its
// prefix, as in "traveller 7: ...".
RecountOutcome OutcomeOf(const scorer::RecountOutcome& recount) {
  RecountOutcome outcome{recount.status, recount.message, recount.traveller, {}};
  for (const scorer::TopMismatch& mismatch : recount.top_mismatches)
    outcome.warnings.push_back("traveller " + std::to_string(mismatch.traveller) + ": " +
                               archive::ToUtf8(mismatch.warning));
  return outcome;
}

}  // namespace

// Cuts at the first dot of the file name alone, so dots in directory names do not count:
// "boards.001" gives "001", "a.b.001" gives "b.001", and a name without a dot gives an empty
// string.
std::string SessionExtension(const std::filesystem::path& session_file) {
  std::string name = session_file.filename().string();
  std::size_t dot = name.find('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

namespace {

// A bare "boards.001" has an empty parent path; "." stands for the current directory.
std::filesystem::path DirectoryOf(const std::filesystem::path& session_file) {
  return session_file.parent_path().empty() ? "." : session_file.parent_path();
}

// The session in its bytes, or why they are none; the state is filled in.
bool ReadSession(std::span<const std::uint8_t> session, SessionState& state, RecountOutcome& outcome) {
  scorer::SessionFileCheck check = scorer::ReadSessionBytes(session, state);
  if (check.status == scorer::SessionFileStatus::kReady) return true;
  // Every status but kReady becomes kDamaged, and the message alone tells them apart. On success
  // the outcome is left untouched.
  outcome = {scorer::RecountStatus::kDamaged, check.message, 0, {}};
  return false;
}

// The standings of the session in content, and its results file not yet
// written: a dry run shows them and leaves the folder as it was.
archive::TextFileWriter ResultsOf(const std::filesystem::path& session_file, std::span<const std::uint8_t> content,
                                  const SessionState& state, RecountReport& report) {
  std::filesystem::path dir = DirectoryOf(session_file);
  // Content and state must describe the same session: callers pass the new content after a
  // rescoring, and the bytes as read when nothing was rescored.
  const scorer::SessionStandings standings = scorer::FinalStandings(scorer::SessionValueOf(state, content));
  std::vector<scorer::PairLabel> labels = SessionPairLabels(dir);
  // The lines are made once, for the file and the report.
  std::vector<std::string> lines = scorer::ResultsFileLines(standings.totals, standings.results, labels);
  archive::TextFileWriter results = scorer::ResultsFileWriter(dir, SessionExtension(session_file), lines);
  // Moved only once the writer has been made from the lines; the other way round it would be given
  // a moved-from vector.
  report.standings = std::move(lines);
  report.results_file = results.path();
  return results;
}

}  // namespace

RecountReport RecountSessionFile(const std::filesystem::path& session_file, std::span<const std::uint8_t> session,
                                 const RecountRequest& request) {
  RecountReport report;
  auto state = std::make_unique<SessionState>();
  if (!ReadSession(session, *state, report.outcome)) return report;
  // Starts from what the session stores, so whatever the two assignments below do not replace
  // keeps its stored value.
  scorer::RecountRequest recount = scorer::StoredRecountRequest(*state);
  recount.method = request.method.value_or(state->file_method);
  recount.ignore_non_standard = request.ignore_non_standard;
  // Both flags are taken before RecountSession is handed the state, so they describe the file as
  // it was read. A matchpoint file with kImps requested gives true for both; with no method
  // requested, converts is false.
  const bool from_matchpoints = state->file_method == scorer::ScoringMethod::kMatchpoints;
  const bool converts = recount.method != state->file_method;
  scorer::RecountOutcome done = scorer::RecountSession(session, *state, recount);
  report.outcome = OutcomeOf(done);
  if (done.status != scorer::RecountStatus::kDone) return report;
  // The session file goes first: the results file is derived from it, and
  // writing it again from the session mends it. Penalties go with a change
  // of method.
  scorer::CommitSessionFrom(session_file, session, done.content, {scorer::JournalOperation::kToolRecount},
                            [&](archive::FileSetRewrite& files) {
                              // The report's standings and path are set here, while the commit
                              // runs, not before it.
                              ResultsOf(session_file, done.content, *state, report).AddTo(files);
                              if (converts)
                                scorer::AddConvertedPenaltyFile(DirectoryOf(session_file),
                                                                SessionExtension(session_file), from_matchpoints,
                                                                state->top, files);
                            });
  return report;
}

RecountReport RecountSessionFile(const std::filesystem::path& session_file, const RecountRequest& request) {
  // Taken before the read and held until the return, so the bytes read are still those of the file
  // when the commit replaces it. The destructor also releases it when an exception passes through.
  scorer::SessionLock lock(session_file);
  return RecountSessionFile(session_file, archive::ReadWholeFile(session_file, scorer::kMaxSessionFileBytes), request);
}

RecountReport ScoreSessionFile(const std::filesystem::path& session_file, std::span<const std::uint8_t> session,
                               const ScoreRequest& request) {
  RecountReport report;
  auto state = std::make_unique<SessionState>();
  if (!ReadSession(session, *state, report.outcome)) return report;
  scorer::RecountOutcome done = scorer::ScoreSession(session, *state, request.ignore_non_standard);
  report.outcome = OutcomeOf(done);
  if (done.status != scorer::RecountStatus::kDone) return report;
  if (request.dry_run) {
    // Called for what it puts in the report; the returned writer is dropped without joining any
    // set of files.
    ResultsOf(session_file, done.content, *state, report);
    return report;
  }
  scorer::CommitSessionFrom(
      session_file, session, done.content, {scorer::JournalOperation::kToolScore},
      [&](archive::FileSetRewrite& files) { ResultsOf(session_file, done.content, *state, report).AddTo(files); });
  return report;
}

RecountReport WriteResultsOfSessionFile(const std::filesystem::path& session_file,
                                        std::span<const std::uint8_t> session) {
  RecountReport report;
  auto state = std::make_unique<SessionState>();
  if (!ReadSession(session, *state, report.outcome)) return report;
  // The session is not part of this set, so the commit replaces the results file alone. No
  // rescoring takes place, and the outcome keeps its default kDone.
  archive::FileSetRewrite files;
  ResultsOf(session_file, session, *state, report).AddTo(files);
  files.Commit();
  return report;
}

}  // namespace bridgetool
