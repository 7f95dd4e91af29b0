/*
 * Turns the results of a congress and its sessions into the pages of a static HTML site with one
 * style sheet. SiteRenderer first builds a plan: the list of pages in order, and for each session
 * a SessionTexts with the links, names, scores and cards that its board and pair pages share. Make
 * then renders the page at one index of that list into a buffer. The text of the source files
 * passes through Html, which converts and then escapes it, while the page, cell and link helpers
 * take finished HTML. The plan refers to the CongressSite it was built from, so that object must
 * outlive the renderer.
 */
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "common/archive/cp866.h"
#include "common/archive/text.h"
#include "scorer/congress/congress.h"
#include "scorer/entry/notation.h"
#include "scorer/scoring/pair_history.h"
#include "scorer/site/fixed_text.h"
#include "scorer/site/site.h"

namespace site {
namespace {

using scorer::ScoringMethod;

using archive::Format;
using archive::TrimBlanks;

// Works byte by byte on UTF-8, which is sound because the bytes of a multi-byte character are 0x80
// or above and cannot equal one of the four ASCII characters replaced. Conversion from CP866 has
// to come first. The double quote is replaced too, so the result also fits inside a double-quoted
// attribute.
std::string Escaped(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// A CP866 text of the files as HTML text.
std::string Html(std::string_view cp866) { return Escaped(archive::ToUtf8(cp866)); }

bool Imps(const SessionSite& s) { return s.method == ScoringMethod::kImps; }

std::string SessionName(const SessionSite& s) {
  // Leading zeros are dropped from a copy, and the last character is kept whatever it is: 007
  // becomes 7 and 000 becomes 0. File names go on using the extension with its zeros.
  std::string number = s.extension;
  while (number.size() > 1 && number.front() == '0') number.erase(number.begin());
  return "Сессия " + Escaped(number);
}

// --- The frame of every page ----------------------------------------------

// The frame in two halves, for a page written straight into its buffer:
// the head, the navigation and the start of the main part, then its end.
void AppendPageStart(std::string& out, std::string_view title, std::string_view nav) {
  out += "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  out += "<title>";
  // The title and the navigation go in as they are, so callers pass finished HTML. The title is
  // also shown by the browser as plain text, so it may hold escaped characters but no elements.
  out += title;
  out += "</title>\n<link rel=\"stylesheet\" href=\"style.css\">\n</head>\n<body>\n<nav>";
  out += nav;
  out += "</nav>\n<main>\n";
}

// Closes the main part, the body and the document that AppendPageStart left open; a page written
// straight into its buffer needs both calls, in that order.
void AppendPageEnd(std::string& out) { out += "</main>\n</body>\n</html>\n"; }

std::string Page(std::string_view title, std::string_view nav, std::string_view body) {
  std::string out;
  // The 600 bytes beyond the body are room for the frame. A longer title or navigation costs a
  // reallocation and nothing else.
  out.reserve(body.size() + 600);
  AppendPageStart(out, title, nav);
  out += body;
  AppendPageEnd(out);
  return out;
}

// Neither argument is escaped here: the address comes from the page name functions or a literal,
// and the text must be HTML already.
std::string Link(std::string_view href, std::string_view text) {
  return "<a href=\"" + std::string(href) + "\">" + std::string(text) + "</a>";
}

std::string SessionNav(const SessionSite& s) {
  std::string nav = Link("index.html", "Все сессии") + " · " + Link(StandingsPageName(s), SessionName(s));
  // The link depends on the same test by which the SiteRenderer constructor lists the page, so it
  // does not point at a page that was left out. The file name is put together here, in IndexPage
  // and in Make, and the three must agree.
  if (!s.final_results.empty()) nav += " · " + Link("s" + s.extension + "-final.html", "Итоги со штрафами");
  return nav;
}

// --- Pairs, scores, figures -------------------------------------------------

const scorer::PairLabel& LabelOf(const SessionSite& s, int pair) {
  // Static, because the function returns a reference that has to stay valid after the call. An
  // index outside the labels gets this default label instead of an out-of-range access.
  static const scorer::PairLabel kNone{};
  return pair >= 0 && static_cast<std::size_t>(pair) < s.labels.size() ? s.labels[static_cast<std::size_t>(pair)]
                                                                       : kNone;
}

// The city comes back trimmed but still in CP866, so callers wrap it in Html. A pair beyond the
// end of the list simply has no city.
std::string CityOf(const SessionSite& s, int pair) {
  return pair >= 0 && static_cast<std::size_t>(pair) < s.cities.size()
             ? std::string(TrimBlanks(s.cities[static_cast<std::size_t>(pair)]))
             : std::string();
}

// The number shown to readers is the one in the label, which may differ from the pair's index.
// File names and array lookups use the index; visible text uses this.
std::string PairNumber(const SessionSite& s, int pair) { return std::to_string(LabelOf(s, pair).number); }

std::string PairLink(const SessionSite& s, int pair) {
  // Index 0 or one above kMaxPairs stands for no pair here and yields a bare dash without a link.
  if (pair < 1 || pair > scorer::kMaxPairs) return "—";
  return Link(PairPageName(s, pair), PairNumber(s, pair));
}

std::string PairName(const SessionSite& s, int pair) { return Html(TrimBlanks(LabelOf(s, pair).name)); }

// Matchpoints with the decimals they have, at most two: 12, 12.5, 15.67.
void AppendPoints(std::string& out, long double value) {
  // The buffer may already hold most of a page, so the start of this figure is remembered and the
  // check for a negative zero looks at the figure alone.
  const std::size_t at = out.size();
  // Two decimals guarantee a point in a finite figure, and that point stops the removal of zeros:
  // 100.00 shrinks to 100. and then to 100, not to 1. Likewise 12.50 becomes 12.5.
  AppendFixed(out, value, 2);
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  // A small negative value such as -0.001 is written as -0.00 and stripped to -0; the sign is
  // removed here so that the reader sees a plain 0.
  if (out.compare(at, std::string::npos, "-0") == 0) out.replace(at, 2, "0");
}

std::string Points(long double value) {
  std::string out;
  AppendPoints(out, value);
  return out;
}

// The session result as "Results." writes it: three decimals, percentage or IMPs.
std::string Result(const SessionSite& s, int pair) { return FixedText(s.results.result[static_cast<std::size_t>(pair)], 3); }

// The text of a score code depends on the scoring method of the session, so a text made for one
// session must not be reused for a session with another method.
std::string ScoreText(const SessionSite& s, int code) {
  return Html(TrimBlanks(scorer::ScoreDisplayText(code, s.method)));
}

// A cell appended to a row: the rows of a site run to some hundred
// thousand cells, each written straight into its page.
inline void AppendCell(std::string& out, std::string_view text, std::string_view cls = {}) {
  using namespace std::string_view_literals;
  // Without a class the attribute is left out altogether, which keeps the many plain cells short.
  // The text is not escaped here.
  if (!cls.empty()) {
    out += "<td class=\""sv;
    out += cls;
    out += "\">"sv;
  } else {
    out += "<td>"sv;
  }
  out += text;
  out += "</td>"sv;
}

// For pages that are joined together from strings; the large tables call AppendCell directly and
// avoid the temporary string.
std::string Cell(std::string_view text, std::string_view cls = {}) {
  std::string out;
  AppendCell(out, text, cls);
  return out;
}

// A number cell of a figure with its decimals.
void AppendFixedCell(std::string& out, long double value, int decimals) {
  using namespace std::string_view_literals;
  out += "<td class=\"n\">"sv;
  AppendFixed(out, value, decimals);
  out += "</td>"sv;
}

void AppendPointsCell(std::string& out, long double value) {
  using namespace std::string_view_literals;
  out += "<td class=\"n\">"sv;
  AppendPoints(out, value);
  out += "</td>"sv;
}

std::string HeadRow(std::initializer_list<std::string_view> heads) {
  std::string out = "<thead><tr>";
  for (std::string_view h : heads) out += "<th>" + std::string(h) + "</th>";
  return out + "</tr></thead>\n";
}

// --- Deals and analysis -------------------------------------------------------

constexpr std::array<std::string_view, 4> kSuitSymbols = {"♠", "♥", "♦", "♣"};
// Indexed by suit in step with kSuitSymbols. The style sheet colours the classes h and d, so
// renaming one here means changing it there as well.
constexpr std::array<std::string_view, 4> kSuitClasses = {"s", "h", "d", "c"};
// The order north, east, south, west serves both as the index by deals::Seat and as the position
// of a letter in the NESW string of DeclarerCell.
constexpr std::array<std::string_view, 4> kSeatNames = {"С", "В", "Ю", "З"};
constexpr std::array<std::string_view, 4> kVulnerabilityNames = {"никто", "С-Ю", "В-З", "все"};

// The suit must be 0 to 3, as it indexes both arrays without a check. No trump has no entry here
// and is handled by StrainSymbol.
std::string SuitSymbol(int suit) {
  return "<span class=\"" + std::string(kSuitClasses[static_cast<std::size_t>(suit)]) + "\">" +
         std::string(kSuitSymbols[static_cast<std::size_t>(suit)]) + "</span>";
}

std::string RankText(int rank) {
  static constexpr std::array<std::string_view, 4> kHonours = {"Т", "К", "Д", "В"};
  // Honours are counted down from the ace: the ace gives index 0, the rank below it index 1, and
  // so on to the jack. Ranks up to 10 are written as digits.
  return rank > 10 ? std::string(kHonours[static_cast<std::size_t>(deals::kAce - rank)]) : std::to_string(rank);
}

std::string HandCell(const deals::Deal& deal, deals::Seat seat) {
  std::string out = "<td class=\"hand\"><b>" + std::string(kSeatNames[static_cast<std::size_t>(seat)]) + "</b>";
  for (int suit = 0; suit < deals::kSuits; ++suit) {
    out += "<br>" + SuitSymbol(suit);
    // A holding is a set of bits, one per rank. Testing them from the ace down lists the cards
    // from high to low whatever way they were entered, and an empty holding shows a dash so that a
    // void is not taken for a missing line.
    const deals::Holding holding = deal.hands[static_cast<std::size_t>(seat)][static_cast<std::size_t>(suit)];
    if (holding == 0) out += " —";
    for (int rank = deals::kAce; rank >= deals::kLowestRank; --rank)
      if (holding & deals::RankBit(rank)) out += " " + RankText(rank);
  }
  return out + "</td>";
}

std::string DealDiagram(const deals::Deal& deal) {
  using deals::Seat;
  // The number, dealer and vulnerability stand in the middle cell. The empty corner cells in the
  // first and last rows hold the three-column grid that puts north above, south below, and west
  // and east at the sides.
  std::string centre = "Сдача " + std::to_string(deal.board) + "<br>Сдает " +
                       std::string(kSeatNames[static_cast<std::size_t>(deal.dealer)]) +
                       "<br>В зоне: " + std::string(kVulnerabilityNames[static_cast<std::size_t>(deal.vulnerability)]);
  std::string out = "<table class=\"deal\">\n";
  out += "<tr><td></td>" + HandCell(deal, Seat::kNorth) + "<td></td></tr>\n";
  out += "<tr>" + HandCell(deal, Seat::kWest) + Cell(centre, "centre") + HandCell(deal, Seat::kEast) + "</tr>\n";
  out += "<tr><td></td>" + HandCell(deal, Seat::kSouth) + "<td></td></tr>\n";
  return out + "</table>\n";
}

std::string StrainSymbol(int strain) {
  return strain == doubledummy::kNoTrump ? std::string("БК") : SuitSymbol(strain);
}

std::string ParContractText(const doubledummy::ParContract& c) {
  static constexpr std::array<std::string_view, 6> kSides = {"С", "В", "Ю", "З", "С-Ю", "В-З"};
  // A contract that goes down is written as doubled. For example level 4, strain 1, seats 4 and
  // one overtrick reads as four hearts by north-south +1; with two undertricks instead it gets an
  // x and -2.
  std::string out = std::to_string(c.level) + StrainSymbol(c.strain);
  if (c.undertricks > 0) out += "x";
  // Values 0 to 3 name a single seat, 4 and 5 a partnership that can make the contract from both
  // seats. The clamp keeps an unexpected value inside the array.
  out += " " + std::string(kSides[static_cast<std::size_t>(std::clamp(c.seats, 0, 5))]);
  if (c.overtricks > 0) out += " +" + std::to_string(c.overtricks);
  if (c.undertricks > 0) out += " −" + std::to_string(c.undertricks);
  return out;
}

std::string AnalysisTable(const doubledummy::BoardAnalysis& a) {
  std::string out = "<table class=\"dd\">\n<caption>Взятки при игре с открытыми картами</caption>\n";
  out += HeadRow({"", "С", "В", "Ю", "З"}) + "<tbody>\n";
  // No trump comes first and then the suits from spades to clubs. The strain picks the row of the
  // tricks table and the seat the column, so the inner loop must run in the order of the heading.
  for (int strain : {doubledummy::kNoTrump, 0, 1, 2, 3}) {
    out += "<tr><th>" + StrainSymbol(strain) + "</th>";
    for (int seat = 0; seat < deals::kSeats; ++seat)
      out += "<td class=\"n\">" +
             std::to_string(a.tricks[static_cast<std::size_t>(strain)][static_cast<std::size_t>(seat)]) + "</td>";
    out += "</tr>\n";
  }
  // The sign is printed for positive scores as well, because the figure is given from the side of
  // north-south: +420 is theirs, -420 belongs to the other side.
  out += "</tbody>\n</table>\n<p class=\"par\">Пар: " + Format("%+d", a.par.score) + " (за С-Ю)";
  // The first contract follows a colon and later ones a comma; a deal without a par contract shows
  // the score alone.
  for (std::size_t k = 0; k < a.par.contracts.size(); ++k)
    out += (k == 0 ? ": " : ", ") + ParContractText(a.par.contracts[k]);
  return out + "</p>\n";
}

// The record of a deal file as its producer wrote it, the suit marks as symbols.
std::string DealFileLines(const archive::DealLines& lines) {
  // A record whose lines are all blank, or one with no lines, gives an empty string, so the board
  // page gets no empty box.
  if (std::all_of(lines.begin(), lines.end(), [](const std::string& line) { return TrimBlanks(line).empty(); }))
    return {};
  std::string text;
  for (const std::string& line : lines)
    text += Html(archive::ConvertSuitMarks(line, archive::SuitMarks::kForShowing)) + "\n";
  return "<pre class=\"deal-lines\">" + text + "</pre>\n";
}

// Returns the first deal with that board number, or null when there is none. The pointer leads
// into the session's own list and is good as long as that list is not changed.
const deals::Deal* DealOfBoard(const SessionSite& s, int board) {
  for (const deals::Deal& d : s.deals)
    if (d.board == board) return &d;
  return nullptr;
}

const doubledummy::BoardAnalysis* AnalysisOfBoard(const SessionSite& s, int board) {
  for (const doubledummy::BoardAnalysis& a : s.analysis)
    if (a.board == board) return &a;
  return nullptr;
}

// --- Pages ----------------------------------------------------------------------

// Phone first: the text at the phone's width, tables that are wider than
// the page scroll inside their own box, the diagram keeps its cross; wider
// screens only get more room. Printing drops the navigation and the colours.
std::string StyleSheet() {
  // The selectors match class names written by the functions of the pages, such as wide, n, r,
  // deal, dd, boards and fewer. The two media blocks must stay at the end: between rules of equal
  // weight the later one wins, which is how printing turns the red suits black.
  return "html { -webkit-text-size-adjust: 100%; text-size-adjust: 100%; }\n"
         "body { font-family: sans-serif; margin: 0.5em; color: #111; line-height: 1.3; }\n"
         "h1 { font-size: 1.25em; margin: 0.4em 0; }\n"
         "nav { margin-bottom: 0.6em; }\n"
         "nav a, .boards a { display: inline-block; padding: 0.2em 0.1em; }\n"
         ".wide { overflow-x: auto; max-width: 100%; }\n"
         "table { border-collapse: collapse; margin: 0.5em 0; font-size: 0.9em; }\n"
         "th, td { border: 1px solid #bbb; padding: 0.15em 0.35em; }\n"
         "th { background: #eee; white-space: nowrap; }\n"
         "td.n, td.r { text-align: right; white-space: nowrap; }\n"
         "table.deal { font-size: 0.85em; }\n"
         "table.deal td { border: none; vertical-align: top; padding: 0.2em 0.4em; white-space: nowrap; }\n"
         "table.deal td.centre { border: 1px solid #bbb; text-align: center; vertical-align: middle; }\n"
         ".h, .d { color: #c00; }\n"
         ".layout { display: flex; flex-wrap: wrap; gap: 0.5em 2em; align-items: flex-start; }\n"
         "table.dd caption { text-align: left; font-weight: bold; }\n"
         ".boards a { margin-right: 0.4em; }\n"
         ".note { font-style: italic; }\n"
         "tr.fewer td { padding: 0; border-top: 2px solid #666; }\n"
         "pre { font-family: monospace; font-size: 0.8em; overflow-x: auto; }\n"
         "@media (min-width: 48em) {\n"
         "  body { margin: 1em 2em; }\n"
         "  table { font-size: 1em; }\n"
         "  th, td { padding: 0.15em 0.5em; }\n"
         "}\n"
         "@media print {\n"
         "  nav, .boards { display: none; }\n"
         "  body { margin: 0; font-size: 10pt; }\n"
         "  .wide { overflow: visible; }\n"
         "  a { color: inherit; text-decoration: none; }\n"
         "  th { background: none; }\n"
         "  th, td { border-color: #000; }\n"
         "  .h, .d { color: #000; }\n"
         "  table { page-break-inside: avoid; }\n"
         "  tr { page-break-inside: avoid; }\n"
         "}\n";
}

// A table in a box of its own that scrolls sideways when the table is wider
// than the phone.
std::string Wide(std::string_view table) { return "<div class=\"wide\">\n" + std::string(table) + "</div>\n"; }

std::string BoardLinks(const SessionSite& s) {
  std::string out = "<p class=\"boards\">Сдачи: ";
  // Travellers are numbered from 1 and each has a board page, so these links match the list the
  // renderer makes. Board pages use the copy prepared in SessionTexts instead.
  for (int t = 1; t <= s.travellers.travellers; ++t) out += Link(BoardPageName(s, t), std::to_string(t)) + " ";
  return out + "</p>\n";
}

// The running standings before the final results: the session's results
// without penalties, said to be provisional.
std::string ProvisionalStandingsPage(const SessionSite& s) {
  std::string body = "<h1>" + SessionName(s) + ": итоги</h1>\n";
  body += "<p class=\"note\">Предварительные итоги, без штрафов: итоги сессии ещё не подведены.</p>\n";
  body += "<div class=\"wide\">\n<table class=\"standings\">\n";
  // The headings and the row cells must be changed together: five columns for IMPs, six for
  // matchpoints, where the sum of points comes before the percentage.
  body += Imps(s) ? HeadRow({"Место", "Пара", "Игроки", "Город", "IMP"})
                  : HeadRow({"Место", "Пара", "Игроки", "Город", "Сумма", "%"});
  body += "<tbody>\n";
  for (const Standing& st : Standings(s)) {
    body += "<tr>" + Cell(std::to_string(st.place), "n") + Cell(PairLink(s, st.pair), "n") +
            Cell(PairName(s, st.pair)) + Cell(Html(CityOf(s, st.pair)));
    // The sum is a column of matchpoint sessions alone. The result cell after it serves both
    // methods, as IMPs or as a percentage.
    if (!Imps(s)) body += Cell(Points(s.totals.total[static_cast<std::size_t>(st.pair)]), "n");
    body += Cell(Result(s, st.pair), "n") + "</tr>\n";
  }
  body += "</tbody>\n</table>\n</div>\n" + BoardLinks(s);
  return Page(SessionName(s) + ": итоги", SessionNav(s), body);
}

// The master points of a row as the table prints them: blank below one.
std::string MasterPoints(const scorer::FinalRow& row) {
  // The limit of 0.5 follows the rounding: exactly 0.5 is a tie, goes to the even digit and would
  // print as 0, so it is left blank, while 0.6 prints as 1.
  if (row.place > scorer::kMasterPointPlaces || row.master_points <= 0.5L) return "";
  return FixedText(row.master_points, 0);
}

// The official table, row for row as "Sess<ext>.trn": shared places,
// penalties, totals after them, master points.
std::string OfficialStandingsPage(const SessionSite& s, const scorer::FinalTable& table) {
  std::string body = "<h1>" + SessionName(s) + ": итоги</h1>\n<div class=\"wide\">\n<table class=\"standings\">\n";
  // The headings are views of string literals, which live as long as the program. The tests that
  // add a heading are repeated in the row loop, and both have to change together to keep the
  // columns aligned.
  std::vector<std::string_view> heads = {"Место", "Пара", "Игроки", "Город", "Штраф"};
  if (table.matchpoints) heads.insert(heads.end(), {"Сумма", "%"});
  else heads.push_back("IMP");
  if (s.master_points) heads.push_back("Мб");
  body += "<thead><tr>";
  for (std::string_view h : heads) body += "<th>" + std::string(h) + "</th>";
  body += "</tr></thead>\n<tbody>\n";
  for (const scorer::FinalRow& row : table.rows) {
    body += "<tr>" + Cell(std::to_string(row.place), "n") + Cell(PairLink(s, row.pair), "n") +
            Cell(PairName(s, row.pair)) + Cell(Html(CityOf(s, row.pair))) +
            Cell(row.penalty != 0 ? FixedText(row.penalty, 2) : std::string(), "n");
    // With matchpoints the total and the percentage both have three decimals; with IMPs there is
    // one figure with one decimal. A penalty of zero was left blank in the cells before.
    body += table.matchpoints ? Cell(FixedText(row.total, 3), "n") + Cell(FixedText(row.percent, 3), "n")
                              : Cell(FixedText(row.total, 1), "n");
    if (s.master_points) body += Cell(MasterPoints(row), "n");
    body += "</tr>\n";
  }
  body += "</tbody>\n</table>\n</div>\n" + BoardLinks(s);
  return Page(SessionName(s) + ": итоги", SessionNav(s), body);
}

std::string StandingsPage(const SessionSite& s) {
  // The official table takes precedence as soon as it exists. The page keeps the same name in both
  // cases, so links to it survive the change from provisional to official standings.
  return s.final_table ? OfficialStandingsPage(s, *s.final_table) : ProvisionalStandingsPage(s);
}

// Takes a record index from 0 within a traveller and walks through the sections, subtracting the
// size of each. With sections of 10 and 12 records, index 13 leaves 3 after the first and falls in
// section 2. A negative size counts as an empty section.
int SectionOfRecord(const SessionSite& s, int index) {
  int section = 1;
  for (int records : s.history.section_records) {
    if (index < records) return section;
    index -= std::max(records, 0);
    ++section;
  }
  return section;
}

std::string ContractCell(const std::string& entered) {
  const std::optional<EnteredContract> c = ReadEnteredContract(entered);
  // Text that cannot be read as a contract is shown as it was entered, trimmed and escaped, so
  // that nothing the scorer typed is lost from the page.
  if (!c) return Html(TrimBlanks(entered));
  if (c->contract == "Pass") return "пас";
  // The first character is the level and the rest holds the strain and the doubles. 3NTX gives 3,
  // the no-trump sign and one x; 4HXX gives 4, the heart symbol and two.
  std::string out(1, c->contract[0]);
  const std::string_view rest = std::string_view(c->contract).substr(1);
  // The order of the letters must equal the suit numbering of SuitSymbol, since the position found
  // is passed on as the suit: H is at 1, which is hearts.
  static constexpr std::string_view kStrains = "SHDC";
  if (rest.starts_with("NT")) out += "БК";
  else out += SuitSymbol(static_cast<int>(kStrains.find(rest[0])));
  for (char x : rest)
    if (x == 'X') out += "x";
  return out;
}

std::string DeclarerCell(const std::string& entered) {
  const std::optional<EnteredContract> c = ReadEnteredContract(entered);
  static constexpr std::string_view kLetters = "NESW";
  // A missing declarer is marked by 0 and gives an empty cell, as does text that is no contract.
  // Otherwise the letter's position is the seat index: S is at 2, the third name in kSeatNames.
  if (!c || c->declarer == 0) return {};
  return std::string(kSeatNames[kLetters.find(c->declarer)]);
}

// What every board page and card of a session shows again and again, made
// once for the session: the pairs' links and names, the contracts of the
// records, every pair's boards in the order played with the record it
// played each on, and the list of the boards.
class SessionTexts {
 public:
  // Slot 0 of the pairs stays unused so that a pair's index can be used directly. The number of
  // records is taken from traveller 1 and is the stride by which At finds a record in the flat
  // lists, which therefore relies on travellers of equal length.
  SessionTexts(const SessionSite& s, const ParallelFor& parallel)
      : pairs_(scorer::kMaxPairs + 1), records_(RecordsPerTraveller(s)), travellers_(s.travellers.travellers) {
    for (int k = 1; k <= scorer::kMaxPairs; ++k) {
      Pair& p = pairs_[static_cast<std::size_t>(k)];
      p.link = PairLink(s, k);
      p.name = PairName(s, k);
    }
    // The record each pair played each board on, by side: the last that
    // names it, as a traveller is read from its first record on.
    record_of_.assign(static_cast<std::size_t>(2 * (travellers_ + 1) * (scorer::kMaxPairs + 1)), -1);
    for (int t = 1; t <= travellers_; ++t) {
      // Pair numbers outside 1 to kMaxPairs are passed over, because the key computed from them
      // would fall into the slot of another pair or board. Scores are still appended for such
      // records, so that the list keeps its positions.
      std::span<const scorer::TravellerRecord> records = s.travellers.Traveller(t);
      for (std::size_t i = 0; i < records.size(); ++i) {
        if (Known(records[i].ns)) record_of_[RecordKey(t, records[i].ns, true)] = static_cast<int>(i);
        if (Known(records[i].ew)) record_of_[RecordKey(t, records[i].ew, false)] = static_cast<int>(i);
        scores_.push_back(CachedScoreText(s, records[i].code));
      }
      board_links_of_.push_back(Link(BoardPageName(s, t), std::to_string(t)));
    }
    // The cards are most of the work, and each pair's is its own.
    const std::vector<Standing> standings = Standings(s);
    // Tasks may run at the same time: a task writes to the entry of its own pair, and the vector
    // of pairs is not resized meanwhile. This rests on a pair standing once in the standings. The
    // call has to return after the last task is done, since the tasks hold references to local
    // variables.
    parallel(standings.size(), [&](std::size_t k) {
      Pair& p = pairs_[static_cast<std::size_t>(standings[k].pair)];
      p.card = scorer::PairBoards(s.travellers, s.history, standings[k].pair, scorer::BoardOrder::kPlayed);
      // Two slots per board, with those of board 0 unused. With 24 boards there are 50 slots and
      // the highest key is 2 x 24 + 1 = 49.
      p.rows.assign(static_cast<std::size_t>(2 * (s.travellers.travellers + 1)), -1);
      for (std::size_t i = 0; i < p.card.size(); ++i) p.rows[RowKey(p.card[i].traveller, p.card[i].ns)] = static_cast<int>(i);
    });
    // The contracts lie in the same order as the records, traveller after traveller, and both
    // lists grow together, so one position serves for contract and declarer. A session without
    // contracts leaves both lists empty.
    for (std::size_t i = 0; i < s.contracts.size(); ++i) {
      contracts_.push_back(ContractCell(s.contracts[i]));
      declarers_.push_back(DeclarerCell(s.contracts[i]));
    }
    board_links_ = "<p class=\"boards\">Сдачи: ";
    for (const std::string& link : board_links_of_) board_links_ += link + " ";
    board_links_ += "</p>\n";
    nav_ = SessionNav(s);
  }

  // The record (from 0) the pair played traveller t on from the side; -1 for none.
  int RecordOf(int t, int pair, bool ns) const {
    // The ranges are checked before the key is built, since a wrong board or pair could otherwise
    // give a valid key that belongs to someone else.
    if (!Known(pair) || t < 1 || t > travellers_) return -1;
    return record_of_[RecordKey(t, pair, ns)];
  }
  const std::string& ScoreOf(int t, std::size_t i) const { return At(scores_, t, i); }
  const std::string& BoardLinkOf(int t) const {
    return t >= 1 && t <= travellers_ ? board_links_of_[static_cast<std::size_t>(t - 1)] : kEmpty;
  }

  // The accessors return references to strings held by this object or to the static constants, so
  // the pages can append them without a copy as long as the object lives.
  const std::string& PairLinkOf(int pair) const { return Known(pair) ? pairs_[Index(pair)].link : kNoPair; }
  const std::string& PairNameOf(int pair) const { return Known(pair) ? pairs_[Index(pair)].name : kEmpty; }
  std::span<const scorer::PairBoard> CardOf(int pair) const {
    return Known(pair) ? std::span<const scorer::PairBoard>(pairs_[Index(pair)].card) : std::span<const scorer::PairBoard>();
  }
  // The pair's row of its card for the board and side; nothing when the
  // pair has no such board.
  const scorer::PairBoard* CardRow(int pair, int traveller, bool ns) const {
    if (!Known(pair)) return nullptr;
    const Pair& p = pairs_[Index(pair)];
    const std::size_t key = RowKey(traveller, ns);
    // A pair that is not in the standings was given no rows, so its vector is empty and the size
    // test catches it before the access.
    if (key >= p.rows.size() || p.rows[key] < 0) return nullptr;
    return &p.card[static_cast<std::size_t>(p.rows[key])];
  }
  // The contract cell and declarer cell of record i (from 0) of traveller t.
  const std::string& ContractOf(int t, std::size_t i) const { return At(contracts_, t, i); }
  const std::string& DeclarerOf(int t, std::size_t i) const { return At(declarers_, t, i); }
  bool HasContracts() const { return !contracts_.empty(); }
  const std::string& BoardLinks() const { return board_links_; }
  const std::string& Nav() const { return nav_; }

 private:
  struct Pair {
    std::string link, name;
    std::vector<scorer::PairBoard> card;
    std::vector<int> rows;  // by board and side: the row of the card, -1 for none
  };
  static std::size_t Index(int pair) { return static_cast<std::size_t>(pair); }
  static bool Known(int pair) { return pair >= 1 && pair <= scorer::kMaxPairs; }
  // Even keys are for east-west and odd ones for north-south: board 3 has 6 and 7.
  static std::size_t RowKey(int traveller, bool ns) { return static_cast<std::size_t>(2 * traveller + (ns ? 1 : 0)); }
  // Numbers board, pair and side like the digits of one number. The highest key, for the last
  // board, pair kMaxPairs and north-south, is 2 x (boards + 1) x (kMaxPairs + 1) - 1, exactly the
  // last slot of record_of_.
  static std::size_t RecordKey(int traveller, int pair, bool ns) {
    return static_cast<std::size_t>((traveller * (scorer::kMaxPairs + 1) + pair) * 2 + (ns ? 1 : 0));
  }
  // The few scores of a session recur on every traveller: each text is made once.
  const std::string& CachedScoreText(const SessionSite& s, int code) {
    // One lookup both finds the entry and inserts an empty one for a new code, and the flag tells
    // which of the two happened. The constructor uses this map before it starts the parallel work,
    // so it needs no lock.
    auto [at, made] = score_texts_.try_emplace(code);
    if (made) at->second = ScoreText(s, code);
    return at->second;
  }
  static std::size_t RecordsPerTraveller(const SessionSite& s) {
    // A session without boards is answered with 0 here, without asking for a first traveller that
    // does not exist.
    return s.travellers.travellers > 0 ? s.travellers.Traveller(1).size() : 0;
  }
  const std::string& At(const std::vector<std::string>& cells, int t, std::size_t i) const {
    // With 10 records to a traveller, record 4 of traveller 3 is at 2 x 10 + 4 = 24. A position
    // past the end gives the empty text, which is how sessions without contracts get through the
    // same code.
    const std::size_t k = static_cast<std::size_t>(t - 1) * records_ + i;
    return k < cells.size() ? cells[k] : kEmpty;
  }

  // The constants are static members because the accessors return references to them; a local
  // string would be gone by the time the caller reads it.
  static inline const std::string kNoPair = "—";
  static inline const std::string kEmpty;
  std::vector<Pair> pairs_;
  std::size_t records_;
  int travellers_;
  std::vector<int> record_of_;  // by board, pair and side
  std::vector<std::string> contracts_, declarers_, scores_;
  std::unordered_map<int, std::string> score_texts_;
  std::vector<std::string> board_links_of_;
  std::string board_links_, nav_;
};

void AppendPercentCell(std::string& out, const scorer::PairBoard* row) {
  // A pair without a card row still gets a cell, an empty one, so the columns after it do not
  // move.
  if (row) AppendFixedCell(out, row->percent, 1);
  else out += std::string_view("<td class=\"n\"></td>");
}

// The score of a record as the NS and the EW column show it: the side that
// made it; an adjusted score under NS as entered (its text, given).
void AppendSideScores(std::string& out, std::string_view adjusted, int code) {
  char digits[16];
  // Adjusted scores are picked out first, since their codes are markers and the sign tests below
  // would print them as points. Of the others, -420 leaves the first cell empty and puts 420 in
  // the second; 620 goes in the first, and so does 0.
  if (scorer::IsAdjustedCode(code)) {
    AppendCell(out, adjusted, "r");
    AppendCell(out, {}, "r");
  } else if (code < 0) {
    AppendCell(out, {}, "r");
    AppendCell(out, std::string_view(digits, std::to_chars(digits, digits + sizeof digits, -code).ptr), "r");
  } else {
    AppendCell(out, std::string_view(digits, std::to_chars(digits, digits + sizeof digits, code).ptr), "r");
    AppendCell(out, {}, "r");
  }
}

// The records of traveller t by the NS score, best first; adjusted scores
// after the played ones.
std::vector<std::size_t> ByNsScore(std::span<const scorer::TravellerRecord> records) {
  // The result holds positions in the original list, not records, because the prepared texts and
  // the section are looked up by that position. Records without a pair on either side are left
  // out.
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].ns >= 1 || records[i].ew >= 1) order.push_back(i);
  // The first part of the key puts adjusted scores last, and the negated score sorts the rest
  // downwards: 420, -50 and 620 get -420, 50 and -620 and come out as 620, 420, -50. The stable
  // sort keeps equal scores in the order of the records.
  auto key = [&](std::size_t i) {
    const int code = records[i].code;
    return scorer::IsAdjustedCode(code) ? std::pair{1, 0} : std::pair{0, -code};
  };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
  return order;
}

void AppendTravellerTable(std::string& out, const SessionSite& s, int t, const SessionTexts& texts) {
  std::span<const scorer::TravellerRecord> records = s.travellers.Traveller(t);
  bool contracts = false;
  // The two contract columns appear when at least one record of this traveller has a contract
  // text, so a board without them keeps a narrower table. The loop ends at the first one found.
  for (std::size_t i = 0; i < records.size() && !contracts; ++i) contracts = !texts.ContractOf(t, i).empty();
  const bool sections = s.history.section_records.size() > 1;

  // The reservation is an estimate of 400 bytes a row plus the frame of the table; it spares
  // repeated growth of the page and does not limit its length.
  out.reserve(out.size() + records.size() * 400 + 1000);
  out += "<div class=\"wide\">\n<table class=\"traveller\">\n<thead><tr>";
  if (sections) out += "<th>Секция</th>";
  out += "<th>С-Ю</th><th>Игроки С-Ю</th><th>В-З</th><th>Игроки В-З</th>";
  if (contracts) out += "<th>Контракт</th><th>Разыгрывал</th>";
  out += "<th>Счёт С-Ю</th><th>Счёт В-З</th>";
  out += Imps(s) ? "<th>Среднее</th><th>IMP С-Ю</th><th>IMP В-З</th>"
                 : "<th>Очки С-Ю</th><th>% С-Ю</th><th>Очки В-З</th><th>% В-З</th>";
  out += "</tr></thead>\n<tbody>\n";
  for (std::size_t i : ByNsScore(records)) {
    const scorer::TravellerRecord& r = records[i];
    out += std::string_view("<tr>");
    if (sections) AppendCell(out, std::to_string(SectionOfRecord(s, static_cast<int>(i))), "n");
    AppendCell(out, texts.PairLinkOf(r.ns), "n");
    AppendCell(out, r.ns > 0 ? texts.PairNameOf(r.ns) : std::string_view());
    AppendCell(out, texts.PairLinkOf(r.ew), "n");
    AppendCell(out, r.ew > 0 ? texts.PairNameOf(r.ew) : std::string_view());
    if (contracts) {
      AppendCell(out, texts.ContractOf(t, i));
      AppendCell(out, texts.DeclarerOf(t, i));
    }
    AppendSideScores(out, texts.ScoreOf(t, i), r.code);
    if (Imps(s)) {
      // An adjusted score has no datum to show, so the cell stays empty, while the IMPs of both
      // sides are still printed.
      AppendCell(out, scorer::IsAdjustedCode(r.code) ? "" : std::to_string(r.Datum()), "n");
      AppendCell(out, std::to_string(r.NsImps()), "n");
      AppendCell(out, std::to_string(r.EwImps()), "n");
    } else {
      AppendPointsCell(out, r.NsResult());
      // The percentage is taken from the pair's own card, found by board and side, so the
      // traveller shows the same figure as the pair's page.
      AppendPercentCell(out, texts.CardRow(r.ns, t, true));
      AppendPointsCell(out, r.EwResult());
      AppendPercentCell(out, texts.CardRow(r.ew, t, false));
    }
    out += std::string_view("</tr>\n");
  }
  out += "</tbody>\n</table>\n</div>\n";
}

void AppendBoardPage(std::string& body, const SessionSite& s, int t, const SessionTexts& texts) {
  std::string title = SessionName(s) + ": сдача " + std::to_string(t);
  body.reserve(body.size() + s.travellers.Traveller(t).size() * 400 + 4000);
  AppendPageStart(body, title, texts.Nav());
  body += "<h1>" + title + "</h1>\n<p class=\"boards\">";
  // The first board has no link back and the last none forward, as those pages do not exist.
  if (t > 1) body += Link(BoardPageName(s, t - 1), "← сдача " + std::to_string(t - 1)) + " ";
  if (t < s.travellers.travellers) body += Link(BoardPageName(s, t + 1), "сдача " + std::to_string(t + 1) + " →");
  body += "</p>\n";
  // A deal that could be read is drawn as a diagram, with the analysis beside it when there is
  // one. Otherwise the lines of the deal file are shown, where board t is at position t - 1, and
  // with neither the page goes straight to the table.
  if (const deals::Deal* deal = DealOfBoard(s, t)) {
    body += "<div class=\"layout\">\n" + Wide(DealDiagram(*deal));
    if (const doubledummy::BoardAnalysis* a = AnalysisOfBoard(s, t)) body += "<div>\n" + AnalysisTable(*a) + "</div>\n";
    body += "</div>\n";
  } else if (static_cast<std::size_t>(t) <= s.deal_file.size()) {
    body += DealFileLines(s.deal_file[static_cast<std::size_t>(t - 1)]);
  }
  AppendTravellerTable(body, s, t, texts);
  body += texts.BoardLinks();
  AppendPageEnd(body);
}

// The pair's row of the official table, the figures of "Sess<ext>.trn":
// the penalty, the total after it and the shared place.
std::string FinalResultOf(const SessionSite& s, int pair) {
  // An empty string is returned when there is no official table or the pair is not in it, and the
  // pair's page then shows the session result alone.
  if (!s.final_table) return {};
  for (const scorer::FinalRow& row : s.final_table->rows) {
    if (row.pair != pair) continue;
    std::string out = "<p class=\"final\">Штраф: " + (row.penalty != 0 ? FixedText(row.penalty, 2) : "нет");
    out += s.final_table->matchpoints
               ? "; итог: " + FixedText(row.total, 3) + " (" + FixedText(row.percent, 3) + " %)"
               : "; итог: " + FixedText(row.total, 1) + " IMP";
    out += "; место " + std::to_string(row.place);
    if (s.master_points && !MasterPoints(row).empty()) out += "; мастерские баллы: " + MasterPoints(row);
    return out + "</p>\n";
  }
  return {};
}

// The contract a pair played a board at, with its declarer.
std::string ContractOfCardRow(const SessionTexts& texts, int pair, const scorer::PairBoard& b) {
  // The test for -1 must come before the conversion to an unsigned position, where it would turn
  // into a huge number.
  const int record = texts.RecordOf(b.traveller, pair, b.ns);
  if (!texts.HasContracts() || record < 0) return {};
  std::string contract = texts.ContractOf(b.traveller, static_cast<std::size_t>(record));
  if (const std::string& declarer = texts.DeclarerOf(b.traveller, static_cast<std::size_t>(record)); !declarer.empty())
    contract += " " + declarer;
  return contract;
}

void AppendPairPage(std::string& body, const SessionSite& s, int pair, const SessionTexts& texts) {
  std::string title = SessionName(s) + ": пара " + PairNumber(s, pair);
  std::span<const scorer::PairBoard> rows = texts.CardOf(pair);
  body.reserve(body.size() + rows.size() * 500 + 3000);
  AppendPageStart(body, title, texts.Nav());
  body += "<h1>Пара " + PairNumber(s, pair) + ": " + texts.PairNameOf(pair) + "</h1>\n";
  if (std::string city = CityOf(s, pair); !city.empty()) body += "<p>" + Html(city) + "</p>\n";
  // Another name for the page buffer, not a separate string: rows appended to the table land
  // directly in the page, so the order of the statements is the order on the page.
  std::string& table = body;
  table += "<div class=\"wide\">\n<table class=\"card\">\n";
  // Seven columns are common to both methods; IMPs add three and matchpoints four, which makes ten
  // and eleven. The cells in the loop follow the same split. The empty heading stands above the
  // opponents' names.
  table += Imps(s)
               ? HeadRow({"Тур", "Сдача", "Линия", "Соперники", "", "Контракт", "Счёт", "IMP", "В туре", "Итог"})
               : HeadRow({"Тур", "Сдача", "Линия", "Соперники", "", "Контракт", "Счёт", "Очки", "%", "Итог", "Итог %"});
  table += "<tbody>\n";
  for (const scorer::PairBoard& b : rows) {
    table += std::string_view("<tr>");
    AppendCell(table, std::to_string(b.round), "n");
    AppendCell(table, texts.BoardLinkOf(b.traveller), "n");
    AppendCell(table, b.ns ? "С-Ю" : "В-З");
    AppendCell(table, texts.PairLinkOf(b.opponent), "n");
    AppendCell(table, b.opponent > 0 ? texts.PairNameOf(b.opponent) : std::string_view());
    AppendCell(table, ContractOfCardRow(texts, pair, b));
    const int record = texts.RecordOf(b.traveller, pair, b.ns);
    // The prepared text is used when the record is found; otherwise the text is made from the code
    // that the card itself carries, so the score is shown in both cases.
    AppendCell(table, record >= 0 ? texts.ScoreOf(b.traveller, static_cast<std::size_t>(record)) : ScoreText(s, b.code), "r");
    if (Imps(s)) {
      AppendFixedCell(table, b.points, 0);
      AppendFixedCell(table, b.round_sum, 0);
      AppendFixedCell(table, b.running, 0);
    } else {
      AppendPointsCell(table, b.points);
      AppendFixedCell(table, b.percent, 1);
      AppendFixedCell(table, b.running, 2);
      AppendFixedCell(table, b.running_percent, 3);
    }
    table += std::string_view("</tr>\n");
  }
  table += "</tbody>\n</table>\n</div>\n";
  body += "<p>Результат сессии без штрафов: " + Result(s, pair) + (Imps(s) ? " IMP" : " %") + "</p>\n";
  body += FinalResultOf(s, pair);
  AppendPageEnd(body);
}

std::string TextPage(std::string_view title, std::string_view nav, const std::vector<std::string>& lines) {
  // The title must be finished HTML, as it is used in the heading and in the page frame. The lines
  // are raw CP866 and are converted and escaped here, with their spacing kept by the preformatted
  // block.
  std::string body = "<h1>" + std::string(title) + "</h1>\n<pre>";
  for (const std::string& line : lines) body += Html(line) + "\n";
  return Page(title, nav, body + "</pre>\n");
}

// --- The congress totals ---------------------------------------------------------

// The session of slot s (0 .. 8) of the archive, when it is published.
const SessionSite* SessionOfSlot(const CongressSite& c, std::size_t slot) {
  // Slots count from 0 and session numbers from 1, so slot 2 looks for the extension of session 3.
  // Sessions are matched by extension and not by position because the list may lack some of them.
  const std::string extension = scorer::SessionNumberText(static_cast<int>(slot) + 1);
  for (const SessionSite& s : c.sessions)
    if (s.extension == extension) return &s;
  return nullptr;
}

// Tests the pair's board count as Standings does, so that the congress table links to a card when
// the pair played in that session and shows plain text otherwise.
bool HasCard(const SessionSite& s, int pair) {
  return pair >= 1 && pair <= scorer::kMaxPairs && static_cast<std::size_t>(pair) < s.totals.boards.size() &&
         s.totals.boards[static_cast<std::size_t>(pair)] >= 1;
}

std::string SlotName(std::size_t slot) { return "Сессия " + std::to_string(slot + 1); }

// The congress totals as their table: every place of the ranking with the
// pair's result and place in each session counted (linked to its card of
// that session), the sessions played, the sum, the master points, the
// rating and prize points. The places, figures and the order are those of
// "Congress.trn".
std::string CongressTable(const CongressSite& c, const scorer::CongressTotalsShown& shown) {
  const scorer::CongressChoice& choice = shown.choice;
  const scorer::RankFigures& figures = shown.table.figures;
  // The marked sessions are collected once, and the headings, the cells and the column count go by
  // this list, which keeps them in step.
  std::vector<std::size_t> slots;
  for (std::size_t i = 0; i < choice.marked.size(); ++i)
    if (choice.marked[i]) slots.push_back(i);
  const bool prizes = figures.prize_places > 0;
  const char* unit = choice.matchpoints ? "%" : "IMP";

  std::string out = "<div class=\"wide\">\n<table class=\"congress\">\n<thead><tr><th>Место</th><th>Пара</th>"
                    "<th>Игроки</th>";
  if (choice.cities) out += "<th>Город</th>";
  for (std::size_t slot : slots) out += "<th>" + SlotName(slot) + ", " + unit + "</th><th>Место</th>";
  out += "<th>Сессий</th><th>Сумма</th><th>Мб</th>";
  if (prizes) out += "<th>Рейтинг</th><th>Призовые баллы</th>";
  out += "</tr></thead>\n<tbody>\n";
  // Must equal the number of headings above, as the dividing row spans this many columns. With
  // cities, three sessions and prizes that is 4 + 6 + 3 + 2 = 15.
  const std::size_t columns = (choice.cities ? 4 : 3) + 2 * slots.size() + 3 + (prizes ? 2 : 0);
  for (const scorer::CongressPlace& p : scorer::CongressPlaces(shown.table.sorted, figures, choice)) {
    const scorer::CongressEntry& e = *p.entry;
    // The pair's number leads to its card of the last session it played.
    std::string number = std::to_string(e.number);
    // Counts down from the last slot, so the first card found is that of the latest session. The
    // decrement inside the condition lets the unsigned counter reach 0 and stop without wrapping
    // round. If no card is found, the number stays plain text.
    for (std::size_t slot = archive::kPairSessions; slot-- > 0;)
      if (const SessionSite* s = SessionOfSlot(c, slot); s && HasCard(*s, e.pair_index)) {
        number = Link(PairPageName(*s, e.pair_index), number);
        break;
      }
    out += "<tr>";
    AppendCell(out, std::to_string(p.place), "n");
    AppendCell(out, number, "n");
    AppendCell(out, Html(TrimBlanks(e.line_text)));
    if (choice.cities) AppendCell(out, Html(TrimBlanks(e.city)));
    for (std::size_t slot : slots) {
      // A place of 0 or less means that the pair has no result in this session. Two empty cells
      // stand in for the result and the place, so the columns that follow stay under their
      // headings.
      if (e.places[slot] <= 0) {
        out += "<td class=\"n\"></td><td class=\"n\"></td>";
        continue;
      }
      std::string result = FixedText(e.results[slot], 3);
      if (const SessionSite* s = SessionOfSlot(c, slot); s && HasCard(*s, e.pair_index))
        result = Link(PairPageName(*s, e.pair_index), result);
      AppendCell(out, result, "n");
      AppendCell(out, std::to_string(e.places[slot]), "n");
    }
    AppendCell(out, std::to_string(e.sessions), "n");
    AppendFixedCell(out, e.sum, 3);
    // Points that were not awarded are left blank, which keeps them apart from an awarded figure
    // of 0. The prize points below are blank at 0 instead.
    AppendCell(out, p.master_points ? FixedText(*p.master_points, 0) : std::string(), "n");
    if (prizes) {
      AppendCell(out, p.rating_points ? FixedText(*p.rating_points, 0) : std::string(), "n");
      AppendCell(out, p.prize_points > 0 ? std::to_string(p.prize_points) : std::string(), "n");
    }
    out += "</tr>\n";
    // Pairs that played fewer sessions follow below a line, as in the file.
    if (p.separator_after) out += "<tr class=\"fewer\"><td colspan=\"" + std::to_string(columns) + "\"></td></tr>\n";
  }
  return out + "</tbody>\n</table>\n</div>\n";
}

// The figures "Congress.trn" prints below its ranking: the average ranks of
// the field and of the leading pairs, and the prize points of the places.
std::string CongressFigures(const scorer::CongressFooter& footer) {
  std::string out = "<p class=\"figures\">Средний разряд турнира: " + FixedText(footer.field_rank, 3) +
                    "<br>\nСредний разряд " + std::to_string(footer.averaged_pairs) +
                    " пар: " + FixedText(footer.leading_rank, 3);
  // Without prize points the line is omitted; otherwise they are joined by dashes in the order of
  // the places, such as 12 - 8 - 5.
  if (!footer.prize_points.empty()) {
    out += "<br>\nПризовые баллы:";
    for (std::size_t k = 0; k < footer.prize_points.size(); ++k)
      out += (k == 0 ? " " : " - ") + std::to_string(footer.prize_points[k]);
  }
  return out + "</p>\n";
}

std::string CongressPage(const CongressSite& c) {
  const std::string title = "Итоги конгресса";
  const std::string nav = Link("index.html", "Все сессии");
  // Without the computed table the page falls back on the printed text of the totals, shown as
  // preformatted lines.
  if (!c.congress_table) return TextPage(title, nav, c.congress_totals);
  const int sessions = c.congress_table->choice.MarkedCount();
  std::string body = "<h1>" + title + "</h1>\n<p>Положение после " + std::to_string(sessions) +
                     (sessions == 1 ? " сессии" : " сессий") + "</p>\n";
  body += CongressTable(c, *c.congress_table);
  body += CongressFigures(c.congress_table->table.ranking.footer);
  return Page(title, nav, body);
}

std::string IndexPage(const CongressSite& c) {
  // The fallback title is already UTF-8 HTML, so the text of the congress alone goes through the
  // conversion.
  std::string title = c.title.empty() ? std::string("Итоги турнира") : Html(TrimBlanks(c.title));
  std::string body = "<h1>" + title + "</h1>\n<ul class=\"sessions\">\n";
  for (const SessionSite& s : c.sessions) {
    body += "<li>" + Link(StandingsPageName(s), SessionName(s));
    if (!s.final_results.empty()) body += " · " + Link("s" + s.extension + "-final.html", "итоги со штрафами");
    body += "</li>\n";
  }
  // Uses the same test as the SiteRenderer constructor, the totals text and not the computed
  // table, so the link and the page appear together.
  if (!c.congress_totals.empty()) body += "<li>" + Link("congress.html", "Итоги конгресса") + "</li>\n";
  return Page(title, Link("index.html", "Все сессии"), body + "</ul>\n");
}

}  // namespace

// These functions define the names used both for the files and for the links to them. With
// extension 001, board 7 and pair 12 they give s001.html, s001-b7.html and s001-p12.html. The pair
// is its index, not the number in its label.
std::string StandingsPageName(const SessionSite& s) { return "s" + s.extension + ".html"; }
std::string BoardPageName(const SessionSite& s, int t) {
  return "s" + s.extension + "-b" + std::to_string(t) + ".html";
}
std::string PairPageName(const SessionSite& s, int pair) {
  return "s" + s.extension + "-p" + std::to_string(pair) + ".html";
}

std::vector<Standing> Standings(const SessionSite& s) {
  std::vector<Standing> out;
  for (int pair : s.results.order) {
    // Pairs without a board are skipped before a place is given, so the places run on without
    // gaps: in the order 5, 9, 2 with 9 not having played, 5 is first and 2 second. Equal results
    // do not share a place here.
    if (pair < 1 || pair > scorer::kMaxPairs || s.totals.boards[static_cast<std::size_t>(pair)] < 1) continue;
    out.push_back({static_cast<int>(out.size()) + 1, pair});
  }
  return out;
}

// A page of the site as the renderer lists it: what it is, of which
// session, and its board or pair.
struct SiteRenderer::Plan {
  enum class Kind { kStyle, kIndex, kStandings, kFinal, kBoard, kPair, kCongress };
  struct Item {
    Kind kind;
    std::size_t session = 0;  // of the congress's sessions
    int number = 0;           // the traveller or the pair
  };
  // A reference, so the plan copies none of the results; the congress must stay alive and
  // unchanged while pages are made.
  const CongressSite& congress;
  // Position k belongs to session k of the congress, and Make uses the same index for both.
  std::vector<SessionTexts> texts;  // by session
  std::vector<Item> items;
};

SiteRenderer::SiteRenderer(const CongressSite& c, const ParallelFor& parallel) {
  auto plan = std::make_unique<Plan>(Plan{c, {}, {}});
  using Kind = Plan::Kind;
  plan->items.push_back({Kind::kStyle});
  plan->items.push_back({Kind::kIndex});
  // Reserving room beforehand keeps the SessionTexts, with their large tables, from being moved as
  // further sessions are added.
  plan->texts.reserve(c.sessions.size());
  for (std::size_t k = 0; k < c.sessions.size(); ++k) {
    const SessionSite& s = c.sessions[k];
    plan->items.push_back({Kind::kStandings, k});
    if (!s.final_results.empty()) plan->items.push_back({Kind::kFinal, k});
    plan->texts.emplace_back(s, parallel);
    // Boards follow the standings pages, and pairs follow boards. A congress with one session of
    // 24 boards and 20 pairs, with no final results or congress totals, has 2 + 1 + 24 + 20 = 47
    // pages. Pairs come from Standings, as the cards in SessionTexts do, so a listed pair has its
    // card prepared.
    for (int t = 1; t <= s.travellers.travellers; ++t) plan->items.push_back({Kind::kBoard, k, t});
    for (const Standing& st : Standings(s)) plan->items.push_back({Kind::kPair, k, st.pair});
  }
  if (!c.congress_totals.empty()) plan->items.push_back({Kind::kCongress});
  plan_ = std::move(plan);
}

// Defaulted at this point because Plan is a complete type here; a unique_ptr cannot destroy an
// object whose type is still incomplete.
SiteRenderer::~SiteRenderer() = default;

std::size_t SiteRenderer::size() const { return plan_->items.size(); }

void SiteRenderer::Make(std::size_t index, SitePage& page) const {
  // An index past the end of the list throws std::out_of_range.
  const Plan::Item& item = plan_->items.at(index);
  const CongressSite& c = plan_->congress;
  // Emptied first because the board and pair pages append to the buffer. Clearing a string
  // normally keeps its memory, so a caller that passes the same page again saves allocations.
  page.content.clear();
  // Kinds that belong to the whole site are finished in this first switch. The session is looked
  // up after it, since a congress without sessions has no element 0 for their default session
  // index to refer to.
  switch (item.kind) {
    case Plan::Kind::kStyle: page.name = "style.css", page.content = StyleSheet(); return;
    case Plan::Kind::kIndex: page.name = "index.html", page.content = IndexPage(c); return;
    case Plan::Kind::kCongress: page.name = "congress.html", page.content = CongressPage(c); return;
    default: break;
  }
  const SessionSite& s = c.sessions[item.session];
  const SessionTexts& texts = plan_->texts[item.session];
  switch (item.kind) {
    case Plan::Kind::kStandings: page.name = StandingsPageName(s), page.content = StandingsPage(s); return;
    case Plan::Kind::kFinal:
      page.name = "s" + s.extension + "-final.html";
      page.content = TextPage(SessionName(s) + ": итоги со штрафами", SessionNav(s), s.final_results);
      return;
    case Plan::Kind::kBoard:
      page.name = BoardPageName(s, item.number);
      AppendBoardPage(page.content, s, item.number, texts);
      return;
    // Pair pages are what remains here; a new kind of page needs its own case in one of the two
    // switches, or it would be rendered as a pair.
    default:
      page.name = PairPageName(s, item.number);
      AppendPairPage(page.content, s, item.number, texts);
      return;
  }
}

SitePage SiteRenderer::Page(std::size_t index) const {
  SitePage page;
  Make(index, page);
  return page;
}

// Runs the tasks one after another on the calling thread, from 0 up, and returns when the last is
// done. An exception from a task ends the loop and passes to the caller.
void InOrder(std::size_t count, const std::function<void(std::size_t)>& task) {
  for (std::size_t i = 0; i < count; ++i) task(i);
}

void ForEachSitePage(const CongressSite& c, const std::function<void(const SitePage&)>& take) {
  const SiteRenderer pages(c);
  // One page object serves for the whole run, and its contents are overwritten by the next call of
  // Make. The receiver must copy whatever it wants to keep.
  SitePage page;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    pages.Make(i, page);
    take(page);
  }
}

std::vector<SitePage> SitePages(const CongressSite& c) {
  std::vector<SitePage> pages;
  // The copy is needed because the page passed in is reused. The whole site is then held in memory
  // at once; ForEachSitePage avoids that when pages can be handled one at a time.
  ForEachSitePage(c, [&pages](const SitePage& page) { pages.push_back(page); });
  return pages;
}

}  // namespace site
