#pragma once
// The table server of "bridgetool serve": the tables' phones enter their
// boards' results over HTTP and the director follows and corrects them.
//
//   GET  /t/N?code=CODE   a table's login: a seat cookie, then /table
//   GET  /table           the table's round, a form for each board
//   POST /table/check     one board's fields checked, the score to confirm
//   POST /table/confirm   the result written into the session
//   GET  /d?code=CODE     the director's login: a desk cookie, then /director
//   GET  /director        every table's rounds, the standings so far
//   POST /director/board  the director's correction of any board
//
// Nothing is shown or written without a valid code; a table sees and
// writes only its own boards; every form carries its seat's token and a
// confirmation a nonce used once; wrong codes are answered slower and
// slower per client. One writer thread writes the session: it takes every
// result waiting, re-reads the session under its lock, puts them in and
// commits them with their journal entry in one step, scoring each traveller
// that became complete as the entry screen scores it when left with F10.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "scorer/tables/codes.h"

namespace bridgetool {

struct TableServerOptions {
  std::filesystem::path session;  // the real session file, "boards.<ext>"
  std::string extension;
  scorer::tables::TableCodes codes;
  std::optional<std::filesystem::path> site;  // the results site to publish again after each traveller
  // How long a result waits for the session's lock held by another writer
  // before the phone is told the session is busy.
  std::chrono::milliseconds lock_wait{500};
  // The wait of a client's wrong code: doubling from the first up to the
  // last, counted over a minute.
  std::chrono::milliseconds first_slowdown{250};
  std::chrono::milliseconds last_slowdown{8000};
  std::ostream* log = nullptr;  // failures of the writer and the site, one line each
};

class TableServer {
 public:
  explicit TableServer(TableServerOptions options);
  ~TableServer();
  TableServer(const TableServer&) = delete;
  TableServer& operator=(const TableServer&) = delete;

  // Binds the address (port 0: a free one); the port bound, or -1.
  int Bind(const std::string& host, int port);
  // Serves until Stop; returns false when it could not serve.
  bool Run();
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The program "bridgetool-serve": the command of "bridgetool serve" without
// --codes. Prints "listening on http://ADDR:PORT" once it serves, and stops
// cleanly on SIGTERM or SIGINT.
int RunTableServer(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace bridgetool
