#include <algorithm>
#include <cstdio>
#include <string_view>

#include "common/archive/cp866.h"
#include "common/archive/text.h"
#include "scorer/entry/notation.h"
#include "scorer/scoring/pair_history.h"
#include "scorer/site/site.h"

namespace site {
namespace {

using scorer::ScoringMethod;

using archive::Format;
using archive::TrimBlanks;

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
  std::string number = s.extension;
  while (number.size() > 1 && number.front() == '0') number.erase(number.begin());
  return "Сессия " + Escaped(number);
}

// --- The frame of every page ----------------------------------------------

std::string Page(std::string_view title, std::string_view nav, std::string_view body) {
  std::string out;
  out.reserve(body.size() + 600);
  out += "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  out += "<title>";
  out += title;
  out += "</title>\n<link rel=\"stylesheet\" href=\"style.css\">\n</head>\n<body>\n<nav>";
  out += nav;
  out += "</nav>\n<main>\n";
  out += body;
  out += "</main>\n</body>\n</html>\n";
  return out;
}

std::string Link(std::string_view href, std::string_view text) {
  return "<a href=\"" + std::string(href) + "\">" + std::string(text) + "</a>";
}

std::string SessionNav(const SessionSite& s) {
  std::string nav = Link("index.html", "Все сессии") + " · " + Link(StandingsPageName(s), SessionName(s));
  if (!s.final_results.empty()) nav += " · " + Link("s" + s.extension + "-final.html", "Итоги со штрафами");
  return nav;
}

// --- Pairs, scores, figures -------------------------------------------------

const scorer::PairLabel& LabelOf(const SessionSite& s, int pair) {
  static const scorer::PairLabel kNone{};
  return pair >= 0 && static_cast<std::size_t>(pair) < s.labels.size() ? s.labels[static_cast<std::size_t>(pair)]
                                                                       : kNone;
}

std::string CityOf(const SessionSite& s, int pair) {
  return pair >= 0 && static_cast<std::size_t>(pair) < s.cities.size()
             ? std::string(TrimBlanks(s.cities[static_cast<std::size_t>(pair)]))
             : std::string();
}

std::string PairNumber(const SessionSite& s, int pair) { return std::to_string(LabelOf(s, pair).number); }

std::string PairLink(const SessionSite& s, int pair) {
  if (pair < 1 || pair > scorer::kMaxPairs) return "—";
  return Link(PairPageName(s, pair), PairNumber(s, pair));
}

std::string PairName(const SessionSite& s, int pair) { return Html(TrimBlanks(LabelOf(s, pair).name)); }

// Matchpoints with the decimals they have, at most two: 12, 12.5, 15.67.
std::string Points(long double value) {
  std::string text = Format("%.2Lf", value);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text == "-0" ? "0" : text;
}

// The session result as "Results." writes it: three decimals, percentage or IMPs.
std::string Result(const SessionSite& s, int pair) {
  return Format("%.3Lf", s.results.result[static_cast<std::size_t>(pair)]);
}

std::string ScoreText(const SessionSite& s, int code) {
  return Html(TrimBlanks(scorer::ScoreDisplayText(code, s.method)));
}

std::string Cell(std::string_view text, const char* cls = nullptr) {
  std::string out = cls ? "<td class=\"" + std::string(cls) + "\">" : std::string("<td>");
  out += text;
  out += "</td>";
  return out;
}

std::string HeadRow(std::initializer_list<std::string_view> heads) {
  std::string out = "<thead><tr>";
  for (std::string_view h : heads) out += "<th>" + std::string(h) + "</th>";
  return out + "</tr></thead>\n";
}

// --- Deals and analysis -------------------------------------------------------

constexpr std::array<std::string_view, 4> kSuitSymbols = {"♠", "♥", "♦", "♣"};
constexpr std::array<std::string_view, 4> kSuitClasses = {"s", "h", "d", "c"};
constexpr std::array<std::string_view, 4> kSeatNames = {"С", "В", "Ю", "З"};
constexpr std::array<std::string_view, 4> kVulnerabilityNames = {"никто", "С-Ю", "В-З", "все"};

std::string SuitSymbol(int suit) {
  return "<span class=\"" + std::string(kSuitClasses[static_cast<std::size_t>(suit)]) + "\">" +
         std::string(kSuitSymbols[static_cast<std::size_t>(suit)]) + "</span>";
}

std::string RankText(int rank) {
  static constexpr std::array<std::string_view, 4> kHonours = {"Т", "К", "Д", "В"};
  return rank > 10 ? std::string(kHonours[static_cast<std::size_t>(deals::kAce - rank)]) : std::to_string(rank);
}

std::string HandCell(const deals::Deal& deal, deals::Seat seat) {
  std::string out = "<td class=\"hand\"><b>" + std::string(kSeatNames[static_cast<std::size_t>(seat)]) + "</b>";
  for (int suit = 0; suit < deals::kSuits; ++suit) {
    out += "<br>" + SuitSymbol(suit);
    const deals::Holding holding = deal.hands[static_cast<std::size_t>(seat)][static_cast<std::size_t>(suit)];
    if (holding == 0) out += " —";
    for (int rank = deals::kAce; rank >= deals::kLowestRank; --rank)
      if (holding & deals::RankBit(rank)) out += " " + RankText(rank);
  }
  return out + "</td>";
}

std::string DealDiagram(const deals::Deal& deal) {
  using deals::Seat;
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
  std::string out = std::to_string(c.level) + StrainSymbol(c.strain);
  if (c.undertricks > 0) out += "x";
  out += " " + std::string(kSides[static_cast<std::size_t>(std::clamp(c.seats, 0, 5))]);
  if (c.overtricks > 0) out += " +" + std::to_string(c.overtricks);
  if (c.undertricks > 0) out += " −" + std::to_string(c.undertricks);
  return out;
}

std::string AnalysisTable(const doubledummy::BoardAnalysis& a) {
  std::string out = "<table class=\"dd\">\n<caption>Взятки при игре с открытыми картами</caption>\n";
  out += HeadRow({"", "С", "В", "Ю", "З"}) + "<tbody>\n";
  for (int strain : {doubledummy::kNoTrump, 0, 1, 2, 3}) {
    out += "<tr><th>" + StrainSymbol(strain) + "</th>";
    for (int seat = 0; seat < deals::kSeats; ++seat)
      out += "<td class=\"n\">" +
             std::to_string(a.tricks[static_cast<std::size_t>(strain)][static_cast<std::size_t>(seat)]) + "</td>";
    out += "</tr>\n";
  }
  out += "</tbody>\n</table>\n<p class=\"par\">Пар: " + Format("%+d", a.par.score) + " (за С-Ю)";
  for (std::size_t k = 0; k < a.par.contracts.size(); ++k)
    out += (k == 0 ? ": " : ", ") + ParContractText(a.par.contracts[k]);
  return out + "</p>\n";
}

// The record of a deal file as its producer wrote it, the suit marks as symbols.
std::string DealFileLines(const archive::DealLines& lines) {
  if (std::all_of(lines.begin(), lines.end(), [](const std::string& line) { return TrimBlanks(line).empty(); }))
    return {};
  std::string text;
  for (const std::string& line : lines)
    text += Html(archive::ConvertSuitMarks(line, archive::SuitMarks::kForShowing)) + "\n";
  return "<pre class=\"deal-lines\">" + text + "</pre>\n";
}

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
  for (int t = 1; t <= s.travellers.travellers; ++t) out += Link(BoardPageName(s, t), std::to_string(t)) + " ";
  return out + "</p>\n";
}

// The running standings before the final results: the session's results
// without penalties, said to be provisional.
std::string ProvisionalStandingsPage(const SessionSite& s) {
  std::string body = "<h1>" + SessionName(s) + ": итоги</h1>\n";
  body += "<p class=\"note\">Предварительные итоги, без штрафов: итоги сессии ещё не подведены.</p>\n";
  body += "<div class=\"wide\">\n<table class=\"standings\">\n";
  body += Imps(s) ? HeadRow({"Место", "Пара", "Игроки", "Город", "IMP"})
                  : HeadRow({"Место", "Пара", "Игроки", "Город", "Сумма", "%"});
  body += "<tbody>\n";
  for (const Standing& st : Standings(s)) {
    body += "<tr>" + Cell(std::to_string(st.place), "n") + Cell(PairLink(s, st.pair), "n") +
            Cell(PairName(s, st.pair)) + Cell(Html(CityOf(s, st.pair)));
    if (!Imps(s)) body += Cell(Points(s.totals.total[static_cast<std::size_t>(st.pair)]), "n");
    body += Cell(Result(s, st.pair), "n") + "</tr>\n";
  }
  body += "</tbody>\n</table>\n</div>\n" + BoardLinks(s);
  return Page(SessionName(s) + ": итоги", SessionNav(s), body);
}

// The master points of a row as the table prints them: blank below one.
std::string MasterPoints(const scorer::FinalRow& row) {
  if (row.place > scorer::kMasterPointPlaces || row.master_points <= 0.5L) return "";
  return Format("%.0Lf", row.master_points);
}

// The official table, row for row as "Sess<ext>.trn": shared places,
// penalties, totals after them, master points.
std::string OfficialStandingsPage(const SessionSite& s, const scorer::FinalTable& table) {
  std::string body = "<h1>" + SessionName(s) + ": итоги</h1>\n<div class=\"wide\">\n<table class=\"standings\">\n";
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
            Cell(row.penalty != 0 ? Format("%.2Lf", row.penalty) : std::string(), "n");
    body += table.matchpoints ? Cell(Format("%.3Lf", row.total), "n") + Cell(Format("%.3Lf", row.percent), "n")
                              : Cell(Format("%.1Lf", row.total), "n");
    if (s.master_points) body += Cell(MasterPoints(row), "n");
    body += "</tr>\n";
  }
  body += "</tbody>\n</table>\n</div>\n" + BoardLinks(s);
  return Page(SessionName(s) + ": итоги", SessionNav(s), body);
}

std::string StandingsPage(const SessionSite& s) {
  return s.final_table ? OfficialStandingsPage(s, *s.final_table) : ProvisionalStandingsPage(s);
}

int SectionOfRecord(const SessionSite& s, int index) {
  int section = 1;
  for (int records : s.history.section_records) {
    if (index < records) return section;
    index -= std::max(records, 0);
    ++section;
  }
  return section;
}

// Every pair's boards in the order played, by session pair number: the
// board page takes each side's percentage on the board from here, the card
// its rows.
using Cards = std::vector<std::vector<scorer::PairBoard>>;

Cards CardsOf(const SessionSite& s) {
  Cards cards(scorer::kMaxPairs + 1);
  for (const Standing& st : Standings(s))
    cards[static_cast<std::size_t>(st.pair)] =
        scorer::PairBoards(s.travellers, s.history, st.pair, scorer::BoardOrder::kPlayed);
  return cards;
}

const scorer::PairBoard* CardRow(const Cards& cards, int pair, int traveller, bool ns) {
  if (pair < 1 || pair > scorer::kMaxPairs) return nullptr;
  for (const scorer::PairBoard& b : cards[static_cast<std::size_t>(pair)])
    if (b.traveller == traveller && b.ns == ns) return &b;
  return nullptr;
}

std::string Percent(const scorer::PairBoard* row) { return row ? Format("%.1Lf", row->percent) : std::string(); }

// The score of a record as the NS and the EW column show it: the side that
// made it; an adjusted score under NS as entered.
std::pair<std::string, std::string> SideScores(const SessionSite& s, int code) {
  if (scorer::IsAdjustedCode(code)) return {ScoreText(s, code), ""};
  if (code < 0) return {"", std::to_string(-code)};
  return {std::to_string(code), ""};
}

std::string ContractCell(const std::string& entered) {
  const std::optional<EnteredContract> c = ReadEnteredContract(entered);
  if (!c) return Html(TrimBlanks(entered));
  if (c->contract == "Pass") return "пас";
  std::string out(1, c->contract[0]);
  const std::string_view rest = std::string_view(c->contract).substr(1);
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
  if (!c || c->declarer == 0) return {};
  return std::string(kSeatNames[kLetters.find(c->declarer)]);
}

// The records of traveller t by the NS score, best first; adjusted scores
// after the played ones.
std::vector<std::size_t> ByNsScore(std::span<const scorer::TravellerRecord> records) {
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].ns >= 1 || records[i].ew >= 1) order.push_back(i);
  auto key = [&](std::size_t i) {
    const int code = records[i].code;
    return scorer::IsAdjustedCode(code) ? std::pair{1, 0} : std::pair{0, -code};
  };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
  return order;
}

std::string TravellerTable(const SessionSite& s, int t, const Cards& cards) {
  std::span<const scorer::TravellerRecord> records = s.travellers.Traveller(t);
  const std::size_t first = static_cast<std::size_t>(t - 1) * records.size();
  bool contracts = false;
  for (std::size_t i = 0; i < records.size() && first + i < s.contracts.size(); ++i)
    contracts = contracts || !TrimBlanks(s.contracts[first + i]).empty();
  const bool sections = s.history.section_records.size() > 1;

  std::string out = "<table class=\"traveller\">\n<thead><tr>";
  if (sections) out += "<th>Секция</th>";
  out += "<th>С-Ю</th><th>Игроки С-Ю</th><th>В-З</th><th>Игроки В-З</th>";
  if (contracts) out += "<th>Контракт</th><th>Разыгрывал</th>";
  out += "<th>Счёт С-Ю</th><th>Счёт В-З</th>";
  out += Imps(s) ? "<th>Среднее</th><th>IMP С-Ю</th><th>IMP В-З</th>"
                 : "<th>Очки С-Ю</th><th>% С-Ю</th><th>Очки В-З</th><th>% В-З</th>";
  out += "</tr></thead>\n<tbody>\n";
  for (std::size_t i : ByNsScore(records)) {
    const scorer::TravellerRecord& r = records[i];
    out += "<tr>";
    if (sections) out += Cell(std::to_string(SectionOfRecord(s, static_cast<int>(i))), "n");
    out += Cell(PairLink(s, r.ns), "n") + Cell(r.ns > 0 ? PairName(s, r.ns) : std::string()) +
           Cell(PairLink(s, r.ew), "n") + Cell(r.ew > 0 ? PairName(s, r.ew) : std::string());
    if (contracts) {
      const std::string entered = first + i < s.contracts.size() ? s.contracts[first + i] : std::string();
      out += Cell(ContractCell(entered)) + Cell(DeclarerCell(entered));
    }
    const auto [ns_score, ew_score] = SideScores(s, r.code);
    out += Cell(ns_score, "r") + Cell(ew_score, "r");
    if (Imps(s)) {
      out += Cell(scorer::IsAdjustedCode(r.code) ? "" : std::to_string(r.Datum()), "n") +
             Cell(std::to_string(r.NsImps()), "n") + Cell(std::to_string(r.EwImps()), "n");
    } else {
      out += Cell(Points(r.NsResult()), "n") + Cell(Percent(CardRow(cards, r.ns, t, true)), "n") +
             Cell(Points(r.EwResult()), "n") + Cell(Percent(CardRow(cards, r.ew, t, false)), "n");
    }
    out += "</tr>\n";
  }
  return Wide(out + "</tbody>\n</table>\n");
}

std::string BoardPage(const SessionSite& s, int t, const Cards& cards) {
  std::string title = SessionName(s) + ": сдача " + std::to_string(t);
  std::string body = "<h1>" + title + "</h1>\n<p class=\"boards\">";
  if (t > 1) body += Link(BoardPageName(s, t - 1), "← сдача " + std::to_string(t - 1)) + " ";
  if (t < s.travellers.travellers) body += Link(BoardPageName(s, t + 1), "сдача " + std::to_string(t + 1) + " →");
  body += "</p>\n";
  if (const deals::Deal* deal = DealOfBoard(s, t)) {
    body += "<div class=\"layout\">\n" + Wide(DealDiagram(*deal));
    if (const doubledummy::BoardAnalysis* a = AnalysisOfBoard(s, t)) body += "<div>\n" + AnalysisTable(*a) + "</div>\n";
    body += "</div>\n";
  } else if (static_cast<std::size_t>(t) <= s.deal_file.size()) {
    body += DealFileLines(s.deal_file[static_cast<std::size_t>(t - 1)]);
  }
  body += TravellerTable(s, t, cards) + BoardLinks(s);
  return Page(title, SessionNav(s), body);
}

// The pair's row of the official table, the figures of "Sess<ext>.trn":
// the penalty, the total after it and the shared place.
std::string FinalResultOf(const SessionSite& s, int pair) {
  if (!s.final_table) return {};
  for (const scorer::FinalRow& row : s.final_table->rows) {
    if (row.pair != pair) continue;
    std::string out = "<p class=\"final\">Штраф: " + (row.penalty != 0 ? Format("%.2Lf", row.penalty) : "нет");
    out += s.final_table->matchpoints
               ? "; итог: " + Format("%.3Lf", row.total) + " (" + Format("%.3Lf", row.percent) + " %)"
               : "; итог: " + Format("%.1Lf", row.total) + " IMP";
    out += "; место " + std::to_string(row.place);
    if (s.master_points && !MasterPoints(row).empty()) out += "; мастерские баллы: " + MasterPoints(row);
    return out + "</p>\n";
  }
  return {};
}

std::string PairPage(const SessionSite& s, int pair, const Cards& cards) {
  std::string title = SessionName(s) + ": пара " + PairNumber(s, pair);
  std::string body = "<h1>Пара " + PairNumber(s, pair) + ": " + PairName(s, pair) + "</h1>\n";
  if (std::string city = CityOf(s, pair); !city.empty()) body += "<p>" + Html(city) + "</p>\n";
  std::string table = "<table class=\"card\">\n";
  table += Imps(s)
               ? HeadRow({"Тур", "Сдача", "Линия", "Соперники", "", "Контракт", "Счёт", "IMP", "В туре", "Итог"})
               : HeadRow({"Тур", "Сдача", "Линия", "Соперники", "", "Контракт", "Счёт", "Очки", "%", "Итог", "Итог %"});
  table += "<tbody>\n";
  std::span<const scorer::PairBoard> rows = cards[static_cast<std::size_t>(pair)];
  for (const scorer::PairBoard& b : rows) {
    std::string contract;
    if (!s.contracts.empty()) {
      std::span<const scorer::TravellerRecord> records = s.travellers.Traveller(b.traveller);
      const std::size_t first = static_cast<std::size_t>(b.traveller - 1) * records.size();
      for (std::size_t i = 0; i < records.size() && first + i < s.contracts.size(); ++i)
        if ((b.ns ? records[i].ns : records[i].ew) == pair) {
          contract = ContractCell(s.contracts[first + i]);
          if (std::string declarer = DeclarerCell(s.contracts[first + i]); !declarer.empty())
            contract += " " + declarer;
        }
    }
    table += "<tr>" + Cell(std::to_string(b.round), "n") +
             Cell(Link(BoardPageName(s, b.traveller), std::to_string(b.traveller)), "n") + Cell(b.ns ? "С-Ю" : "В-З") +
             Cell(PairLink(s, b.opponent), "n") + Cell(b.opponent > 0 ? PairName(s, b.opponent) : std::string()) +
             Cell(contract) + Cell(ScoreText(s, b.code), "r");
    if (Imps(s)) {
      table += Cell(Format("%.0Lf", b.points), "n") + Cell(Format("%.0Lf", b.round_sum), "n") +
               Cell(Format("%.0Lf", b.running), "n");
    } else {
      table += Cell(Points(b.points), "n") + Cell(Format("%.1Lf", b.percent), "n") +
               Cell(Format("%.2Lf", b.running), "n") + Cell(Format("%.3Lf", b.running_percent), "n");
    }
    table += "</tr>\n";
  }
  body += Wide(table + "</tbody>\n</table>\n");
  body += "<p>Результат сессии без штрафов: " + Result(s, pair) + (Imps(s) ? " IMP" : " %") + "</p>\n";
  body += FinalResultOf(s, pair);
  return Page(title, SessionNav(s), body);
}

std::string TextPage(std::string_view title, std::string_view nav, const std::vector<std::string>& lines) {
  std::string body = "<h1>" + std::string(title) + "</h1>\n<pre>";
  for (const std::string& line : lines) body += Html(line) + "\n";
  return Page(title, nav, body + "</pre>\n");
}

std::string IndexPage(const CongressSite& c) {
  std::string title = c.title.empty() ? std::string("Итоги турнира") : Html(TrimBlanks(c.title));
  std::string body = "<h1>" + title + "</h1>\n<ul class=\"sessions\">\n";
  for (const SessionSite& s : c.sessions) {
    body += "<li>" + Link(StandingsPageName(s), SessionName(s));
    if (!s.final_results.empty()) body += " · " + Link("s" + s.extension + "-final.html", "итоги со штрафами");
    body += "</li>\n";
  }
  if (!c.congress_totals.empty()) body += "<li>" + Link("congress.html", "Итоги конгресса") + "</li>\n";
  return Page(title, Link("index.html", "Все сессии"), body + "</ul>\n");
}

}  // namespace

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
    if (pair < 1 || pair > scorer::kMaxPairs || s.totals.boards[static_cast<std::size_t>(pair)] < 1) continue;
    out.push_back({static_cast<int>(out.size()) + 1, pair});
  }
  return out;
}

std::vector<SitePage> SitePages(const CongressSite& c) {
  std::vector<SitePage> pages;
  pages.push_back({"style.css", StyleSheet()});
  pages.push_back({"index.html", IndexPage(c)});
  for (const SessionSite& s : c.sessions) {
    pages.push_back({StandingsPageName(s), StandingsPage(s)});
    if (!s.final_results.empty())
      pages.push_back({"s" + s.extension + "-final.html",
                       TextPage(SessionName(s) + ": итоги со штрафами", SessionNav(s), s.final_results)});
    const Cards cards = CardsOf(s);
    for (int t = 1; t <= s.travellers.travellers; ++t) pages.push_back({BoardPageName(s, t), BoardPage(s, t, cards)});
    for (const Standing& st : Standings(s)) pages.push_back({PairPageName(s, st.pair), PairPage(s, st.pair, cards)});
  }
  if (!c.congress_totals.empty())
    pages.push_back(
        {"congress.html", TextPage("Итоги конгресса", Link("index.html", "Все сессии"), c.congress_totals)});
  return pages;
}

}  // namespace site
