/*
 * Builds the director's HTML page as one string, and works out the grid of tables and rounds shown
 * on it. GridOfTables reduces the table views to cells: it sizes the grid, finds the furthest
 * round begun and then rates the rounds against it. DirectorPageHtml joins the sections from the
 * data it is handed, so the caller must put the grid into DirectorPageData beforehand. The cell
 * helpers insert their text as it stands, hence text from the data is escaped, and pair names and
 * warnings are first converted to UTF-8, before it reaches the markup.
 */
#include "scorer/tables/director_page.h"

#include <algorithm>
#include <string_view>

#include "common/archive/cp866.h"
#include "common/archive/text.h"
#include "scorer/tables/codes.h"

namespace scorer::tables {
namespace {

using archive::Format;

std::string Th(std::string_view text) { return "<th>" + std::string(text) + "</th>"; }
// Inserts the text unescaped, as Th does; cls, when given, names a class that kStyle aligns or
// colours.
std::string Td(std::string_view text, const char* cls = nullptr) {
  std::string out = cls ? "<td class=\"" + std::string(cls) + "\">" : std::string("<td>");
  return out + std::string(text) + "</td>";
}

// Matchpoints with the decimals they have, at most two: 12, 12.5, 15.67.
std::string Points(long double value) {
  // The point ends the trimming of zeros, so 100.00 becomes "100." and then "100". A tiny negative
  // such as -0.001 prints as "-0.00", is cut to "-0" and is shown as 0.
  std::string text = Format("%.2Lf", value);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text == "-0" ? "0" : text;
}

// Only a positive score needs its sign added; a minus comes from to_string, and 0 stays bare.
std::string SignedScore(int score) { return score > 0 ? "+" + std::to_string(score) : std::to_string(score); }

// A pair by the number it is known by, with its name when it has one.
std::string PairNumber(const DirectorPageData& d, int pair) { return std::to_string(LabelOf(d.labels, pair).number); }
// Conversion comes before escaping, since the label holds CP866 bytes and the page is UTF-8.
std::string PairName(const DirectorPageData& d, int pair) {
  return EscapeHtml(archive::ToUtf8(archive::TrimBlanks(LabelOf(d.labels, pair).name)));
}

// The names are td classes of kStyle. kMissing leaves the switch for the common return, as would a
// value outside the enum.
const char* StateClass(RoundState state) {
  switch (state) {
    case RoundState::kEntered: return "in";
    case RoundState::kCorrected: return "fix";
    case RoundState::kNotReached: return "none";
    case RoundState::kMissing: break;
  }
  return "out";
}

std::string CellText(const GridCell& cell) {
  // A sit-out is settled before the state is looked at: a default cell is kMissing and would
  // otherwise print as 0/0.
  if (cell.boards <= 0) return "—";
  if (cell.state == RoundState::kNotReached) return {};
  // One board of three shows as 1/3, and a round the field has reached but this table has not
  // begun shows as 0/3.
  if (cell.state == RoundState::kMissing) return std::to_string(cell.entered) + "/" + std::to_string(cell.boards);
  return RoundStateWord(cell.state);
}

std::string Notices(const DirectorPageData& d) {
  std::string out;
  for (const std::string& line : d.notices) out += "<p class=\"note\">" + EscapeHtml(line) + "</p>\n";
  return out;
}

std::string Warnings(const DirectorPageData& d) {
  if (d.warnings.empty()) return {};
  std::string out = "<ul class=\"warn\">\n";
  for (const TravellerWarning& w : d.warnings)
    out += "<li>Сдача " + std::to_string(w.traveller) + ": " + EscapeHtml(archive::ToUtf8(archive::TrimBlanks(w.text))) +
           "</li>\n";
  return out + "</ul>\n";
}

std::string Grid(const DirectorPageData& d) {
  const DirectorGrid& g = d.grid;
  std::string out = "<h2>Столы и туры</h2>\n<div class=\"wide\">\n<table class=\"grid\">\n<thead><tr>" + Th("Стол");
  for (int r = 1; r <= g.rounds; ++r) out += Th("Тур " + std::to_string(r));
  out += "</tr></thead>\n<tbody>\n";
  for (int t = 1; t <= g.tables; ++t) {
    out += "<tr><th>" + std::to_string(t) + "</th>";
    for (int r = 1; r <= g.rounds; ++r) {
      GridCell cell = g.At(t, r);
      // A sit-out takes the grey class whatever its state, or the default kMissing would colour it
      // as a table that is behind.
      out += Td(CellText(cell), cell.boards > 0 ? StateClass(cell.state) : "none");
    }
    out += "</tr>\n";
  }
  out += "</tbody>\n</table>\n</div>\n";
  // The words come from RoundStateWord so that the legend stays the same as the cells.
  out += "<p class=\"legend\">«" + RoundStateWord(RoundState::kEntered) + "» — все сдачи тура внесены; «" +
         RoundStateWord(RoundState::kCorrected) +
         "» — внесены, потом сдачу исправили; «1/3» — внесена одна сдача из трёх; «—» — стол в туре не играет; "
         "пусто — до тура ещё не дошли.</p>\n";
  return out;
}

std::string Latest(const DirectorPageData& d) {
  std::string out = "<h2>Последние результаты</h2>\n";
  if (d.latest.empty()) return out + "<p>Результатов ещё нет.</p>\n";
  out += "<div class=\"wide\">\n<table class=\"latest\">\n<thead><tr>" + Th("Время") + Th("Стол") + Th("Тур") +
         Th("Сдача") + Th("NS") + Th("EW") + Th("Контракт") + Th("Ввод") + Th("NS счёт") + Th("") +
         "</tr></thead>\n<tbody>\n";
  for (const ArrivedResult& r : d.latest) {
    out += "<tr>" + Td(EscapeHtml(r.time)) + Td(std::to_string(r.table), "n") + Td(std::to_string(r.round), "n") +
           Td(std::to_string(r.board), "n") + Td(PairNumber(d, r.ns_pair), "n") + Td(PairNumber(d, r.ew_pair), "n") +
           Td(EscapeHtml(r.contract)) + Td(EscapeHtml(r.lead)) + Td(SignedScore(r.ns_score), "n") +
           Td(r.correction ? "исправлено" : "") + "</tr>\n";
  }
  return out + "</tbody>\n</table>\n</div>\n";
}

std::string Standings(const DirectorPageData& d) {
  const bool imps = d.method == ScoringMethod::kImps;
  std::string out = "<h2>Предварительные итоги</h2>\n";
  if (d.standings.empty()) return out + "<p>Ни одна пара ещё не сыграла сдачи.</p>\n";
  out += "<div class=\"wide\">\n<table class=\"standings\">\n<thead><tr>" + Th("Место") + Th("Пара") + Th("Игроки") +
         Th("Сдачи");
  // The + binds tighter than ?:, so both headings belong to the matchpoints branch. The rows below
  // must agree with it: five columns for IMPs, six for matchpoints, with the total ahead of the
  // percentage.
  out += imps ? Th("IMP") : Th("Сумма") + Th("%");
  out += "</tr></thead>\n<tbody>\n";
  int place = 0;
  for (const StandingLine& line : d.standings) {
    out += "<tr>" + Td(std::to_string(++place), "n") + Td(PairNumber(d, line.pair), "n") + Td(PairName(d, line.pair)) +
           Td(std::to_string(line.boards), "n");
    if (!imps) out += Td(Points(line.total), "n");
    out += Td(Format("%.3Lf", line.result), "n") + "</tr>\n";
  }
  return out + "</tbody>\n</table>\n</div>\n";
}

// An empty value shows as a dash but is posted empty, which is how the board form writes an
// undoubled contract. Name, label and values go in unescaped, so callers must pass plain literals.
std::string Select(std::string_view name, std::string_view label, std::initializer_list<std::string_view> values) {
  std::string out = "<label>" + std::string(label) + " <select name=\"" + std::string(name) + "\">";
  for (std::string_view v : values) {
    std::string shown = v.empty() ? "—" : std::string(v);
    out += "<option value=\"" + std::string(v) + "\">" + shown + "</option>";
  }
  return out + "</select></label>\n";
}

std::string NumberField(std::string_view name, std::string_view label, int max) {
  return "<label>" + std::string(label) + " <input type=\"number\" name=\"" + std::string(name) +
         "\" min=\"1\" max=\"" + std::to_string(max) + "\" required></label>\n";
}

// Any board of any table, written as the director's correction.
std::string CorrectionForm(const DirectorPageData& d) {
  std::string out = "<h2>Исправить сдачу</h2>\n<form method=\"post\" action=\"" + std::string(kDirectorBoardAction) +
                    "\">\n<input type=\"hidden\" name=\"token\" value=\"" + EscapeHtml(d.token) + "\">\n";
  // An empty grid would give a maximum of 0, below the minimum of 1, and leave no number to enter;
  // 1 is used instead, here and for the round.
  out += NumberField("table", "Стол", d.grid.tables > 0 ? d.grid.tables : 1);
  out += NumberField("round", "Тур", d.grid.rounds > 0 ? d.grid.rounds : 1);
  out += NumberField("board", "Сдача", 99);
  out += Select("level", "Уровень", {"1", "2", "3", "4", "5", "6", "7", "pass"});
  out += Select("strain", "Масть", {"C", "D", "H", "S", "NT"});
  out += Select("doubling", "Контра", {"", "X", "XX"});
  out += Select("declarer", "Разыгрывал", {"N", "E", "S", "W"});
  out += Select("tricks", "Взятки", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"});
  out += "<label>Ввод <input type=\"text\" name=\"lead\" maxlength=\"3\" size=\"3\"></label>\n";
  return out + "<button type=\"submit\">Исправить</button>\n</form>\n";
}

// The cell colours hang on the names StateClass returns, and td.n right-aligns numbers; a class
// renamed on one side only loses its style.
constexpr std::string_view kStyle =
    "body{font-family:sans-serif;margin:0.5em;font-size:16px}"
    ".wide{overflow-x:auto}table{border-collapse:collapse}"
    "th,td{border:1px solid #999;padding:0.2em 0.4em}td.n{text-align:right}"
    "td.in{background:#cfc}td.fix{background:#ffc}td.out{background:#fcc}td.none{color:#999}"
    "label{display:inline-block;margin:0.3em 0.6em 0.3em 0}button{font-size:1.1em;padding:0.3em 1em}"
    ".note{font-weight:bold}.warn{color:#a00;font-weight:bold}";

}  // namespace

GridCell DirectorGrid::At(int table, int round) const {
  if (table < 1 || table > tables || round < 1 || round > rounds) return {};
  // Both numbers count from 1: with 7 rounds, table 2 in round 3 is at 1 x 7 + 2 = 9. The size
  // check below covers cells shorter than tables x rounds, since a caller can fill the struct by
  // hand.
  std::size_t index =
      static_cast<std::size_t>(table - 1) * static_cast<std::size_t>(rounds) + static_cast<std::size_t>(round - 1);
  return index < cells.size() ? cells[index] : GridCell{};
}

// kNotReached has a word here although CellText leaves its cell blank.
std::string RoundStateWord(RoundState state) {
  switch (state) {
    case RoundState::kEntered: return "есть";
    case RoundState::kCorrected: return "испр.";
    case RoundState::kNotReached: return "ещё нет";
    case RoundState::kMissing: break;
  }
  return "нет";
}

namespace {

// The last round in which some table has a result in; 0 before the first.
int RoundReached(std::span<const TableView> views) {
  // Stays 0 until a round has begun, so before play an incomplete round 1 counts as not reached.
  int reached = 0;
  for (const TableView& view : views)
    for (const TableRound& round : view.rounds)
      if (round.Begun()) reached = std::max(reached, round.round);
  return reached;
}

GridCell CellOf(const TableRound& round, int reached, const CorrectedRecords& corrected) {
  GridCell cell;
  cell.boards = static_cast<int>(round.boards.size());
  bool corrected_here = false;
  // A correction is looked up by board number and record together, so one for the same board under
  // another record does not mark this round.
  for (const TableBoard& board : round.boards) {
    cell.entered += board.in ? 1 : 0;
    corrected_here = corrected_here || corrected.count({board.board, board.record}) > 0;
  }
  // Completeness is tested first, so a correction shows only once the round is full. With round 3
  // the furthest begun, 2 boards of 3 in round 3 give kMissing, and round 4 with nothing in gives
  // kNotReached.
  cell.state = round.Complete() ? (corrected_here ? RoundState::kCorrected : RoundState::kEntered)
               : round.round > reached ? RoundState::kNotReached
                                       : RoundState::kMissing;
  return cell;
}

}  // namespace

DirectorGrid GridOfTables(std::span<const TableView> views, const CorrectedRecords& corrected) {
  DirectorGrid grid;
  // The size must be final before any cell is placed, since the row length is part of the index.
  for (const TableView& view : views) {
    grid.tables = std::max(grid.tables, view.table);
    grid.rounds = std::max(grid.rounds, static_cast<int>(view.rounds.size()));
  }
  // Cells that no view fills keep 0 boards and print as a dash.
  grid.cells.resize(static_cast<std::size_t>(grid.tables) * static_cast<std::size_t>(grid.rounds));
  // Taken over all the tables, so a slow table is judged by the field's progress and not by its
  // own.
  const int reached = RoundReached(views);
  for (const TableView& view : views)
    for (const TableRound& round : view.rounds)
      if (view.table >= 1 && round.round >= 1 && round.round <= grid.rounds)
        grid.cells[static_cast<std::size_t>((view.table - 1) * grid.rounds + (round.round - 1))] =
            CellOf(round, reached, corrected);
  return grid;
}

std::string DirectorPageHtml(const DirectorPageData& d) {
  // Escaped once here, as the same text goes into both the head and the heading.
  std::string title = "Судья: сессия " + EscapeHtml(d.session);
  std::string out = "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  out += "<title>" + title + "</title>\n<style>" + std::string(kStyle) + "</style>\n</head>\n<body>\n";
  out += "<h1>" + title + "</h1>\n" + Notices(d) + Warnings(d) + "<p><a href=\"/director\">Обновить страницу</a></p>\n";
  out += Grid(d) + Latest(d) + Standings(d) + CorrectionForm(d);
  return out + "</body>\n</html>\n";
}

}  // namespace scorer::tables
