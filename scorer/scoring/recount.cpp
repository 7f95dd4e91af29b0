#include "scorer/scoring/recount.h"

#include <algorithm>
#include <cstdio>

#include "common/archive/cp866.h"
#include "scorer/scoring/matchpoints.h"

namespace scorer {
namespace {

using namespace archive::literals;

constexpr std::size_t kRecord = kTravellerRecordSize;
// A score above this is not an ordinary result of the board.
constexpr int kHighestOrdinaryScore = 9000;

std::span<TravellerRecord> Buffer(SessionState& state) {
  return {state.buffer.data(), static_cast<std::size_t>(state.records)};
}

void ReadBuffer(std::span<const std::uint8_t> session, SessionState& state, int t) {
  std::size_t first = TravellerRecordRange(t, state.records).first;
  for (int j = 0; j < state.records; ++j)
    state.buffer[static_cast<std::size_t>(j)] =
        DecodeTravellerRecord(session.subspan((first + static_cast<std::size_t>(j)) * kRecord, kRecord));
}

void WriteBuffer(std::span<std::uint8_t> session, SessionState& state, int t) {
  std::size_t first = TravellerRecordRange(t, state.records).first;
  for (int j = 0; j < state.records; ++j) {
    TravellerRecordBytes bytes = EncodeTravellerRecord(state.buffer[static_cast<std::size_t>(j)]);
    std::copy(bytes.begin(), bytes.end(),
              session.begin() + static_cast<std::ptrdiff_t>((first + static_cast<std::size_t>(j)) * kRecord));
  }
}

void PutRecord(std::span<std::uint8_t> session, std::size_t k, const SessionRecord& record) {
  std::copy(record.begin(), record.end(), session.begin() + static_cast<std::ptrdiff_t>(k * kRecord));
}

std::size_t ExpectedSize(const SessionState& state) {
  return (static_cast<std::size_t>(state.travellers) * static_cast<std::size_t>(state.records) + 2) * kRecord;
}

bool FitsTheState(std::span<const std::uint8_t> session, const SessionState& state) {
  return state.travellers >= 1 && state.travellers <= kMaxTravellers && state.records >= 1 &&
         state.records <= kMaxRecordsPerTraveller && session.size() == ExpectedSize(state);
}

void MarkEveryTravellerComplete(SessionState& state) {
  for (int t = 1; t <= state.travellers; ++t)
    state.entered[static_cast<std::size_t>(t)] = static_cast<std::uint8_t>(state.records);
}

void ApplyRequest(SessionState& state, const RecountRequest& request) {
  state.work_mode = WorkMode::kRecount;
  state.method = request.method;
  state.discard_own = request.imp.discard_own;
  state.trimmed = request.imp.trimmed;
  state.imp_cap = request.imp_cap;
}

// The records of a converted traveller: a score up to 9000 is an ordinary
// result, anything else is adjusted and takes no part in comparisons.
int SortRecords(SessionState& state) {
  int adjusted = 0;
  for (TravellerRecord& record : Buffer(state)) {
    bool ordinary = record.code <= kHighestOrdinaryScore;
    record.excluded = ordinary ? 0 : 1;
    if (!ordinary) ++adjusted;
  }
  return adjusted;
}

// The result a record has under `method` when nothing scores it: no
// matchpoints either side, or the adjusted datum and no IMPs. The whole
// result area is cleared first, so no byte of the other method stays behind
// to be read as a result.
void SetNeutralResult(TravellerRecord& record, ScoringMethod method) {
  record.results = {};
  if (method == ScoringMethod::kImps) record.SetImps(kAdjustedDatum, 0, 0);
}

// Scores a converted traveller. A traveller that cannot be scored (fewer
// than two comparable results, or everything left out of the average) would
// otherwise keep the other method's bytes in its result area: its records
// that no rule scored get the neutral result of the new method.
void ScoreBuffer(SessionState& state, int t, RecountOutcome& outcome) {
  std::span<TravellerRecord> records = Buffer(state);
  if (state.method == ScoringMethod::kImps) {
    if (!ScoreTravellerIMP(records, {state.discard_own, state.trimmed}))
      for (TravellerRecord& record : records) SetNeutralResult(record, ScoringMethod::kImps);
    return;
  }
  MatchpointFigures figures = CountMatchpointFigures(records);
  if (auto warning = TopWarning(figures.top, state.top)) outcome.top_mismatches.push_back({t, *warning});
  if (!ScoreTravellerMP(records, figures))
    for (TravellerRecord& record : records)
      if (IsOrdinaryRecord(record)) SetNeutralResult(record, ScoringMethod::kMatchpoints);
}

// Every traveller converted, sorted and scored; false at the first one whose
// codes do not convert, which is then in outcome.traveller.
bool ConvertEveryTraveller(std::span<std::uint8_t> content, SessionState& state, RecountOutcome& outcome) {
  for (int t = 1; t <= state.travellers; ++t) {
    ReadBuffer(content, state, t);
    const int refused = state.method == ScoringMethod::kImps ? FirstCodeWithoutImps(Buffer(state)) : 0;
    if (refused != 0 || !ConvertTravellerCodes(Buffer(state), state.method, state.top)) {
      outcome.traveller = t;
      outcome.line = refused;
      return false;
    }
    state.adjusted[static_cast<std::size_t>(t)] = static_cast<std::uint8_t>(SortRecords(state));
    ScoreBuffer(state, t, outcome);
    WriteBuffer(content, state, t);
  }
  return true;
}

RecountOutcome DamagedOutcome(std::span<const std::uint8_t> session, const SessionState& state) {
  RecountOutcome outcome;
  outcome.status = RecountStatus::kDamaged;
  outcome.message = archive::ToCp866(" Файл сессии испорчен: размер файла " + std::to_string(session.size()) +
                                     " байт, по заголовку должно быть " + std::to_string(ExpectedSize(state)) + " !");
  return outcome;
}

bool IsListedNonStandard(const SessionState& state, int t) {
  return std::find(state.non_standard.begin(), state.non_standard.end(), t) != state.non_standard.end();
}

}  // namespace

RecountRequest StoredRecountRequest(const SessionState& state) {
  return {state.file_method, {state.discard_own, state.trimmed}, state.imp_cap, false};
}

bool HasNonStandardTravellers(const SessionState& state) {
  return std::any_of(state.non_standard.begin(), state.non_standard.end(), [](std::uint8_t t) { return t != 0; });
}

std::string NonStandardLine(const SessionState& state) {
  std::string line(" В сессии есть бланки, посчитанные нестандартно ("_cp);
  for (std::uint8_t t : state.non_standard) {
    if (t == 0) continue;
    char number[8];
    std::snprintf(number, sizeof number, "%3d", t);
    line += number;
  }
  return line + ")";
}

std::string UnconvertibleMessage(const SessionState& state, int traveller, int record) {
  int section = 1;
  while (section < state.sections && record > state.SectionOffset(section + 1)) ++section;
  std::string where = " Бланк " + std::to_string(traveller) + ", ";
  if (state.sections > 1) where += "секция " + std::to_string(section) + ", ";
  where += "строка " + std::to_string(record - state.SectionOffset(section));
  return std::string("Следует сначала исправить судейские результаты !"_cp) + archive::ToCp866(where);
}

SessionFileCheck ReadSessionBytes(std::span<const std::uint8_t> session, SessionState& state) {
  SessionFileCheck check = CheckSessionFile(session.first(std::min(session.size(), kRecord)), session.size());
  if (check.status != SessionFileStatus::kReady) return check;
  state = SessionState{};
  DecodeHeader(session.first(kRecord), state);
  DecodeTail(session.last(kRecord), state);
  return {};
}

RecountOutcome RecountSession(std::span<const std::uint8_t> session, SessionState& state,
                              const RecountRequest& request) {
  RecountOutcome outcome;
  if (!FitsTheState(session, state)) return DamagedOutcome(session, state);
  if (HasNonStandardTravellers(state) && !request.ignore_non_standard) {
    outcome.status = RecountStatus::kNonStandard;
    outcome.message = NonStandardLine(state);
    return outcome;
  }
  std::vector<std::uint8_t> content(session.begin(), session.end());
  ApplyRequest(state, request);
  if (request.ignore_non_standard) {
    state.non_standard = {};
    PutRecord(content, content.size() / kRecord - 1, EncodeTail(state));
  }
  MarkEveryTravellerComplete(state);
  if (state.method != state.file_method) {
    if (!ConvertEveryTraveller(content, state, outcome)) {
      outcome.status = RecountStatus::kUnconvertible;
      outcome.message = UnconvertibleMessage(state, outcome.traveller, outcome.line);
      return outcome;
    }
    state.file_method = state.method;
  }
  PutRecord(content, 0, EncodeHeader(state));
  outcome.content = std::move(content);
  return outcome;
}

RecountOutcome ScoreSession(std::span<const std::uint8_t> session, SessionState& state, bool ignore_non_standard) {
  if (!FitsTheState(session, state)) return DamagedOutcome(session, state);
  RecountOutcome outcome;
  std::vector<std::uint8_t> content(session.begin(), session.end());
  ApplyRequest(state, StoredRecountRequest(state));
  if (ignore_non_standard && HasNonStandardTravellers(state)) {
    state.non_standard = {};
    PutRecord(content, content.size() / kRecord - 1, EncodeTail(state));
  }
  for (int t = 1; t <= state.travellers; ++t) {
    if (IsListedNonStandard(state, t)) continue;  // kept as the director scored it
    ReadBuffer(content, state, t);
    state.adjusted[static_cast<std::size_t>(t)] = static_cast<std::uint8_t>(SortRecords(state));
    // An adjusted result takes its matchpoints from its percentages of the
    // session top, as when it is typed.
    if (state.method == ScoringMethod::kMatchpoints)
      for (TravellerRecord& record : Buffer(state))
        if (!IsOrdinaryRecord(record)) SetAdjustedMatchpoints(record, state.top);
    ScoreBuffer(state, t, outcome);
    WriteBuffer(content, state, t);
  }
  MarkEveryTravellerComplete(state);
  PutRecord(content, 0, EncodeHeader(state));
  outcome.content = std::move(content);
  return outcome;
}

}  // namespace scorer
