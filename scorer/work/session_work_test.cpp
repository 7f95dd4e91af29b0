#include "scorer/work/session_work.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "common/archive/cp866.h"
#include "common/archive/penalty_file.h"
#include "common/archive/temp_dir.h"
#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"
#include "common/screen/test_ui.h"
#include "scorer/session/journal.h"
#include "scorer/session/journal_file.h"
#include "scorer/session/session_file.h"
#include "scorer/state/program_state.h"

namespace scorer {
namespace {

using screen::keys::Down;
using screen::keys::Enter;
using screen::keys::Esc;
using screen::keys::F10;
using screen::keys::Up;
using testing::HasSubstr;
using testing::Not;
using Bytes = std::vector<std::uint8_t>;

TEST(WorkModeOfCode, EveryMenuCodeOfTheSessionWork) {
  using enum WorkMode;
  const std::pair<int, WorkMode> table[] = {{14, kNewSession},  {15, kContinueEntry}, {16, kCorrect},
                                            {17, kViewResults}, {18, kRecount},       {25, kProtocols},
                                            {33, kContracts},   {34, kPairNumbers},   {38, kImport}};
  for (auto [code, mode] : table) EXPECT_EQ(WorkModeOfCode(code), mode) << code;
  EXPECT_EQ(WorkModeOfCode(13), std::nullopt);
  EXPECT_EQ(WorkModeOfCode(37), std::nullopt);
}

// Session 1 of a congress of one session: a Mitchell section of 4 pairs,
// 2 tables, 2 rounds of `boards` boards, every traveller entered and scored
// 420 against 400 on a top of 2.
class SessionWorkRun : public ::testing::Test {
 protected:
  SessionWorkRun() : program(dir.path(), nullptr, [] { return DateTime{2024, 3, 1, 10, 0, 0}; }) {
    program.congress.counts.preliminary = 1;
    program.session.selected = 1;
    program.pairs.count = 4;  // congress numbers 101..104
    for (int k = 1; k <= 4; ++k)
      program.pairs.entries[static_cast<std::size_t>(k)].congress_number = static_cast<std::int16_t>(100 + k);
  }

  void MakeSession(int boards) {
    SessionState s;
    s.sections = 1;
    s.Section(1) = {MovementKind::kMitchell, static_cast<std::int16_t>(boards), 2, 2};
    s.current_kind = MovementKind::kMitchell;
    s.pairs = 4;
    s.rounds = 2;
    s.boards_per_round = boards;
    s.tables = 2;
    s.travellers = 2 * boards;
    s.boards_played = 2 * boards;
    s.records = 2;
    s.results_expected = 2;
    s.top = 2;
    for (int t = 1; t <= s.travellers; ++t) {
      int set = (t - 1) / boards;
      s.movement.at(t, 1) = set == 0 ? SeatPair{1, 2} : SeatPair{3, 2};
      s.movement.at(t, 2) = set == 0 ? SeatPair{3, 4} : SeatPair{1, 4};
    }
    CreateSessionFile(dir / "boards.001", s);
    auto file = archive::TypedFile::Open(dir / "boards.001", kTravellerRecordSize);
    for (int t = 1; t <= s.travellers; ++t) {
      ReadTraveller(file, s, t);
      s.buffer[0].code = 420;
      s.buffer[1].code = 400;
      for (int j = 0; j < 2; ++j) s.buffer[static_cast<std::size_t>(j)].excluded = 0;
      s.buffer[0].SetResults(2, 0);
      s.buffer[1].SetResults(0, 2);
      WriteTraveller(file, s, t);
    }
  }
  void SetRecord(int t, int j, std::int16_t code) {
    auto file = archive::TypedFile::Open(dir / "boards.001", kTravellerRecordSize);
    Bytes bytes = file.Read(static_cast<std::size_t>((t - 1) * 2 + j));
    TravellerRecord r = DecodeTravellerRecord(bytes);
    r.code = code;
    r.excluded = IsAdjustedCode(code) ? 1 : 0;
    file.Write(static_cast<std::size_t>((t - 1) * 2 + j), EncodeTravellerRecord(r));
  }
  void SetTail(int slot, std::uint8_t traveller) {
    Bytes bytes = archive::ReadWholeFile(dir / "boards.001");
    bytes[bytes.size() - 19 + 6 + static_cast<std::size_t>(slot)] = traveller;
    archive::RewriteFile(dir / "boards.001", bytes);
  }
  Bytes File() { return archive::ReadWholeFile(dir / "boards.001"); }
  TravellerRecord Record(int t, int j) {
    Bytes bytes = File();
    return DecodeTravellerRecord(std::span(bytes).subspan(static_cast<std::size_t>((t - 1) * 2 + j) * 19, 19));
  }

  bool Run(int code) {
    try {
      return RunSessionWork(ui.kit, program, code);
    } catch (const screen::ScriptEnded&) {
      ADD_FAILURE() << "the keys ran out on this screen:\n" << ui.Dump();
      return false;
    }
  }
  void Snapshot(std::string& into) {
    ui.Then([this, &into] { into = ui.Dump(); });
  }

  archive::TempDir dir;
  screen::TestUi ui;
  ProgramState program;
};

// Without a session chosen the work asks for one first: the list under its
// framed title line, then the screen of the work as it was, with nothing of
// the list left on it.
TEST_F(SessionWorkRun, SessionPickedInsideTheWorkLeavesNothingBehind) {
  program.session.selected = 0;
  std::vector<std::string> list, sections;
  auto keep = [this](std::vector<std::string>& into, int from, int to) {
    ui.Then([this, &into, from, to] {
      for (int row = from; row <= to; ++row) into.push_back(ui.Row(row));
    });
  };
  keep(list, 11, 15);
  ui.Press(Enter);
  keep(sections, 1, 25);
  ui.Press(Esc);
  EXPECT_FALSE(Run(14));
  const std::string side(20, ' ');
  EXPECT_EQ(list, (std::vector<std::string>{side + "╔══════════════════════════════════════╗" + side,
                                            side + "║    Введите обрабатываемую сессию     ║" + side,
                                            side + "╠══════════════════════════════════════╣" + side,
                                            side + "║   cессия 1                           ║" + side,
                                            side + "╚══════════════════════════════════════╝" + side}));
  ASSERT_EQ(sections.size(), 25u);
  for (int row : {1, 13, 14, 15}) EXPECT_EQ(sections[static_cast<std::size_t>(row - 1)], std::string(80, ' ')) << row;
  EXPECT_THAT(sections[10], HasSubstr("Количество секций ?"));
}

// The protocols name the pairs by their congress numbers and leave the
// session as it was: no results are worked out after them.
TEST_F(SessionWorkRun, ProtocolsNameThePairsByCongressNumbers) {
  MakeSession(1);
  Bytes before = File();
  ui.Press(Enter, Enter, Enter, Enter, Enter, Enter);  // all boards, full form, 2 a row, no deals or contracts
  EXPECT_FALSE(Run(25));
  std::vector<std::string> lines = archive::ReadTextLines(dir / "Deals.001");
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[4].substr(0, 16), " 1) 101  102    ");
  EXPECT_EQ(lines[4].substr(35, 16), " 1) 103  102    ");
  EXPECT_EQ(File(), before);
  EXPECT_FALSE(std::filesystem::exists(dir / "Results.001"));
}

// Contracts for traveller 2 only: the contract file is made for every
// traveller, the session file is not touched.
TEST_F(SessionWorkRun, ContractsOfOneTravellerGoToItsRecords) {
  MakeSession(1);
  Bytes before = File();
  ui.Press("2", Enter, "4$", Down, "3NT", F10, "0", Enter);
  EXPECT_FALSE(Run(33));
  Bytes contracts = archive::ReadWholeFile(dir / "contract.001");
  ASSERT_EQ(contracts.size(), 2u * 2 * 10);
  EXPECT_EQ(contracts[20], 2);  // traveller 2, record 1: "4$"
  EXPECT_EQ(contracts[30], 3);  // record 2: "3NT"
  EXPECT_EQ(contracts[0], 0);
  EXPECT_EQ(File(), before);
}

TEST_F(SessionWorkRun, EmptySessionFileIsRefusedOutsideANewSession) {
  archive::RewriteFile(dir / "boards.001", Bytes{});
  std::string message;
  Snapshot(message);
  ui.Press(" ");
  EXPECT_FALSE(Run(15));
  EXPECT_THAT(message, HasSubstr("Работа в данном режиме невозможна ! Проверьте, был ли сделан начальный ввод"));
  EXPECT_TRUE(File().empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "penalty.001"));  // refusing creates nothing
}

TEST_F(SessionWorkRun, RecountKeepingMatchpointsRewritesOnlyTheHeader) {
  MakeSession(1);
  // Results no scoring would give: a rescoring would change them.
  SetRecord(2, 1, 430);
  Bytes before = File();
  ui.Press(Enter);              // " Подсчет на Мах" as stored
  ui.Press(Down, Down, Enter);  // " Продолжить работу"
  EXPECT_TRUE(Run(18));
  Bytes after = File();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_TRUE(std::equal(after.begin() + 19, after.end(), before.begin() + 19));
  EXPECT_TRUE(std::filesystem::exists(dir / "Results.001"));
}

TEST_F(SessionWorkRun, RecountToImpsRefusedByAnAdjustedScoreWithoutImpsChangesNothing) {
  MakeSession(1);
  SetRecord(2, 1, 25150);  // "150/": no percentage, no IMP counterpart
  Bytes before = File();
  std::string message;
  ui.Press(Down, Enter, F10);  // " Подсчет от среднего"
  Snapshot(message);
  ui.Press(" ");
  EXPECT_FALSE(Run(18));
  EXPECT_THAT(message, HasSubstr("Следует сначала исправить судейские результаты ! Бланк 2, строка 1"));
  EXPECT_EQ(File(), before);  // traveller 1 is not converted either
}

// A penalty keeps the count the director typed when the session changes its
// method: 2 penalties of 5 % of a top of 2 (0.2) become 2 IMPs, and back.
TEST_F(SessionWorkRun, RecountToTheOtherMethodConvertsThePenaltiesWithTheSession) {
  MakeSession(1);
  const std::vector<long double> typed{0, 0, 0, 0.2L, 0};
  archive::WritePenalties(dir.path(), "001", typed, 4);
  ui.Press(Down, Enter, F10);   // " Подсчет от среднего"
  ui.Press(Down, Down, Enter);  // " Продолжить работу"
  ASSERT_TRUE(Run(18));
  std::vector<long double> imps = archive::ReadPenalties(dir.path(), "001", 4);
  EXPECT_NEAR(static_cast<double>(imps[3]), 2.0, 1e-9);
  EXPECT_EQ(imps[1], 0);

  ui.Press(Up, Enter);  // " Подсчет на Мах"
  ui.Press(Down, Down, Enter);
  ASSERT_TRUE(Run(18));
  std::vector<long double> back = archive::ReadPenalties(dir.path(), "001", 4);
  EXPECT_NEAR(static_cast<double>(back[3]), 0.2, 1e-9);
}

TEST_F(SessionWorkRun, RecountAsksAboutTravellersScoredNonStandard) {
  MakeSession(1);
  SetTail(0, 2);
  Bytes before = File();
  std::string question;
  ui.Press(Enter);
  Snapshot(question);
  ui.Press(Enter);  // N: the recount is not done
  EXPECT_FALSE(Run(18));
  EXPECT_THAT(question, HasSubstr(" В сессии есть бланки, посчитанные нестандартно (  2)"));
  EXPECT_THAT(question, HasSubstr(" Рекомендуется войти в режим \"Kорректировка бланков\""));
  EXPECT_THAT(question, HasSubstr(" Если хотите, можно и проигнорировать этот факт (Y/N) ? N"));
  EXPECT_EQ(File(), before);

  ui.Press(Enter, "Y", Down, Down, Enter);  // Y empties the list
  EXPECT_TRUE(Run(18));
  Bytes after = File();
  EXPECT_TRUE(std::all_of(after.end() - 13, after.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(SessionWorkRun, PairNumbersOfaTravellerCopiedToItsBoardSetOnlyFromItsFirstTraveller) {
  MakeSession(3);
  std::string after_fifth, after_fourth;
  ui.Press(" ");              // the pair-number control kept
  ui.Press("5", Enter, F10);  // traveller 5 kept as it is: no copy offered
  Snapshot(after_fifth);
  ui.Press("4", Enter, "102", Enter, "103", F10);  // traveller 4: round 1 turned round, 102 - 103
  Snapshot(after_fourth);
  ui.Press("Y", "0", Enter);
  EXPECT_FALSE(Run(34));
  EXPECT_THAT(after_fifth, Not(HasSubstr("Продублировать рассадку во все бланки комплекта")));
  EXPECT_THAT(after_fourth, HasSubstr("Продублировать рассадку во все бланки комплекта (Y/N) ? Y"));
  for (int t : {4, 5, 6}) {
    EXPECT_EQ(Record(t, 1).ns, 2) << t;
    EXPECT_EQ(Record(t, 1).ew, 3) << t;
    EXPECT_EQ(Record(t, 1).code, 420) << t;  // entered results stay
  }
  EXPECT_EQ(Record(1, 1).ns, 1);
  EXPECT_EQ(Record(3, 1).ns, 1);
  EXPECT_EQ(Record(4, 2).ns, 1);  // round 2 as it was
  EXPECT_EQ(Record(4, 2).ew, 4);
}

TEST_F(SessionWorkRun, DealOfTheBoardShownWithF7FromTheDealFile) {
  MakeSession(1);
  Bytes deals(2 * 555, 0);
  const std::string line = "$ AKQ2  # 53";
  for (int board = 0; board < 2; ++board) {
    std::size_t at = static_cast<std::size_t>(board) * 555 + 37;  // line 2 of the board
    deals[at] = static_cast<std::uint8_t>(line.size());
    std::copy(line.begin(), line.end(), deals.begin() + static_cast<std::ptrdiff_t>(at + 1));
  }
  archive::RewriteFile(dir / "hands.001", deals);
  std::string shown;
  ui.Press(screen::keys::F(7));
  Snapshot(shown);
  ui.Press(screen::keys::F(7), F10, " ", Esc, Down, Down, Enter);
  EXPECT_TRUE(Run(15));
  EXPECT_THAT(shown, HasSubstr("♠ AKQ2  ♥ 53"));
}

// The entered-record count of a traveller is its ordinary lines: one given
// adjusted scores on every line counts as not entered, so it stays out of
// the running totals and the session is not complete without the answer Y.
TEST_F(SessionWorkRun, ATravellerOfAdjustedScoresOnlyCountsAsNotEntered) {
  MakeSession(1);
  std::string question;
  ui.Press("50%50", Enter, "50%50", Enter, Enter);  // traveller 1, " Закончить работу с бланком"
  ui.Press(" ", Esc);                               // the standings, no further traveller
  Snapshot(question);
  ui.Press(Enter);  // N
  EXPECT_FALSE(Run(15));
  EXPECT_THAT(question, HasSubstr("  Введены не все бланки. Считать турнир (Y/N) ? N"));
  EXPECT_EQ(Record(1, 1).code, 15050);
  EXPECT_EQ(Record(1, 2).code, 15050);
  EXPECT_FALSE(std::filesystem::exists(dir / "Results.001"));
}

// Each traveller the entry stores is one journal entry from the session the
// work holds in memory: walked back entry by entry, the journal leads from
// the file to the session exactly as the work found it.
TEST_F(SessionWorkRun, TheEntryJournalsEachTravellerFromTheSessionItHolds) {
  MakeSession(1);
  const Bytes found = File();
  ui.Press("11", Enter, "14", Enter, Enter);  // traveller 1, " Закончить работу с бланком"
  ui.Press(" ", "2", Enter);                  // the standings, traveller 2
  ui.Press("17", Enter, "12", Enter, Enter);
  ui.Press(" ", Esc);           // no further traveller
  ui.Press(Down, Down, Enter);  // " Продолжить работу" of the completed session
  EXPECT_TRUE(Run(15));
  EXPECT_EQ(Record(1, 1).code, 110);
  EXPECT_EQ(Record(2, 2).code, 120);
  const Bytes now = File();
  const JournalView view = ReadJournalOf(dir / "boards.001", now);
  EXPECT_EQ(view.agreement, JournalAgreement::kAgrees);
  std::vector<std::pair<JournalOperation, std::uint32_t>> stored;
  Bytes image = now;
  for (std::size_t k = view.counted; k-- > 0;) {
    const JournalEntry& entry = view.Counted()[k];
    std::optional<Bytes> before = ImageBefore(entry, image);
    ASSERT_TRUE(before) << "entry " << k << " does not lead back";
    image = *before;
    stored.insert(stored.begin(), {entry.operation, entry.detail});
  }
  EXPECT_EQ(image, found);
  using Stored = std::pair<JournalOperation, std::uint32_t>;
  ASSERT_GE(stored.size(), 2u);
  EXPECT_EQ(stored[0], Stored(JournalOperation::kEntry, 1));
  EXPECT_EQ(stored[1], Stored(JournalOperation::kEntry, 2));
}

TEST_F(SessionWorkRun, NewSessionOverAnEnteredOneAsksFirstAndNoKeepsTheFile) {
  MakeSession(1);
  Bytes before = File();
  std::string question;
  Snapshot(question);
  ui.Press(Enter);  // N
  EXPECT_FALSE(Run(14));
  EXPECT_THAT(question, HasSubstr("STOP! Bы формируете новый файл вместо уже введенного. Продолжить (Y/N) ? N"));
  EXPECT_EQ(File(), before);
}

TEST_F(SessionWorkRun, TheStopQuestionLeavesWithItsAnswer) {
  MakeSession(1);
  std::string method;
  ui.Press("Y", Enter);
  Snapshot(method);  // the first dialog of the setup
  ui.Press(Esc);
  EXPECT_FALSE(Run(14));
  EXPECT_THAT(method, HasSubstr("Способ подсчета"));
  EXPECT_THAT(method, ::testing::Not(HasSubstr("STOP!")));
}

}  // namespace
}  // namespace scorer
