#include "tools/bridgetool/recount.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <system_error>

#include "common/archive/cp866.h"
#include "common/archive/errors.h"
#include "scorer/scoring/imps.h"
#include "scorer/scoring/matchpoints.h"
#include "scorer/session/session_file.h"
#include "tools/bridgetool/pair_names.h"

namespace bridgetool {
namespace {

using namespace archive::literals;
using scorer::ScoringMethod;
using scorer::SessionState;

// A score above this is not an ordinary result of the board.
constexpr int kHighestOrdinaryScore = 9000;

std::span<scorer::TravellerRecord> Buffer(SessionState& state) {
  return {state.buffer.data(), static_cast<std::size_t>(state.records)};
}

std::string NonStandardMessage(const SessionState& state) {
  std::string text(" В сессии есть бланки, посчитанные нестандартно ("_cp);
  for (std::uint8_t t : state.non_standard) {
    if (t == 0) continue;
    char number[8];
    std::snprintf(number, sizeof number, "%3d", t);
    text += number;
  }
  return text + ")";
}

void MarkEveryTravellerComplete(const archive::TypedFile& file, SessionState& state) {
  for (int t = 1; t <= state.travellers; ++t) {
    scorer::CountEnteredRecords(file, state, t);
    state.entered[static_cast<std::size_t>(t)] = static_cast<std::uint8_t>(state.records);
  }
  state.current_traveller = state.travellers;
}

// The records of a converted traveller: a score below 9001 is an ordinary
// result, anything else is adjusted and takes no part in comparisons.
int SortRecords(SessionState& state) {
  int adjusted = 0;
  for (scorer::TravellerRecord& record : Buffer(state)) {
    bool ordinary = record.code <= kHighestOrdinaryScore;
    record.excluded = ordinary ? 0 : 1;
    if (!ordinary) ++adjusted;
  }
  return adjusted;
}

void ScoreBuffer(SessionState& state, int t, RecountOutcome& outcome) {
  std::span<scorer::TravellerRecord> records = Buffer(state);
  if (state.method == ScoringMethod::kImps) {
    scorer::ScoreTravellerIMP(records, {state.discard_own, state.trimmed});
    return;
  }
  scorer::MatchpointFigures figures = scorer::CountMatchpointFigures(records);
  if (auto warning = scorer::TopWarning(figures.top, state.top)) 
    outcome.warnings.push_back("traveller " + std::to_string(t) + ": " + archive::ToUtf8(*warning));
  scorer::ScoreTravellerMP(records, figures);
}

// Removes the work copy unless it has been put in the file's place.
class WorkCopy {
 public:
  explicit WorkCopy(const std::filesystem::path& original) : original_(original) {
    std::string pattern = (original.parent_path() / ("." + original.filename().string() + ".recount-XXXXXX")).string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) archive::ThrowIoError("create", pattern);
    ::close(fd);
    path_ = pattern;
    archive::RewriteFile(path_, archive::ReadWholeFile(original));
  }
  WorkCopy(const WorkCopy&) = delete;
  WorkCopy& operator=(const WorkCopy&) = delete;
  ~WorkCopy() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

  void ReplaceOriginal() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::status(original_).permissions(), ec);
    std::filesystem::rename(path_, original_, ec);
    if (ec) archive::ThrowIoError(ec.value(), "rename", path_.string());
    path_.clear();
  }

 private:
  std::filesystem::path original_;
  std::filesystem::path path_;
};

}  // namespace

RecountOutcome RecountSession(archive::TypedFile& file, SessionState& state, const RecountRequest& request) {
  state = SessionState{};
  state.work_mode = scorer::work_mode::kRecount;
  RecountOutcome outcome;
  if (file.Count() == 0 && std::filesystem::file_size(file.path()) > 0)
    return {RecountStatus::kDamaged, archive::ToCp866(" Файл сессии испорчен: запись 0 (заголовок) неполная !"), 0, {}};
  scorer::SessionFileCheck check = scorer::ReadHeader(file, state);
  if (check.status != scorer::SessionFileStatus::kReady) {
    bool empty = check.status == scorer::SessionFileStatus::kEmpty;
    outcome.status = empty ? RecountStatus::kEmpty : RecountStatus::kDamaged;
    outcome.message = check.message;
    return outcome;
  }
  scorer::ReadTail(file, state);
  bool listed = std::any_of(state.non_standard.begin(), state.non_standard.end(), [](auto t) { return t != 0; });
  if (listed && !request.ignore_non_standard) return {RecountStatus::kNonStandard, NonStandardMessage(state), 0, {}};
  if (listed) {
    state.non_standard = {};
    scorer::WriteTail(file, state);
  }

  state.method = request.method.value_or(state.file_method);
  MarkEveryTravellerComplete(file, state);
  if (state.method != state.file_method) {
    for (int t = 1; t <= state.travellers; ++t) {
      if (scorer::ReadTraveller(file, state, t) == scorer::TravellerRead::kUnconvertible)
        return {RecountStatus::kUnconvertible, std::string("Следует сначала исправить судейские результаты !"_cp), t,
                outcome.warnings};
      state.adjusted[static_cast<std::size_t>(t)] = static_cast<std::uint8_t>(SortRecords(state));
      ScoreBuffer(state, t, outcome);
      scorer::WriteTraveller(file, state, t);
    }
  }
  scorer::WriteHeader(file, state);
  return outcome;
}

scorer::SessionTravellers LoadSessionTravellers(const archive::TypedFile& file, const SessionState& state) {
  scorer::SessionTravellers session(state.travellers, state.records);
  std::vector<std::uint8_t> bytes = archive::ReadWholeFile(file.path());
  for (std::size_t i = 0; i < session.records.size(); ++i) {
    std::size_t at = (i + 1) * scorer::kTravellerRecordSize;
    session.records[i] = scorer::DecodeTravellerRecord(std::span(bytes).subspan(at, scorer::kTravellerRecordSize));
  }
  return session;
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
  WorkCopy copy(session_file);
  {
    archive::TypedFile file = archive::TypedFile::Open(copy.path(), scorer::kTravellerRecordSize);
    report.outcome = RecountSession(file, *state, request);
    if (report.outcome.status != RecountStatus::kDone) return report;
    file.Flush();
  }
  archive::TypedFile file = archive::TypedFile::OpenReadOnly(copy.path(), scorer::kTravellerRecordSize);
  SessionStandings standings = WorkOutStandings(LoadSessionTravellers(file, *state), *state);
  file.Close();
  copy.ReplaceOriginal();

  std::vector<scorer::PairLabel> labels = SessionPairLabels(dir);
  std::string extension = SessionExtension(session_file);
  scorer::WriteResultsFile(dir, extension, standings.totals, standings.results, labels);
  report.standings = scorer::ResultsFileLines(standings.totals, standings.results, labels);
  report.results_file = dir / ("Results." + extension);
  return report;
}

}  // namespace bridgetool
