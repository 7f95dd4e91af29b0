#pragma once
// The largest session's 84 tables sending their boards at once through a
// real "bridgetool serve", each from a phone of its own, round after round
// as fast as the server answers: the runs of the load benchmark and of the
// test that nothing is lost or written twice under that load.

#include <algorithm>
#include <chrono>
#include <latch>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"
#include "scorer/figures/session_figures.h"
#include "scorer/session/journal_file.h"
#include "scorer/tables/board_entry.h"
#include "scorer/tables/codes.h"
#include "tools/bridgetool/largest_session.h"
#include "tools/bridgetool/serve_testing.h"
#include "tools/bridgetool/tool_run_testing.h"

namespace bridgetool::testing::load {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

inline constexpr int kTables = 84;

// No board passed out: a pass scores 0, which says nothing of whether it came.
inline scorer::tables::BoardFormFields ResultAt(int board, int table) {
  static const scorer::tables::BoardFormFields kPool[] = {
      {"4", "H", "", "N", "10"}, {"3", "NT", "", "S", "9"}, {"4", "S", "", "E", "10"}, {"2", "D", "X", "W", "7"},
      {"1", "C", "", "S", "6"},  {"6", "S", "", "N", "12"}, {"4", "H", "X", "E", "8"}, {"3", "C", "XX", "S", "9"},
      {"5", "D", "", "W", "11"}, {"2", "S", "", "N", "8"},  {"3", "H", "", "E", "8"},
  };
  return kPool[static_cast<std::size_t>(board * 7 + table * 3) % std::size(kPool)];
}

inline int NsScoreAt(int board, int table) {
  const auto result = scorer::tables::CheckBoardForm(ResultAt(board, table)).result;
  const auto v = scorer::tables::VulnerabilityOfBoard(board);
  return result ? scorer::tables::NsScore(*result, v.ns, v.ew) : 0;
}

enum Request { kLogin, kPage, kCheck, kConfirm, kRequests };
inline constexpr const char* kRequestNames[kRequests] = {"login", "page", "check", "confirm"};

struct Timings {
  std::mutex lock;
  std::vector<double> ms[kRequests];
  void Add(double time, Request request) {
    std::lock_guard<std::mutex> hold(lock);
    ms[request].push_back(time);
  }
  std::vector<double> All() const {
    std::vector<double> all;
    for (const auto& of : ms) all.insert(all.end(), of.begin(), of.end());
    return all;
  }
};

// One request timed.
template <typename F>
httplib::Result Timed(Timings& timings, Request request, F&& send) {
  const auto start = Clock::now();
  httplib::Result r = send();
  timings.Add(std::chrono::duration<double, std::milli>(Clock::now() - start).count(), request);
  return r;
}

struct TableOutcome {
  std::vector<int> written;  // boards answered as written
  int failures = 0;          // requests without the answer a good one gets
};

// A table's phone: the login, then its page and each board it offers,
// checked and confirmed, until the page offers none or `rounds` are sent.
inline void PlayTable(int port, int table, const std::string& code, int rounds, Timings& timings, TableOutcome& outcome,
                      std::latch& start) {
  Phone phone(port);
  start.arrive_and_wait();
  if (!Timed(timings, kLogin, [&] { return phone.Get("/t/" + std::to_string(table) + "?code=" + code); }) ||
      phone.cookie().empty()) {
    ++outcome.failures;
    return;
  }
  for (int round = 1; rounds == 0 || round <= rounds; ++round) {
    httplib::Result page = Timed(timings, kPage, [&] { return phone.Get("/table"); });
    if (!page || page->status != 200) {
      ++outcome.failures;
      return;
    }
    const std::vector<OpenBoard> open = bridgetool::testing::OpenBoardsOf(page->body);
    if (open.empty()) return;
    for (const OpenBoard& board : open) {
      httplib::Params check = bridgetool::testing::ParamsOf(board.hidden);
      for (auto& [name, value] : bridgetool::testing::BoardParams(ResultAt(board.board, table))) {
        check.erase(name);
        check.emplace(name, value);
      }
      httplib::Result checked = Timed(timings, kCheck, [&] { return phone.Post("/table/check", check); });
      std::optional<httplib::Params> confirm;
      if (checked && checked->status == 200)
        for (const auto& form : bridgetool::testing::FormsOf(checked->body))
          if (form.action == "/table/confirm") confirm = bridgetool::testing::ParamsOf(form.hidden);
      if (!confirm) {
        ++outcome.failures;
        return;
      }
      httplib::Result done = Timed(timings, kConfirm, [&] { return phone.Post("/table/confirm", *confirm); });
      if (done && done->status == 303) outcome.written.push_back(board.board);
      else ++outcome.failures;
    }
  }
}

inline double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t at = std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())));
  return values[at];
}

// What the session says of the run: empty when every result written is in
// its traveller once, no other record changed, and the journal holds it.
inline std::string CheckedSession(const std::filesystem::path& session, const Bytes& before,
                                  const std::vector<TableOutcome>& outcomes) {
  const Bytes after = archive::ReadWholeFile(session);
  scorer::SessionValue old_value, new_value;
  if (scorer::DecodeSessionValue(before, old_value).status != scorer::SessionFileStatus::kReady ||
      scorer::DecodeSessionValue(after, new_value).status != scorer::SessionFileStatus::kReady)
    return "the session cannot be read";
  // By traveller, the scores sent and the scores found in records that were fresh.
  std::map<int, std::multiset<int>> sent, found;
  for (std::size_t i = 0; i < outcomes.size(); ++i)
    for (int board : outcomes[i].written) sent[board].insert(NsScoreAt(board, static_cast<int>(i) + 1));
  for (int t = 1; t <= new_value.travellers.travellers; ++t) {
    auto old_records = old_value.travellers.Traveller(t);
    auto new_records = new_value.travellers.Traveller(t);
    for (std::size_t r = 0; r < new_records.size(); ++r)
      if (new_records[r].code != old_records[r].code || new_records[r].excluded != old_records[r].excluded)
        found[t].insert(new_records[r].code);
  }
  for (auto& [t, scores] : found) sent.try_emplace(t);
  for (const auto& [t, scores] : sent)
    if (found[t] != scores)
      return "traveller " + std::to_string(t) + ": " + std::to_string(scores.size()) + " results written, " +
             std::to_string(found[t].size()) + " in the file or not as sent";
  scorer::JournalView journal = scorer::ReadJournalOf(session, after);
  Bytes image = before;
  for (const scorer::JournalEntry& entry : journal.read.entries) {
    if (entry.before_crc != scorer::ImageChecksum(image))
      return "journal entry " + std::to_string(entry.number) + " does not start from the one before";
    std::optional<Bytes> next = scorer::ImageAfter(entry, image);
    if (!next) return "journal entry " + std::to_string(entry.number) + " does not apply";
    image = *next;
  }
  return image == after ? std::string() : "the journal does not lead to the file";
}

// One whole run: the session set up with nothing entered, its codes, the
// server started, every table's phone sending until `rounds` are sent (0:
// to the end), the server stopped. What went wrong, or empty.
struct LoadRun {
  std::vector<TableOutcome> outcomes = std::vector<TableOutcome>(kTables);
  std::string fault;
  std::size_t Written() const {
    std::size_t n = 0;
    for (const TableOutcome& o : outcomes) n += o.written.size();
    return n;
  }
};

// `timed` is called with the phones ready and again when they have ended,
// so that a benchmark times only the sending.
template <typename Timed>
LoadRun RunAllTables(int rounds, Timings& timings, Timed&& timed) {
  LoadRun run;
  archive::TempDir dir;
  const std::filesystem::path session = dir / "boards.001";
  WriteLargestSessionToEnter(session);
  RunTool({"serve", dir.path().string(), "--session", "001", "--codes"});
  const std::optional<scorer::tables::TableCodes> codes =
      scorer::tables::ParseCodesFile(ReadText(dir / "tablecodes.001"));
  if (!codes || codes->table.size() != static_cast<std::size_t>(kTables)) {
    run.fault = "no codes for the 84 tables";
    return run;
  }
  const Bytes before = archive::ReadWholeFile(session);
  {
    ServerProcess server(dir.path(), "001");
    if (server.port() == 0) {
      run.fault = "the server did not start: " + server.first_line();
      return run;
    }
    std::latch start(kTables + 1);
    std::vector<std::thread> phones;
    for (int n = 1; n <= kTables; ++n)
      phones.emplace_back(PlayTable, server.port(), n, codes->table[static_cast<std::size_t>(n - 1)], rounds,
                          std::ref(timings), std::ref(run.outcomes[static_cast<std::size_t>(n - 1)]), std::ref(start));
    timed(true);
    start.arrive_and_wait();
    for (std::thread& phone : phones) phone.join();
    timed(false);
  }  // the server stopped: its last commit is in
  int failures = 0;
  for (const TableOutcome& o : run.outcomes) failures += o.failures;
  if (failures > 0) run.fault = std::to_string(failures) + " requests failed";
  else run.fault = CheckedSession(session, before, run.outcomes);
  return run;
}

}  // namespace bridgetool::testing::load
