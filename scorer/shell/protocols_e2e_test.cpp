// The real scorer on the headless kit through the work that follows a
// scored session: contracts typed for travellers, the board protocols
// written in both forms with contracts and deals, and travellers imported
// from a copy of the session file kept in another directory.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "common/archive/contract_file.h"
#include "common/archive/cp866.h"
#include "common/archive/deal_file.h"
#include "common/archive/fields.h"
#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"
#include "scorer/session/session_file.h"
#include "scorer/shell/scorer_run_testing.h"

namespace scorer {
namespace {

using namespace e2e;
using namespace archive::literals;
using testing::HasSubstr;

class AfterSessionRun : public e2e::ScorerRunTest {
 protected:
  // From the session menu left open, the submenu of "Сервис"; Choose then
  // picks its items.
  void OpenService() { ui.Press(screen::keys::Right, screen::keys::Right); }
  void ScoreMainSession() {
    SelectFirstSession();
    SetUpMitchell();
    TypeTravellers(MainSession(), 1, 14);
    ContinueWork();
  }
};

// A deal file of the first `boards` boards: line 1 names the board, the
// others carry the suits in the file's marks.
void WriteDeals(const std::filesystem::path& dir, int boards) {
  Bytes file;
  for (int b = 1; b <= boards; ++b) {
    Bytes record(archive::kDealRecordSize, 0);
    auto line = [&](std::size_t k, const std::string& text) {
      archive::PutString(record, k * (archive::kDealLineLength + 1), archive::kDealLineLength, text);
    };
    line(0, "Board " + std::to_string(b));
    line(1, "          $ AK" + std::to_string(b % 10));
    line(2, "          # QJ");
    line(3, "          @ T98");
    line(4, "          & 765");
    line(7, "$ 432               $ QJT");
    file.insert(file.end(), record.begin(), record.end());
  }
  archive::RewriteFile(dir / "hands.001", file);
}

std::string Utf8File(const std::filesystem::path& path) {
  std::string text;
  for (const std::string& line : archive::ReadTextLines(path)) text += archive::ToUtf8(line) + "\n";
  return text;
}

std::string Golden(const std::string& name) {
  const char* source = std::getenv("BRIDGE_SOURCE_DIR");
  std::ifstream in(std::filesystem::path(source ? source : ".") / "scorer/shell/testdata" / name);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A command of a session that was never set up is refused with the
// session's message and creates nothing: no empty session or penalty file.
TEST_F(AfterSessionRun, ContractsBeforeAnySessionIsSetUpAreRefusedAndCreateNothing) {
  SelectFirstSession();
  OpenService();
  Choose(2);  // "Ввод контрактов"
  std::string refusal;
  Snapshot(refusal);
  ui.Press(" ");
  End();
  EXPECT_EQ(Run(), 0);
  const std::string expected = archive::ToUtf8(CheckSessionFile({}, 0).message);
  ASSERT_FALSE(expected.empty());
  EXPECT_THAT(refusal, HasSubstr(expected));
  EXPECT_FALSE(std::filesystem::exists(dir / "boards.001"));
  EXPECT_FALSE(std::filesystem::exists(dir / "penalty.001"));
}

TEST_F(AfterSessionRun, ProtocolsOfAScoredSessionInBothFormsWithContractsAndDeals) {
  WriteDeals(dir.path(), 10);  // boards 11 .. 14 are not in the file
  ScoreMainSession();
  OpenService();
  Choose(2);        // "Ввод контрактов"
  ui.Press(Enter);  // traveller 1
  ui.Press("4$=", Enter, "3NT", screen::keys::F9, Down, screen::keys::F2, screen::keys::F10);
  ui.Press(Enter);  // traveller 2 is offered next
  ui.Press(Down, Down, "1@X-2", screen::keys::F10);
  ui.Press("0", Enter);
  Choose(3);  // "Формирование протоколов": all boards, full form, 2 a row
  ui.Press(Enter, Enter, Enter, "Y", "Y", Enter);
  Choose(3);  // the frequency form, 7 a row
  ui.Press(Enter, Down, Enter, "7", Enter, "Y", Enter);
  End();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Utf8File(dir / "Deals.001"), Golden("Deals.001"));
  EXPECT_EQ(Utf8File(dir / "Dealsf.001"), Golden("Dealsf.001"));
  std::vector<std::string> contracts =
      archive::ContractsOfTraveller(archive::ReadWholeFile(dir / "contract.001"), 1, 7);
  EXPECT_EQ(contracts, (std::vector<std::string>{"4$=", "3NT", "3NT", "", "", "", ""}));
  EXPECT_EQ(archive::ReadWholeFile(dir / "contract.001").size(), 14u * 7 * archive::kContractRecordSize);
}

constexpr std::string_view kProtocolDialog = R"(















                        ╔══════════════════════════════╗
                        ║ Напечатать все бланки        ║
                        ║ Напечатать отдельные бланки  ║
                        ╚══════════════════════════════╝
)";

// The protocols' dialog as the director sees it, whole.
TEST_F(AfterSessionRun, TheProtocolDialogOfAScoredSession) {
  ScoreMainSession();
  OpenService();
  Choose(3);  // "Формирование протоколов"
  ui.Then([this] { EXPECT_TRUE(ui.ScreenIs(kProtocolDialog)); });
  ui.Press(Esc);
  End();
  EXPECT_EQ(Run(), 0);
}

TEST_F(AfterSessionRun, SingleBoardsOneARowUntilZeroAndEscWritesNothing) {
  ScoreMainSession();
  OpenService();
  Choose(3);
  ui.Press(Esc);  // the first choice left: nothing is written
  Choose(3);
  ui.Press(Enter, Down, Esc);  // the second
  std::string prompt;
  Choose(3);
  ui.Press(Down, Enter, Down, Enter, "Y");  // single boards, frequency form; no deal file
  ui.Press(" ");                            // the message of the missing deal file
  ui.Press(Enter);                          // "Dealsf.001"
  ui.Press("5", Enter);
  Snapshot(prompt);
  ui.Press("12", Enter, "0", Enter);
  bool written_after_esc = true;
  ui.Then([&] { written_after_esc = std::filesystem::exists(dir / "Deals.001"); });
  End();
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(prompt, HasSubstr("Введите номер бланка ( 0/ESC - конец ) 6 "));  // the next board offered
  EXPECT_FALSE(written_after_esc);
  std::vector<std::string> lines = archive::ReadTextLines(dir / "Dealsf.001");
  std::vector<std::string> titles;
  for (const std::string& line : lines)
    if (line.find("С Д А Ч А"_cp) != std::string::npos) titles.push_back(archive::ToUtf8(line));
  EXPECT_EQ(titles, (std::vector<std::string>{"       С Д А Ч А  N   5  ", "       С Д А Ч А  N  12  "}));
  EXPECT_EQ(lines.back(), "");
}

// The main session has traveller 3 entered; the copy in "other" has
// travellers 3 and 14 with other scores and pair numbers.
TEST_F(AfterSessionRun, ImportAsksBeforeOverwritingAndOffersTheNextTraveller) {
  std::vector<Traveller> session = MainSession();
  Bytes main_before, copy;
  SelectFirstSession();
  SetUpMitchell();
  TypeTravellers(session, 1, 14);
  ContinueWork();
  ui.Then([&] {
    main_before = archive::ReadWholeFile(dir / "boards.001");
    copy = main_before;
    for (int t : {3, 14}) {
      for (int j = 0; j < 7; ++j) {
        const std::size_t at = static_cast<std::size_t>((t - 1) * 7 + j + 1) * 19;
        archive::PutInt16(copy, at + 0, static_cast<std::int16_t>(20 + j));   // NS pair
        archive::PutInt16(copy, at + 4, static_cast<std::int16_t>(100 * j));  // score
      }
    }
    std::filesystem::create_directory(dir / "other");
    archive::RewriteFile(dir / "other" / "BOARDS.001", copy);
    std::filesystem::create_directory(dir / "short");
    archive::RewriteFile(dir / "short" / "boards.001", Bytes(copy.begin(), copy.end() - 19 * 3));
  });
  std::string count, question, after_3, after_14;
  Choose(6);  // "Импорт данных"
  ui.Press("short/", Enter, Enter);
  ui.Press(" ");  // refused: not whole travellers
  bool untouched_by_short = false;
  ui.Then([&] { untouched_by_short = archive::ReadWholeFile(dir / "boards.001") == main_before; });
  Choose(6);
  ui.Press("other/", Enter, Enter);
  Snapshot(count);
  ui.Press("3", Enter);
  Snapshot(question);
  ui.Press("N");  // traveller 3 stays
  std::string after_no;
  Snapshot(after_no);
  bool kept_after_no = false;
  ui.Then([&] { kept_after_no = archive::ReadWholeFile(dir / "boards.001") == main_before; });
  ui.Press("3", Enter, "Y");
  Snapshot(after_3);
  ui.Press("14", Enter);  // traveller 14 has entered records too
  ui.Press("Y");
  Snapshot(after_14);
  std::string refused;
  ui.Press(Enter);  // 15 is offered but not taken
  Snapshot(refused);
  ui.Press(" ", screen::keys::Backspace, screen::keys::Backspace, "0", Enter);
  ContinueWork();  // the session results of the travellers imported
  End();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(untouched_by_short);
  EXPECT_TRUE(kept_after_no);
  EXPECT_THAT(count, HasSubstr("Число бланков в файле other/boards.001 : 14"));
  EXPECT_THAT(question, HasSubstr("В основном бланке 3 уже есть 6 записей"));
  EXPECT_THAT(question, HasSubstr("Переписать (Y/N) ? N"));
  EXPECT_THAT(after_no, testing::Not(HasSubstr("В основном бланке")));  // the question went with its answer
  EXPECT_THAT(after_no, testing::Not(HasSubstr("Переписать")));
  EXPECT_THAT(after_3, HasSubstr("Бланк 3 переписан !"));
  EXPECT_THAT(after_3, HasSubstr("(0/<ESC> - конец) 4 "));
  EXPECT_THAT(after_14, HasSubstr("Бланк 14 переписан !"));
  EXPECT_THAT(after_14, HasSubstr("(0/<ESC> - конец) 15 "));
  EXPECT_THAT(refused, HasSubstr("Допустимые значения: от 0 до 14"));
  Bytes main_after = archive::ReadWholeFile(dir / "boards.001");
  ASSERT_EQ(main_after.size(), main_before.size());
  for (int t = 1; t <= 14; ++t) {
    const std::size_t first = static_cast<std::size_t>((t - 1) * 7 + 1) * 19, last = first + 7 * 19;
    const bool imported = t == 3 || t == 14;
    SCOPED_TRACE(t);
    // The pairs and codes come from the copy; the results are scored anew afterwards.
    for (std::size_t at = first; at < last; at += 19) {
      const Bytes& expected = imported ? copy : main_before;
      EXPECT_EQ(archive::GetInt16(main_after, at), archive::GetInt16(expected, at));
      EXPECT_EQ(archive::GetInt16(main_after, at + 4), archive::GetInt16(expected, at + 4));
    }
  }
}

}  // namespace
}  // namespace scorer
