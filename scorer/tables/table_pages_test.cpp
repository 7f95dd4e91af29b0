/*
 * Tests the phone pages by looking for fragments in the finished HTML. The round page is built
 * from a decoded new session and its view, the confirmation from posted fields that CheckBoardForm
 * has turned into a result. ExpectAPhonesPage holds the checks shared by the page kinds. The
 * wording of results, scores and leads is tested directly, without a page.
 */
#include "scorer/tables/table_pages.h"

#include <gtest/gtest.h>

#include "scorer/tables/tables_testing.h"

namespace scorer::tables {
namespace {

bool Has(const std::string& page, const std::string& text) { return page.find(text) != std::string::npos; }

// Since no page has a script of its own, the last check also catches a script tag that slipped in
// unescaped from a name or message.
void ExpectAPhonesPage(const std::string& page) {
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>"));
  EXPECT_TRUE(Has(page, "<html lang=\"ru\">"));
  EXPECT_TRUE(Has(page, "<meta charset=\"utf-8\">"));
  EXPECT_TRUE(Has(page, "name=\"viewport\""));
  EXPECT_TRUE(Has(page, "min-height:48px"));
  EXPECT_FALSE(Has(page, "<script"));
}

TEST(TablePages, TheTablesRoundHasAFormForEachBoardAndEscapesTheNames) {
  SessionValue value;
  // A fatal assertion, because the view and the page below mean nothing unless the session was
  // decoded.
  ASSERT_EQ(DecodeSessionValue(testing::NewSessionImage({}), value).status, SessionFileStatus::kReady);
  const TableView view = ViewOfTable(value, {}, 2);
  std::vector<PairLabel> names(15);
  // Labels are found by pair number, so each one is stored at the index equal to its number. The
  // names stay empty except for pair 3, which sits NS at this table.
  for (int p = 0; p < 15; ++p) names[static_cast<std::size_t>(p)] = {p, {}};
  names[3] = {3, "Иванов <script>alert(1)</script> & Co"};
  // The quote in the token would end the value attribute early if it were not escaped.
  const std::string page = TablePageHtml({&view, names, "tok\"en", ""});
  ExpectAPhonesPage(page);
  EXPECT_TRUE(Has(page, "Стол 2"));
  EXPECT_TRUE(Has(page, "Тур 1"));
  EXPECT_TRUE(Has(page, "NS: пара 3 — Иванов &lt;script&gt;alert(1)&lt;/script&gt; &amp; Co"));
  EXPECT_TRUE(Has(page, "EW: пара 4"));
  EXPECT_TRUE(Has(page, "value=\"tok&quot;en\""));
  // Table 2 plays boards 3 and 4 in round 1, so board 5 must not appear. The level "pass" comes
  // from the separate form for a passed-out board.
  for (const char* field : {"name=\"round\" value=\"1\"", "name=\"board\" value=\"3\"", "name=\"board\" value=\"4\"",
                            "name=\"level\"", "name=\"strain\"", "name=\"doubling\"", "name=\"declarer\"",
                            "name=\"tricks\"", "name=\"lead\"", "name=\"level\" value=\"pass\"",
                            "<option value=\"NT\">", "<option value=\"XX\">", "<option value=\"13\">"})
    EXPECT_TRUE(Has(page, field)) << field;
  EXPECT_FALSE(Has(page, "Сдача 5"));
}

TEST(TablePages, TheConfirmationCarriesTheFieldsAndShowsBothSidesScores) {
  ConfirmPage page;
  page.table = 4;
  // The fields stand in the order level, strain, doubling, declarer, tricks.
  page.posted = {2, 8, {"3", "NT", "X", "W", "8"}, "HQ"};
  // The result is dereferenced unchecked, so the fields above must stay valid.
  page.result = *CheckBoardForm(page.posted.fields).result;
  page.vulnerability = VulnerabilityOfBoard(8);  // nobody
  page.pairs = {7, 2};
  page.token = "t0k";
  page.nonce = "n0nce";
  const std::string html = ConfirmPageHtml(page);
  ExpectAPhonesPage(html);
  // Three no trumps needs 9 tricks, so 8 is one down. Doubled and not vulnerable, that costs
  // West's side 100: +100 for NS and -100 for EW.
  EXPECT_TRUE(Has(html, "3БК контра, играет Запад, 8 взяток (-1)"));
  EXPECT_TRUE(Has(html, "NS: +100"));
  EXPECT_TRUE(Has(html, "EW: -100"));
  EXPECT_TRUE(Has(html, "Первый ход: HQ"));
  EXPECT_TRUE(Has(html, "action=\"/table/confirm\""));
  EXPECT_TRUE(Has(html, "Подтвердить"));
  for (const char* field : {"name=\"token\" value=\"t0k\"", "name=\"nonce\" value=\"n0nce\"", "name=\"round\" value=\"2\"",
                            "name=\"board\" value=\"8\"", "name=\"level\" value=\"3\"", "name=\"strain\" value=\"NT\"",
                            "name=\"doubling\" value=\"X\"", "name=\"declarer\" value=\"W\"",
                            "name=\"tricks\" value=\"8\"", "name=\"lead\" value=\"HQ\""})
    EXPECT_TRUE(Has(html, field)) << field;
}

TEST(TablePages, WordsOfAResultAndALead) {
  struct Case {
    BoardFormFields fields;
    std::string words;
  };
  // The cases cover a contract just made, a redoubled grand slam, overtricks (9 taken where 7 were
  // needed gives +2) and a passed board.
  for (const Case& c : std::vector<Case>{{{"4", "H", "", "N", "10"}, "4♥, играет Север, 10 взяток (=)"},
                                         {{"7", "S", "XX", "E", "13"}, "7♠ реконтра, играет Восток, 13 взяток (=)"},
                                         {{"1", "C", "", "S", "9"}, "1♣, играет Юг, 9 взяток (+2)"},
                                         {{"pass", "", "", "", ""}, "Все пас"}})
    EXPECT_EQ(ResultInWords(*CheckBoardForm(c.fields).result), c.words);
  EXPECT_EQ(ScoreInWords(420), "NS +420");
  EXPECT_EQ(ScoreInWords(-50), "EW +50");
  EXPECT_EQ(ScoreInWords(0), "0");
  EXPECT_EQ(ScoreInWords(16040), "судейский результат");
  for (const char* good : {"", "SK", "H10", "DT", "C2", "SA"}) EXPECT_TRUE(LeadIsValid(good)) << good;
  // In turn: no rank, no suit, a two-character rank other than 10, an unknown suit, rank 1, rank
  // 11, lower case, and a tag.
  for (const char* bad : {"S", "K", "SKK", "X5", "S1", "S11", "sk", "<b>"}) EXPECT_FALSE(LeadIsValid(bad)) << bad;
}

TEST(TablePages, RefusalsAreEscapedAndLeadBack) {
  const std::string page = RefusalPageHtml("Нет <b>доступа</b>", "/table");
  ExpectAPhonesPage(page);
  EXPECT_TRUE(Has(page, "Нет &lt;b&gt;доступа&lt;/b&gt;"));
  EXPECT_TRUE(Has(page, "href=\"/table\""));
  // With an empty address the link is left out altogether, not written with an empty target.
  EXPECT_FALSE(Has(RefusalPageHtml("x", ""), "href="));
  const std::string login = LoginPageHtml(5, "Неверный код стола");
  ExpectAPhonesPage(login);
  EXPECT_TRUE(Has(login, "action=\"/t/5\""));
  EXPECT_TRUE(Has(login, "name=\"code\""));
}

}  // namespace
}  // namespace scorer::tables
