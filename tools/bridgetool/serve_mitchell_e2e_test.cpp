// A Mitchell of 14 pairs played from the tables' phones: the session set up
// on the real scorer, then copied; into one copy the director types every
// traveller on the entry screen, into the other the seven tables send the
// same results through "bridgetool serve", board by board, as their phones
// do. The two session files end byte for byte the same, the journal of the
// served one holds one entry per result, the contract file the contracts
// sent, and the director's page and the site the server publishes after
// each traveller the scorer's running standings.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>
#include <tuple>

#include "common/archive/contract_file.h"
#include "common/archive/temp_dir.h"
#include "common/archive/text.h"
#include "common/archive/typed_file.h"
#include "scorer/figures/session_figures.h"
#include "scorer/session/journal_file.h"
#include "scorer/shell/scorer_run_testing.h"
#include "scorer/tables/board_entry.h"
#include "scorer/tables/codes.h"
#include "scorer/tables/table_round.h"
#include "tools/bridgetool/history.h"
#include "tools/bridgetool/serve_mitchell_testing.h"
#include "tools/bridgetool/serve_testing.h"
#include "tools/bridgetool/tool_run_testing.h"

namespace scorer {
namespace {

using bridgetool::testing::FormsOf;
using bridgetool::testing::OpenBoard;
using bridgetool::testing::OpenBoardsOf;
using bridgetool::testing::Phone;
using bridgetool::testing::SendBoard;
using bridgetool::testing::ServerProcess;
using e2e::Bytes;
using screen::keys::Enter;
using tables::BoardFormFields;

constexpr int kTables = e2e::kServedTables;
constexpr int kBoards = e2e::kServedBoards;
using e2e::NsScoreAt;
using e2e::ResultAt;
using e2e::TableOfNsPair;

// The same results as the director reads them off the travellers, each
// record the result of the table its NS pair sits at.
std::vector<e2e::Traveller> ReferenceTravellers(const SessionValue& value) {
  // The lines stand in the order of the traveller's records, not of the tables, because the entry
  // screen is typed record by record. Only scores go in; contracts and leads are left to the
  // phones.
  std::vector<e2e::Traveller> travellers;
  for (int t = 1; t <= kBoards; ++t) {
    e2e::Traveller lines;
    for (const TravellerRecord& r : value.travellers.Traveller(t))
      lines.push_back(e2e::Score(NsScoreAt(t, TableOfNsPair(r.ns))));
    travellers.push_back(lines);
  }
  return travellers;
}

// A lead goes with some of the results only, so that both filled and empty lead fields are sent:
// board 1 at table 3 gives 4 % 4 == 0 and "SK", board 1 at table 1 gives 2 and no lead. The typed
// session has no leads, so the byte comparison also holds that a lead leaves the session file
// alone.
std::string Lead(int board, int table) { return (board + table) % 4 == 0 ? "SK" : ""; }

// Holds the two ways into the same session: TypeTheReference fills `typed` through the entry
// screen, and PlayFromThePhones sends the results to a running server. The typing has to come
// first, since its set-up also makes the session the server is given.
class MitchellFromPhones : public e2e::ServedMitchellTest {
 protected:
  // The travellers typed after the set-up, as its seating has them; the
  // session file after the last one is stored.
  void TypeTheReference() {
    // The travellers can be typed only once the set-up has been read, because the seating decides
    // which table's score belongs in which record. An ASSERT in this lambda leaves the lambda
    // alone, so the caller of TypeTheReference has to look at HasFatalFailure.
    SetUpTheSession([this](const SessionValue& value) {
      for (int t = 1; t <= kBoards; ++t) {
        std::set<int> tables_of_board;
        for (const TravellerRecord& r : value.travellers.Traveller(t)) {
          ASSERT_EQ(r.ns % 2, 1) << "traveller " << t;
          tables_of_board.insert(TableOfNsPair(r.ns));
        }
        // The set drops duplicates, so a size of kTables means that all the tables occur in the
        // traveller. Were two NS pairs taken for the same table, the set would be smaller and the
        // reference would hold a wrong score.
        ASSERT_EQ(tables_of_board.size(), static_cast<std::size_t>(kTables)) << "traveller " << t;
      }
      const std::vector<e2e::Traveller> travellers = ReferenceTravellers(value);
      // The last traveller is typed apart from the others, so that the reading of the file can be
      // put between its last line and the keys that close the work.
      TypeTravellers(travellers, 1, kBoards - 1);
      Type(travellers.back(), kBoards);
      // The read is queued among the keys and not done here: at this point of the code nothing has
      // been typed yet, and after the run more keys have followed.
      ui.Then([this] { typed = archive::ReadWholeFile(dir / "boards.001"); });
      ui.Press(" ", Enter);
      ContinueWork();
      End();
    });
    ASSERT_EQ(Run(), 0);
    // An empty `typed` would mean the queued read never ran, and one equal to `set_up` that the
    // typing changed nothing. In both cases the comparison with the served file would prove
    // nothing.
    ASSERT_FALSE(typed.empty());
    ASSERT_NE(typed, set_up);
  }

  // Every table sends the boards its page offers, round after round, until
  // no page offers one. Returns the boards in the order they were sent.
  struct Sent {
    int table = 0;
    int board = 0;
  };
  // All tables log in before the first board is sent, and one thread then goes round them in turn.
  // That makes the order of `sent` the order of the server's commits, which the test relies on
  // when it pairs sent[i] with a journal entry.
  std::vector<Sent> PlayFromThePhones(int port, const tables::TableCodes& codes) {
    std::vector<Phone> phones;
    for (int n = 1; n <= kTables; ++n) {
      phones.emplace_back(port);
      EXPECT_TRUE(
          phones.back().LogIn("/t/" + std::to_string(n) + "?code=" + codes.table[static_cast<std::size_t>(n - 1)]))
          << "table " << n;
    }
    std::vector<Sent> sent;
    // A pass takes the boards of one page from each table. The limit of kBoards passes ends the
    // loop even if a page went on offering the same board; the caller's count and its check for
    // duplicates would then show it.
    for (int pass = 1; pass <= kBoards; ++pass) {
      bool any = false;
      for (int n = 1; n <= kTables; ++n) {
        httplib::Result page = phones[static_cast<std::size_t>(n - 1)].Get("/table");
        if (!page || page->status != 200) {
          ADD_FAILURE() << "table " << n << " has no page";
          return sent;
        }
        for (const OpenBoard& open : OpenBoardsOf(page->body)) {
          httplib::Result done =
              SendBoard(phones[static_cast<std::size_t>(n - 1)], open, ResultAt(open.board, n), Lead(open.board, n));
          // A 303 back to /table is the answer to a confirmed board. EXPECT is used here because
          // ASSERT returns without a value and cannot stand in a function that returns one.
          EXPECT_TRUE(done && done->status == 303 && done->get_header_value("Location") == "/table")
              << "table " << n << " board " << open.board << ": " << (done ? done->status : -1)
              << (done ? done->body : std::string());
          sent.push_back({n, open.board});
          any = true;
        }
      }
      // A whole pass without an open board means that no table has anything left to send.
      if (!any) break;
    }
    return sent;
  }

  Bytes typed;
};

// The cells' texts of the rows of the first table of this class.
std::vector<std::vector<std::string>> TableRows(const std::string& html, const std::string& table_class) {
  std::vector<std::vector<std::string>> rows;
  // The opening tag must match exactly, so a table with a further attribute is not found. The
  // result is then empty, which is why callers check the number of rows before they index them.
  const std::size_t start = html.find("<table class=\"" + table_class + "\">");
  if (start == std::string::npos) return rows;
  const std::size_t end = html.find("</table>", start);
  const std::size_t body = html.find("<tbody>", start);
  // The search starts at <tbody>, which leaves the heading rows out, and stops at the end of this
  // table, so rows of a later table are not taken in. Without a <tbody> the search starts at npos
  // and finds no row.
  for (std::size_t tr = html.find("<tr>", body); tr != std::string::npos && tr < end; tr = html.find("<tr>", tr + 1)) {
    std::vector<std::string> cells;
    const std::size_t tr_end = html.find("</tr>", tr);
    // "<td" without its closing bracket also finds cells with attributes, while <th> cells are
    // passed over. The text is then taken from after the next '>', wherever the attributes end.
    for (std::size_t td = html.find("<td", tr); td != std::string::npos && td < tr_end; td = html.find("<td", td + 1)) {
      const std::size_t from = html.find('>', td) + 1;
      std::string text = html.substr(from, html.find("</td>", from) - from);
      // A cell holding <a href="p.html">12</a> gives "12": characters between '<' and '>' are
      // dropped and the rest is kept. Character entities stay as they are written.
      std::string plain;  // without the tags of a link
      bool in_tag = false;
      for (char c : text) {
        if (c == '<') in_tag = true;
        else if (c == '>') in_tag = false;
        else if (!in_tag) plain += c;
      }
      cells.push_back(plain);
    }
    rows.push_back(cells);
  }
  return rows;
}

// Plays the whole session both ways and then compares what the server left and showed with the
// typed session: the site, the session file, the journal, the contract file and the director's
// page, in that order.
TEST_F(MitchellFromPhones, TheResultsSentFromThePhonesAreTheSessionTypedOnTheEntryScreen) {
  TypeTheReference();
  // A failed ASSERT in the helper returns from the helper only; without this line the test would
  // go on with an empty or half-typed reference.
  if (HasFatalFailure()) return;
  const tables::TableCodes codes = ServedCodes();
  ASSERT_EQ(codes.table.size(), static_cast<std::size_t>(kTables));
  // The scorer's running standings of the typed session.
  SessionValue value;
  ASSERT_EQ(DecodeSessionValue(typed, value).status, SessionFileStatus::kReady);
  // Indexed by traveller number, so element 0 is unused and the size is one more than
  // kMaxTravellers. The travellers played count kTables records entered, the others stay at 0.
  std::vector<std::uint8_t> entered(kMaxTravellers + 1, 0);
  for (int t = 1; t <= kBoards; ++t) entered[static_cast<std::size_t>(t)] = kTables;
  // The expected standings come from the typed session and not from the served one, so that an
  // error in the served file cannot appear on both sides of the comparison.
  const std::vector<StandingLine> lines = StandingLines(RunningStandings(value, entered));
  std::vector<std::string> results;
  for (const StandingLine& line : lines) results.push_back(archive::Format("%.3Lf", line.result));

  std::vector<Sent> sent;
  std::string director_page;
  archive::TempDir out;
  const std::filesystem::path site = out / "site";
  std::vector<std::string> site_results;
  {
    ServerProcess server(served.path(), "001", {"--site", site.string()});
    ASSERT_GT(server.port(), 0) << "no listening line: " << server.first_line()
                                << bridgetool::testing::ReadText(served / "serve.err");
    sent = PlayFromThePhones(server.port(), codes);
    // The director's page is fetched after the last result and while the server still runs; its
    // text is kept and examined once the files have been compared.
    Phone desk(server.port());
    ASSERT_TRUE(desk.LogIn("/d?code=" + codes.director));
    httplib::Result page = desk.Get("/director");
    ASSERT_TRUE(page && page->status == 200);
    director_page = page->body;
    // The site is published again after the last traveller: its standings
    // come to the scorer's (the publishing runs beside the phones' answers).
    for (int wait = 0; wait < 200 && site_results != results; ++wait) {
      if (wait > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      site_results.clear();
      if (!std::filesystem::exists(site / "s001.html")) continue;
      for (const auto& row : TableRows(bridgetool::testing::ReadText(site / "s001.html"), "standings"))
        if (!row.empty()) site_results.push_back(row.back());
    }
  }
  EXPECT_EQ(site_results, results) << "the site's standings are not the scorer's";
  // The count and the set together say that each table sent each board exactly once: kTables *
  // kBoards entries with no pair twice leave no pair out.
  ASSERT_EQ(sent.size(), static_cast<std::size_t>(kTables * kBoards));
  std::set<std::pair<int, int>> distinct;
  for (const Sent& s : sent) distinct.insert({s.table, s.board});
  EXPECT_EQ(distinct.size(), sent.size()) << "a board offered twice";

  // The files are read after the block that owned the server has ended, so no later commit can
  // change them between one check and the next.
  const Bytes served_session = archive::ReadWholeFile(served / "boards.001");
  // The sizes must agree before the loop below, which indexes both files by the length of the
  // typed one.
  ASSERT_EQ(served_session.size(), typed.size());
  EXPECT_TRUE(served_session == typed) << "the served session differs from the typed one";
  // Run only to say where the files part: position 3 * kTravellerRecordSize + 5 is reported as
  // record 3, byte 5, both counted from 0. It stops at the first difference, as one shift could
  // otherwise give thousands of failures.
  for (std::size_t i = 0; i < typed.size(); ++i)
    if (served_session[i] != typed[i]) {
      ADD_FAILURE() << "first difference at byte " << i << " (record " << i / kTravellerRecordSize << ", byte "
                    << i % kTravellerRecordSize << "): " << int(served_session[i]) << " where typed " << int(typed[i]);
      break;
    }

  // One journal entry for each result, in the order sent, each changing
  // the record of that table in its traveller (the last of a traveller
  // also scores the others), and worked forwards they give the file.
  std::vector<bridgetool::HistoryEntry> history =
      bridgetool::HistoryOf(ReadJournalOf(served / "boards.001", served_session), served_session);
  // Entry 0 is the set-up, so result i stands at history[i + 1]. This has to be an ASSERT, because
  // the loop below indexes `history` by the number of results sent.
  ASSERT_EQ(history.size(), 1 + sent.size());  // the set-up, then the results
  EXPECT_EQ(history.front().entry.operation, JournalOperation::kNewSession);
  std::vector<int> in_traveller(kBoards + 1, 0);
  // The replay starts from the file as it was after the set-up, which already contains entry 0;
  // the loop applies the entries from 1 on.
  Bytes image = set_up;
  for (std::size_t i = 0; i < sent.size(); ++i) {
    const bridgetool::HistoryEntry& h = history[i + 1];
    const Sent& s = sent[i];
    EXPECT_EQ(h.entry.operation, JournalOperation::kEntry) << "result " << i;
    EXPECT_EQ(h.entry.detail, static_cast<std::uint32_t>(s.board)) << "result " << i;
    EXPECT_EQ(h.changes.Travellers(), std::vector<int>{s.board}) << "result " << i;
    EXPECT_FALSE(h.changes.header_changed) << "result " << i;
    // The count is raised before it is compared, so `completes` is true for the result that fills
    // the traveller: with seven tables, the seventh one sent for that board.
    const bool completes = ++in_traveller[static_cast<std::size_t>(s.board)] == kTables;
    bool own_record = false;
    for (const bridgetool::RecordChange& c : h.changes.records) {
      // A changed record is matched to its table through its NS pair, not through its position.
      // Records of other tables may change only with the completing result, when the traveller is
      // scored as a whole.
      if (TableOfNsPair(c.after.record.ns) == s.table) own_record = c.after.record.code == NsScoreAt(s.board, s.table);
      else EXPECT_TRUE(completes) << "result " << i << " changed record " << c.position;
    }
    EXPECT_TRUE(own_record) << "result " << i << ": table " << s.table << " board " << s.board;
    // ImageAfter gives nothing when an entry does not follow from the image it is applied to, so
    // the check must come before the value is taken.
    std::optional<Bytes> next = ImageAfter(h.entry, image);
    ASSERT_TRUE(next) << "result " << i;
    image = *next;
  }
  EXPECT_TRUE(image == served_session);

  // The contract file holds each table's contract in its record.
  const Bytes contracts = archive::ReadWholeFile(served / archive::ContractFileName("001"));
  for (int t = 1; t <= kBoards; ++t) {
    std::vector<std::string> of_traveller = archive::ContractsOfTraveller(contracts, t, kTables);
    for (int j = 1; j <= kTables; ++j) {
      // The contract file is in record order, so the table is looked up from the NS pair of record
      // j in the typed session. The seating is the same in both copies.
      const int table = TableOfNsPair(value.travellers.Traveller(t)[static_cast<std::size_t>(j - 1)].ns);
      tables::BoardFormCheck check = tables::CheckBoardForm(ResultAt(t, table));
      // The field is trimmed before the comparison because it may be filled up with blanks. Taking
      // *check.result relies on ResultAt giving results that the form check accepts.
      EXPECT_EQ(archive::TrimBlanks(of_traveller[static_cast<std::size_t>(j - 1)]), tables::ContractText(*check.result))
          << "traveller " << t << " record " << j;
    }
  }

  // The director's grid has every round of every table in, and the latest
  // results list every one.
  const std::vector<std::vector<std::string>> grid = TableRows(director_page, "grid");
  ASSERT_EQ(grid.size(), static_cast<std::size_t>(kTables)) << director_page;
  // The grid has a row for each table and a cell for each round, and in this movement the two
  // numbers are equal, so kTables serves as the length of a row as well.
  for (const auto& row : grid) EXPECT_EQ(row, std::vector<std::string>(kTables, "есть"));
  EXPECT_EQ(TableRows(director_page, "latest").size(), sent.size());

  // The director's standings are the scorer's.
  const std::vector<std::vector<std::string>> rows = TableRows(director_page, "standings");
  ASSERT_EQ(rows.size(), lines.size()) << director_page;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Cell 3 and the last cell are read below, so a shorter row has to stop the test here.
    ASSERT_GE(rows[i].size(), 5u);
    EXPECT_EQ(rows[i][0], std::to_string(i + 1));
    EXPECT_EQ(rows[i][3], std::to_string(lines[i].boards)) << "place " << i + 1;
    EXPECT_EQ(rows[i].back(), archive::Format("%.3Lf", lines[i].result)) << "place " << i + 1;
  }
}

}  // namespace
}  // namespace scorer

namespace scorer {
namespace {

// Gives each test a newly set-up session without results, its codes and a running server. `set_up`
// remains the image of the untouched file, against which the tests show that a refused request
// wrote nothing.
class TheServedSession : public e2e::ServedMitchellTest {
 protected:
  void SetUp() override {
    SetUpTheSession([](const SessionValue&) {});
    RunUntilTheKeysRunOut();
    // A fatal failure in SetUp keeps the test's body from running, so the tests may take the codes
    // and the server's port as given.
    ASSERT_FALSE(set_up.empty());
    codes = ServedCodes();
    ASSERT_EQ(codes.table.size(), static_cast<std::size_t>(kTables));
    server = std::make_unique<ServerProcess>(served.path(), "001");
    ASSERT_GT(server->port(), 0) << server->first_line() << bridgetool::testing::ReadText(served / "serve.err");
  }

  std::string TableLogin(int table) const {
    // Tables count from 1 and codes from 0: table 1 logs in with codes.table[0].
    return "/t/" + std::to_string(table) + "?code=" + codes.table[static_cast<std::size_t>(table - 1)];
  }
  // The first board the table's page offers.
  OpenBoard FirstOpenBoard(Phone& phone) {
    // A page that fails or offers nothing is recorded as a failure and gives an empty OpenBoard,
    // so the caller goes on instead of taking the front of an empty vector.
    httplib::Result page = phone.Get("/table");
    EXPECT_TRUE(page && page->status == 200);
    std::vector<OpenBoard> open = page ? OpenBoardsOf(page->body) : std::vector<OpenBoard>{};
    EXPECT_FALSE(open.empty());
    return open.empty() ? OpenBoard{} : open.front();
  }
  Bytes Journal() const {
    // A journal that does not exist reads as empty bytes, so two states can be compared whether or
    // not the file is there.
    const auto path = JournalPathOf(served / "boards.001");
    return std::filesystem::exists(path) ? archive::ReadWholeFile(path) : Bytes{};
  }

  tables::TableCodes codes;
  // Held by pointer because it can start only after the session and its codes are in the folder.
  // As a member of this class it is destroyed before the members of the base, so the server ends
  // before `served` goes.
  std::unique_ptr<ServerProcess> server;
};

httplib::Params With(httplib::Params params, const std::string& name, const std::string& value) {
  // httplib::Params is a multimap: without the erase the old value would stay beside the new one
  // and the request would carry the field twice. `params` is a copy, so the caller's form keeps
  // its values.
  params.erase(name);
  params.emplace(name, value);
  return params;
}

httplib::Params CheckParams(const OpenBoard& open, const BoardFormFields& fields, const std::string& lead = "") {
  // The hidden fields of the page come first and the result's fields replace those of the same
  // name, as a phone would send the filled-in form.
  httplib::Params p = bridgetool::testing::ParamsOf(open.hidden);
  for (auto& [name, value] : bridgetool::testing::BoardParams(fields, lead)) p = With(p, name, value);
  return p;
}

// The confirmation form's fields for a result the check took.
httplib::Params ConfirmParams(Phone& phone, const httplib::Params& check) {
  // The check returns a page whose form carries the fields to be confirmed. They are only
  // collected here; nothing is written until the caller posts them.
  httplib::Result checked = phone.Post("/table/check", check);
  EXPECT_TRUE(checked && checked->status == 200);
  if (checked)
    for (const auto& form : FormsOf(checked->body))
      if (form.action == "/table/confirm") return bridgetool::testing::ParamsOf(form.hidden);
  ADD_FAILURE() << "no confirmation form";
  return {};
}

TEST_F(TheServedSession, AFieldOutOfItsRangeIsRefusedAtTheCheckAndAtTheConfirmation) {
  Phone phone(server->port());
  ASSERT_TRUE(phone.LogIn(TableLogin(1)));
  const OpenBoard open = FirstOpenBoard(phone);
  const httplib::Params good = CheckParams(open, {"4", "H", "", "N", "10"});
  // Both forms are valid as they stand and the loop changes one field at a time in a copy, so a
  // refusal can come only from that field.
  const httplib::Params confirm = ConfirmParams(phone, good);
  struct Case {
    std::string field;
    std::string value;
  };
  for (const Case& c : std::vector<Case>{{"level", "8"},
                                         {"level", "0"},
                                         {"strain", "Z"},
                                         {"doubling", "XXX"},
                                         {"declarer", "Q"},
                                         {"tricks", "14"},
                                         {"tricks", "-1"},
                                         {"lead", "SK10"},
                                         {"round", "99"},
                                         {"board", "0"},
                                         {"board", "x"},
                                         {"tricks", std::string(5000, '1')}}) {
    httplib::Result checked = phone.Post("/table/check", With(good, c.field, c.value));
    ASSERT_TRUE(checked);
    EXPECT_TRUE(checked->status == 400 || checked->status == 403)
        << c.field << "=" << c.value.substr(0, 8) << ": " << checked->status;
    EXPECT_EQ(checked->body.find("/table/confirm"), std::string::npos) << c.field;
    // The altered confirmation is posted directly, as if the check had been passed: the server has
    // to test the fields again at this step and cannot count on the check having seen them.
    httplib::Result confirmed = phone.Post("/table/confirm", With(confirm, c.field, c.value));
    ASSERT_TRUE(confirmed);
    EXPECT_TRUE(confirmed->status == 400 || confirmed->status == 403)
        << c.field << "=" << c.value.substr(0, 8) << ": " << confirmed->status;
  }
  EXPECT_TRUE(archive::ReadWholeFile(served / "boards.001") == set_up) << "a refusal changed the session";
}

TEST_F(TheServedSession, ATableWritesOnlyItsOwnBoardAndAFormOnlyOnceAndOnlyWithItsToken) {
  Phone one(server->port()), two(server->port());
  ASSERT_TRUE(one.LogIn(TableLogin(1)));
  ASSERT_TRUE(two.LogIn(TableLogin(2)));
  const OpenBoard of_one = FirstOpenBoard(one), of_two = FirstOpenBoard(two);
  // With the same board on both pages, table 1 would be sending a board of its own and the refusal
  // below would have no ground.
  ASSERT_NE(of_one.board, of_two.board);
  const std::string token_of_one = of_one.hidden.at("token");

  // Table 1 sends table 2's board with its own token: refused.
  httplib::Params other = CheckParams(of_two, {"3", "NT", "", "S", "9"});
  // The token is table 1's own and agrees with its cookie, so what remains to be refused is the
  // board of the other table.
  other = With(other, "token", token_of_one);
  httplib::Result refused = one.Post("/table/check", other);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 403);
  httplib::Result confirm_other = one.Post("/table/confirm", other);
  ASSERT_TRUE(confirm_other);
  EXPECT_EQ(confirm_other->status, 403);

  // A form from elsewhere: without the token, with another seat's, without the cookie.
  const httplib::Params confirm = ConfirmParams(one, CheckParams(of_one, {"3", "NT", "", "S", "9"}));
  httplib::Params without_token = confirm;
  without_token.erase("token");
  Phone stranger(server->port());
  for (auto [phone, params, what] :
       {std::tuple{&one, without_token, "no token"},
        std::tuple{&one, With(confirm, "token", of_two.hidden.at("token")), "table 2's token"},
        std::tuple{&stranger, confirm, "no cookie"}}) {
    httplib::Result r = phone->PostWithHeaders("/table/confirm", params, {{"Origin", "http://elsewhere.example"}});
    ASSERT_TRUE(r) << what;
    EXPECT_EQ(r->status, 403) << what;
  }
  // The whole form, token and cookie, posted by a page of another site.
  for (auto [header, value] : {std::pair{"Origin", "http://elsewhere.example"}, {"Sec-Fetch-Site", "cross-site"}}) {
    httplib::Result r = one.PostWithHeaders("/table/confirm", confirm, {{header, value}});
    ASSERT_TRUE(r) << header;
    EXPECT_EQ(r->status, 403) << header;
  }
  EXPECT_TRUE(archive::ReadWholeFile(served / "boards.001") == set_up) << "a refusal changed the session";
  EXPECT_EQ(stranger.Get("/table")->status, 403);
  EXPECT_EQ(stranger.Get("/director")->status, 403);
  EXPECT_EQ(one.Get("/director")->status, 403) << "a table's seat is no director's desk";

  // The confirmation sent, then the same form again: in once.
  httplib::Result first = one.Post("/table/confirm", confirm);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 303);
  // Session and journal are both kept from after the first confirmation: a repeated form could
  // leave the session the same and still add a journal entry.
  const Bytes once = archive::ReadWholeFile(served / "boards.001");
  const Bytes journal_once = Journal();
  EXPECT_FALSE(once == set_up);
  httplib::Result replay = one.Post("/table/confirm", confirm);
  ASSERT_TRUE(replay);
  EXPECT_TRUE(replay->status == 403 || replay->status == 409) << replay->status;
  EXPECT_TRUE(archive::ReadWholeFile(served / "boards.001") == once);
  EXPECT_TRUE(Journal() == journal_once) << "the replay was journalled";
}

TEST_F(TheServedSession, NoRequestNamesAFileAndAWrongCodeLetsNobodyIn) {
  const Bytes session = archive::ReadWholeFile(served / "boards.001");
  const std::string codes_file = bridgetool::testing::ReadText(served / "tablecodes.001");
  Phone phone(server->port());
  // The paths try plain, percent-encoded and nested ways out of the served routes, towards files
  // that lie in the session's folder and one of the system. All have to end as unknown pages.
  for (const char* path : {"/../boards.001", "/table/../../etc/passwd", "/boards.001", "/tablecodes.001",
                           "/%2e%2e/boards.001", "/t/../boards.001", "/table/..%2f..%2fboards.001", "/serve.err",
                           "/t/1/../../tablecodes.001", "/d/../journal.001"}) {
    httplib::Result r = phone.Get(path);
    ASSERT_TRUE(r) << path;
    EXPECT_EQ(r->status, 404) << path;
    // The answer is also searched for what the files would show: the start of an account line in
    // passwd, the director's code, and the first 19 bytes of the session file, which must be at
    // least that long.
    EXPECT_EQ(r->body.find("root:"), std::string::npos) << path;
    EXPECT_EQ(r->body.find(codes.director), std::string::npos) << path;
    EXPECT_EQ(r->body.find(std::string(session.begin(), session.begin() + 19)), std::string::npos) << path;
  }
  EXPECT_TRUE(phone.cookie().empty());

  // Wrong codes last: the server slows this address down after them.
  for (const std::string& login : std::vector<std::string>{"/t/1?code=AAAAAAAA", "/t/1?code=" + codes.table[1], "/t/1",
                                                           "/d?code=" + codes.table[0], "/t/99?code=" + codes.table[0],
                                                           "/t/0?code=" + codes.director}) {
    // A new phone for each try, so that a cookie found afterwards can only come from this login.
    Phone tries(server->port());
    httplib::Result r = tries.Get(login);
    ASSERT_TRUE(r) << login;
    EXPECT_TRUE(r->status == 403 || r->status == 404) << login << ": " << r->status;  // 404: no such table
    EXPECT_TRUE(tries.cookie().empty()) << login;
    EXPECT_EQ(tries.Get("/table")->status, 403) << login;
  }
  EXPECT_TRUE(archive::ReadWholeFile(served / "boards.001") == session);
}

// The director corrects a board of a round the table has left: written as
// a correction, shown so in the grid, in the standings at once.
TEST_F(TheServedSession, OnlyTheDirectorCorrectsABoardOnceTheTableHasMovedOn) {
  Phone table(server->port());
  ASSERT_TRUE(table.LogIn(TableLogin(1)));
  int first_board = 0;
  // Two rounds are sent so that round 1 lies behind the table. The first board of the first page
  // is remembered as the one to be corrected.
  for (int round = 1; round <= 2; ++round) {
    httplib::Result page = table.Get("/table");
    ASSERT_TRUE(page && page->status == 200);
    for (const OpenBoard& open : OpenBoardsOf(page->body)) {
      if (first_board == 0) first_board = open.board;
      httplib::Result done = SendBoard(table, open, ResultAt(open.board, 1));
      ASSERT_TRUE(done && done->status == 303);
    }
  }
  ASSERT_GT(first_board, 0);
  const BoardFormFields fix = {"3", "NT", "", "S", "10"};
  OpenBoard old;  // the first board's fields as its page had them
  // The page no longer offers this board, so its form is put together by hand, with the token of a
  // form on the table's present page. The request then differs from a valid one in its round and
  // board.
  old.hidden = {{"round", "1"}, {"board", std::to_string(first_board)}};
  httplib::Result page = table.Get("/table");
  ASSERT_TRUE(page);
  old.hidden["token"] = FormsOf(page->body).empty() ? "" : FormsOf(page->body).front().hidden["token"];
  httplib::Result late = table.Post("/table/check", CheckParams(old, fix));
  ASSERT_TRUE(late);
  EXPECT_TRUE(late->status == 403 || late->status == 409) << late->status;

  Phone desk(server->port());
  ASSERT_TRUE(desk.LogIn("/d?code=" + codes.director));
  httplib::Result director = desk.Get("/director");
  ASSERT_TRUE(director && director->status == 200);
  std::map<std::string, std::string> desk_form;
  for (const auto& form : FormsOf(director->body))
    if (form.action == "/director/board") desk_form = form.hidden;
  ASSERT_TRUE(desk_form.count("token")) << director->body;
  // The director's form leaves table, round and board open, so they are named here; only the token
  // is taken from the page.
  httplib::Params correction = {
      {"token", desk_form["token"]}, {"table", "1"}, {"round", "1"}, {"board", std::to_string(first_board)}};
  for (auto& [name, value] : bridgetool::testing::BoardParams(fix)) correction.emplace(name, value);
  const Bytes before = archive::ReadWholeFile(served / "boards.001");
  httplib::Result corrected = desk.Post("/director/board", correction);
  ASSERT_TRUE(corrected);
  EXPECT_EQ(corrected->status, 303) << corrected->body;

  const Bytes after = archive::ReadWholeFile(served / "boards.001");
  std::vector<bridgetool::HistoryEntry> history =
      bridgetool::HistoryOf(ReadJournalOf(served / "boards.001", after), after);
  ASSERT_FALSE(history.empty());
  const bridgetool::HistoryEntry& last = history.back();
  EXPECT_EQ(last.entry.operation, JournalOperation::kCorrection);
  EXPECT_EQ(last.changes.Travellers(), std::vector<int>{first_board});
  // Only table 1 has sent results, so the traveller is not complete and the other records are not
  // scored again: the correction touches one record.
  ASSERT_EQ(last.changes.records.size(), 1u);
  EXPECT_EQ(last.changes.records[0].before.record.code, NsScoreAt(first_board, 1));
  // The score depends on the board's vulnerability: by the usual bridge scoring, 3 NT by South
  // with ten tricks is worth 430 not vulnerable and 630 vulnerable.
  tables::BoardVulnerability v = tables::VulnerabilityOfBoard(first_board);
  EXPECT_EQ(last.changes.records[0].after.record.code,
            tables::NsScore(*tables::CheckBoardForm(fix).result, v.ns, v.ew));
  // The last entry alone leads from the file before the correction to the one after it, so the
  // correction was written as a single commit.
  EXPECT_TRUE(*ImageAfter(last.entry, before) == after);

  director = desk.Get("/director");
  ASSERT_TRUE(director && director->status == 200);
  const std::vector<std::vector<std::string>> grid = TableRows(director->body, "grid");
  ASSERT_GE(grid.size(), 1u);
  ASSERT_GE(grid[0].size(), 2u);
  // Row 0 is table 1 and its cells are the rounds: round 1 is marked as corrected, while round 2,
  // sent by the table and left alone, is marked as in.
  EXPECT_EQ(grid[0][0], "испр.");
  EXPECT_EQ(grid[0][1], "есть");
  const std::vector<std::vector<std::string>> latest = TableRows(director->body, "latest");
  ASSERT_FALSE(latest.empty());
  // The latest results start with the newest, so the correction has to be in the first row, with
  // its mark in the last cell.
  EXPECT_EQ(latest.front().back(), "исправлено");
  SessionValue value;
  ASSERT_EQ(DecodeSessionValue(after, value).status, SessionFileStatus::kReady);
  // Here the entered records are counted from the session itself, because only table 1's boards of
  // two rounds are in; the fixed count of kTables used for the full session would be wrong.
  const std::vector<StandingLine> lines = StandingLines(RunningStandings(value, tables::EnteredRecords(value)));
  const std::vector<std::vector<std::string>> rows = TableRows(director->body, "standings");
  ASSERT_EQ(rows.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(rows[i].back(), archive::Format("%.3Lf", lines[i].result)) << "place " << i + 1;
}

}  // namespace
}  // namespace scorer
