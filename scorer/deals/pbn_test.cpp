/*
 * Tests of the PBN reader and writer on small texts put together from the Game helper and two
 * fixed deals. Readings that succeed are checked down to the rank bits and by writing the deals
 * and reading them back. Refusals are checked by their exact line and message, so rewording a
 * message or reordering the checks in the reader shows up here. The tables are read from a text of
 * their own, as ReadPbnTables works apart from ReadPbn.
 */
#include "scorer/deals/pbn.h"

#include <gtest/gtest.h>

namespace deals {
namespace {

// Each hand one whole suit: north spades, east hearts, south diamonds, west clubs.
constexpr std::string_view kSuitsDeal = "N:AKQJT98765432... .AKQJT98765432.. ..AKQJT98765432. ...AKQJT98765432";
// A deal of ordinary shape, given from west.
constexpr std::string_view kMixedDeal = "W:KQT2.AT.J6542.85 J3.K874.K97.KJ62 A954.Q965.A.AT73 876.J32.QT83.Q94";

// A game of five lines, each ended by LF, with no empty line after it: the caller adds one before
// the next game. [Event] comes first, so a failure of the game is reported one line above [Board].
std::string Game(int board, std::string_view dealer, std::string_view vulnerable, std::string_view deal) {
  return "[Event \"Club\"]\n[Board \"" + std::to_string(board) + "\"]\n[Dealer \"" + std::string(dealer) +
         "\"]\n[Vulnerable \"" + std::string(vulnerable) + "\"]\n[Deal \"" + std::string(deal) + "\"]\n";
}

TEST(Pbn, ReadsTheFourTagsOfEveryGameInAnyOrderAndPassesOverTheRest) {
  // Board 2 stands before board 1, so the result also shows the sorting. The comment in the
  // auction runs over an empty line; were that line to end the game, the text would still be read,
  // since "over an empty line } 1H" is only section data. CR LF and LF line ends are mixed.
  std::string text = "% PBN 2.1\r\n% EXPORT\r\n\r\n" + Game(2, "E", "NS", kMixedDeal) +
                     "[Auction \"E\"]\r\n1C Pass { a comment\r\n\r\nover an empty line } 1H\r\n\r\n" +
                     Game(1, "N", "None", kSuitsDeal) + "\n";
  PbnReading reading = ReadPbn(text, 38);
  // The message is streamed only when the assertion fails, so failure is not dereferenced while it
  // is empty.
  ASSERT_FALSE(reading.failure) << reading.failure->what;
  ASSERT_EQ(reading.deals.size(), 2u);
  const Deal& one = reading.deals[0];
  EXPECT_EQ(one.board, 1);
  EXPECT_EQ(one.dealer, Seat::kNorth);
  EXPECT_EQ(one.vulnerability, Vulnerability::kNone);
  EXPECT_EQ(one.hands[0][0], 0x7FFC);  // north: all spades, ranks 2 .. 14
  EXPECT_EQ(one.hands[3][3], 0x7FFC);  // west: all clubs
  const Deal& two = reading.deals[1];
  EXPECT_EQ(two.board, 2);
  EXPECT_EQ(two.dealer, Seat::kEast);
  EXPECT_EQ(two.vulnerability, Vulnerability::kNorthSouth);
  // The deal starts with west: KQT2 of spades is west's, J3 north's.
  EXPECT_EQ(two.hands[static_cast<int>(Seat::kWest)][0], RankBit(13) | RankBit(12) | RankBit(10) | RankBit(2));
  EXPECT_EQ(two.hands[static_cast<int>(Seat::kNorth)][0], RankBit(11) | RankBit(3));
  // Written back from north, the hands turn by one place: west's, first in kMixedDeal, is now
  // last.
  EXPECT_EQ(PbnDealText(two), "N:J3.K874.K97.KJ62 A954.Q965.A.AT73 876.J32.QT83.Q94 KQT2.AT.J6542.85");
}

TEST(Pbn, VulnerabilityAndDealerSpellings) {
  struct Case {
    std::string_view text;
    Vulnerability expected;
  } cases[] = {{"None", Vulnerability::kNone},     {"Love", Vulnerability::kNone},   {"-", Vulnerability::kNone},
               {"NS", Vulnerability::kNorthSouth}, {"EW", Vulnerability::kEastWest}, {"All", Vulnerability::kBoth},
               {"Both", Vulnerability::kBoth},     {"both", Vulnerability::kBoth}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The dealer is given in lower case here, while other tests use capitals.
    PbnReading reading = ReadPbn(Game(5, "w", c.text, kSuitsDeal), 38);
    ASSERT_FALSE(reading.failure);
    EXPECT_EQ(reading.deals[0].vulnerability, c.expected);
    EXPECT_EQ(reading.deals[0].dealer, Seat::kWest);
  }
}

TEST(Pbn, AByteOrderMarkBeforeTheFirstTagIsPassedOver) {
  std::string game = Game(4, "W", "All", kSuitsDeal);
  // The [Event] line is cut off so that the mark stands directly before [Board]. If the mark were
  // not removed, that line would not start with a bracket and the board would be missing; with
  // [Event] in front only an unread tag would be lost and the test would pass all the same.
  PbnReading reading = ReadPbn("\xEF\xBB\xBF" + game.substr(game.find("[Board")), 38);
  ASSERT_FALSE(reading.failure) << reading.failure->what;
  EXPECT_EQ(reading.deals.at(0).board, 4);
}

TEST(Pbn, WrittenDealsReadBackTheSame) {
  std::string text = Game(3, "S", "All", kMixedDeal) + "\n" + Game(1, "N", "EW", kSuitsDeal);
  PbnReading first = ReadPbn(text, 38);
  ASSERT_FALSE(first.failure);
  // The first reading is already in board order (1, 3), the order WritePbn uses too, so the two
  // lists can be compared whole.
  PbnReading again = ReadPbn(WritePbn(first.deals), 38);
  ASSERT_FALSE(again.failure);
  EXPECT_EQ(again.deals, first.deals);
}

TEST(Pbn, RefusesWithTheLineOfTheGame) {
  const std::string good = Game(1, "N", "None", kSuitsDeal);  // 5 lines
  struct Case {
    std::string text;
    int line;
    std::string_view what;
  } cases[] = {
      {good + "\n" + Game(2, "E", "NS", "N:AKQJT98765432... .AKQJT98765432.. ..AKQJT98765432. ...AKQJT9876543"), 7,
       "board 2: the hand of W holds 12 cards, not 13"},
      {good + "\n" + Game(2, "E", "NS", "N:AKQJT98765432... .AKQJT98765432.. ..AKQJT98765432.2 ...AKQJT98765432"), 7,
       "board 2: the hand of S holds 14 cards, not 13"},
      {good + "\n" + Game(2, "E", "NS", "N:AKQJT9876543.2.. .AKQJT98765432.. ..AKQJT98765432. ...AKQJT98765432"), 7,
       "board 2: the card H2 is in two hands"},
      {good + "\n" + Game(1, "E", "NS", kMixedDeal), 7, "board 1 is given twice (first at line 1)"},
      {Game(39, "N", "None", kSuitsDeal), 1, "board 39 is not a board of the session (1 .. 38)"},
      {Game(0, "N", "None", kSuitsDeal), 1, "board 0 is not a board of the session (1 .. 38)"},
      {"[Board \"1\"]\n[Dealer \"N\"]\n[Deal \"" + std::string(kSuitsDeal) + "\"]\n", 1,
       "the game has no [Vulnerable] tag"},
      {good + "\n\n[Board \"2\"]\n", 8, "the game has no [Dealer] tag"},
      {Game(1, "X", "None", kSuitsDeal), 1, "[Dealer \"X\"] is no seat (N, E, S or W)"},
      {Game(1, "N", "Some", kSuitsDeal), 1, "[Vulnerable \"Some\"] is not None, NS, EW or All"},
      {Game(1, "N", "None", "AKQ"), 1, "board 1: the [Deal] tag does not start with a seat and a colon (\"N:\")"},
      {Game(1, "N", "None", "N:AKQJT98765432... - ..AKQJT98765432. ...AKQJT98765432"), 1,
       "board 1: the [Deal] tag does not give the hand of E"},
      {Game(1, "N", "None", "N:AKQJT98765432.. .AKQJT98765432.. ..AKQJT98765432. ...AKQJT98765432"), 1,
       "board 1: the hand of N does not have four suits"},
      {good + "[Deal broken\n", 6, "the line is not a tag of the form [Name \"value\"]"},
      {good + "\n" + std::string("[Board \"2\"]\n\x01\x02\x03", 15), 8,
       "this is not a PBN text file (it holds control bytes)"},
      {"% nothing but comments\n", 1, "the file holds no game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PbnReading reading = ReadPbn(c.text, 38);
    ASSERT_TRUE(reading.failure);
    EXPECT_EQ(reading.failure->line, c.line);
    EXPECT_EQ(reading.failure->what, c.what);
    // Boards read before the failing one, such as board 1 in good, must not be returned either.
    EXPECT_TRUE(reading.deals.empty());
  }
}

TEST(Pbn, TablesReadWithTheirColumnsAndRowsUpToTheNextTagOrEmptyLine) {
  // The doubled backslashes are single ones in the text, so the first column reads PairId_NS\2R
  // there. The first table is ended by the next tag, [TotalScoreTable] by the empty line and the
  // last one by the end of the text.
  const std::string text =
      "[Board \"1\"]\r\n"
      "[ScoreTable \"PairId_NS\\2R;Contract\\4L;Score_NS\\6R\"]\r\n"
      "1 4S 420\r\n"
      "2  -  \"50%50%\"\r\n"
      "[TotalScoreTable \"Rank;Names\\37L\"]\r\n"
      "1 \"Иванов - \\\"Петров\\\"\"\r\n"
      "\r\n"
      "[Board \"2\"]\r\n"
      "[ScoreTable \"PairId_NS;Score_NS\"]\r\n"
      "3 -110\r\n";
  const std::vector<PbnTable> scores = ReadPbnTables(text, "ScoreTable");
  // Two, not three: the name is matched whole, so [TotalScoreTable] does not count as a
  // ScoreTable.
  ASSERT_EQ(scores.size(), 2u);
  EXPECT_EQ(scores[0].line, 2);
  EXPECT_EQ(scores[0].columns, (std::vector<std::string>{"PairId_NS", "Contract", "Score_NS"}));
  // Two blanks separate values just as one does, "-" is kept as an ordinary value, and the quotes
  // around 50%50% are dropped.
  EXPECT_EQ(scores[0].rows, (std::vector<std::vector<std::string>>{{"1", "4S", "420"}, {"2", "-", "50%50%"}}));
  EXPECT_EQ(scores[1].rows, (std::vector<std::vector<std::string>>{{"3", "-110"}}));
  const std::vector<PbnTable> totals = ReadPbnTables(text, "TotalScoreTable");
  ASSERT_EQ(totals.size(), 1u);
  // The blanks inside the quotes do not split the names, and the escaped quotes come out as plain
  // ones.
  EXPECT_EQ(totals[0].rows, (std::vector<std::vector<std::string>>{{"1", "Иванов - \"Петров\""}}));
}

}  // namespace
}  // namespace deals
