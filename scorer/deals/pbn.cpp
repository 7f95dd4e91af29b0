/*
 * Turns PBN text into deals and back, and reads the tables of a PBN file. ReadPbn works in stages:
 * the bytes are checked, GameReader gathers the tags of each game, DealOfGame turns them into a
 * Deal with ParseDeal for the cards, and then repeated boards are refused and the deals sorted. A
 * stage that fails gives a message and the first failure ends the reading with no deals. WritePbn
 * goes the other way, one game per deal in board order. ReadPbnTables is a separate pass over the
 * lines which shares the tag and escape rules but reports no failures.
 */
#include "scorer/deals/pbn.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <map>
#include <variant>

#include "common/archive/text.h"

namespace deals {
namespace {

// The position of a letter plus kLowestRank is its rank: 'T' is at 8 and so rank 10, 'A' at 12 and
// so 14.
constexpr std::string_view kRanks = "23456789TJQKA";
constexpr std::string_view kSuitLetters = "SHDC";

struct Tag {
  std::string value;
  int line = 0;
};

struct Game {
  int line = 0;  // of its first tag
  // Keyed by the name as the file spells it; FindTag does the comparison without regard to case.
  std::map<std::string, Tag> tags;
};

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which bytes from 0x80 up would be where char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

using archive::TrimWhiteSpace;

// A byte a text file never holds: a control character other than the
// white space of a text line.
bool IsBinaryByte(unsigned char c) {
  // Bytes from 0x80 up pass, so names in a national code page or UTF-8 do not refuse a file.
  return (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') || c == 0x7F;
}

std::optional<PbnFailure> CheckText(std::string_view text) {
  int line = 1;
  for (unsigned char c : text) {
    if (c == '\n') ++line;
    if (IsBinaryByte(c)) return PbnFailure{line, "this is not a PBN text file (it holds control bytes)"};
  }
  return std::nullopt;
}

// A backslash escapes a quote or a backslash; before anything else it is
// itself, as in the column header "Score_NS\6R" of a table.
bool IsEscape(std::string_view line, std::size_t pos) {
  return line[pos] == '\\' && pos + 1 < line.size() && (line[pos + 1] == '"' || line[pos + 1] == '\\');
}

// `[Name "value"]`, with \" and \\ inside the value; nothing when the line
// is not such a tag.
std::optional<std::pair<std::string, std::string>> ParseTag(std::string_view line) {
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  std::size_t pos = 1;
  while (pos < line.size() && std::isspace(static_cast<unsigned char>(line[pos]))) ++pos;
  std::size_t name_start = pos;
  while (pos < line.size() && (std::isalnum(static_cast<unsigned char>(line[pos])) || line[pos] == '_')) ++pos;
  std::string name(line.substr(name_start, pos - name_start));
  while (pos < line.size() && std::isspace(static_cast<unsigned char>(line[pos]))) ++pos;
  // The blank before the quote may be missing, but the quote may not: "[Deal broken" stops at the
  // 'b' and is no tag.
  if (name.empty() || pos >= line.size() || line[pos] != '"') return std::nullopt;
  std::string value;
  for (++pos; pos < line.size() && line[pos] != '"'; ++pos) {
    // Steps onto the escaped character, so that an escaped quote is added to the value and does
    // not end it.
    if (IsEscape(line, pos)) ++pos;
    value += line[pos];
  }
  if (pos >= line.size()) return std::nullopt;
  ++pos;
  while (pos < line.size() && std::isspace(static_cast<unsigned char>(line[pos]))) ++pos;
  if (pos >= line.size() || line[pos] != ']') return std::nullopt;
  // What follows the closing bracket is not looked at.
  return std::make_pair(name, value);
}

std::optional<Seat> SeatOfLetter(char c) {
  switch (std::toupper(static_cast<unsigned char>(c))) {
    case 'N': return Seat::kNorth;
    case 'E': return Seat::kEast;
    case 'S': return Seat::kSouth;
    case 'W': return Seat::kWest;
    default: return std::nullopt;
  }
}

std::optional<Vulnerability> VulnerabilityOfText(std::string_view text) {
  std::string v = Lower(text);
  if (v == "none" || v == "love" || v == "-") return Vulnerability::kNone;
  if (v == "ns") return Vulnerability::kNorthSouth;
  if (v == "ew") return Vulnerability::kEastWest;
  if (v == "all" || v == "both") return Vulnerability::kBoth;
  return std::nullopt;
}

std::optional<int> BoardOfText(std::string_view text) {
  // Four digits at most keep the number at 9999 or below, so the sum cannot overflow. Leading
  // zeros are allowed: "07" is board 7.
  if (text.empty() || text.size() > 4) return std::nullopt;
  int board = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    board = board * 10 + (c - '0');
  }
  return board;
}

std::string CardName(Suit suit, int rank) {
  return std::string(1, kSuitLetters[static_cast<std::size_t>(suit)]) + RankLetter(rank);
}

// The four hands of a [Deal] value, or why they are not a whole deal.
std::variant<Hands, std::string> ParseDeal(std::string_view value) {
  value = TrimWhiteSpace(value);
  // The value must be longer than the seat and colon alone, which also keeps value[1] in range.
  std::optional<Seat> first = value.size() > 2 && value[1] == ':' ? SeatOfLetter(value[0]) : std::nullopt;
  if (!first) return std::string("the [Deal] tag does not start with a seat and a colon (\"N:\")");
  Hands hands{};
  std::string_view rest = value.substr(2);
  for (int k = 0; k < kSeats; ++k) {
    rest = TrimWhiteSpace(rest);
    std::size_t end = std::min(rest.find_first_of(" \t"), rest.size());
    std::string_view text = rest.substr(0, end);
    rest.remove_prefix(end);
    // Hands follow clockwise from the seat named first. In "W:..." the first hand is west's (3)
    // and the second north's, as (3 + 1) % 4 is 0.
    const Seat seat = NextSeat(*first, k);
    const std::string seat_name(1, SeatLetter(seat));
    // The text is empty when the value ends before the fourth hand; "-" is how PBN marks a hand
    // that is not given.
    if (text.empty() || text == "-") return "the [Deal] tag does not give the hand of " + seat_name;
    Hand& hand = hands[static_cast<std::size_t>(seat)];
    int suit = 0;
    for (char c : text) {
      if (c == '.') {
        // Each dot moves on to the next suit. A fourth dot is refused here, before suit could
        // index past the end of the hand.
        if (++suit >= kSuits) return "the hand of " + seat_name + " has more than four suits";
        continue;
      }
      std::size_t rank = kRanks.find(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
      if (rank == std::string_view::npos)
        return "the hand of " + seat_name + " holds '" + std::string(1, c) + "', no card";
      const Holding bit = RankBit(static_cast<int>(rank) + kLowestRank);
      // Checked before the bit is set: a repeated card would leave the holding unchanged and show
      // up only as a wrong count.
      if (hand[static_cast<std::size_t>(suit)] & bit)
        return "the hand of " + seat_name + " holds " + CardName(static_cast<Suit>(suit), static_cast<int>(rank) + 2) +
               " twice";
      hand[static_cast<std::size_t>(suit)] |= bit;
    }
    // A void is written as nothing between dots, so a hand needs exactly three dots even when it
    // holds a single suit.
    if (suit != kSuits - 1) return "the hand of " + seat_name + " does not have four suits";
  }
  if (!TrimWhiteSpace(rest).empty()) return std::string("the [Deal] tag has more than four hands");
  // Counts are checked for all hands before shared cards are looked for. A hand of 14 whose extra
  // card also lies elsewhere is therefore reported by its count.
  for (int k = 0; k < kSeats; ++k) {
    const int count = CardCount(hands[static_cast<std::size_t>(k)]);
    if (count != kCardsPerHand)
      return "the hand of " + std::string(1, SeatLetter(static_cast<Seat>(k))) + " holds " + std::to_string(count) +
             " cards, not 13";
  }
  // With 13 cards in each hand, no card in two hands means that all 52 are dealt, so a missing
  // card needs no check of its own.
  for (int suit = 0; suit < kSuits; ++suit) {
    Holding seen = 0;
    for (const Hand& hand : hands) {
      const Holding twice = static_cast<Holding>(seen & hand[static_cast<std::size_t>(suit)]);
      // The bit number is the rank, so countr_zero names the lowest shared card: a twice of 0x0004
      // in hearts gives "H2".
      if (twice) return "the card " + CardName(static_cast<Suit>(suit), std::countr_zero(twice)) + " is in two hands";
      seen |= hand[static_cast<std::size_t>(suit)];
    }
  }
  return hands;
}

const Tag* FindTag(const Game& game, const char* name) {
  for (const auto& [key, tag] : game.tags)
    if (Lower(key) == Lower(name)) return &tag;
  return nullptr;
}

std::variant<Deal, std::string> DealOfGame(const Game& game, int max_board) {
  // The calls of FindTag below use the pointer without a test, which holds only because all four
  // tags are found here first. When several are missing, the first in this order is named.
  for (const char* name : {"Board", "Dealer", "Vulnerable", "Deal"})
    if (!FindTag(game, name)) return "the game has no [" + std::string(name) + "] tag";
  Deal deal;
  std::optional<int> board = BoardOfText(TrimWhiteSpace(FindTag(game, "Board")->value));
  if (!board) return "[Board \"" + FindTag(game, "Board")->value + "\"] is no board number";
  if (*board < 1 || *board > max_board)
    return "board " + std::to_string(*board) + " is not a board of the session (1 .. " + std::to_string(max_board) +
           ")";
  deal.board = *board;
  std::string_view dealer = TrimWhiteSpace(FindTag(game, "Dealer")->value);
  // Only a single letter is taken, in either case: "s" is south, "South" is refused.
  std::optional<Seat> seat = dealer.size() == 1 ? SeatOfLetter(dealer[0]) : std::nullopt;
  if (!seat) return "[Dealer \"" + std::string(dealer) + "\"] is no seat (N, E, S or W)";
  deal.dealer = *seat;
  std::optional<Vulnerability> vulnerability = VulnerabilityOfText(TrimWhiteSpace(FindTag(game, "Vulnerable")->value));
  if (!vulnerability) return "[Vulnerable \"" + FindTag(game, "Vulnerable")->value + "\"] is not None, NS, EW or All";
  deal.vulnerability = *vulnerability;
  auto hands = ParseDeal(FindTag(game, "Deal")->value);
  if (auto* why = std::get_if<std::string>(&hands)) return "board " + std::to_string(deal.board) + ": " + *why;
  deal.hands = std::get<Hands>(hands);
  return deal;
}

// Splits the text into games: a game is a run of tag lines and the section
// lines after them, up to an empty line. Comments in braces may span lines.
class GameReader {
 public:
  // The reader keeps only a view, so the text must outlive it. One object reads one text, since
  // the open game and the comment state carry on from line to line.
  explicit GameReader(std::string_view text) : text_(text) {}

  std::optional<PbnFailure> Read(std::vector<Game>& games) {
    int number = 0;
    std::size_t pos = 0;
    while (pos <= text_.size()) {
      std::size_t end = std::min(text_.find('\n', pos), text_.size());
      std::string_view line = text_.substr(pos, end - pos);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      ++number;
      if (auto failure = Line(line, number, games)) return failure;
      if (end == text_.size()) break;
      pos = end + 1;
    }
    // The last game need not be followed by an empty line.
    if (game_) games.push_back(std::move(*game_));
    return std::nullopt;
  }

 private:
  std::optional<PbnFailure> Line(std::string_view line, int number, std::vector<Game>& games) {
    // This comes before the test for an empty line, so an empty line inside a comment does not end
    // the game.
    if (in_comment_) {
      std::size_t close = line.find('}');
      if (close == std::string_view::npos) return std::nullopt;
      in_comment_ = false;
      line.remove_prefix(close + 1);
      // A line with nothing after the closing brace is not an empty line of the file; going on
      // would end the game here.
      if (TrimWhiteSpace(line).empty()) return std::nullopt;
    }
    // Tested on the untrimmed line: the percent sign marks an escape line only in the first
    // column. Such a line does not end a game.
    if (!line.empty() && line.front() == '%') return std::nullopt;
    std::string_view trimmed = TrimWhiteSpace(line);
    if (trimmed.empty()) {
      if (game_) games.push_back(std::move(*game_));
      // A moved-from optional still holds a value, so without the reset the next tag would join
      // the game already handed over.
      game_.reset();
      return std::nullopt;
    }
    if (trimmed.front() == '[') {
      auto tag = ParseTag(trimmed);
      if (!tag) return PbnFailure{number, "the line is not a tag of the form [Name \"value\"]"};
      // Only a tag opens a game, and its line is the one that failures of the game are reported
      // at. Section lines outside a game are passed over.
      if (!game_) game_ = Game{number, {}};
      // The first of two tags with the same spelling is kept, the later one ignored.
      game_->tags.try_emplace(tag->first, Tag{tag->second, number});
      return std::nullopt;
    }
    // Section data: only an opened comment matters.
    for (std::size_t i = 0; i < trimmed.size(); ++i) {
      // After a semicolon the rest of the line is a comment, so a brace there opens nothing.
      if (trimmed[i] == ';') break;
      if (trimmed[i] == '{') {
        std::size_t close = trimmed.find('}', i);
        if (close == std::string_view::npos) {
          in_comment_ = true;
          break;
        }
        // Goes on behind a comment closed on the same line, as another one may open later in it.
        i = close;
      }
    }
    return std::nullopt;
  }

  std::string_view text_;
  std::optional<Game> game_;
  bool in_comment_ = false;
};

void AppendHolding(std::string& out, Holding holding) {
  // From the ace down, as PBN writes a suit; a void adds nothing.
  for (int rank = kAce; rank >= kLowestRank; --rank)
    if (holding & RankBit(rank)) out += RankLetter(rank);
}

}  // namespace

// The text is checked for control bytes as a whole before any tag is parsed, so such a byte near
// the end is reported ahead of a bad tag above it. Failures of a game carry the line of its first
// tag, not the line of the tag at fault.
PbnReading ReadPbn(std::string_view text, int max_board) {
  PbnReading reading;
  // Dealing programs on Windows may start the file with a UTF-8 byte-order mark.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  if ((reading.failure = CheckText(text))) return reading;
  std::vector<Game> games;
  if ((reading.failure = GameReader(text).Read(games))) return reading;
  // The line where each board was first given, for the message about a second one.
  std::map<int, int> line_of_board;
  for (const Game& game : games) {
    auto deal = DealOfGame(game, max_board);
    if (auto* why = std::get_if<std::string>(&deal)) {
      reading.failure = PbnFailure{game.line, *why};
      break;
    }
    const Deal& d = std::get<Deal>(deal);
    auto [at, fresh] = line_of_board.try_emplace(d.board, game.line);
    if (!fresh) {
      reading.failure = PbnFailure{game.line, "board " + std::to_string(d.board) + " is given twice (first at line " +
                                                  std::to_string(at->second) + ")"};
      break;
    }
    reading.deals.push_back(d);
  }
  // Text without a single tag gets this far without a failure, for example an empty file or one of
  // escape lines only.
  if (!reading.failure && reading.deals.empty()) reading.failure = PbnFailure{1, "the file holds no game"};
  if (reading.failure) {
    // Games before the failing one have already been added; a caller must not get part of a
    // session.
    reading.deals.clear();
    return reading;
  }
  // Board numbers are distinct by now, so the order is fully determined.
  std::sort(reading.deals.begin(), reading.deals.end(), [](const Deal& a, const Deal& b) { return a.board < b.board; });
  return reading;
}

std::string PbnDealText(const Deal& deal) {
  std::string out = "N:";
  for (int k = 0; k < kSeats; ++k) {
    if (k > 0) out += ' ';
    const Hand& hand = deal.hands[static_cast<std::size_t>(k)];
    for (int suit = 0; suit < kSuits; ++suit) {
      if (suit > 0) out += '.';
      AppendHolding(out, hand[static_cast<std::size_t>(suit)]);
    }
  }
  return out;
}

std::string WritePbn(std::span<const Deal> deals) {
  // Indexed by the value of Vulnerability, so the order must follow the enum. ReadPbn accepts each
  // of these spellings.
  static constexpr std::array<const char*, 4> kVulnerability = {"None", "NS", "EW", "All"};
  std::vector<Deal> sorted(deals.begin(), deals.end());
  std::sort(sorted.begin(), sorted.end(), [](const Deal& a, const Deal& b) { return a.board < b.board; });
  std::string out = "% PBN 2.1\r\n% EXPORT\r\n";
  for (const Deal& deal : sorted) {
    // The empty line in front is what separates this game from the one before when the text is
    // read back.
    out += "\r\n[Board \"" + std::to_string(deal.board) + "\"]\r\n";
    out += "[Dealer \"" + std::string(1, SeatLetter(deal.dealer)) + "\"]\r\n";
    out += "[Vulnerable \"" + std::string(kVulnerability[static_cast<std::size_t>(deal.vulnerability)]) + "\"]\r\n";
    out += "[Deal \"" + PbnDealText(deal) + "\"]\r\n";
  }
  return out;
}

namespace {

std::vector<std::string> ColumnsOf(std::string_view value) {
  std::vector<std::string> columns;
  std::size_t pos = 0;
  while (pos <= value.size()) {
    std::size_t end = std::min(value.find(';', pos), value.size());
    std::string_view column = TrimWhiteSpace(value.substr(pos, end - pos));
    // Cuts the format after the backslash: "Contract\4L" becomes "Contract". ParseTag leaves that
    // backslash in place because neither a quote nor another backslash follows it.
    columns.emplace_back(column.substr(0, column.find('\\')));
    pos = end + 1;
  }
  return columns;
}

// The values of a row: words separated by white space, or quoted with \"
// and \\ inside.
std::vector<std::string> RowValues(std::string_view line) {
  std::vector<std::string> values;
  std::size_t pos = 0;
  while (true) {
    while (pos < line.size() && std::isspace(static_cast<unsigned char>(line[pos]))) ++pos;
    if (pos >= line.size()) break;
    std::string value;
    if (line[pos] == '"') {
      // Blanks inside the quotes belong to the value. A quote that is never closed takes the rest
      // of the line.
      for (++pos; pos < line.size() && line[pos] != '"'; ++pos) {
        if (IsEscape(line, pos)) ++pos;
        value += line[pos];
      }
      // Passes the closing quote. Without one, pos ends beyond the line, which the test at the top
      // of the loop allows for.
      ++pos;
    } else {
      while (pos < line.size() && !std::isspace(static_cast<unsigned char>(line[pos]))) value += line[pos++];
    }
    values.push_back(std::move(value));
  }
  return values;
}

}  // namespace

std::vector<PbnTable> ReadPbnTables(std::string_view text, std::string_view name) {
  std::vector<PbnTable> tables;
  bool in_table = false;
  int number = 0;
  for (std::size_t pos = 0; pos <= text.size();) {
    std::size_t end = std::min(text.find('\n', pos), text.size());
    std::string_view line = TrimWhiteSpace(text.substr(pos, end - pos));
    ++number;
    if (line.empty() || line.front() == '[' || line.front() == '%') {
      in_table = false;
      // A tag, an escape line or an empty line ends the table before it, and a tag with the wanted
      // name then opens a new one. Names are compared whole and without regard to case. A line in
      // brackets that is not a proper tag just ends the table, where ReadPbn would refuse the
      // text.
      if (auto tag = line.empty() ? std::nullopt : ParseTag(line); tag && Lower(tag->first) == Lower(name)) {
        tables.push_back({number, ColumnsOf(tag->second), {}});
        in_table = true;
      }
    } else if (in_table) {
      // Rows are not matched with the columns; a row may have more or fewer values than there are
      // names.
      tables.back().rows.push_back(RowValues(line));
    }
    if (end == text.size()) break;
    pos = end + 1;
  }
  return tables;
}

}  // namespace deals
