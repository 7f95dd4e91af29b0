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
    std::copy(bytes.begin(), bytes.end(), session.begin() + static_cast<std::ptrdiff_t>((first + static_cast<std::size_t>(j)) * kRecord));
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
  state.work_mode = work_mode::kRecount;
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

void ScoreBuffer(SessionState& state, int t, RecountOutcome& outcome) {
  std::span<TravellerRecord> records = Buffer(state);
  if (state.method == ScoringMethod::kImps) {
    ScoreTravellerIMP(records, {state.discard_own, state.trimmed});
    return;
  }
  MatchpointFigures figures = CountMatchpointFigures(records);
  if (auto warning = TopWarning(figures.top, state.top)) outcome.top_mismatches.push_back({t, *warning});
  ScoreTravellerMP(records, figures);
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
  if (!FitsTheState(session, state)) {
    outcome.status = RecountStatus::kDamaged;
    outcome.message = archive::ToCp866(" Файл сессии испорчен: размер файла " + std::to_string(session.size()) +
                                       " байт, по заголовку должно быть " + std::to_string(ExpectedSize(state)) +
                                       " !");
    return outcome;
  }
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

}  // namespace scorer
