// The journal of an evening typed into the real scorer on the headless kit:
// the set-up, the entry of every traveller, a correction with its
// compensation, a recount to IMPs and one back. The journal lists exactly
// these changes, and `bridgetool undo --to N` brings the session file back
// to what it was after each of them, byte for byte.

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"
#include "common/screen/test_ui.h"
#include "scorer/session/journal_file.h"
#include "scorer/session/session_lock.h"
#include "scorer/shell/scorer_run_testing.h"
#include "tools/bridgetool/history.h"
#include "tools/bridgetool/tool_run_testing.h"

namespace scorer {
namespace {

using e2e::Bytes;
using screen::keys::Down;
using screen::keys::Enter;
using screen::keys::Esc;
using screen::keys::F10;

using bridgetool::testing::RunTool;
using bridgetool::testing::ToolRun;

class Evening : public e2e::ScorerRunTest {
 protected:
  void SnapshotFiles(Bytes& session, Bytes& results) {
    ui.Then([this, &session, &results] {
      session = archive::ReadWholeFile(dir / "boards.001");
      results = archive::ReadWholeFile(dir / "Results.001");
    });
  }

  // The recounts come before the correction: the compensation gives
  // adjusted results that have no IMP counterpart.
  void PlayTheEvening() {
    SelectFirstSession();
    SetUpMitchell();
    TypeTravellers(e2e::MainSession(), 1, 14);
    ContinueWork();
    SnapshotFiles(entered, entered_results);
    Choose(4);  // "Пересчет сессии" to IMPs
    ui.Press(Down, Enter, F10);
    ContinueWork();
    SnapshotFiles(imps, imps_results);
    Choose(4);  // and back to matchpoints
    ui.Press(screen::keys::Up, Enter);
    ContinueWork();
    SnapshotFiles(recounted, recounted_results);
    Choose(3);                    // "Корректировка бланков"
    ui.Press(Enter);              // not from the start
    ui.Press(Enter, "2", Enter);  // traveller 2
    ui.Press("99", Enter, F10);   // its first line becomes 990
    ui.Press("0", Enter);
    ContinueWork();
    End();
    ASSERT_EQ(Run(), 0);
  }

  std::vector<bridgetool::HistoryEntry> History() {
    Bytes session = archive::ReadWholeFile(dir / "boards.001");
    return bridgetool::HistoryOf(ReadJournalOf(dir / "boards.001", session), session);
  }

  Bytes entered, entered_results, imps, imps_results, recounted, recounted_results;
};

std::string Operations(const std::vector<bridgetool::HistoryEntry>& entries) {
  std::string out;
  for (const auto& h : entries) out += (out.empty() ? "" : " ") + OperationKey(h.entry.operation);
  return out;
}

TEST_F(Evening, TheJournalListsExactlyTheChangesOfTheEvening) {
  PlayTheEvening();
  std::vector<bridgetool::HistoryEntry> entries = History();
  std::string entry14;
  for (int t = 1; t <= 14; ++t) entry14 += " entry";
  // The set-up, the travellers, the header at the end of the entry, two
  // recounts, the corrected traveller and the compensation (the header the
  // correction writes again is as it was: no entry).
  ASSERT_EQ(Operations(entries), "new-session" + entry14 + " entry recount recount correction compensation");
  for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].entry.number, i + 1);

  EXPECT_EQ(entries[0].changes.records_created, 14 * 7 + 2);
  for (int t = 1; t <= 14; ++t) {
    const bridgetool::ChangeView& c = entries[static_cast<std::size_t>(t)].changes;
    EXPECT_EQ(c.Travellers(), std::vector<int>{t}) << "entry of traveller " << t;
    EXPECT_FALSE(c.header_changed);
  }
  EXPECT_TRUE(entries[15].changes.header_changed);
  EXPECT_TRUE(entries[15].changes.records.empty());

  // Each recount changes the header (its method byte) and every traveller.
  for (std::size_t i : {16, 17}) {
    EXPECT_TRUE(entries[i].changes.header_changed);
    EXPECT_EQ(entries[i].changes.Travellers().size(), 14u);
  }
  EXPECT_EQ(entries[16].changes.records.front().after.method, ScoringMethod::kImps);
  EXPECT_EQ(entries[17].changes.records.front().after.method, ScoringMethod::kMatchpoints);

  // The correction of traveller 2: its first line 990 where it was 420 or so.
  const bridgetool::ChangeView& fix = entries[18].changes;
  ASSERT_EQ(fix.Travellers(), std::vector<int>{2});
  const bridgetool::RecordChange& first = fix.records.front();
  EXPECT_EQ(first.position, 1);
  EXPECT_NE(first.before.record.code, 990);
  EXPECT_EQ(first.after.record.code, 990);

  EXPECT_FALSE(entries[19].changes.Travellers().empty()) << "the compensation changes travellers";

  // The tool prints the same history, one traveller at a time when asked.
  ToolRun text = RunTool({"history", (dir / "boards.001").string(), "--traveller", "2"});
  EXPECT_EQ(text.status, 0);
  EXPECT_NE(text.out.find("корректировка бланка: бланк 2 (записей"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("бланк  2 запись  1 (1-2):    -100 ->     990   0.00/12.00 -> 12.00/0.00\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("бланк  2 запись  1 (1-2):    -100 ->    -100   0.00/12.00 -> ср.314 -9/9\n"),
            std::string::npos)
      << text.out;
  EXPECT_EQ(text.out.find("бланк  3"), std::string::npos) << "one board only";
  ToolRun json = RunTool({"history", (dir / "boards.001").string(), "--json"});
  EXPECT_EQ(json.status, 0);
  EXPECT_NE(json.out.find("\"operation\": \"compensation\""), std::string::npos);
}

TEST_F(Evening, UndoToEveryEntryGivesTheSessionFileAsItWasThen) {
  PlayTheEvening();
  const Bytes final_session = archive::ReadWholeFile(dir / "boards.001");
  std::vector<bridgetool::HistoryEntry> entries = History();
  ASSERT_EQ(entries.size(), 20u);
  // The images after each entry, worked forwards from the empty file the
  // set-up started from; each step checks the checksums of both images.
  std::vector<Bytes> images = {{}};
  for (const auto& h : entries) {
    std::optional<Bytes> next = ImageAfter(h.entry, images.back());
    ASSERT_TRUE(next) << "entry " << h.entry.number;
    images.push_back(*next);
  }
  ASSERT_EQ(images.back(), final_session);
  const std::size_t n = entries.size();
  EXPECT_EQ(images[16], entered);
  EXPECT_EQ(images[17], imps);
  EXPECT_EQ(images[18], recounted);

  archive::TempDir copies;
  for (std::size_t to = 0; to <= n; ++to) {
    const auto copy = copies / std::to_string(to);
    std::filesystem::copy(dir.path(), copy, std::filesystem::copy_options::recursive);
    ToolRun undo = RunTool({"undo", (copy / "boards.001").string(), "--to", std::to_string(to)});
    ASSERT_EQ(undo.status, 0) << to << ": " << undo.out << undo.err;
    EXPECT_EQ(archive::ReadWholeFile(copy / "boards.001"), images[to]) << "undo --to " << to;
  }
  // The results file is written again: after the recount to IMPs it is the
  // one the screens wrote then.
  EXPECT_EQ(archive::ReadWholeFile(copies / "17" / "Results.001"), imps_results);
  EXPECT_EQ(archive::ReadWholeFile(copies / "18" / "Results.001"), recounted_results);

  // The undo is an entry of its own, and undoing it gives the evening back.
  const auto again = copies / std::to_string(3);
  ToolRun back = RunTool({"undo", (again / "boards.001").string(), "--to", std::to_string(n)});
  ASSERT_EQ(back.status, 0) << back.out << back.err;
  EXPECT_EQ(archive::ReadWholeFile(again / "boards.001"), final_session);
  Bytes now = archive::ReadWholeFile(again / "boards.001");
  JournalView view = ReadJournalOf(again / "boards.001", now);
  ASSERT_EQ(view.counted, n + 2);
  EXPECT_EQ(view.read.entries[n].operation, JournalOperation::kUndo);
  EXPECT_EQ(view.read.entries[n].detail, 3u);
}

TEST_F(Evening, DryRunShowsTheChangesAndWritesNothing) {
  PlayTheEvening();
  const Bytes session = archive::ReadWholeFile(dir / "boards.001");
  const Bytes journal = archive::ReadWholeFile(dir / "journal.001");
  ToolRun dry = RunTool({"undo", (dir / "boards.001").string(), "--to", "18", "--dry-run"});
  EXPECT_EQ(dry.status, 0);
  EXPECT_NE(dry.out.find("бланк  2 запись  1"), std::string::npos) << dry.out;
  EXPECT_EQ(archive::ReadWholeFile(dir / "boards.001"), session);
  EXPECT_EQ(archive::ReadWholeFile(dir / "journal.001"), journal);
}

// A kill during an append leaves part of an entry at the end of the journal:
// the tool says so, lists what is sound, and the next change cuts it.
TEST_F(Evening, ATornTailEntryIsIgnoredWithAMessage) {
  PlayTheEvening();
  const auto session = dir / "boards.001", journal = dir / "journal.001";
  Bytes bytes = archive::ReadWholeFile(journal);
  const Bytes sound = bytes;
  const JournalRead read = ParseJournal(bytes);
  ASSERT_EQ(read.entries.size(), 20u);
  bytes.insert(bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(read.ends[18]),
               bytes.begin() + static_cast<std::ptrdiff_t>(read.ends[18] + 40));
  archive::RewriteFile(journal, bytes);

  ToolRun history = RunTool({"history", session.string()});
  EXPECT_EQ(history.status, 0);
  EXPECT_NE(history.err.find("boards.001: оборванный конец журнала (40 байт после записи 20) не учтен\n"),
            std::string::npos)
      << history.err;
  EXPECT_NE(history.out.find("  20  "), std::string::npos) << "the sound entries are listed";

  ToolRun undo = RunTool({"undo", session.string(), "--to", "19"});
  ASSERT_EQ(undo.status, 0) << undo.out << undo.err;
  const Bytes now = archive::ReadWholeFile(journal);
  ASSERT_GT(now.size(), sound.size());
  EXPECT_TRUE(std::equal(sound.begin(), sound.end(), now.begin())) << "the sound entries stay as they were";
  const JournalView view = ReadJournalOf(session, archive::ReadWholeFile(session));
  EXPECT_EQ(view.read.damaged_bytes, 0u);
  EXPECT_EQ(view.counted, 21u);
  EXPECT_EQ(view.read.entries.back().number, 21u);
}

// A byte flipped inside entry 5: the ordinary score appends and cuts
// nothing; the command that opens the session to change it sets the whole
// journal aside, says so, and history reads the set-aside journal.
TEST_F(Evening, AJournalDamagedInsideIsSetAsideWholeAndStillRead) {
  PlayTheEvening();
  const auto session = dir / "boards.001", journal = dir / "journal.001";
  Bytes bytes = archive::ReadWholeFile(journal);
  const JournalRead read = ParseJournal(bytes);
  bytes[read.ends[3] + 30] ^= 0x01;
  archive::RewriteFile(journal, bytes);

  ToolRun history = RunTool({"history", session.string()});
  EXPECT_EQ(history.status, 0);
  EXPECT_NE(history.err.find("пропущена"), std::string::npos) << history.err;
  EXPECT_NE(history.out.find("  20  "), std::string::npos) << "the entries after the damage are listed too";

  ToolRun score = RunTool({"recount", session.string(), "--imp"});
  ASSERT_EQ(score.status, 0) << score.err;
  EXPECT_NE(score.err.find("отложен целиком как journal.001.damaged"), std::string::npos) << score.err;
  EXPECT_EQ(archive::ReadWholeFile(dir / "journal.001.damaged"), bytes) << "set aside whole";
  const JournalView fresh = ReadJournalOf(session, archive::ReadWholeFile(session));
  ASSERT_EQ(fresh.counted, 2u);
  EXPECT_EQ(fresh.read.entries[0].operation, JournalOperation::kSetAside);
  EXPECT_EQ(fresh.read.entries[0].number, 21u);
  EXPECT_EQ(fresh.read.entries[1].number, 22u);

  ToolRun old = RunTool({"history", session.string(), "--journal", (dir / "journal.001.damaged").string()});
  EXPECT_EQ(old.status, 0) << old.err;
  EXPECT_NE(old.out.find("   1  "), std::string::npos);
  EXPECT_NE(old.out.find("  20  "), std::string::npos);
  ToolRun now = RunTool({"history", session.string()});
  EXPECT_NE(now.out.find("журнал начат заново"), std::string::npos) << now.out;
}

// While another program holds the session, the scorer does not open it and
// says who writes it.
TEST_F(Evening, TheScorerOpensNoSessionAnotherProgramWrites) {
  PlayTheEvening();
  const auto session = dir / "boards.001";
  const Bytes before = archive::ReadWholeFile(session);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    SessionLock lock(session);
    (void)!::write(ready[1], "x", 1);
    ::pause();
    ::_exit(0);
  }
  char x = 0;
  ASSERT_EQ(::read(ready[0], &x, 1), 1);
  std::string screen;
  SelectFirstSession();
  Choose(3);  // "Корректировка бланков"
  Snapshot(screen);
  ui.Press(" ");
  End();
  Run();
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_NE(screen.find("Сессию сейчас записывает"), std::string::npos) << screen;
  EXPECT_NE(screen.find("(pid " + std::to_string(holder) + ")"), std::string::npos) << screen;
  EXPECT_EQ(archive::ReadWholeFile(session), before);
}

}  // namespace
}  // namespace scorer
