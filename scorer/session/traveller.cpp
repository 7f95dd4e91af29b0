#include "scorer/session/traveller.h"

#include "common/archive/fields.h"
#include "common/archive/rounding.h"

namespace scorer {
namespace {

// Offsets of the result area inside the record, relative to byte 7.
constexpr std::size_t kNsReal = 0, kEwReal = 6, kDatum = 0, kNsImps = 2, kEwImps = 4;

struct CodePair {
  std::int16_t mp;
  std::int16_t imp;
};
// Matchpoint adjusted codes and their IMP counterparts; the first of two
// matchpoint codes with one IMP code is the one converted back.
constexpr CodePair kCodePairs[] = {{15050, 10000}, {10060, 10002}, {15060, 10002}, {16000, 10200}, {16050, 10200},
                                   {16060, 10202}, {16040, 10298}, {14060, 19802}, {14040, 19898}};

// The IMPs of one side's percentage, by the classes of the table above:
// 60 % +2, 50 % 0, 40 % -2, and 0 % (an absent pair's side) 0.
int ImpsOfPercentage(int percent) {
  if (percent == 0) return 0;
  if (percent >= 60) return 2;
  if (percent <= 40) return -2;
  return 0;
}

}  // namespace

long double TravellerRecord::NsResult() const { return archive::GetReal(results, kNsReal); }
long double TravellerRecord::EwResult() const { return archive::GetReal(results, kEwReal); }
void TravellerRecord::SetResults(long double ns_result, long double ew_result) {
  archive::PutReal(results, kNsReal, ns_result);
  archive::PutReal(results, kEwReal, ew_result);
}

std::int16_t TravellerRecord::Datum() const { return archive::GetInt16(results, kDatum); }
std::int16_t TravellerRecord::NsImps() const { return archive::GetInt16(results, kNsImps); }
std::int16_t TravellerRecord::EwImps() const { return archive::GetInt16(results, kEwImps); }
void TravellerRecord::SetImps(std::int16_t datum, std::int16_t ns_imps, std::int16_t ew_imps) {
  archive::PutInt16(results, kDatum, datum);
  archive::PutInt16(results, kNsImps, ns_imps);
  archive::PutInt16(results, kEwImps, ew_imps);
}

TravellerRecordBytes EncodeTravellerRecord(const TravellerRecord& record) {
  TravellerRecordBytes bytes{};
  archive::PutInt16(bytes, 0, record.ns);
  archive::PutInt16(bytes, 2, record.ew);
  archive::PutInt16(bytes, 4, record.code);
  bytes[6] = record.excluded;
  for (std::size_t i = 0; i < record.results.size(); ++i) bytes[7 + i] = record.results[i];
  return bytes;
}

TravellerRecord DecodeTravellerRecord(std::span<const std::uint8_t> bytes) {
  TravellerRecord record;
  record.ns = archive::GetInt16(bytes, 0);
  record.ew = archive::GetInt16(bytes, 2);
  record.code = archive::GetInt16(bytes, 4);
  record.excluded = bytes[6];
  for (std::size_t i = 0; i < record.results.size(); ++i) record.results[i] = bytes[7 + i];
  return record;
}

std::int16_t MakeAdjustedCode(long double ns_value, long double ew_value) {
  if (ns_value < 0) ns_value += 100;
  if (ew_value < 0) ew_value += 100;
  return static_cast<std::int16_t>(archive::RoundHalfEven(100 * ns_value + ew_value + kAdjustedBase));
}

std::int16_t DefaultCode(ScoringMethod method, std::int16_t ns_pair, std::int16_t ew_pair) {
  bool ns_only = ns_pair != 0 && ew_pair == 0;
  bool ew_only = ns_pair == 0 && ew_pair != 0;
  if (method == ScoringMethod::kMatchpoints) return ns_only ? 16000 : ew_only ? 10060 : 15050;
  return ns_only ? 10300 : ew_only ? 10003 : 10000;
}

bool ConvertCodeToImps(std::int16_t& code) {
  for (const CodePair& pair : kCodePairs) {
    if (pair.mp == code) {
      code = pair.imp;
      return true;
    }
  }
  // 10000, the empty record, is the same under both methods.
  if (code <= kAdjustedBase) return true;
  // Kept as it stands, an adjusted matchpoint code such as 10100 (NS 0 %, EW
  // 100 %) would be read as IMPs (+1/0): it converts by its percentages.
  auto [ns, ew] = MatchpointPercentages(code);
  if (ns > 100) return false;
  code = MakeAdjustedCode(ImpsOfPercentage(ns), ImpsOfPercentage(ew));
  return true;
}

int FirstCodeWithoutImps(std::span<const TravellerRecord> records) {
  for (std::size_t j = 0; j < records.size(); ++j) {
    std::int16_t code = records[j].code;
    if (!ConvertCodeToImps(code)) return static_cast<int>(j) + 1;
  }
  return 0;
}

void ConvertCodeToMatchpoints(std::int16_t& code) {
  for (const CodePair& pair : kCodePairs) {
    if (pair.imp == code) {
      code = pair.mp;
      return;
    }
  }
}

std::pair<int, int> MatchpointPercentages(int code) {
  if (code == 10100) return {0, 100};
  if (code == 20000) return {100, 0};
  return {AdjustedNs(code), AdjustedEw(code)};
}

void SetAdjustedMatchpoints(TravellerRecord& record, int session_top) {
  auto [ns, ew] = MatchpointPercentages(record.code);
  record.SetResults(static_cast<long double>(ns) * session_top / 100, static_cast<long double>(ew) * session_top / 100);
}

bool ConvertTravellerCodes(std::span<TravellerRecord> records, ScoringMethod to, int top) {
  for (TravellerRecord& record : records) {
    if (to == ScoringMethod::kImps) {
      if (!ConvertCodeToImps(record.code)) return false;
      continue;
    }
    // The empty record (no pairs, 10000) is the same under both methods; as
    // 15050 it would count as an adjusted result and change N and the top.
    bool empty = record.ns + record.ew < 1 && record.code == kAdjustedBase;
    if (!empty) ConvertCodeToMatchpoints(record.code);
    if (IsAdjustedCode(record.code)) SetAdjustedMatchpoints(record, top);
  }
  return true;
}

}  // namespace scorer
