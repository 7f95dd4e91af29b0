// A table's page in a real browser: headless Chromium opens the address of
// a table's QR code on a running "bridgetool serve", follows the login to
// the table's page at a phone's size (390 x 844), keeps a screenshot, and
// dumps the DOM. Each board's form posts its fields to the server without
// any script: the form as the browser built it, sent as it would send it,
// is answered by the confirmation.

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "tools/bridgetool/serve_mitchell_testing.h"
#include "tools/bridgetool/serve_testing.h"

namespace scorer {
namespace {

namespace fs = std::filesystem;
using bridgetool::testing::FormsOf;
using bridgetool::testing::PageForm;
using bridgetool::testing::Quoted;
using bridgetool::testing::ToolRun;

// Headless Chromium on an address, with a profile of its own; the sandbox
// cannot start as root, so only then is it off.
ToolRun Chromium(const std::vector<std::string>& args, const std::string& address) {
  archive::TempDir profile;
  std::string command =
      "chromium-headless-shell --headless --disable-gpu --disable-quic --no-first-run "
      "--disable-background-networking --disable-component-update --disable-sync --user-data-dir=" +
      Quoted(profile.path().string());
  if (::geteuid() == 0) command += " --no-sandbox";
  for (const std::string& a : args) command += " " + Quoted(a);
  return bridgetool::testing::RunCommand(command + " " + Quoted(address));
}

// The value a browser sends for a select: its option marked selected, else its first.
std::string SelectedValue(const std::string& form_html, const std::string& name) {
  const std::size_t at = form_html.find("name=\"" + name + "\"");
  const std::size_t end = form_html.find("</select>", at);
  if (at == std::string::npos || end == std::string::npos) return {};
  const std::string select = form_html.substr(at, end - at);
  std::smatch m;
  if (std::regex_search(select, m, std::regex("<option[^>]*value=\"([^\"]*)\"[^>]*selected")) ||
      std::regex_search(select, m, std::regex("<option[^>]*selected[^>]*value=\"([^\"]*)\"")) ||
      std::regex_search(select, m, std::regex("<option[^>]*value=\"([^\"]*)\"")))
    return m[1];
  return {};
}

class TablePageInBrowser : public e2e::ServedMitchellTest {};

TEST_F(TablePageInBrowser, AtAPhonesSizeTheBoardsFormsPostWithoutScript) {
  SetUpTheSession([](const SessionValue&) {});
  RunUntilTheKeysRunOut();
  ASSERT_FALSE(set_up.empty());
  const tables::TableCodes codes = ServedCodes();
  ASSERT_FALSE(codes.table.empty());
  bridgetool::testing::ServerProcess server(served.path(), "001");
  ASSERT_GT(server.port(), 0) << server.first_line() << bridgetool::testing::ReadText(served / "serve.err");
  const std::string login = "http://127.0.0.1:" + std::to_string(server.port()) + "/t/3?code=" + codes.table[2];

  ToolRun dump = Chromium({"--window-size=390,844", "--dump-dom"}, login);
  ASSERT_EQ(dump.status, 0) << dump.err;
  const std::string dom = dump.out;
  ASSERT_NE(dom.find("</html>"), std::string::npos) << dom;
  EXPECT_EQ(dom.find("<script"), std::string::npos);
  EXPECT_NE(dom.find("name=\"viewport\""), std::string::npos);

  std::vector<PageForm> boards, passed_out;
  for (const PageForm& form : FormsOf(dom))
    if (form.action == "/table/check") (form.hidden.count("level") ? passed_out : boards).push_back(form);
  ASSERT_EQ(boards.size(), 2u) << "the two boards of the first round:\n" << dom;
  // A board passed out is one button: its form carries the board and the level "pass".
  ASSERT_EQ(passed_out.size(), 2u) << dom;
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(passed_out[i].method, "post");
    EXPECT_EQ(passed_out[i].hidden["level"], "pass");
    EXPECT_EQ(passed_out[i].hidden["board"], boards[i].hidden["board"]);
    EXPECT_EQ(passed_out[i].hidden["token"], boards[i].hidden["token"]);
  }
  for (const PageForm& form : boards) {
    EXPECT_EQ(form.method, "post");
    for (const char* hidden : {"token", "round", "board"})
      EXPECT_TRUE(form.hidden.count(hidden)) << hidden << "\n" << form.text;
    for (const char* field : {"level", "strain", "doubling", "declarer", "tricks"})
      EXPECT_NE(std::find(form.fields.begin(), form.fields.end(), field), form.fields.end()) << field << "\n"
                                                                                             << form.text;
    EXPECT_NE(form.text.find("type=\"submit\""), std::string::npos) << form.text;
  }

  // The first form as the browser would send it, its choices set as a
  // player sets them, goes to the confirmation.
  bridgetool::testing::Phone phone(server.port());
  ASSERT_TRUE(phone.LogIn("/t/3?code=" + codes.table[2]));
  httplib::Result page = phone.Get("/table");
  ASSERT_TRUE(page && page->status == 200);
  const PageForm& form = boards.front();
  httplib::Params fields = bridgetool::testing::ParamsOf(form.hidden);
  fields.erase("token");
  fields.emplace("token", FormsOf(page->body).front().hidden["token"]);  // this phone's own seat
  for (const char* select : {"level", "strain", "doubling", "declarer", "tricks"})
    if (form.hidden.count(select) == 0) fields.emplace(select, SelectedValue(form.text, select));
  // A contract whatever the defaults: four hearts by North, ten tricks.
  for (auto [name, value] :
       {std::pair{"level", "4"}, {"strain", "H"}, {"doubling", ""}, {"declarer", "N"}, {"tricks", "10"}}) {
    fields.erase(name);
    fields.emplace(name, value);
  }
  httplib::Result checked = phone.Post(form.action, fields);
  ASSERT_TRUE(checked);
  EXPECT_EQ(checked->status, 200) << checked->body;
  EXPECT_NE(checked->body.find("/table/confirm"), std::string::npos) << checked->body;

  const char* build = std::getenv("BRIDGE_BINARY_DIR");
  const fs::path shots = fs::path(build ? build : ".") / "site-screenshots";
  fs::create_directories(shots);
  const fs::path shot = shots / "table-390.png";
  fs::remove(shot);
  ToolRun run = Chromium({"--window-size=390,844", "--screenshot=" + shot.string()}, login);
  EXPECT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(fs::exists(shot));
  EXPECT_EQ(bridgetool::testing::ReadText(shot).substr(1, 3), "PNG");
}

// The director's page at a phone's size: the grid, the results and the
// standings as tables headed by th cells, no script, its screenshot kept.
TEST_F(TablePageInBrowser, TheDirectorsPageAtAPhonesSize) {
  SetUpTheSession([](const SessionValue&) {});
  RunUntilTheKeysRunOut();
  ASSERT_FALSE(set_up.empty());
  const tables::TableCodes codes = ServedCodes();
  bridgetool::testing::ServerProcess server(served.path(), "001");
  ASSERT_GT(server.port(), 0) << server.first_line();
  // One board in, so that a result and the standings show.
  bridgetool::testing::Phone phone(server.port());
  ASSERT_TRUE(phone.LogIn("/t/1?code=" + codes.table[0]));
  httplib::Result page = phone.Get("/table");
  ASSERT_TRUE(page);
  const std::vector<bridgetool::testing::OpenBoard> open = bridgetool::testing::OpenBoardsOf(page->body);
  ASSERT_FALSE(open.empty());
  httplib::Result done = bridgetool::testing::SendBoard(phone, open.front(), e2e::ResultAt(open.front().board, 1));
  ASSERT_TRUE(done && done->status == 303);

  const std::string login = "http://127.0.0.1:" + std::to_string(server.port()) + "/d?code=" + codes.director;
  ToolRun dump = Chromium({"--window-size=390,844", "--dump-dom"}, login);
  ASSERT_EQ(dump.status, 0) << dump.err;
  const std::string& dom = dump.out;
  EXPECT_EQ(dom.find("<script"), std::string::npos);
  for (const char* table : {"grid", "latest", "standings"}) {
    const std::size_t at = dom.find("<table class=\"" + std::string(table) + "\">");
    ASSERT_NE(at, std::string::npos) << table << "\n" << dom;
    EXPECT_NE(dom.find("<th>", at), std::string::npos) << table;
  }
  bool correction = false;
  for (const PageForm& form : FormsOf(dom))
    correction =
        correction || (form.action == "/director/board" && form.method == "post" && form.hidden.count("token"));
  EXPECT_TRUE(correction) << dom;

  const char* build = std::getenv("BRIDGE_BINARY_DIR");
  const fs::path shots = fs::path(build ? build : ".") / "site-screenshots";
  fs::create_directories(shots);
  const fs::path shot = shots / "director-390.png";
  fs::remove(shot);
  ToolRun run = Chromium({"--window-size=390,844", "--screenshot=" + shot.string()}, login);
  EXPECT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(fs::exists(shot));
  EXPECT_EQ(bridgetool::testing::ReadText(shot).substr(1, 3), "PNG");
}

}  // namespace
}  // namespace scorer
