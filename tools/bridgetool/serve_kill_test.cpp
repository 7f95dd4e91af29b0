// The table server killed at random moments while the seven tables of a
// Mitchell send their boards: "bridgetool serve" is started, the phones
// post as fast as it answers, and a SIGKILL falls somewhere in its work,
// a hundred times over one session. After every kill the session file is
// whole and is the image the journal's counted entries lead to from the
// file before that run (old, or new by whole commits), every result the
// server had confirmed is in it, and no record holds anything but the
// result its table sent. When every board is in, the session starts over
// from its set-up.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include "common/archive/file_names.h"
#include "scorer/session/journal_file.h"
#include "tools/bridgetool/serve_mitchell_testing.h"
#include "tools/bridgetool/serve_testing.h"

namespace scorer {
namespace {

using bridgetool::testing::OpenBoard;
using bridgetool::testing::Phone;
using bridgetool::testing::SendBoard;
using bridgetool::testing::ServerProcess;
using e2e::Bytes;
using e2e::kServedBoards;
using e2e::kServedTables;

struct Confirmed {
  std::mutex lock;
  std::vector<std::pair<int, int>> boards;  // (table, board) answered as written
  void Add(int table, int board) {
    std::lock_guard<std::mutex> hold(lock);
    boards.emplace_back(table, board);
  }
};

// A table's phone, logged in, sending every board its page offers until
// the server stops answering or nothing is left.
void SendUntilStopped(Phone& phone, int table, Confirmed& confirmed) {
  for (int pass = 0; pass <= kServedBoards; ++pass) {
    httplib::Result page = phone.Get("/table");
    if (!page || page->status != 200) return;
    std::vector<OpenBoard> open = bridgetool::testing::OpenBoardsOf(page->body);
    if (open.empty()) return;
    for (const OpenBoard& board : open) {
      httplib::Result done = SendBoard(phone, board, e2e::ResultAt(board.board, table));
      if (!done) return;
      if (done->status == 303) confirmed.Add(table, board.board);
    }
  }
}

std::vector<std::string> Temporaries(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (archive::IsRewriteTemporary(entry.path().filename().string()))
      names.push_back(entry.path().filename().string());
  return names;
}

// The record of traveller t the table's NS pair sits at.
const TravellerRecord* RecordOfTable(const SessionValue& value, int t, int table) {
  for (const TravellerRecord& r : value.travellers.Traveller(t))
    if (e2e::TableOfNsPair(r.ns) == table) return &r;
  return nullptr;
}

class ServerKills : public e2e::ServedMitchellTest {};

TEST_F(ServerKills, EveryKillLeavesAWholeSessionTheJournalVouchesForWithEveryConfirmedResult) {
  SetUpTheSession([](const SessionValue&) {});
  RunUntilTheKeysRunOut();
  ASSERT_FALSE(set_up.empty());
  const tables::TableCodes codes = ServedCodes();
  ASSERT_EQ(codes.table.size(), static_cast<std::size_t>(kServedTables));
  const std::filesystem::path session = served / "boards.001", journal = JournalPathOf(session);
  const Bytes set_up_journal = std::filesystem::exists(journal) ? archive::ReadWholeFile(journal) : Bytes{};
  SessionValue fresh;
  ASSERT_EQ(DecodeSessionValue(set_up, fresh).status, SessionFileStatus::kReady);

  std::mt19937 random(20270101);
  // The kills fall from 50 us to 200 ms after the logins, as often in each
  // tenfold stretch: at the first result as often as deep into the evening.
  std::uniform_real_distribution<double> log_delay_us(std::log(50.0), std::log(200000.0));
  int kills_without_change = 0, kills_after_commits = 0, sessions_completed = 0, left_temporaries = 0;
  std::size_t confirmed_in_all = 0;
  constexpr int kKills = 100;
  for (int kill = 0; kill < kKills; ++kill) {
    const Bytes before = archive::ReadWholeFile(session);
    const std::size_t counted_before = ReadJournalOf(session, before).counted;
    Confirmed confirmed;
    {
      ServerProcess server(served.path(), "001");
      ASSERT_GT(server.port(), 0) << "kill " << kill << ": " << server.first_line()
                                  << bridgetool::testing::ReadText(served / "serve.err");
      // The phones log in one after the other, as tables come in; the kill
      // falls while they send.
      std::vector<std::unique_ptr<Phone>> logged_in;
      for (int n = 1; n <= kServedTables; ++n) {
        logged_in.push_back(std::make_unique<Phone>(server.port()));
        ASSERT_TRUE(logged_in.back()->LogIn("/t/" + std::to_string(n) +
                                            "?code=" + codes.table[static_cast<std::size_t>(n - 1)]))
            << "kill " << kill << ", table " << n;
      }
      std::vector<std::thread> phones;
      for (int n = 1; n <= kServedTables; ++n)
        phones.emplace_back(SendUntilStopped, std::ref(*logged_in[static_cast<std::size_t>(n - 1)]), n,
                            std::ref(confirmed));
      std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(std::exp(log_delay_us(random)))));
      server.Kill(SIGKILL);
      server.Wait();
      for (std::thread& phone : phones) phone.join();
    }
    confirmed_in_all += confirmed.boards.size();

    // The file is whole, and the journal's new counted entries lead to it.
    const Bytes after = archive::ReadWholeFile(session);
    SessionValue value;
    ASSERT_EQ(DecodeSessionValue(after, value).status, SessionFileStatus::kReady) << "kill " << kill;
    JournalView view = ReadJournalOf(session, after);
    ASSERT_GE(view.counted, counted_before) << "kill " << kill << ": counted entries lost";
    Bytes image = before;
    for (std::size_t e = counted_before; e < view.counted; ++e) {
      std::optional<Bytes> next = ImageAfter(view.read.entries[e], image);
      ASSERT_TRUE(next) << "kill " << kill << ": entry " << view.read.entries[e].number << " does not follow";
      image = *next;
    }
    ASSERT_TRUE(image == after) << "kill " << kill << ": the file is not the image its journal leads to";
    (view.counted == counted_before ? kills_without_change : kills_after_commits) += 1;
    if (!Temporaries(served.path()).empty()) ++left_temporaries;

    // Every result confirmed is in; every record changed holds its table's result.
    for (auto [table, board] : confirmed.boards) {
      const TravellerRecord* r = RecordOfTable(value, board, table);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->code, e2e::NsScoreAt(board, table))
          << "kill " << kill << ": table " << table << " board " << board << " was confirmed but is not in";
    }
    int in = 0;
    for (int t = 1; t <= kServedBoards; ++t)
      for (int table = 1; table <= kServedTables; ++table) {
        const TravellerRecord* now = RecordOfTable(value, t, table);
        const TravellerRecord* was = RecordOfTable(fresh, t, table);
        ASSERT_TRUE(now && was);
        if (now->code == was->code && now->excluded == was->excluded) continue;  // still fresh
        ++in;
        EXPECT_EQ(now->code, e2e::NsScoreAt(t, table)) << "kill " << kill << ": traveller " << t << " table " << table;
      }

    if (in == kServedBoards * kServedTables) {  // all in: the evening starts again
      ++sessions_completed;
      archive::RewriteFile(session, set_up);
      if (set_up_journal.empty()) std::filesystem::remove(journal);
      else archive::RewriteFile(journal, set_up_journal);
    }
  }
  // A last run left to its end sends one board and mends what the kills
  // left: no temporary of a rewrite stays in the folder, and SIGTERM stops
  // the server cleanly.
  {
    ServerProcess server(served.path(), "001");
    ASSERT_GT(server.port(), 0);
    bool sent = false;  // by the first table with a board still to enter
    for (int n = 1; n <= kServedTables && !sent; ++n) {
      Phone phone(server.port());
      ASSERT_TRUE(phone.LogIn("/t/" + std::to_string(n) + "?code=" + codes.table[static_cast<std::size_t>(n - 1)]));
      httplib::Result page = phone.Get("/table");
      ASSERT_TRUE(page && page->status == 200);
      std::vector<OpenBoard> open = bridgetool::testing::OpenBoardsOf(page->body);
      if (open.empty()) continue;
      httplib::Result done = SendBoard(phone, open.front(), e2e::ResultAt(open.front().board, n));
      ASSERT_TRUE(done && done->status == 303);
      sent = true;
    }
    EXPECT_TRUE(sent);
    server.Kill(SIGTERM);
    const int status = server.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  EXPECT_EQ(Temporaries(served.path()), std::vector<std::string>{});

  // The kills fell both before any commit and after some.
  EXPECT_GT(kills_without_change, 0);
  EXPECT_GT(kills_after_commits, 0);
  std::printf(
      "%d kills: %d before any commit, %d after commits, %d left a temporary; %zu results confirmed, %d sessions "
      "completed\n",
      kKills, kills_without_change, kills_after_commits, left_temporaries, confirmed_in_all, sessions_completed);
}

}  // namespace
}  // namespace scorer
