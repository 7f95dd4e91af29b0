#include "tools/bridgetool/recount.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "common/archive/cp866.h"
#include "common/archive/typed_file.h"
#include "scorer/scoring/imps.h"
#include "scorer/scoring/matchpoints.h"
#include "scorer/session/session_file.h"
#include "tools/bridgetool/pair_names.h"

namespace bridgetool {
namespace {

using namespace archive::literals;
using scorer::ScoringMethod;
using scorer::SessionState;

constexpr std::size_t kRecord = scorer::kTravellerRecordSize;
// A score above this is not an ordinary result of the board.
constexpr int kHighestOrdinaryScore = 9000;

std::span<scorer::TravellerRecord> Buffer(SessionState& state) {
  return {state.buffer.data(), static_cast<std::size_t>(state.records)};
}

std::size_t FirstRecordOf(const SessionState& state, int t) {
  return static_cast<std::size_t>(t - 1) * static_cast<std::size_t>(state.records) + 1;
}

void ReadBuffer(std::span<const std::uint8_t> session, SessionState& state, int t) {
  std::size_t first = FirstRecordOf(state, t);
  for (int j = 0; j < state.records; ++j)
    state.buffer[static_cast<std::size_t>(j)] =
        scorer::DecodeTravellerRecord(session.subspan((first + static_cast<std::size_t>(j)) * kRecord, kRecord));
}

void WriteBuffer(std::span<std::uint8_t> session, SessionState& state, int t) {
  std::size_t first = FirstRecordOf(state, t);
  for (int j = 0; j < state.records; ++j) {
    auto bytes = scorer::EncodeTravellerRecord(state.buffer[static_cast<std::size_t>(j)]);
    std::copy(bytes.begin(), bytes.end(), session.begin() + static_cast<long>((first + static_cast<std::size_t>(j)) * kRecord));
  }
}

bool ConvertBuffer(SessionState& state) {
  return scorer::ConvertTravellerCodes(Buffer(state), state.method, state.top);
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

// A complete traveller counts every record as entered.
void MarkEveryTravellerComplete(SessionState& state) {
  for (int t = 1; t <= state.travellers; ++t)
    state.entered[static_cast<std::size_t>(t)] = static_cast<std::uint8_t>(state.records);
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

void PutRecord(std::span<std::uint8_t> session, std::size_t k, const scorer::SessionRecord& record) {
  std::copy(record.begin(), record.end(), session.begin() + static_cast<long>(k * kRecord));
}

RecountOutcome ReadSession(std::span<const std::uint8_t> session, SessionState& state) {
  if (session.empty())
    return {RecountStatus::kEmpty,
            std::string(" Работа в данном режиме невозможна ! Проверьте, был ли сделан начальный ввод"_cp), 0, {}};
  if (session.size() < kRecord)
    return {RecountStatus::kDamaged, archive::ToCp866(" Файл сессии испорчен: запись 0 (заголовок) неполная !"), 0, {}};
  std::span<const std::uint8_t> header = session.first(kRecord);
  std::string why = scorer::CheckSessionHeader(header);
  if (why.empty()) why = scorer::CheckSessionSize(header, session.size());
  if (!why.empty()) return {RecountStatus::kDamaged, why, 0, {}};
  scorer::DecodeHeader(header, state);
  scorer::DecodeTail(session.last(kRecord), state);
  return {};
}

}  // namespace

RecountOutcome RecountSession(std::vector<std::uint8_t>& session, SessionState& state, const RecountRequest& request) {
  state = SessionState{};
  state.work_mode = scorer::work_mode::kRecount;
  RecountOutcome outcome = ReadSession(session, state);
  if (outcome.status != RecountStatus::kDone) return outcome;
  std::size_t tail = session.size() / kRecord - 1;
  bool listed = std::any_of(state.non_standard.begin(), state.non_standard.end(), [](auto t) { return t != 0; });
  if (listed && !request.ignore_non_standard) return {RecountStatus::kNonStandard, NonStandardMessage(state), 0, {}};
  if (listed) {
    state.non_standard = {};
    PutRecord(session, tail, scorer::EncodeTail(state));
  }

  state.method = request.method.value_or(state.file_method);
  MarkEveryTravellerComplete(state);
  if (state.method != state.file_method) {
    for (int t = 1; t <= state.travellers; ++t) {
      ReadBuffer(session, state, t);
      if (!ConvertBuffer(state))
        return {RecountStatus::kUnconvertible, std::string("Следует сначала исправить судейские результаты !"_cp), t,
                outcome.warnings};
      state.adjusted[static_cast<std::size_t>(t)] = static_cast<std::uint8_t>(SortRecords(state));
      ScoreBuffer(state, t, outcome);
      WriteBuffer(session, state, t);
    }
  }
  PutRecord(session, 0, scorer::EncodeHeader(state));
  return outcome;
}

scorer::SessionTravellers SessionTravellersOf(std::span<const std::uint8_t> session, const SessionState& state) {
  scorer::SessionTravellers travellers(state.travellers, state.records);
  for (std::size_t i = 0; i < travellers.records.size(); ++i)
    travellers.records[i] = scorer::DecodeTravellerRecord(session.subspan((i + 1) * kRecord, kRecord));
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
  report.outcome = RecountSession(session, *state, request);
  if (report.outcome.status != RecountStatus::kDone) return report;
  archive::RewriteFile(session_file, session);

  SessionStandings standings = WorkOutStandings(SessionTravellersOf(session, *state), *state);
  std::vector<scorer::PairLabel> labels = SessionPairLabels(dir);
  std::string extension = SessionExtension(session_file);
  scorer::WriteResultsFile(dir, extension, standings.totals, standings.results, labels);
  report.standings = scorer::ResultsFileLines(standings.totals, standings.results, labels);
  report.results_file = dir / ("Results." + extension);
  return report;
}

}  // namespace bridgetool
