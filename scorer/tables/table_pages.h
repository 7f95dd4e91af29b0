#pragma once
// The pages a table's phone is shown: its round with a form for every board
// still to enter, the confirmation of one board's result, and the refusals.
// Whole HTML documents (UTF-8, lang="ru", a viewport for phones, no
// script, large touch targets); every text that comes from the session or a
// request is escaped.
//
// The forms post to /table/check (the board's fields), /table/confirm (the
// same fields with the one-time nonce of the confirmation), and carry the
// seat's anti-forgery token.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "scorer/scoring/results_text.h"
#include "scorer/tables/board_entry.h"
#include "scorer/tables/board_form.h"
#include "scorer/tables/table_round.h"

namespace scorer::tables {

// The lead as typed: empty, or a suit letter and a rank ("SK", "H10", "DT").
bool LeadIsValid(std::string_view lead);

// What a board's fields say in words: "4♥ контра, играет Север, 10 взяток (=)".
std::string ResultInWords(const BoardResult& result);
// The score for the page: "NS +420", "EW +630", "0"; a director's adjusted
// code is shown as such.
std::string ScoreInWords(int code);

struct TablePage {
  const TableView* view = nullptr;
  PairLabels names;  // UTF-8, by pair number
  std::string token;
  std::string notice;  // UTF-8, shown above the round ("Результат записан")
};
std::string TablePageHtml(const TablePage& page);

// The fields posted for one board of the table.
struct PostedBoard {
  int round = 0;
  int board = 0;
  BoardFormFields fields;
  std::string lead;
};

struct ConfirmPage {
  int table = 0;
  PostedBoard posted;
  BoardResult result;
  BoardVulnerability vulnerability;
  SeatPair pairs;
  PairLabels names;
  std::string token;
  std::string nonce;
  std::string notice;  // UTF-8: why the result is asked again (the session was busy)
  std::string action = "/table/confirm";
};
std::string ConfirmPageHtml(const ConfirmPage& page);

// A refusal: the message and a way back (the link's address, "" for none).
std::string RefusalPageHtml(std::string_view message, std::string_view back = "/table");

// The refusal of a table's login, with a field to type the table's code.
std::string LoginPageHtml(int table, std::string_view message);

}  // namespace scorer::tables
