/*
 * Writes a session as PBN text, one game per traveller, and reads typed contracts into PBN
 * letters. PbnResults drives the work: for each traveller it writes the tags, then ScoreTable
 * turns the records into rows, and the first game also gets TotalScoreTable. ScoreTable passes
 * each stored contract text through ReadEnteredContract, which shifts it to capitals and walks it
 * from left to right with one shared position. Pair numbers are looked up in the session's labels,
 * and a dash fills a cell that has no value, so rows keep their column count.
 */
#include <array>

#include "common/archive/cp866.h"
#include "common/archive/text.h"
#include "scorer/deals/pbn.h"
#include "scorer/entry/notation.h"
#include "scorer/site/site.h"

namespace site {
namespace {

using archive::Format;
using archive::TrimBlanks;

// CP866 letters as capitals: а..п are 0xA0..0xAF, р..я 0xE0..0xEF.
std::string Capitals(std::string_view cp866) {
  std::string out;
  for (char c : cp866) {
    // Where char is signed, bytes from 0x80 up are negative and would fail the range tests below,
    // so the comparison is made on the unsigned value.
    auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 0x20);
    else if (b >= 0xA0 && b <= 0xAF) b = static_cast<unsigned char>(b - 0x20);
    else if (b >= 0xE0 && b <= 0xEF) b = static_cast<unsigned char>(b - 0x50);
    out += static_cast<char>(b);
  }
  return out;
}

// CP866 capitals of the Russian names, and the suit marks 3..6 of the files.
constexpr char kPe = '\x8F', kChe = '\x97', kBe = '\x81', kTe = '\x92', kKa = '\x8A', kEs = '\x91', kVe = '\x82',
               kYu = '\x9E', kZe = '\x87', kKha = '\x95', kA = '\x80';

// Reads the strain at pos and moves pos past it; when nothing matches, pos stays where it was. The
// caller keeps pos within the text, since substr throws beyond its end.
std::optional<std::string> StrainAt(std::string_view t, std::size_t& pos) {
  auto next = [&](std::string_view with) {
    if (t.substr(pos).starts_with(with)) {
      pos += with.size();
      return true;
    }
    return false;
  };
  // The longer spellings go first. If the lone Б for diamonds were tried before БК, "3БК" would
  // read as 3D, and N before NT would leave the T to be taken for the declarer.
  if (next("NT") || next(std::string{kBe, kKa}) || next("N")) return "NT";
  if (next("S") || next("\x06") || next(std::string(1, kPe))) return "S";
  if (next("H") || next("\x03") || next(std::string(1, kChe))) return "H";
  if (next("D") || next("\x04") || next(std::string(1, kBe))) return "D";
  if (next("C") || next("\x05") || next(std::string(1, kTe))) return "C";
  return std::nullopt;
}

// Latin S is south but the Cyrillic С, byte 0x91, is north, so the two look-alike letters must
// stay separate cases. A letter that names no seat gives 0.
char DeclarerOf(char c) {
  switch (c) {
    case 'N':
    case kEs: return 'N';
    case 'E':
    case kVe: return 'E';
    case 'S':
    case kYu: return 'S';
    case 'W':
    case kZe: return 'W';
    default: return 0;
  }
}

// A PBN value: plain when it is one word, else quoted with \" and \\.
std::string Value(std::string_view text) {
  // An empty cell would vanish between the separating blanks and shift the later columns, so a
  // dash holds its place.
  if (text.empty()) return "-";
  if (text.find_first_of(" \t\"\\") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Unlike Value, the quotes are written even round one word or an empty text, as a tag needs them.
std::string Tag(std::string_view name, std::string_view value) {
  std::string out = "[" + std::string(name) + " \"";
  for (char c : value) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"]\r\n";
}

// A table's tag: its column header as PBN writes it, the backslash before
// a width standing alone.
std::string TableTag(std::string_view name, std::string_view columns) {
  return "[" + std::string(name) + " \"" + std::string(columns) + "\"]\r\n";
}

// A separator is added only once out has text, so the first value must not be empty; the callers
// start with a place or a pair id.
std::string Row(const std::vector<std::string>& values) {
  std::string out;
  for (const std::string& v : values) out += (out.empty() ? "" : " ") + v;
  return out + "\r\n";
}

bool Imps(const SessionSite& s) { return s.method == scorer::ScoringMethod::kImps; }

// Turns the session's pair index into the number on the pair's label. Index 0 is not a pair, and
// an index outside the labels gives a dash.
std::string PairId(const SessionSite& s, int pair) {
  if (pair < 1 || static_cast<std::size_t>(pair) >= s.labels.size()) return "-";
  return std::to_string(s.labels[static_cast<std::size_t>(pair)].number);
}

std::string Names(const SessionSite& s, int pair) {
  if (pair < 1 || static_cast<std::size_t>(pair) >= s.labels.size()) return "-";
  return Value(archive::ToUtf8(TrimBlanks(s.labels[static_cast<std::size_t>(pair)].name)));
}

// Matchpoints with the decimals they have, at most two.
std::string Points(long double value) {
  // Two decimals are always printed, so the zero trimming stops at the point at the latest: 12.50
  // becomes 12.5, and 100.00 becomes 100. and then 100. A tiny negative such as -0.001 ends as -0
  // and is shown as 0.
  std::string text = Format("%.2Lf", value);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text == "-0" ? "0" : text;
}

// The order here must match the order in which ScoreTable pushes its cells; the two headers differ
// only in the last two columns.
constexpr std::string_view kScoreColumnsMp =
    "PairId_NS\\3R;PairId_EW\\3R;Contract\\5L;Declarer\\1R;Score_NS\\7R;Score_EW\\6R;MP_NS\\5R;MP_EW\\5R";
constexpr std::string_view kScoreColumnsImp =
    "PairId_NS\\3R;PairId_EW\\3R;Contract\\5L;Declarer\\1R;Score_NS\\7R;Score_EW\\6R;IMP_NS\\3R;IMP_EW\\3R";

std::string ScoreTable(const SessionSite& s, int t) {
  std::span<const scorer::TravellerRecord> records = s.travellers.Traveller(t);
  // Contracts lie traveller after traveller, one per record. With 8 records each, traveller 3
  // starts at index 16.
  const std::size_t first = static_cast<std::size_t>(t - 1) * records.size();
  std::string out = TableTag("ScoreTable", Imps(s) ? kScoreColumnsImp : kScoreColumnsMp);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const scorer::TravellerRecord& r = records[i];
    // Only a record with neither pair is left out; with one pair present, the other shows as a
    // dash. The index i still counts the skipped record, which keeps the contracts aligned.
    if (r.ns < 1 && r.ew < 1) continue;
    std::optional<EnteredContract> contract;
    if (first + i < s.contracts.size()) contract = ReadEnteredContract(s.contracts[first + i]);
    std::vector<std::string> row = {PairId(s, r.ns), PairId(s, r.ew), contract ? contract->contract : "-",
                                    contract && contract->declarer ? std::string(1, contract->declarer) : "-"};
    // Adjusted codes are told apart before the sign is looked at, otherwise they would be printed
    // as ordinary scores.
    if (scorer::IsAdjustedCode(r.code)) {
      row.push_back(Value(archive::ToUtf8(TrimBlanks(scorer::ScoreDisplayText(r.code, s.method)))));
      row.push_back("-");
    } else if (r.code < 0) {
      // A score is written on the side that earned it: -630 puts a dash under NS and 630 under EW.
      // Zero falls to the last branch and stands under NS.
      row.push_back("-");
      row.push_back(std::to_string(-r.code));
    } else {
      row.push_back(std::to_string(r.code));
      row.push_back("-");
    }
    if (Imps(s)) {
      row.push_back(std::to_string(r.NsImps()));
      row.push_back(std::to_string(r.EwImps()));
    } else {
      row.push_back(Points(r.NsResult()));
      row.push_back(Points(r.EwResult()));
    }
    out += Row(row);
  }
  return out;
}

// The standings: the official table when the final results are made (shared
// places, totals after the penalties), else the session's results.
std::string TotalScoreTable(const SessionSite& s) {
  std::string out =
      TableTag("TotalScoreTable", Imps(s) ? "Rank\\3R;PairId\\3R;TotalScoreIMP\\7R;NrBoards\\2R;Names\\43L"
                                          : "Rank\\3R;PairId\\3R;TotalScoreMP\\7R;TotalPercentage\\7R;"
                                            "NrBoards\\2R;Names\\43L");
  // Both sources of standings share this row layout. The percentage cell is added only for
  // matchpoints, in step with the header chosen above, and percent is ignored for IMPs.
  auto line = [&](int place, int pair, long double total, long double percent) {
    std::vector<std::string> row = {std::to_string(place), PairId(s, pair),
                                    Imps(s) ? Format("%.1Lf", total) : Points(total)};
    if (!Imps(s)) row.push_back(Format("%.3Lf", percent));
    row.push_back(std::to_string(s.totals.boards[static_cast<std::size_t>(pair)]));
    row.push_back(Names(s, pair));
    out += Row(row);
  };
  if (s.final_table) {
    for (const scorer::FinalRow& row : s.final_table->rows) line(row.place, row.pair, row.total, row.percent);
  } else {
    for (const Standing& st : Standings(s)) {
      const auto k = static_cast<std::size_t>(st.pair);
      // The result figure is the IMP total in one method and the percentage in the other, so
      // matchpoints take their total from the pair totals instead.
      line(st.place, st.pair, Imps(s) ? s.results.result[k] : s.totals.total[k], s.results.result[k]);
    }
  }
  return out;
}

// Indexed by the numeric value of the vulnerability, so the order must follow that enumeration.
constexpr std::array<std::string_view, 4> kVulnerable = {"None", "NS", "EW", "All"};

// The pointer leads into s.deals and holds only while that vector is unchanged. Null means the
// board has no deal, and the caller then falls back to the standard rotation.
const deals::Deal* DealOfBoard(const SessionSite& s, int board) {
  for (const deals::Deal& d : s.deals)
    if (d.board == board) return &d;
  return nullptr;
}

}  // namespace

// For "3БК В" the level is 3, БК gives NT and moves pos to 3, the blank is skipped, and В gives E,
// so the result is 3NT declared by E.
std::optional<EnteredContract> ReadEnteredContract(std::string_view cp866) {
  const std::string t = Capitals(TrimBlanks(cp866));
  if (t == "PASS" || t == std::string{kPe, kA, kEs}) return EnteredContract{"Pass", 0};
  if (t.empty() || t[0] < '1' || t[0] > '7') return std::nullopt;
  std::size_t pos = 1;
  std::optional<std::string> strain = StrainAt(t, pos);
  if (!strain) return std::nullopt;
  EnteredContract c{t.substr(0, 1) + *strain, 0};
  auto skip_blanks = [&] {
    while (pos < t.size() && t[pos] == ' ') ++pos;
  };
  skip_blanks();
  // At most two doubling marks are taken, Latin X or Cyrillic Х; a third would be read as the
  // declarer and give 0.
  for (int doubles = 0; doubles < 2 && pos < t.size() && (t[pos] == 'X' || t[pos] == kKha); ++doubles, ++pos)
    c.contract += 'X';
  skip_blanks();
  // Only one character is examined and the rest is ignored. An unknown letter leaves the declarer
  // at 0 without rejecting the contract.
  if (pos < t.size()) c.declarer = DeclarerOf(t[pos]);
  return c;
}

// The event text is escaped but not converted, so it must already be UTF-8. The traveller number
// serves as the board number throughout.
std::string PbnResults(const SessionSite& s, std::string_view event) {
  std::string out = "% PBN 2.1\r\n% EXPORT\r\n\r\n";
  for (int t = 1; t <= s.travellers.travellers; ++t) {
    out += Tag("Event", event);
    out += Tag("Board", std::to_string(t));
    const deals::Deal* deal = DealOfBoard(s, t);
    out += Tag("Dealer", std::string(1, deals::SeatLetter(deal ? deal->dealer : deals::StandardDealer(t))));
    out += Tag("Vulnerable",
               kVulnerable[static_cast<std::size_t>(deal ? deal->vulnerability : deals::StandardVulnerability(t))]);
    if (deal) out += Tag("Deal", deals::PbnDealText(*deal));
    out += Tag("Scoring", Imps(s) ? "IMP" : "MP");
    out += ScoreTable(s, t);
    if (t == 1) out += TotalScoreTable(s);
    out += "\r\n";
  }
  return out;
}

}  // namespace site
