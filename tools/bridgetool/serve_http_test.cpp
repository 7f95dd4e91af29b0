// The table server on 127.0.0.1, driven by an HTTP client as the phones
// drive it: logins, the table's pages, results written into the session,
// and every refusal.

#include "tools/bridgetool/serve_http.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <future>
#include <numeric>
#include <regex>
#include <thread>

#include "common/archive/contract_file.h"
#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"
#include "scorer/figures/session_figures.h"
#include "scorer/scoring/scoring_choice.h"
#include "scorer/session/journal_file.h"
#include "scorer/session/session_lock.h"
#include "scorer/tables/board_entry.h"
#include "scorer/tables/director_page.h"
#include "scorer/tables/table_round.h"
#include "scorer/tables/tables_testing.h"

extern char** environ;

namespace bridgetool {
namespace {

namespace tables = scorer::tables;
using Bytes = std::vector<std::uint8_t>;
using Params = std::multimap<std::string, std::string>;

tables::TableCodes CodesOf(int tables_count) {
  std::vector<std::uint8_t> random(tables::RandomBytesNeeded(tables_count));
  for (std::size_t i = 0; i < random.size(); ++i) random[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return tables::MakeTableCodes(tables_count, random);
}

// A server over a fresh session of one section, on a free port.
class Served {
 public:
  explicit Served(tables::testing::SectionOfTest shape = {},
                  std::chrono::milliseconds first_slowdown = std::chrono::milliseconds(20), bool with_site = false) {
    tables::testing::WriteNewSession(session(), shape);
    std::unique_ptr<scorer::SessionState> state = tables::testing::NewSessionState(shape);
    codes = CodesOf(tables::TablesOfSession(*state));
    TableServerOptions options;
    options.session = session();
    options.extension = "001";
    options.codes = codes;
    options.lock_wait = std::chrono::milliseconds(100);
    options.first_slowdown = first_slowdown;
    options.last_slowdown = first_slowdown * 4;
    if (with_site) options.site = dir / "site";
    options_ = options;
    Start();
  }
  ~Served() { End(); }

  // The server ended and started again over the same folder, as after a
  // power cut: only what the files hold is left.
  void Restart() {
    End();
    Start();
  }

  std::filesystem::path session() const { return dir / "boards.001"; }
  Bytes Image() const { return archive::ReadWholeFile(session()); }
  scorer::SessionValue Value() const {
    scorer::SessionValue value;
    EXPECT_EQ(scorer::DecodeSessionValue(Image(), value).status, scorer::SessionFileStatus::kReady);
    return value;
  }
  std::vector<scorer::JournalEntry> Journal() const {
    return scorer::ReadJournalOf(session(), Image()).read.entries;
  }

  httplib::Client Client() const {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(5);
    client.set_read_timeout(15);
    return client;
  }

  // The seat cookie of a table, "seat=..." (or the desk's for table 0).
  std::string Login(int table) const {
    const std::string path = table == 0 ? "/d?code=" + codes.director
                                        : "/t/" + std::to_string(table) + "?code=" +
                                              codes.table[static_cast<std::size_t>(table - 1)];
    httplib::Result result = Client().Get(path.c_str());
    EXPECT_TRUE(result);
    if (!result) return {};
    EXPECT_EQ(result->status, 303);
    EXPECT_EQ(result->get_header_value("Location"), table == 0 ? "/director" : "/table");
    const std::string cookie = result->get_header_value("Set-Cookie");
    EXPECT_NE(cookie.find("HttpOnly"), std::string::npos) << cookie;
    EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos) << cookie;
    EXPECT_NE(cookie.find("Path=/"), std::string::npos) << cookie;
    return cookie.substr(0, cookie.find(';'));
  }

  httplib::Result Get(const std::string& path, const std::string& cookie) const {
    return Client().Get(path.c_str(), httplib::Headers{{"Cookie", cookie}});
  }
  httplib::Result Post(const std::string& path, const std::string& cookie, const Params& params,
                       httplib::Headers headers = {}) const {
    headers.emplace("Cookie", cookie);
    return Client().Post(path.c_str(), headers, params);
  }

  archive::TempDir dir;
  tables::TableCodes codes;
  std::unique_ptr<TableServer> server;
  int port = 0;
  std::thread runner;

 private:
  void Start() {
    server = std::make_unique<TableServer>(options_);
    port = server->Bind("127.0.0.1", 0);
    runner = std::thread([this] { server->Run(); });
    for (int i = 0; i < 500 && !Client().Get("/t/1"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  void End() {
    server->Stop();
    runner.join();
    server.reset();
  }

  TableServerOptions options_;
};

// The value of the hidden field `name` on a page.
std::string HiddenField(const std::string& page, const std::string& name) {
  std::smatch match;
  const std::regex field("name=\"" + name + "\" value=\"([^\"]*)\"");
  return std::regex_search(page, match, field) ? match[1].str() : std::string();
}

std::string TokenOf(const Served& served, const std::string& cookie) {
  httplib::Result page = served.Get("/table", cookie);
  EXPECT_TRUE(page && page->status == 200);
  return page ? HiddenField(page->body, "token") : std::string();
}

Params Board(const std::string& token, int round, int board, std::vector<std::string> fields) {
  fields.resize(6);
  return {{"token", token}, {"round", std::to_string(round)}, {"board", std::to_string(board)},
          {"level", fields[0]}, {"strain", fields[1]}, {"doubling", fields[2]},
          {"declarer", fields[3]}, {"tricks", fields[4]}, {"lead", fields[5]}};
}

// The confirmation's form as the page gives it, ready to post.
Params ConfirmationOf(const std::string& page) {
  Params params;
  for (const char* name : {"token", "nonce", "round", "board", "level", "strain", "doubling", "declarer", "tricks", "lead"})
    params.emplace(name, HiddenField(page, name));
  return params;
}

// Checks and confirms one board; the status of the confirmation.
int Enter(const Served& served, const std::string& cookie, const std::string& token, int round, int board,
          std::vector<std::string> fields) {
  httplib::Result check = served.Post("/table/check", cookie, Board(token, round, board, std::move(fields)));
  if (!check || check->status != 200) return check ? check->status : -1;
  httplib::Result confirm = served.Post("/table/confirm", cookie, ConfirmationOf(check->body));
  return confirm ? confirm->status : -1;
}

TEST(TableServer, ATableEntersABoardAsTheEntryScreenWouldPutIt) {
  Served served;
  const Bytes fresh = served.Image();
  const std::string seat = served.Login(3);
  httplib::Result page = served.Get("/table", seat);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  for (const char* text : {"lang=\"ru\"", "name=\"viewport\"", "Тур 1", "NS: пара 5", "EW: пара 6", "Сдача 5",
                           "Сдача 6", "action=\"/table/check\""})
    EXPECT_NE(page->body.find(text), std::string::npos) << text;
  EXPECT_EQ(page->body.find("<script"), std::string::npos);
  const std::string token = HiddenField(page->body, "token");
  ASSERT_EQ(token.size(), 32u);

  // Board 5: NS vulnerable, 4 hearts by North making 10.
  httplib::Result check = served.Post("/table/check", seat, Board(token, 1, 5, {"4", "H", "", "N", "10", "sk"}));
  ASSERT_TRUE(check);
  ASSERT_EQ(check->status, 200) << check->body;
  EXPECT_NE(check->body.find("NS: +620"), std::string::npos) << check->body;
  EXPECT_NE(check->body.find("Подтвердить"), std::string::npos);
  EXPECT_NE(check->body.find("SK"), std::string::npos);
  EXPECT_EQ(served.Image(), fresh);  // checking writes nothing

  const Params confirmation = ConfirmationOf(check->body);
  httplib::Result confirm = served.Post("/table/confirm", seat, confirmation);
  ASSERT_TRUE(confirm);
  EXPECT_EQ(confirm->status, 303);
  EXPECT_EQ(confirm->get_header_value("Location"), "/table");

  // The record and the contract the entry screen would write, nothing else.
  scorer::SessionValue expected;
  ASSERT_EQ(scorer::DecodeSessionValue(fresh, expected).status, scorer::SessionFileStatus::kReady);
  std::vector<std::string> contracts(static_cast<std::size_t>(expected.header.records));
  tables::EnterBoardResult(expected.travellers.Traveller(5), contracts, 1,
                           *tables::CheckBoardForm({"4", "H", "", "N", "10"}).result, tables::VulnerabilityOfBoard(5),
                           expected.header.method, expected.header.top);
  const scorer::SessionValue written = served.Value();
  EXPECT_EQ(written.travellers.records, expected.travellers.records);
  EXPECT_EQ(written.travellers.Traveller(5)[0].code, 620);
  const Bytes contract_file = archive::ReadWholeFile(served.dir / "contract.001");
  EXPECT_EQ(archive::ContractsOfTraveller(contract_file, 5, 7)[0], "4HN=");
  std::vector<scorer::JournalEntry> journal = served.Journal();
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].operation, scorer::JournalOperation::kEntry);
  EXPECT_EQ(journal[0].detail, 5u);

  // The page shows it in; the same confirmation sent again writes nothing.
  page = served.Get("/table", seat);
  EXPECT_NE(page->body.find("4HN=, NS +620"), std::string::npos) << page->body;
  confirm = served.Post("/table/confirm", seat, confirmation);
  ASSERT_TRUE(confirm);
  EXPECT_EQ(confirm->status, 403);
  EXPECT_EQ(served.Journal().size(), 1u);
}

TEST(TableServer, WhatIsNotATablesOwnIsRefusedAndNothingIsWritten) {
  Served served;
  const std::string seat = served.Login(3);
  const std::string desk = served.Login(0);
  const std::string token = TokenOf(served, seat);
  const Bytes fresh = served.Image();
  struct Case {
    std::string what;
    std::string path;
    std::string cookie;
    Params params;  // a POST when not empty
    int status;
    httplib::Headers headers = {};
  };
  const std::vector<Case> cases = {
      {"no cookie", "/table", "", {}, 403},
      {"a made-up cookie", "/table", "seat=0123456789abcdef0123456789abcdef", {}, 403},
      {"the desk's cookie at a table", "/table", desk, {}, 403},
      {"a seat at the director's page", "/director", seat, {}, 403},
      {"a wrong table code", "/t/3?code=AAAAAAAA", "", {}, 403},
      {"another table's code", "/t/3?code=" + served.codes.table[0], "", {}, 403},
      {"a wrong director's code", "/d?code=AAAAAAAAAAAA", "", {}, 403},
      {"a table that is not", "/t/8?code=" + served.codes.table[0], "", {}, 404},
      {"a path outside the pages", "/boards.001", seat, {}, 404},
      {"a path climbing out", "/t/../../boards.001", seat, {}, 404},
      {"a file's name", "/tablecodes.001", seat, {}, 404},
      {"no cookie on a check", "/table/check", "", Board(token, 1, 5, {"pass"}), 403},
      {"no token", "/table/check", seat, Board("", 1, 5, {"pass"}), 403},
      {"a wrong token", "/table/check", seat, Board(std::string(32, 'a'), 1, 5, {"pass"}), 403},
      {"another site's form", "/table/check", seat, Board(token, 1, 5, {"pass"}), 403,
       {{"Origin", "http://evil.example"}}},
      {"another table's board", "/table/check", seat, Board(token, 1, 1, {"pass"}), 403},
      {"a later round", "/table/check", seat, Board(token, 2, 7, {"pass"}), 403},
      {"a confirmation without its nonce", "/table/confirm", seat, Board(token, 1, 5, {"pass"}), 403},
      {"tricks out of range", "/table/check", seat, Board(token, 1, 5, {"4", "H", "", "N", "14"}), 400},
      {"level out of range", "/table/check", seat, Board(token, 1, 5, {"8", "H", "", "N", "10"}), 400},
      {"a strain that is none", "/table/check", seat, Board(token, 1, 5, {"4", "Z", "", "N", "10"}), 400},
      {"a round that is no number", "/table/check", seat, Board(token, 0, 5, {"pass"}), 400},
      {"a lead that is no card", "/table/check", seat, Board(token, 1, 5, {"4", "H", "", "N", "10", "ZZ"}), 400},
      {"a field too long", "/table/check", seat, Board(token, 1, 5, {"4", "H", "", "N", "10000"}), 400},
      {"a passed board with a contract", "/table/check", seat, Board(token, 1, 5, {"pass", "H"}), 400},
  };
  for (const Case& c : cases) {
    httplib::Headers headers = c.headers;
    if (!c.cookie.empty()) headers.emplace("Cookie", c.cookie);
    httplib::Result result = c.params.empty() ? served.Client().Get(c.path.c_str(), headers)
                                              : served.Client().Post(c.path.c_str(), headers, c.params);
    ASSERT_TRUE(result) << c.what;
    EXPECT_EQ(result->status, c.status) << c.what << ": " << result->body.substr(0, 300);
    EXPECT_NE(result->body.find("lang=\"ru\""), std::string::npos) << c.what;
    EXPECT_EQ(result->get_header_value("Set-Cookie"), "") << c.what;
  }
  // A field given twice is refused as well.
  Params twice = Board(token, 1, 5, {"pass"});
  twice.emplace("board", "6");
  httplib::Result result = served.Post("/table/check", seat, twice);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 400);
  EXPECT_EQ(served.Image(), fresh);
  EXPECT_TRUE(served.Journal().empty());
}

TEST(TableServer, ARoundStaysTheTablesToCorrectUntilItBeginsTheNext) {
  Served served;
  const std::string seat = served.Login(3);
  const std::string token = TokenOf(served, seat);
  EXPECT_EQ(Enter(served, seat, token, 1, 5, {"3", "NT", "", "S", "9"}), 303);
  EXPECT_EQ(Enter(served, seat, token, 1, 6, {"pass"}), 303);
  httplib::Result page = served.Get("/table", seat);
  EXPECT_NE(page->body.find("Тур 2"), std::string::npos);
  EXPECT_NE(page->body.find("Сдача 7"), std::string::npos);

  // Round 1 is still open: board 5 corrected, journalled as a correction.
  EXPECT_EQ(Enter(served, seat, token, 1, 5, {"3", "NT", "", "S", "10"}), 303);
  EXPECT_EQ(served.Value().travellers.Traveller(5)[0].code, 630);  // NS vulnerable
  std::vector<scorer::JournalEntry> journal = served.Journal();
  ASSERT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal[2].operation, scorer::JournalOperation::kCorrection);

  // Once round 2 is begun, round 1 is the director's.
  EXPECT_EQ(Enter(served, seat, token, 2, 8, {"2", "S", "X", "E", "7"}), 303);
  httplib::Result refused = served.Post("/table/check", seat, Board(token, 1, 5, {"pass"}));
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 409);
  EXPECT_EQ(served.Value().travellers.Traveller(5)[0].code, 630);

  // The director corrects it, and only the director's desk can.
  const std::string desk = served.Login(0);
  httplib::Result director = served.Get("/director", desk);
  ASSERT_TRUE(director);
  ASSERT_EQ(director->status, 200);
  const std::string desk_token = HiddenField(director->body, "token");
  Params correction = Board(desk_token, 1, 5, {"4", "NT", "", "S", "10"});
  correction.emplace("table", "3");
  httplib::Result corrected = served.Post("/director/board", desk, correction);
  ASSERT_TRUE(corrected);
  EXPECT_EQ(corrected->status, 303);
  EXPECT_EQ(served.Value().travellers.Traveller(5)[0].code, 630);  // 4NT making 10: 630 as well
  correction = Board(desk_token, 1, 5, {"4", "NT", "", "S", "9", "sk"});  // the lead in small letters, as the table's
  correction.emplace("table", "3");
  corrected = served.Post("/director/board", desk, correction);
  EXPECT_EQ(corrected->status, 303);
  EXPECT_EQ(served.Value().travellers.Traveller(5)[0].code, -100);
  journal = served.Journal();
  ASSERT_EQ(journal.size(), 5u);  // the first correction changed no byte of the session
  EXPECT_EQ(journal.back().operation, scorer::JournalOperation::kCorrection);
  correction.emplace("table", "4");
  EXPECT_EQ(served.Post("/director/board", desk, correction)->status, 400);  // table given twice
  Params elsewhere = Board(desk_token, 1, 5, {"pass"});
  elsewhere.emplace("table", "4");
  EXPECT_EQ(served.Post("/director/board", desk, elsewhere)->status, 403);  // not table 4's board
  elsewhere = Board(std::string(32, 'b'), 1, 5, {"pass"});
  elsewhere.emplace("table", "3");
  EXPECT_EQ(served.Post("/director/board", desk, elsewhere)->status, 403);
  EXPECT_EQ(served.Journal().size(), 5u);
}

TEST(TableServer, ACompleteTravellerIsScoredAsAtTheEndOfItsEntry) {
  // 8 pairs, one board a round: board 1 goes from table 1 down to 4, 3, 2.
  Served served({scorer::MovementKind::kMitchell, 8, 1});
  const scorer::SessionValue fresh = served.Value();
  std::vector<std::string> seats, tokens;
  for (int table = 1; table <= 4; ++table) {
    seats.push_back(served.Login(table));
    tokens.push_back(TokenOf(served, seats.back()));
  }
  const std::vector<std::vector<std::string>> results = {
      {"4", "S", "", "N", "10"}, {"4", "S", "", "N", "11"}, {"3", "NT", "", "W", "9"}, {"pass"}};
  for (int round = 1; round <= 4; ++round) {
    // Every table at once: the writer may take them in one commit.
    std::vector<std::future<int>> sent;
    for (int table = 1; table <= 4; ++table) {
      const int board = (table - 1 + round - 1) % 4 + 1;
      sent.push_back(std::async(std::launch::async, [&, table, round, board] {
        return Enter(served, seats[static_cast<std::size_t>(table - 1)], tokens[static_cast<std::size_t>(table - 1)],
                     round, board, results[static_cast<std::size_t>(table - 1)]);
      }));
    }
    for (auto& s : sent) EXPECT_EQ(s.get(), 303) << "round " << round;
    const scorer::SessionValue value = served.Value();
    for (int t = 1; t <= 4; ++t) {
      // Complete after the last round only: scored then, as F10 scores it.
      std::vector<scorer::TravellerRecord> records(value.travellers.Traveller(t).begin(),
                                                   value.travellers.Traveller(t).end());
      std::vector<scorer::TravellerRecord> scored = records;
      scorer::ScoreTravellerAs(scored, scorer::TravellerScoring::kMatchpoints, {}, value.header.top);
      if (round < 4) {
        for (std::size_t r = 0; r < records.size(); ++r)
          EXPECT_EQ(records[r].results, fresh.travellers.Traveller(t)[r].results)
              << "board " << t << " scored before it is complete";
      } else {
        EXPECT_EQ(records, scored) << "board " << t;
      }
    }
  }
  // Every result is in the journal, once.
  std::map<std::uint32_t, int> changed;  // record of the session file -> entries changing it
  for (const scorer::JournalEntry& entry : served.Journal())
    for (const scorer::JournalRun& run : entry.runs)
      for (std::uint32_t r = run.first; r < run.first + run.count; ++r) ++changed[r];
  for (int t = 1; t <= 4; ++t)
    for (int r = 1; r <= 4; ++r) {
      const std::uint32_t record = static_cast<std::uint32_t>(scorer::TravellerRecordRange(t, 4).first) + r - 1;
      EXPECT_GE(changed[record], 1) << "board " << t << " record " << r;
    }
  const std::vector<scorer::JournalEntry> journal = served.Journal();
  EXPECT_LE(journal.size(), 16u);
  EXPECT_GE(journal.size(), 4u);
}

// Every board of a session of 8 pairs, one a round, entered table by table
// in round order; the results of table k are results[k - 1].
void EnterEverything(const Served& served) {
  const std::vector<std::vector<std::string>> results = {
      {"4", "S", "", "N", "10"}, {"4", "S", "", "N", "11"}, {"3", "NT", "", "W", "9"}, {"pass"}};
  for (int table = 1; table <= 4; ++table) {
    const std::string seat = served.Login(table);
    const std::string token = TokenOf(served, seat);
    for (int round = 1; round <= 4; ++round)
      EXPECT_EQ(Enter(served, seat, token, round, (table - 1 + round - 1) % 4 + 1,
                      results[static_cast<std::size_t>(table - 1)]),
                303);
  }
}

TEST(TableServer, TheDirectorFollowsTheTablesAndTheStandings) {
  Served served({scorer::MovementKind::kMitchell, 8, 1});
  const std::string desk = served.Login(0);
  httplib::Result page = served.Get("/director", desk);
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("Результатов ещё нет"), std::string::npos);
  EXPECT_NE(page->body.find("Ни одна пара ещё не сыграла"), std::string::npos);

  const std::string seat = served.Login(2);
  const std::string token = TokenOf(served, seat);
  EXPECT_EQ(Enter(served, seat, token, 1, 2, {"2", "H", "", "S", "8", "CA"}), 303);
  page = served.Get("/director", desk);
  ASSERT_TRUE(page);
  // Table 2's round 1 is in; the result is among the latest, with its pairs
  // and lead; pairs 3 and 4 have a board in the standings.
  const std::string entered = "<td class=\"in\">" + tables::RoundStateWord(tables::RoundState::kEntered) + "</td>";
  const std::string corrected =
      "<td class=\"fix\">" + tables::RoundStateWord(tables::RoundState::kCorrected) + "</td>";
  EXPECT_NE(page->body.find(entered), std::string::npos);
  EXPECT_EQ(page->body.find(corrected), std::string::npos);
  EXPECT_NE(page->body.find("<td class=\"out\">0/1</td>"), std::string::npos);  // the other tables
  EXPECT_NE(page->body.find("2HS="), std::string::npos) << page->body;
  EXPECT_NE(page->body.find("<td>CA</td>"), std::string::npos);
  EXPECT_NE(page->body.find("+110"), std::string::npos);
  EXPECT_EQ(page->body.find("Ни одна пара ещё не сыграла"), std::string::npos);

  Params correction = Board(HiddenField(page->body, "token"), 1, 2, {"2", "H", "", "S", "9"});
  correction.emplace("table", "2");
  EXPECT_EQ(served.Post("/director/board", desk, correction)->status, 303);
  page = served.Get("/director", desk);
  EXPECT_NE(page->body.find(corrected), std::string::npos);
  EXPECT_EQ(page->body.find(entered), std::string::npos);
  EXPECT_NE(page->body.find("2HS+1"), std::string::npos);
}

// The text of the grid's cell of a table in a round on the director's page.
std::string GridCellOf(const std::string& page, int table, int round) {
  std::size_t at = page.find("<tr><th>" + std::to_string(table) + "</th>");
  for (int r = 0; r < round && at != std::string::npos; ++r) at = page.find("<td", at + 1);
  if (at == std::string::npos) return {};
  const std::size_t from = page.find('>', at) + 1;
  return page.substr(from, page.find("</td>", from) - from);
}

TEST(TableServer, TheGridMarksEveryCorrectionAndKeepsTheMarksOverARestart) {
  Served served({scorer::MovementKind::kMitchell, 8, 1});
  // Table 2 enters its board of round 1 and corrects it while the round is
  // still its own; tables 3 and 4 enter theirs.
  std::map<int, std::string> seats, tokens;
  for (int table : {2, 3, 4}) {
    seats[table] = served.Login(table);
    tokens[table] = TokenOf(served, seats[table]);
    EXPECT_EQ(Enter(served, seats[table], tokens[table], 1, table, {"2", "H", "", "S", "8"}), 303);
  }
  EXPECT_EQ(Enter(served, seats[2], tokens[2], 1, 2, {"2", "H", "", "S", "9"}), 303);
  // Table 4's board corrected at the scorer's screens: a correction entry of
  // the journal like any other.
  {
    scorer::SessionValue value = served.Value();
    const tables::TableView view = tables::ViewOfTable(value, {}, 4);
    const int record = view.Board(1, 4)->record;
    Bytes image = served.Image();
    scorer::TravellerRecord r = value.travellers.Traveller(4)[static_cast<std::size_t>(record - 1)];
    r.code = -50;
    const scorer::TravellerRecordBytes bytes = scorer::EncodeTravellerRecord(r);
    std::copy(bytes.begin(), bytes.end(),
              image.begin() + static_cast<std::ptrdiff_t>(
                                  (scorer::TravellerRecordRange(4, value.header.records).first + record - 1) *
                                  scorer::kTravellerRecordSize));
    scorer::CommitSession(served.session(), image, {scorer::JournalOperation::kCorrection, 4});
  }
  const std::string fixed = tables::RoundStateWord(tables::RoundState::kCorrected);
  const std::string in = tables::RoundStateWord(tables::RoundState::kEntered);
  for (bool restarted : {false, true}) {
    SCOPED_TRACE(restarted ? "after a restart" : "as they were written");
    if (restarted) served.Restart();
    httplib::Result page = served.Get("/director", served.Login(0));
    ASSERT_TRUE(page && page->status == 200);
    EXPECT_EQ(GridCellOf(page->body, 2, 1), fixed) << "the table's own correction";
    EXPECT_EQ(GridCellOf(page->body, 3, 1), in);
    EXPECT_EQ(GridCellOf(page->body, 4, 1), fixed) << "the scorer's correction";
    EXPECT_EQ(GridCellOf(page->body, 1, 1), "0/1");
  }
}

TEST(TableServer, TheDirectorSeesEachCompleteTravellerWhoseTopIsNotTheSessions) {
  const tables::testing::SectionOfTest shape{scorer::MovementKind::kMitchell, 8, 1};
  Served served(shape);
  // A session set up with a top of 8, where four results a board give 6.
  std::unique_ptr<scorer::SessionState> state = tables::testing::NewSessionState(shape);
  state->top = 8;
  archive::RewriteFile(served.session(), scorer::ComposeSessionFile(*state));
  const std::string desk = served.Login(0);
  EXPECT_EQ(served.Get("/director", desk)->body.find("Величина Мах"), std::string::npos);
  EnterEverything(served);
  const std::string page = served.Get("/director", desk)->body;
  for (int board = 1; board <= 4; ++board)
    EXPECT_NE(page.find("<li>Сдача " + std::to_string(board) + ": Величина Мах неправильная 6&lt;--&gt;8 !</li>"),
              std::string::npos)
        << page;
}

TEST(TableServer, TheSiteIsPublishedAgainWhenATravellerIsComplete) {
  Served served({scorer::MovementKind::kMitchell, 8, 1}, std::chrono::milliseconds(20), true);
  EnterEverything(served);
  // The results file went with the session in the commits that completed a
  // traveller, and the site is written from it by the server's publisher.
  const std::vector<scorer::JournalEntry> journal = served.Journal();
  ASSERT_FALSE(journal.empty());
  bool named = false;
  for (const scorer::JournalFile& file : journal.back().files) named = named || file.name == "Results.001";
  EXPECT_TRUE(named);
  EXPECT_TRUE(std::filesystem::exists(served.dir / "Results.001"));
  for (int i = 0; i < 1000 && !std::filesystem::exists(served.dir / "site" / "index.html"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(std::filesystem::exists(served.dir / "site" / "index.html"));
}

TEST(TableServer, ASessionHeldByAnotherWriterLosesNothingOnThePhone) {
  Served served;
  const std::string seat = served.Login(3);
  const std::string token = TokenOf(served, seat);
  httplib::Result check = served.Post("/table/check", seat, Board(token, 1, 5, {"1", "C", "", "E", "7"}));
  ASSERT_TRUE(check && check->status == 200);

  // Another program holds the session's lock (flock itself; its command
  // does not inherit the lock, so it goes when flock is stopped).
  const std::string lock = scorer::SessionLockPathOf(served.session()).string();
  const char* argv[] = {"flock", "-o", lock.c_str(), "sleep", "5", nullptr};
  pid_t holder = 0;
  ASSERT_EQ(posix_spawnp(&holder, "flock", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  for (int i = 0; i < 500 && !std::filesystem::exists(lock); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  httplib::Result busy = served.Post("/table/confirm", seat, ConfirmationOf(check->body));
  ::kill(holder, SIGTERM);
  ::waitpid(holder, nullptr, 0);
  ASSERT_TRUE(busy);
  EXPECT_EQ(busy->status, 409) << busy->body;
  EXPECT_NE(busy->body.find("Подтвердить"), std::string::npos);  // the same result, to send again
  EXPECT_TRUE(served.Journal().empty());

  httplib::Result again = served.Post("/table/confirm", seat, ConfirmationOf(busy->body));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 303);
  EXPECT_EQ(served.Value().travellers.Traveller(5)[0].code, -70);  // EW +70
  EXPECT_EQ(served.Journal().size(), 1u);
}

TEST(TableServer, WrongCodesOfAClientWaitTheirTurnOneAtATime) {
  Served served({}, std::chrono::milliseconds(1500));
  EXPECT_EQ(served.Client().Get("/t/1?code=WRONG234")->status, 403);
  // The next try waits; one more from the same client meanwhile is turned
  // away without its code being looked at, even a right one.
  std::future<int> waiting = std::async(std::launch::async, [&] {
    return served.Client().Get("/t/1?code=WRONG234")->status;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  httplib::Result meanwhile = served.Client().Get(("/t/1?code=" + served.codes.table[0]).c_str());
  ASSERT_TRUE(meanwhile);
  EXPECT_EQ(meanwhile->status, 429);
  EXPECT_EQ(meanwhile->get_header_value("Set-Cookie"), "");
  EXPECT_EQ(waiting.get(), 403);
}

// "bridgetool serve" started as a program: its pid, and what it printed up
// to its "listening on" line.
struct Started {
  pid_t pid = 0;
  int out = -1;
  std::string printed;
};

Started StartServe(const std::filesystem::path& dir) {
  Started started;
  int out[2];
  EXPECT_EQ(::pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string d = dir.string();
  const char* argv[] = {BRIDGETOOL_PROGRAM, "serve", d.c_str(), "--session", "001", "--listen", "127.0.0.1:0", nullptr};
  EXPECT_EQ(posix_spawn(&started.pid, BRIDGETOOL_PROGRAM, &actions, nullptr, const_cast<char**>(argv), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  started.out = out[0];
  char c = 0;
  while (started.printed.find('\n', started.printed.find("listening")) == std::string::npos &&
         ::read(started.out, &c, 1) == 1)
    started.printed += c;
  return started;
}

int StoppedStatus(Started& started) {
  ::kill(started.pid, SIGTERM);
  int status = 0;
  EXPECT_EQ(::waitpid(started.pid, &status, 0), started.pid);
  ::close(started.out);
  EXPECT_TRUE(WIFEXITED(status)) << status;
  return WEXITSTATUS(status);
}

TEST(TableServer, TheToolServesUntilItIsToldToStop) {
  archive::TempDir dir;
  tables::testing::WriteNewSession(dir / "boards.001", {});
  Started started = StartServe(dir.path());
  std::smatch port;
  ASSERT_TRUE(std::regex_search(started.printed, port, std::regex("listening on http://127\\.0\\.0\\.1:(\\d+)\n")))
      << started.printed;
  // The codes were made as --codes makes them, and let table 1 in.
  std::optional<tables::TableCodes> codes =
      tables::ParseCodesFile(std::string(reinterpret_cast<const char*>(archive::ReadWholeFile(dir / "tablecodes.001").data()),
                                         std::filesystem::file_size(dir / "tablecodes.001")));
  ASSERT_TRUE(codes);
  EXPECT_TRUE(std::filesystem::exists(dir / "tablecodes-001.txt"));
  httplib::Client client("127.0.0.1", std::stoi(port[1].str()));
  httplib::Result login = client.Get(("/t/1?code=" + codes->table[0]).c_str());
  ASSERT_TRUE(login);
  EXPECT_EQ(login->status, 303);
  EXPECT_EQ(StoppedStatus(started), 0);

  // Stopped the moment it says it listens, before it may have begun to.
  Started again = StartServe(dir.path());
  EXPECT_NE(again.printed.find("listening on"), std::string::npos);
  EXPECT_EQ(StoppedStatus(again), 0);
}

}  // namespace
}  // namespace bridgetool
