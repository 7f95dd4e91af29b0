/*
 * Converts the session counts of a congress between a small binary file, clamped in-memory counts
 * and the list of sessions shown to the user. Sessions are numbered from 1 straight through the
 * preliminary, final and consolation kinds, and the list rows, the place lookups and the selection
 * all rely on that one order. Counts read from disk pass through the clamp before use, while
 * writers store what they are given. Session weights are kept in separate files and checked on
 * reading.
 */
#include "scorer/congress/congress.h"

#include <algorithm>
#include <cmath>

#include "common/archive/congress_files.h"
#include "common/archive/cp866.h"
#include "common/archive/fields.h"
#include "common/archive/file_names.h"
#include "common/archive/pair_files.h"
#include "common/archive/typed_file.h"

namespace scorer {

using namespace archive::literals;

namespace {

constexpr std::size_t kCountRecordSize = archive::kCongressInfoRecordSize;
using archive::kWeightRecordSize;

// Pads on the left so that numbers line up: 7 gives " 7", 12 stays "12", and longer numbers are
// not cut.
std::string Width2(int n) {
  std::string digits = std::to_string(n);
  return digits.size() < 2 ? " " + digits : digits;
}

std::int16_t ClampCount(std::int16_t n) { return static_cast<std::int16_t>(std::clamp<int>(n, 0, kMaxSessionsOfKind)); }

}  // namespace

// The fixed offsets 0, 2 and 4 agree with the reader's i * kCountRecordSize only while a record is
// two bytes long. No clamping happens here.
std::vector<std::uint8_t> EncodeCongressInfo(const CongressCounts& counts) {
  std::vector<std::uint8_t> bytes(3 * kCountRecordSize);
  archive::PutInt16(bytes, 0, counts.preliminary);
  archive::PutInt16(bytes, 2, counts.final);
  archive::PutInt16(bytes, 4, counts.consolation);
  return bytes;
}

// Each count is limited first, which also removes negatives that would distort the total.
CongressCounts ClampCongressCounts(CongressCounts c) {
  c.preliminary = ClampCount(c.preliminary);
  c.final = ClampCount(c.final);
  c.consolation = ClampCount(c.consolation);
  // The total is taken anew on every pass, so consolation sessions are given up first, then
  // finals, then preliminaries. With an excess of 3 and counts of 5, 4 and 2, consolation drops to
  // 0 and the finals to 3.
  for (std::int16_t* count : {&c.consolation, &c.final, &c.preliminary}) {
    int excess = c.Total() - kMaxCongressSessions;
    if (excess > 0) *count = static_cast<std::int16_t>(*count - std::min<int>(excess, *count));
  }
  return c;
}

// Only whole records count: a short file leaves the later counts at their initial values, and a
// trailing partial record is ignored.
CongressCounts DecodeCongressInfo(std::span<const std::uint8_t> bytes) {
  CongressCounts c;
  std::int16_t* fields[] = {&c.preliminary, &c.final, &c.consolation};
  std::size_t records = std::min<std::size_t>(bytes.size() / kCountRecordSize, 3);
  for (std::size_t i = 0; i < records; ++i) *fields[i] = archive::GetInt16(bytes, i * kCountRecordSize);
  return ClampCongressCounts(c);
}

// Reading has a side effect: when the file is missing, one with the default counts is created.
CongressCounts ReadCongressInfo(const std::filesystem::path& dir) {
  auto found = archive::FindFile(dir, kCongressInfoName);
  if (!found) {
    WriteCongressInfo(dir, CongressCounts{});
    return CongressCounts{};
  }
  // Only the three counts are read, however long the file.
  return DecodeCongressInfo(archive::ReadFileStart(*found, 3 * kCountRecordSize));
}

void WriteCongressInfo(const std::filesystem::path& dir, const CongressCounts& counts) {
  archive::RewriteFile(archive::ResolveFile(dir, kCongressInfoName), EncodeCongressInfo(counts));
}

// With 3 preliminaries and 2 finals, session 4 is final number 1; numbers outside 1..Total() give
// nullopt.
std::optional<SessionPlace> PlaceOfSession(const CongressCounts& c, int s) {
  if (s < 1 || s > c.Total()) return std::nullopt;
  if (s <= c.preliminary) return SessionPlace{SessionKind::kPreliminary, s};
  if (s <= c.preliminary + c.final) return SessionPlace{SessionKind::kFinal, s - c.preliminary};
  return SessionPlace{SessionKind::kConsolation, s - c.preliminary - c.final};
}

// The inverse of PlaceOfSession, but number_in_kind is not checked against the counts.
int SessionOfPlace(const CongressCounts& c, SessionPlace place) {
  switch (place.kind) {
    case SessionKind::kPreliminary: return place.number_in_kind;
    case SessionKind::kFinal: return c.preliminary + place.number_in_kind;
    case SessionKind::kConsolation: return c.preliminary + c.final + place.number_in_kind;
  }
  return 0;
}

// Row k - 1 belongs to session k, which PickSession depends on. Preliminary rows carry the name of
// their kind only when there are finals to tell them from.
std::vector<std::string> BuildSessionList(const CongressCounts& c) {
  std::vector<std::string> rows;
  std::string preliminary_head(c.final > 0 ? "  Предварительная"_cp : " "_cp);
  for (int k = 1; k <= c.preliminary; ++k) rows.push_back(preliminary_head + std::string(" cессия"_cp) + Width2(k));
  for (int j = 1; j <= c.final; ++j) rows.push_back(std::string("  Финальная cессия"_cp) + Width2(j));
  for (int j = 1; j <= c.consolation; ++j) rows.push_back(std::string("  Утешительная cессия"_cp) + Width2(j));
  for (auto& row : rows) row.resize(std::min<std::size_t>(row.size(), 60));
  return rows;
}

std::string SessionDisplayName(std::string_view row) { return std::string(row.substr(0, 36)); }

std::string SessionNumberText(int session) { return ("00" + std::to_string(session)).substr(0, 3); }

// Negative board counts add nothing, and entries beyond the shorter span are ignored. Nullopt
// means no boards at all, whether nothing was marked or the marked sessions are empty. The wide
// sum keeps large inputs from overflowing before the cap is applied.
std::optional<int> BoardsOfMarkedSessions(std::span<const bool> marked, std::span<const int> session_boards) {
  long long boards = 0;
  for (std::size_t s = 0; s < marked.size() && s < session_boards.size(); ++s)
    if (marked[s]) boards += std::max(session_boards[s], 0);
  if (boards == 0) return std::nullopt;
  return static_cast<int>(std::min<long long>(boards, kMaxCongressBoards));
}

std::string WeightFileName(int session) { return "Weight." + SessionNumberText(session); }

std::optional<long double> ReadSessionWeight(const std::filesystem::path& dir, int session) {
  auto found = archive::FindFile(dir, WeightFileName(session));
  if (!found) return std::nullopt;
  std::vector<std::uint8_t> bytes = archive::ReadFileStart(*found, kWeightRecordSize);
  if (bytes.size() < kWeightRecordSize) return std::nullopt;
  long double weight = archive::GetReal(bytes, 0);
  // NaN would pass both range comparisons, hence the separate finiteness test. An unusable weight
  // is reported just like a missing file.
  if (!std::isfinite(weight) || weight < 0 || weight > kMaxSessionWeight) return std::nullopt;
  return weight;
}

// The range is not checked here: a weight outside the reader's limits is stored but reads back as
// nullopt.
void WriteSessionWeight(const std::filesystem::path& dir, int session, long double weight) {
  std::vector<std::uint8_t> bytes(kWeightRecordSize);
  archive::PutReal(bytes, 0, weight);
  archive::RewriteFile(archive::ResolveFile(dir, WeightFileName(session)), bytes);
}

SessionSelection::SessionSelection() : name(" Сессия не определена"_cp) {}

// False has two meanings: the number is out of range and the selection is untouched, or the same
// session was picked again and its texts were still refreshed from rows.
bool PickSession(SessionSelection& selection, const std::vector<std::string>& rows, int session) {
  if (session < 1 || session > static_cast<int>(rows.size())) return false;
  bool changed = selection.selected != session;
  selection.selected = static_cast<std::int16_t>(session);
  selection.last = selection.selected;
  selection.name = SessionDisplayName(rows[static_cast<std::size_t>(session - 1)]);
  selection.number_text = SessionNumberText(session);
  return changed;
}

// setup.counts must be final before this call, since the session list is rebuilt from them; they
// are not written to disk here.
void FinishCongressParameters(const std::filesystem::path& dir, CongressSetup& setup, bool imps, std::string_view title,
                              archive::CongressPairTable& table) {
  archive::WritePairArchiveHeader(dir, imps, title, &table);
  setup.matchpoints = !imps;
  setup.session_list = BuildSessionList(setup.counts);
}

}  // namespace scorer
