#pragma once
// The table server from outside, for its end-to-end tests and benchmarks:
// a real "bridgetool serve" process on a free port of this machine, and a
// table's phone that speaks to it as a browser does (cookies by hand, no
// redirect followed, the forms read off the pages). BRIDGETOOL_PROGRAM is
// the program's path, given by the test target.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "scorer/tables/board_form.h"

#ifndef BRIDGETOOL_PROGRAM
#error "BRIDGETOOL_PROGRAM must name the bridgetool program"
#endif

namespace bridgetool::testing {

// "bridgetool serve DIR --session EXT --listen 127.0.0.1:0 [more...]",
// started and waited for until it says where it listens. Stopped by
// SIGTERM when it goes out of scope, unless killed before.
class ServerProcess {
 public:
  ServerProcess(const std::filesystem::path& dir, const std::string& extension,
                const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {BRIDGETOOL_PROGRAM, "serve",    dir.string(), "--session",
                                     extension,          "--listen", "127.0.0.1:0"};
    args.insert(args.end(), more.begin(), more.end());
    int out[2];
    if (::pipe(out) != 0) return;
    const std::string errors = (dir / "serve.err").string();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      if (err >= 0) ::dup2(err, 2);
      ::close(out[0]);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    out_ = out[0];
    ReadListeningLine();
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  ~ServerProcess() {
    if (pid_ > 0 && !waited_) {
      ::kill(pid_, SIGTERM);
      Wait();
    }
    if (out_ >= 0) ::close(out_);
  }

  // The port it listens on; 0 when it never said.
  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  const std::string& first_line() const { return line_; }

  void Kill(int signal = SIGKILL) {
    if (pid_ > 0 && !waited_) ::kill(pid_, signal);
  }
  // The raw wait status.
  int Wait() {
    if (pid_ <= 0 || waited_) return status_;
    ::waitpid(pid_, &status_, 0);
    waited_ = true;
    return status_;
  }

 private:
  void ReadListeningLine() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    char c = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      if (::read(out_, &c, 1) != 1) break;
      if (c == '\n') break;
      line_ += c;
    }
    const std::string_view lead = "listening on http://";
    if (line_.rfind(lead, 0) != 0) return;
    const std::size_t colon = line_.rfind(':');
    if (colon != std::string::npos) port_ = std::atoi(line_.c_str() + colon + 1);
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int port_ = 0;
  int status_ = -1;
  bool waited_ = false;
  std::string line_;
};

// --- The forms of a page ------------------------------------------------------

struct PageForm {
  std::string method;  // as written, "post"
  std::string action;
  std::map<std::string, std::string> hidden;  // name -> value of its hidden inputs
  std::vector<std::string> fields;            // names of every input, select and button it holds
  std::string text;                           // the form's own HTML
  bool folded = false;                        // inside a <details> element: shown when opened
};

inline std::string UnescapedHtml(std::string text) {
  static const std::pair<std::string_view, std::string_view> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (auto [entity, c] : kEntities)
    for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + c.size()))
      text.replace(at, entity.size(), c);
  return text;
}

// name="value" attributes of one tag, names in small letters.
inline std::map<std::string, std::string> TagAttributes(std::string_view tag) {
  std::map<std::string, std::string> out;
  static const std::regex kAttribute(R"re(([A-Za-z-]+)\s*=\s*("([^"]*)"|'([^']*)'|([^\s>]+)))re");
  std::string text(tag);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kAttribute); it != std::sregex_iterator(); ++it) {
    std::string name = (*it)[1];
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::string value = (*it)[3].matched ? (*it)[3] : (*it)[4].matched ? (*it)[4] : (*it)[5];
    out.emplace(name, UnescapedHtml(value));
  }
  return out;
}

inline std::vector<PageForm> FormsOf(const std::string& html) {
  std::vector<PageForm> forms;
  for (std::size_t at = html.find("<form"); at != std::string::npos; at = html.find("<form", at + 1)) {
    const std::size_t open_end = html.find('>', at);
    const std::size_t end = html.find("</form>", at);
    if (open_end == std::string::npos || end == std::string::npos) break;
    PageForm form;
    auto attributes = TagAttributes(std::string_view(html).substr(at, open_end - at));
    form.method = attributes["method"];
    form.action = attributes["action"];
    form.text = html.substr(at, end - at);
    const std::size_t details = html.rfind("<details", at);
    const std::size_t details_end = html.rfind("</details>", at);
    form.folded = details != std::string::npos && (details_end == std::string::npos || details_end < details);
    for (std::string_view element : {"<input", "<select", "<button", "<textarea"}) {
      for (std::size_t e = form.text.find(element); e != std::string::npos; e = form.text.find(element, e + 1)) {
        const std::size_t tag_end = form.text.find('>', e);
        auto tag = TagAttributes(std::string_view(form.text).substr(e, tag_end - e));
        if (tag.count("name")) form.fields.push_back(tag["name"]);
        if (element == "<input" && tag["type"] == "hidden" && tag.count("name"))
          form.hidden[tag["name"]] = tag["value"];
      }
    }
    forms.push_back(std::move(form));
  }
  return forms;
}

// --- A table's phone ------------------------------------------------------------

// What the phone posts for one board besides the page's own fields.
inline httplib::Params BoardParams(const scorer::tables::BoardFormFields& f, const std::string& lead = "") {
  return {{"level", f.level},       {"strain", f.strain}, {"doubling", f.doubling},
          {"declarer", f.declarer}, {"tricks", f.tricks}, {"lead", lead}};
}

class Phone {
 public:
  explicit Phone(int port) : client_("127.0.0.1", port) {
    client_.set_connection_timeout(5);
    client_.set_read_timeout(30);
    client_.set_keep_alive(true);
    client_.set_tcp_nodelay(true);  // a browser sends a small form in one segment
  }

  // GET `path`; a cookie the answer sets is kept (the first of its name).
  httplib::Result Get(const std::string& path) { return Keep(client_.Get(path.c_str(), Headers())); }
  httplib::Result Post(const std::string& path, const httplib::Params& params) {
    return Keep(client_.Post(path.c_str(), Headers(), params));
  }
  httplib::Result PostWithHeaders(const std::string& path, const httplib::Params& params, httplib::Headers extra) {
    httplib::Headers headers = Headers();
    headers.insert(extra.begin(), extra.end());
    return Keep(client_.Post(path.c_str(), headers, params));
  }

  // The login of a table (or with "/d" the director's): true when it gave a cookie and sent on.
  bool LogIn(const std::string& path_with_code) {
    httplib::Result r = Get(path_with_code);
    return r && r->status == 303 && !cookie_.empty();
  }

  const std::string& cookie() const { return cookie_; }
  void set_cookie(std::string cookie) { cookie_ = std::move(cookie); }

 private:
  httplib::Headers Headers() const {
    httplib::Headers h;
    if (!cookie_.empty()) h.emplace("Cookie", cookie_);
    return h;
  }
  httplib::Result Keep(httplib::Result r) {
    if (r && r->has_header("Set-Cookie")) {
      const std::string set = r->get_header_value("Set-Cookie");
      cookie_ = set.substr(0, set.find(';'));
    }
    return r;
  }

  httplib::Client client_;
  std::string cookie_;
};

// One board's form on a table's page: the round and board it is for.
struct OpenBoard {
  int round = 0;
  int board = 0;
  std::map<std::string, std::string> hidden;
};

// The boards still to enter: each board's form of its fields (not the one
// button of a board passed out, nor the folded form correcting a board in).
inline std::vector<OpenBoard> OpenBoardsOf(const std::string& table_page) {
  std::vector<OpenBoard> boards;
  for (const PageForm& form : FormsOf(table_page)) {
    if (form.action != "/table/check" || form.folded || form.hidden.count("level")) continue;
    OpenBoard b;
    b.hidden = form.hidden;
    b.round = std::atoi(form.hidden.count("round") ? form.hidden.at("round").c_str() : "0");
    b.board = std::atoi(form.hidden.count("board") ? form.hidden.at("board").c_str() : "0");
    boards.push_back(std::move(b));
  }
  return boards;
}

// The fields of a form as posted again: its hidden inputs.
inline httplib::Params ParamsOf(const std::map<std::string, std::string>& hidden) {
  httplib::Params p;
  for (const auto& [name, value] : hidden) p.emplace(name, value);
  return p;
}

// One board sent as a table sends it: the check with the page's fields
// and the result, then the confirmation form posted as the page gives it.
// The confirmation's answer, or the check's when it gave no form to confirm.
inline httplib::Result SendBoard(Phone& phone, const OpenBoard& open, const scorer::tables::BoardFormFields& fields,
                                 const std::string& lead = "") {
  httplib::Params check = ParamsOf(open.hidden);
  for (auto& [name, value] : BoardParams(fields, lead)) {
    check.erase(name);
    check.emplace(name, value);
  }
  httplib::Result checked = phone.Post("/table/check", check);
  if (!checked || checked->status != 200) return checked;
  for (const PageForm& form : FormsOf(checked->body))
    if (form.action == "/table/confirm") return phone.Post("/table/confirm", ParamsOf(form.hidden));
  return checked;
}

}  // namespace bridgetool::testing
