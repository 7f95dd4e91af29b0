// A Mitchell of 14 pairs played from the tables' phones: the session set up
// on the real scorer, then copied; into one copy the director types every
// traveller on the entry screen, into the other the seven tables send the
// same results through "bridgetool serve", board by board, as their phones
// do. The two session files end byte for byte the same, the journal of the
// served one holds one entry per result, the contract file the contracts
// sent, and the director's page the scorer's running standings.

#include <gtest/gtest.h>

#include <set>

#include "common/archive/contract_file.h"
#include "common/archive/temp_dir.h"
#include "common/archive/text.h"
#include "common/archive/typed_file.h"
#include "scorer/figures/session_figures.h"
#include "scorer/session/journal_file.h"
#include "scorer/shell/scorer_run_testing.h"
#include "scorer/tables/board_entry.h"
#include "scorer/tables/codes.h"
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
  std::vector<e2e::Traveller> travellers;
  for (int t = 1; t <= kBoards; ++t) {
    e2e::Traveller lines;
    for (const TravellerRecord& r : value.travellers.Traveller(t))
      lines.push_back(e2e::Score(NsScoreAt(t, TableOfNsPair(r.ns))));
    travellers.push_back(lines);
  }
  return travellers;
}

std::string Lead(int board, int table) { return (board + table) % 4 == 0 ? "SK" : ""; }

class MitchellFromPhones : public e2e::ServedMitchellTest {
 protected:
  // The travellers typed after the set-up, as its seating has them; the
  // session file after the last one is stored.
  void TypeTheReference() {
    SetUpTheSession([this](const SessionValue& value) {
      for (int t = 1; t <= kBoards; ++t) {
        std::set<int> tables_of_board;
        for (const TravellerRecord& r : value.travellers.Traveller(t)) {
          ASSERT_EQ(r.ns % 2, 1) << "traveller " << t;
          tables_of_board.insert(TableOfNsPair(r.ns));
        }
        ASSERT_EQ(tables_of_board.size(), static_cast<std::size_t>(kTables)) << "traveller " << t;
      }
      const std::vector<e2e::Traveller> travellers = ReferenceTravellers(value);
      TypeTravellers(travellers, 1, kBoards - 1);
      Type(travellers.back(), kBoards);
      ui.Then([this] { typed = archive::ReadWholeFile(dir / "boards.001"); });
      ui.Press(" ", Enter);
      ContinueWork();
      End();
    });
    ASSERT_EQ(Run(), 0);
    ASSERT_FALSE(typed.empty());
    ASSERT_NE(typed, set_up);
  }

  // Every table sends the boards its page offers, round after round, until
  // no page offers one. Returns the boards in the order they were sent.
  struct Sent {
    int table = 0;
    int board = 0;
  };
  std::vector<Sent> PlayFromThePhones(int port, const tables::TableCodes& codes) {
    std::vector<Phone> phones;
    for (int n = 1; n <= kTables; ++n) {
      phones.emplace_back(port);
      EXPECT_TRUE(phones.back().LogIn("/t/" + std::to_string(n) + "?code=" + codes.table[static_cast<std::size_t>(n - 1)]))
          << "table " << n;
    }
    std::vector<Sent> sent;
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
          EXPECT_TRUE(done && done->status == 303 && done->get_header_value("Location") == "/table")
              << "table " << n << " board " << open.board << ": " << (done ? done->status : -1)
              << (done ? done->body : std::string());
          sent.push_back({n, open.board});
          any = true;
        }
      }
      if (!any) break;
    }
    return sent;
  }

  Bytes typed;
};

// The cells' texts of the rows of the first table of this class.
std::vector<std::vector<std::string>> TableRows(const std::string& html, const std::string& table_class) {
  std::vector<std::vector<std::string>> rows;
  const std::size_t start = html.find("<table class=\"" + table_class + "\">");
  if (start == std::string::npos) return rows;
  const std::size_t end = html.find("</table>", start);
  const std::size_t body = html.find("<tbody>", start);
  for (std::size_t tr = html.find("<tr>", body); tr != std::string::npos && tr < end; tr = html.find("<tr>", tr + 1)) {
    std::vector<std::string> cells;
    const std::size_t tr_end = html.find("</tr>", tr);
    for (std::size_t td = html.find("<td", tr); td != std::string::npos && td < tr_end; td = html.find("<td", td + 1)) {
      const std::size_t from = html.find('>', td) + 1;
      std::string text = html.substr(from, html.find("</td>", from) - from);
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

TEST_F(MitchellFromPhones, TheResultsSentFromThePhonesAreTheSessionTypedOnTheEntryScreen) {
  TypeTheReference();
  if (HasFatalFailure()) return;
  const tables::TableCodes codes = ServedCodes();
  ASSERT_EQ(codes.table.size(), static_cast<std::size_t>(kTables));
  std::vector<Sent> sent;
  std::string director_page;
  {
    ServerProcess server(served.path(), "001");
    ASSERT_GT(server.port(), 0) << "no listening line: " << server.first_line()
                                << bridgetool::testing::ReadText(served / "serve.err");
    sent = PlayFromThePhones(server.port(), codes);
    Phone desk(server.port());
    ASSERT_TRUE(desk.LogIn("/d?code=" + codes.director));
    httplib::Result page = desk.Get("/director");
    ASSERT_TRUE(page && page->status == 200);
    director_page = page->body;
  }
  ASSERT_EQ(sent.size(), static_cast<std::size_t>(kTables * kBoards));
  std::set<std::pair<int, int>> distinct;
  for (const Sent& s : sent) distinct.insert({s.table, s.board});
  EXPECT_EQ(distinct.size(), sent.size()) << "a board offered twice";

  const Bytes served_session = archive::ReadWholeFile(served / "boards.001");
  ASSERT_EQ(served_session.size(), typed.size());
  EXPECT_TRUE(served_session == typed) << "the served session differs from the typed one";
  for (std::size_t i = 0; i < typed.size(); ++i)
    if (served_session[i] != typed[i]) {
      ADD_FAILURE() << "first difference at byte " << i << " (record " << i / kTravellerRecordSize << ", byte "
                    << i % kTravellerRecordSize << "): " << int(served_session[i]) << " where typed "
                    << int(typed[i]);
      break;
    }

  // One journal entry for each result, in the order sent, each changing
  // the record of that table in its traveller (the last of a traveller
  // also scores the others), and worked forwards they give the file.
  std::vector<bridgetool::HistoryEntry> history =
      bridgetool::HistoryOf(ReadJournalOf(served / "boards.001", served_session), served_session);
  ASSERT_EQ(history.size(), 1 + sent.size());  // the set-up, then the results
  EXPECT_EQ(history.front().entry.operation, JournalOperation::kNewSession);
  std::vector<int> in_traveller(kBoards + 1, 0);
  Bytes image = set_up;
  for (std::size_t i = 0; i < sent.size(); ++i) {
    const bridgetool::HistoryEntry& h = history[i + 1];
    const Sent& s = sent[i];
    EXPECT_EQ(h.entry.operation, JournalOperation::kEntry) << "result " << i;
    EXPECT_EQ(h.entry.detail, static_cast<std::uint32_t>(s.board)) << "result " << i;
    EXPECT_EQ(h.changes.Travellers(), std::vector<int>{s.board}) << "result " << i;
    EXPECT_FALSE(h.changes.header_changed) << "result " << i;
    const bool completes = ++in_traveller[static_cast<std::size_t>(s.board)] == kTables;
    bool own_record = false;
    for (const bridgetool::RecordChange& c : h.changes.records) {
      if (TableOfNsPair(c.after.record.ns) == s.table) own_record = c.after.record.code == NsScoreAt(s.board, s.table);
      else EXPECT_TRUE(completes) << "result " << i << " changed record " << c.position;
    }
    EXPECT_TRUE(own_record) << "result " << i << ": table " << s.table << " board " << s.board;
    std::optional<Bytes> next = ImageAfter(h.entry, image);
    ASSERT_TRUE(next) << "result " << i;
    image = *next;
  }
  EXPECT_TRUE(image == served_session);

  // The contract file holds each table's contract in its record.
  SessionValue value;
  ASSERT_EQ(DecodeSessionValue(typed, value).status, SessionFileStatus::kReady);
  const Bytes contracts = archive::ReadWholeFile(served / archive::ContractFileName("001"));
  for (int t = 1; t <= kBoards; ++t) {
    std::vector<std::string> of_traveller = archive::ContractsOfTraveller(contracts, t, kTables);
    for (int j = 1; j <= kTables; ++j) {
      const int table = TableOfNsPair(value.travellers.Traveller(t)[static_cast<std::size_t>(j - 1)].ns);
      tables::BoardFormCheck check = tables::CheckBoardForm(ResultAt(t, table));
      EXPECT_EQ(archive::TrimBlanks(of_traveller[static_cast<std::size_t>(j - 1)]),
                tables::ContractText(*check.result))
          << "traveller " << t << " record " << j;
    }
  }

  // The director's standings are the scorer's running standings of the typed session.
  std::vector<std::uint8_t> entered(kMaxTravellers + 1, 0);
  for (int t = 1; t <= kBoards; ++t) entered[static_cast<std::size_t>(t)] = kTables;
  const std::vector<StandingLine> lines = StandingLines(RunningStandings(value, entered));
  const std::vector<std::vector<std::string>> rows = TableRows(director_page, "standings");
  ASSERT_EQ(rows.size(), lines.size()) << director_page;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ASSERT_GE(rows[i].size(), 5u);
    EXPECT_EQ(rows[i][0], std::to_string(i + 1));
    EXPECT_EQ(rows[i][3], std::to_string(lines[i].boards)) << "place " << i + 1;
    EXPECT_EQ(rows[i].back(), archive::Format("%.3Lf", lines[i].result)) << "place " << i + 1;
  }
}

}  // namespace
}  // namespace scorer
