/*
 * Builds the HTML pages for a table's phone as strings. TablePageHtml writes the current round
 * and, while it is still open, the previous one; RoundBlock goes through a round's boards, and
 * BoardBlock decides whether a board gets a BoardForm. That form's fields come back in a
 * ConfirmPage, and ConfirmPageHtml repeats them as hidden inputs next to the result in words and
 * the score. Pages open with Head and must be closed with kTail. Plain text is escaped where it
 * enters the markup, so callers pass it unescaped.
 */
#include "scorer/tables/table_pages.h"

#include <array>

#include "scorer/tables/codes.h"

namespace scorer::tables {

namespace {

// These arrays run in parallel: one index gives a strain's code, sign and word. The codes are what
// the form posts. ResultInWords indexes the signs by the numeric value of the contract's strain,
// so the order here must match that enum.
constexpr std::array<std::string_view, 5> kStrainCodes = {"C", "D", "H", "S", "NT"};
constexpr std::array<std::string_view, 5> kStrainSigns = {"♣", "♦", "♥", "♠", "БК"};
constexpr std::array<std::string_view, 5> kStrainWords = {"трефы", "бубны", "червы", "пики", "без козыря"};
// The order must match the numeric values of the declarer's type, because ResultInWords uses them
// as indexes into kSeatWords.
constexpr std::array<std::string_view, 4> kSeatCodes = {"N", "E", "S", "W"};
constexpr std::array<std::string_view, 4> kSeatWords = {"Север", "Восток", "Юг", "Запад"};

// Leaves the body element open: the caller adds the content and then kTail. The title is escaped
// here, so it must be given as plain text.
std::string Head(std::string_view title) {
  return "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
         EscapeHtml(title) +
         "</title>\n<style>\n"
         "body{font-family:sans-serif;font-size:20px;line-height:1.4;margin:0 auto;max-width:34em;padding:0.5em}\n"
         "h1{font-size:1.4em;margin:0.3em 0}h2{font-size:1.15em;margin:0.8em 0 0.3em}\n"
         "select,input,button,a.button{font-size:1em;min-height:48px;min-width:48px;box-sizing:border-box;"
         "margin:0.2em 0}\n"
         "select,input{width:100%}button,a.button{width:100%;padding:0.4em;display:block;text-align:center}\n"
         "button{background:#1a5fb4;color:#fff;border:0;border-radius:6px}\n"
         "button.pass{background:#5e5c64}a.button{border:1px solid #1a5fb4;border-radius:6px;text-decoration:none}\n"
         ".board{border:1px solid #999;border-radius:8px;padding:0.5em;margin:0.6em 0}\n"
         ".grid{display:grid;grid-template-columns:1fr 1fr;gap:0 0.6em}\n"
         ".in{background:#e6f4ea}.notice{background:#fff3bf;padding:0.4em;border-radius:6px}\n"
         ".refusal{background:#fde2e1;padding:0.5em;border-radius:6px}\n"
         "</style>\n</head>\n<body>\n";
}

constexpr std::string_view kTail = "</body>\n</html>\n";

std::string Hidden(std::string_view name, std::string_view value) {
  return "<input type=\"hidden\" name=\"" + EscapeHtml(name) + "\" value=\"" + EscapeHtml(value) + "\">\n";
}

std::string Option(std::string_view value, std::string_view text, bool selected = false) {
  return "<option value=\"" + EscapeHtml(value) + "\"" + (selected ? " selected" : "") + ">" + EscapeHtml(text) +
         "</option>";
}

// The options go in unescaped, because they are markup already built by Option; plain text must
// not be passed there. The name and label are escaped here.
std::string Select(std::string_view name, std::string_view label, const std::string& options) {
  return "<label>" + EscapeHtml(label) + "<select name=\"" + EscapeHtml(name) + "\" required>" + options +
         "</select></label>\n";
}

// The pair number is only the key for LabelOf; the number shown is the label's own. The finished
// text is escaped as a whole, so callers insert it as it is, and a second escape would garble
// names with an ampersand.
std::string PairText(SeatPair pairs, PairLabels names, bool ns) {
  const int pair = ns ? pairs.ns : pairs.ew;
  const PairLabel label = LabelOf(names, pair);
  std::string text = std::string(ns ? "NS" : "EW") + ": пара " + std::to_string(label.number);
  if (!label.name.empty()) text += " — " + label.name;
  return EscapeHtml(text);
}

std::string VulnerabilityText(int board) {
  const BoardVulnerability v = VulnerabilityOfBoard(board);
  // Both sides must be tested first, or a board with everybody vulnerable would be reported as NS
  // only.
  if (v.ns && v.ew) return "все в зоне";
  if (v.ns) return "в зоне NS";
  if (v.ew) return "в зоне EW";
  return "все до зоны";
}

std::string BoardForm(const TableView& view, int round, int board, std::string_view token, bool correction) {
  std::string levels = Option("", "—");
  for (int l = 1; l <= 7; ++l) levels += Option(std::to_string(l), std::to_string(l));
  std::string strains = Option("", "—");
  for (std::size_t s = 0; s < kStrainCodes.size(); ++s)
    strains += Option(kStrainCodes[s], std::string(kStrainSigns[s]) + " " + std::string(kStrainWords[s]));
  const std::string doublings = Option("", "без контры", true) + Option("X", "контра") + Option("XX", "реконтра");
  std::string declarers = Option("", "—");
  for (std::size_t s = 0; s < kSeatCodes.size(); ++s)
    declarers += Option(kSeatCodes[s], std::string(kSeatCodes[s]) + " " + std::string(kSeatWords[s]));
  std::string tricks = Option("", "—");
  for (int t = 0; t <= 13; ++t) tricks += Option(std::to_string(t), std::to_string(t));

  // Both forms below carry these inputs. They name the round and the board but not the table.
  const std::string ids = Hidden("token", token) + Hidden("round", std::to_string(round)) +
                          Hidden("board", std::to_string(board));
  // A correction posts the same fields to the same address as a first entry; only the button's
  // caption differs.
  std::string out = "<form method=\"post\" action=\"/table/check\">\n" + ids + "<div class=\"grid\">\n" +
                    Select("level", "Уровень", levels) + Select("strain", "Масть", strains) +
                    Select("doubling", "Контра", doublings) + Select("declarer", "Разыгрывает", declarers) +
                    Select("tricks", "Взяток у разыгрывающего", tricks) +
                    "<label>Первый ход<input name=\"lead\" maxlength=\"3\" autocomplete=\"off\" "
                    "placeholder=\"SK\"></label>\n</div>\n<button type=\"submit\">" +
                    (correction ? "Проверить исправление" : "Проверить") + "</button>\n</form>\n";
  // A passed-out board has a form of its own, which sends the ids and the level "pass" and nothing
  // else. The selects above belong to the other form, so they need not be filled in.
  out += "<form method=\"post\" action=\"/table/check\">\n" + ids + Hidden("level", "pass") +
         "<button class=\"pass\" type=\"submit\">Все пас</button>\n</form>\n";
  (void)view;
  return out;
}

std::string BoardBlock(const TableView& view, const TableRound& round, const TableBoard& board,
                       std::string_view token) {
  // The id is the target of the link back from the confirmation page, which ends in "#board-" and
  // the number. Change both together.
  std::string out = std::string("<section class=\"board") + (board.in ? " in" : "") + "\" id=\"board-" +
                    std::to_string(board.board) + "\">\n<h2>Сдача " + std::to_string(board.board) + " <small>(" +
                    VulnerabilityText(board.board) + ")</small></h2>\n";
  // MayTableWrite decides what is offered. An entered board shows its result, plus a folded form
  // if it may be corrected; a missing board shows the form if it may be entered. Otherwise the
  // block offers no form.
  const TableWrite may = MayTableWrite(view, round.round, board.board);
  if (board.in) {
    // The comma belongs to the contract, so a board without a contract text shows the score alone.
    out += "<p>Записано: " + EscapeHtml(board.contract.empty() ? std::string() : board.contract + ", ") +
           EscapeHtml(ScoreInWords(board.code)) + "</p>\n";
    if (may == TableWrite::kCorrect)
      out += "<details><summary>Исправить</summary>\n" + BoardForm(view, round.round, board.board, token, true) +
             "</details>\n";
  } else if (may == TableWrite::kEnter) {
    out += BoardForm(view, round.round, board.board, token, false);
  }
  return out + "</section>\n";
}

std::string RoundBlock(const TablePage& page, const TableRound& round, std::string_view title) {
  std::string out = "<h2>" + EscapeHtml(title) + "</h2>\n";
  // A round without boards is a sit-out. Returning here keeps its pairs from being looked up and
  // printed.
  if (round.boards.empty()) return out + "<p>В этом туре стол не играет.</p>\n";
  out += "<p>" + PairText(round.pairs, page.names, true) + "<br>" + PairText(round.pairs, page.names, false) + "</p>\n";
  for (const TableBoard& board : round.boards) out += BoardBlock(*page.view, round, board, page.token);
  return out;
}

}  // namespace

bool LeadIsValid(std::string_view lead) {
  if (lead.empty()) return true;
  // The length is checked before the first letter is read. Suits are upper case only, so "sk" is
  // refused.
  if (lead.size() < 2 || lead.size() > 3 || std::string_view("CDHS").find(lead[0]) == std::string_view::npos)
    return false;
  const std::string_view rank = lead.substr(1);
  // "10" is the only rank of two characters: "H10" passes and "S11" does not. The ten may also be
  // written T, as in "DT".
  return rank == "10" || (rank.size() == 1 && std::string_view("23456789TJQKA").find(rank[0]) != std::string_view::npos);
}

std::string ResultInWords(const BoardResult& result) {
  // A passed board returns before the contract, the declarer and the tricks are read; they count
  // only for a played contract.
  if (result.passed) return "Все пас";
  const std::size_t strain = static_cast<std::size_t>(result.contract.strain);
  std::string text = std::to_string(result.contract.level) + std::string(kStrainSigns[strain]);
  if (result.contract.doubling == Doubling::kDoubled) text += " контра";
  if (result.contract.doubling == Doubling::kRedoubled) text += " реконтра";
  text += ", играет " + std::string(kSeatWords[static_cast<std::size_t>(result.declarer)]);
  text += ", " + std::to_string(result.tricks) + " взяток";
  // A contract needs six tricks more than its level. Level 4 with 10 tricks gives 0, level 1 with
  // 9 gives 2, level 3 with 8 gives -1.
  const int over = result.tricks - (result.contract.level + 6);
  // A negative number brings its own minus sign, so only overtricks need a plus added.
  text += over == 0 ? " (=)" : over > 0 ? " (+" + std::to_string(over) + ")" : " (" + std::to_string(over) + ")";
  return text;
}

std::string ScoreInWords(int code) {
  // Adjusted codes must be sorted out first: they are plain integers too, and 16040 would
  // otherwise read as a score for NS.
  if (IsAdjustedCode(code)) return "судейский результат";
  if (code == 0) return "0";
  // The code is seen from NS. A negative one is turned round and credited to EW: -50 becomes "EW
  // +50".
  return code > 0 ? "NS +" + std::to_string(code) : "EW +" + std::to_string(-code);
}

std::string TablePageHtml(const TablePage& page) {
  // The view is dereferenced without a check, so the caller must set it and keep it alive during
  // the call.
  const TableView& view = *page.view;
  std::string out = Head("Стол " + std::to_string(view.table));
  out += "<h1>Стол " + std::to_string(view.table) + "</h1>\n";
  if (!page.notice.empty()) out += "<p class=\"notice\">" + EscapeHtml(page.notice) + "</p>\n";
  // A table without rounds gets a closed page here, with a note that the director enters its
  // results, and no forms.
  if (view.rounds.empty()) return out + "<p>Результаты этого стола вводит судья.</p>\n" + std::string(kTail);
  // The round just finished stays open to correction until the table
  // begins the next one.
  const TableRound* previous = view.Round(view.current - 1);
  const TableRound* current = view.Round(view.current);
  // A null current round is taken to mean that the table has played them all.
  if (current) out += RoundBlock(page, *current, "Тур " + std::to_string(current->round));
  else out += "<p class=\"notice\">Все туры сыграны. Спасибо!</p>\n";
  // This does not depend on current, so the previous round can also stand below the closing
  // thanks. BoardBlock still asks for each board whether it may be corrected.
  if (previous && !previous->boards.empty() && !view.MovedOn(previous->round))
    out += RoundBlock(page, *previous, "Тур " + std::to_string(previous->round) + " (можно исправить до начала следующего)");
  out += "<p><a class=\"button\" href=\"/table\">Обновить</a></p>\n";
  return out + std::string(kTail);
}

std::string ConfirmPageHtml(const ConfirmPage& page) {
  std::string out = Head("Стол " + std::to_string(page.table) + ": подтверждение");
  out += "<h1>Стол " + std::to_string(page.table) + ", тур " + std::to_string(page.posted.round) + ", сдача " +
         std::to_string(page.posted.board) + "</h1>\n";
  if (!page.notice.empty()) out += "<p class=\"notice\">" + EscapeHtml(page.notice) + "</p>\n";
  // The score is worked out from page.result, while the form below repeats page.posted. The caller
  // must derive the result from those same fields, or the pair would confirm something other than
  // what it reads.
  const int ns = NsScore(page.result, page.vulnerability.ns, page.vulnerability.ew);
  out += "<p>" + PairText(page.pairs, page.names, true) + "<br>" + PairText(page.pairs, page.names, false) + "</p>\n";
  out += "<p><strong>" + EscapeHtml(ResultInWords(page.result)) + "</strong>";
  if (!page.posted.lead.empty()) out += "<br>Первый ход: " + EscapeHtml(page.posted.lead);
  // EW gets the same score negated, and a plus goes only before a positive number: 100 shows as
  // +100 and -100, 0 as 0 for both.
  out += "</p>\n<p>NS: " + std::string(ns > 0 ? "+" : "") + std::to_string(ns) + "<br>EW: " +
         std::string(-ns > 0 ? "+" : "") + std::to_string(-ns) + "</p>\n";
  out += "<p>Пара EW, проверьте результат и подтвердите.</p>\n";
  // The strings are sent on exactly as they were posted, not rebuilt from the parsed result, so
  // the confirmation carries the same input as the check.
  const BoardFormFields& f = page.posted.fields;
  out += "<form method=\"post\" action=\"" + EscapeHtml(page.action) + "\">\n" + Hidden("token", page.token) +
         Hidden("nonce", page.nonce) + Hidden("round", std::to_string(page.posted.round)) +
         Hidden("board", std::to_string(page.posted.board)) + Hidden("level", f.level) + Hidden("strain", f.strain) +
         Hidden("doubling", f.doubling) + Hidden("declarer", f.declarer) + Hidden("tricks", f.tricks) +
         Hidden("lead", page.posted.lead) + "<button type=\"submit\">Подтвердить</button>\n</form>\n";
  // The link carries none of the posted fields: the board's form opens blank.
  out += "<p><a class=\"button\" href=\"/table#board-" + std::to_string(page.posted.board) + "\">Исправить</a></p>\n";
  return out + std::string(kTail);
}

std::string RefusalPageHtml(std::string_view message, std::string_view back) {
  std::string out = Head("Отказ");
  out += "<p class=\"refusal\">" + EscapeHtml(message) + "</p>\n";
  if (!back.empty()) out += "<p><a class=\"button\" href=\"" + EscapeHtml(back) + "\">Назад</a></p>\n";
  return out + std::string(kTail);
}

std::string LoginPageHtml(int table, std::string_view message) {
  std::string out = Head("Стол " + std::to_string(table));
  out += "<h1>Стол " + std::to_string(table) + "</h1>\n";
  if (!message.empty()) out += "<p class=\"refusal\">" + EscapeHtml(message) + "</p>\n";
  // The form uses GET, so the typed code goes into the address as a query, in the form
  // /t/5?code=...
  out += "<form method=\"get\" action=\"/t/" + std::to_string(table) +
         "\">\n<label>Код стола<input name=\"code\" maxlength=\"16\" autocomplete=\"off\" autocapitalize=\"characters\" "
         "required></label>\n<button type=\"submit\">Войти</button>\n</form>\n";
  return out + std::string(kTail);
}

}  // namespace scorer::tables
