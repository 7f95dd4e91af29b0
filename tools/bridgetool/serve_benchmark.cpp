// The table server under the largest session: its 84 tables log in and
// send their boards all at once, each from a phone of its own, round after
// round, as fast as the server answers. Every request's time is kept; the
// counters give the median and the 99th percentile of the confirmations
// that write a result and of all requests. After each run the session is
// checked: every result answered as written is in its traveller once, and
// the journal worked forwards gives the file.
//
//   bridgetool_serve_benchmark --benchmark_filter=AllTables

#include <benchmark/benchmark.h>

#include <algorithm>
#include <latch>
#include <map>
#include <mutex>
#include <thread>

#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"
#include "scorer/figures/session_figures.h"
#include "scorer/session/journal_file.h"
#include "scorer/tables/board_entry.h"
#include "scorer/tables/codes.h"
#include "tools/bridgetool/largest_session.h"
#include "tools/bridgetool/serve_testing.h"
#include "tools/bridgetool/tool_run_testing.h"

namespace {

using bridgetool::testing::OpenBoard;
using bridgetool::testing::Phone;
using bridgetool::testing::ServerProcess;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr int kTables = 84;

// No board passed out: a pass scores 0, which says nothing of whether it came.
scorer::tables::BoardFormFields ResultAt(int board, int table) {
  static const scorer::tables::BoardFormFields kPool[] = {
      {"4", "H", "", "N", "10"}, {"3", "NT", "", "S", "9"}, {"4", "S", "", "E", "10"}, {"2", "D", "X", "W", "7"},
      {"1", "C", "", "S", "6"},  {"6", "S", "", "N", "12"}, {"4", "H", "X", "E", "8"}, {"3", "C", "XX", "S", "9"},
      {"5", "D", "", "W", "11"}, {"2", "S", "", "N", "8"},  {"3", "H", "", "E", "8"},
  };
  return kPool[static_cast<std::size_t>(board * 7 + table * 3) % std::size(kPool)];
}

int NsScoreAt(int board, int table) {
  const auto result = scorer::tables::CheckBoardForm(ResultAt(board, table)).result;
  const auto v = scorer::tables::VulnerabilityOfBoard(board);
  return result ? scorer::tables::NsScore(*result, v.ns, v.ew) : 0;
}

enum Request { kLogin, kPage, kCheck, kConfirm, kRequests };
constexpr const char* kRequestNames[kRequests] = {"login", "page", "check", "confirm"};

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
void PlayTable(int port, int table, const std::string& code, int rounds, Timings& timings, TableOutcome& outcome,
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

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t at = std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())));
  return values[at];
}

// What the session says of the run: empty when every result written is in
// its traveller once, no other record changed, and the journal holds it.
std::string CheckedSession(const std::filesystem::path& session, const Bytes& before,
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

void BM_AllTablesEnterAtOnce(benchmark::State& state) {
  const int rounds = static_cast<int>(state.range(0));  // 0: every round
  Timings timings;
  std::size_t results = 0;
  for (auto _ : state) {
    state.PauseTiming();
    archive::TempDir dir;
    const std::filesystem::path session = dir / "boards.001";
    bridgetool::testing::WriteLargestSessionToEnter(session);
    bridgetool::testing::RunTool({"serve", dir.path().string(), "--session", "001", "--codes"});
    const std::optional<scorer::tables::TableCodes> codes =
        scorer::tables::ParseCodesFile(bridgetool::testing::ReadText(dir / "tablecodes.001"));
    if (!codes || codes->table.size() != static_cast<std::size_t>(kTables)) {
      state.SkipWithError("no codes for the 84 tables");
      return;
    }
    const Bytes before = archive::ReadWholeFile(session);
    std::vector<TableOutcome> outcomes(kTables);
    {
      ServerProcess server(dir.path(), "001");
      if (server.port() == 0) {
        state.SkipWithError(("the server did not start: " + server.first_line()).c_str());
        return;
      }
      std::latch start(kTables + 1);
      std::vector<std::thread> phones;
      for (int n = 1; n <= kTables; ++n)
        phones.emplace_back(PlayTable, server.port(), n, codes->table[static_cast<std::size_t>(n - 1)], rounds,
                            std::ref(timings), std::ref(outcomes[static_cast<std::size_t>(n - 1)]), std::ref(start));
      state.ResumeTiming();
      start.arrive_and_wait();
      for (std::thread& phone : phones) phone.join();
      state.PauseTiming();
    }  // the server stopped: its last commit is in
    int failures = 0;
    for (const TableOutcome& o : outcomes) {
      failures += o.failures;
      results += o.written.size();
    }
    if (failures > 0) {
      state.SkipWithError((std::to_string(failures) + " requests failed").c_str());
      return;
    }
    if (std::string fault = CheckedSession(session, before, outcomes); !fault.empty()) {
      state.SkipWithError(fault.c_str());
      return;
    }
    state.ResumeTiming();
  }
  state.counters["results"] = benchmark::Counter(static_cast<double>(results), benchmark::Counter::kAvgIterations);
  state.counters["results_per_s"] = benchmark::Counter(static_cast<double>(results), benchmark::Counter::kIsRate);
  for (int r = 0; r < kRequests; ++r) {
    state.counters[std::string(kRequestNames[r]) + "_p50_ms"] = Percentile(timings.ms[r], 0.50);
    state.counters[std::string(kRequestNames[r]) + "_p99_ms"] = Percentile(timings.ms[r], 0.99);
  }
  state.counters["confirm_max_ms"] = Percentile(timings.ms[kConfirm], 1.0);
  state.counters["request_p50_ms"] = Percentile(timings.All(), 0.50);
  state.counters["request_p99_ms"] = Percentile(timings.All(), 0.99);
}
// Arg 1: every table sends its first round; 0: every round to the end.
BENCHMARK(BM_AllTablesEnterAtOnce)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
