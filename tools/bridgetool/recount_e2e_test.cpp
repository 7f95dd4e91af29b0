// The tool against the screens: the real scorer, run on the headless kit,
// sets up and types a whole session; the session is then recounted with
// "Пересчет сессии" in its own directory and with `bridgetool recount` in a
// copy of it, and the two directories must hold the same session file and
// the same results file to the byte.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "common/archive/city_record.h"
#include "common/archive/cp866.h"
#include "common/archive/fields.h"
#include "common/archive/pair_files.h"
#include "common/archive/pair_table.h"
#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"
#include "common/screen/test_ui.h"
#include "scorer/shell/shell.h"

namespace scorer {
namespace {

using screen::keys::Down;
using screen::keys::Enter;
using screen::keys::Esc;
using screen::keys::F10;
using screen::keys::F4;
using screen::keys::Home;
using Bytes = std::vector<std::uint8_t>;

std::string Quoted(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The exit status of `bridgetool recount FILE [options]`; its output is not
// wanted here.
int RunTool(const std::filesystem::path& file, const char* option, const char* other = nullptr) {
  std::string command = Quoted(BRIDGETOOL_PROGRAM) + " recount " + Quoted(file.string());
  for (const char* arg : {option, other})
    if (arg != nullptr) command += " " + Quoted(arg);
  command += " >/dev/null 2>&1";
  int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Fourteen travellers of seven lines, with repeated scores, an adjusted
// score (60 % / 40 %) on traveller 3 and a bye on the last line of
// traveller 8. A line is typed as the director types it: the score without
// its last zero, '-' ending a negative one.
struct Line {
  int score = 0;
  const char* adjusted = nullptr;  // typed as it stands
  bool bye = false;                // F4, 0 and "60%0"
};

std::vector<std::vector<Line>> Session() {
  const int pool[] = {420, 450, 400, -50, 170, 140, -100, 620, 110, 420, -200};
  std::vector<std::vector<Line>> travellers;
  for (int t = 1; t <= 14; ++t) {
    std::vector<Line> lines;
    for (int j = 1; j <= 7; ++j) lines.push_back({pool[(t * 3 + j / 2) % 11]});
    travellers.push_back(lines);
  }
  travellers[2][1] = {0, "60%40"};
  travellers[7][6] = {0, nullptr, true};
  return travellers;
}

struct RecountCase {
  const char* name;
  bool start_under_imps;       // the session is recounted to IMPs by the screens first
  void (*choose_method)(screen::TestUi&);  // the keys of the method menu and the IMP options
  const char* option;          // of the tool; nullptr keeps the stored method
};

void PrintTo(const RecountCase& c, std::ostream* os) { *os << c.name; }

void KeepMethod(screen::TestUi& ui) { ui.Press(Enter); }
void ToImps(screen::TestUi& ui) { ui.Press(Down, Enter, F10); }
void ToMatchpoints(screen::TestUi& ui) { ui.Press(screen::keys::Up, Enter); }

class ScorerRun : public ::testing::Test {
 protected:
  ScorerRun() {
    Bytes cities;
    for (const char* name : {"Россия", "Москва"}) {
      auto record = archive::EncodeCityRecord({archive::ToCp866(name), ""});
      cities.insert(cities.end(), record.begin(), record.end());
    }
    archive::RewriteFile(dir / "City.arx", cities);
    archive::RewriteFile(dir / "Congress.inf", Bytes{1, 0, 0, 0, 0, 0});
    archive::CongressPairTable table;
    archive::CreatePairArchive(dir.path(), table, 28);
    for (int k = 1; k <= 28; ++k) {
      table.entries[static_cast<std::size_t>(k)].name1 = archive::ToCp866("Игрок" + std::to_string(k) + "А");
      table.entries[static_cast<std::size_t>(k)].name2 = archive::ToCp866("Игрок" + std::to_string(k) + "Б");
    }
    archive::SavePairTable(dir.path(), table);
  }

  int Run() {
    ProgramState state(dir.path(), nullptr, [] { return DateTime{2024, 3, 1, 10, 0, 0}; });
    try {
      return RunScorer(ui.kit, state);
    } catch (const screen::ScriptEnded&) {
      ADD_FAILURE() << "the keys ran out on this screen:\n" << ui.Dump();
      return -1;
    }
  }

  // The session menu stays open on the item chosen last; Home goes to its
  // first item.
  void Choose(int row) {
    ui.Press(Home);
    for (int i = 1; i < row; ++i) ui.Press(Down);
    ui.Press(Enter);
  }

  // "Ввод параметров" of one Mitchell section of 14 pairs in 7 rounds of 2
  // boards, seated 1, 2, ... with no switch, then every traveller typed.
  void EnterTheSession() {
    ui.Press(Enter, Enter, Enter);  // "Выбор сессии": the first session
    Choose(1);
    ui.Press("1", Enter, Enter, Enter);
    ui.Press("14", Enter, Enter, Enter, Enter, "N", Enter, F10);
    ui.Press(Enter, Enter, Enter);
    for (int round = 1; round <= 7; ++round) ui.Press(Enter);
    ui.Press(Enter);  // first traveller 1
    for (const std::vector<Line>& lines : Session()) {
      for (std::size_t j = 0; j < lines.size(); ++j) {
        const Line& l = lines[j];
        const bool plain = !l.bye && l.adjusted == nullptr;
        const bool same = plain && j > 0 && !lines[j - 1].bye && lines[j - 1].adjusted == nullptr &&
                          lines[j - 1].score == l.score;
        if (l.bye) {
          ui.Press(F4, "0", Enter, "60%0", Enter);
        } else if (!plain) {
          ui.Press(l.adjusted, Enter);
        } else if (same) {
          ui.Press(Enter);  // the line above is repeated
        } else {
          ui.Press(std::to_string(std::abs(l.score) / 10));
          ui.Press(l.score < 0 ? screen::Char('-') : Enter);
        }
      }
      ui.Press(Enter, " ", Enter);  // end of the traveller, the standings, the next one
    }
    ContinueWork();
  }

  // "Пересчет сессии" with the method chosen by the keys.
  void RecountWithTheScreens(void (*choose_method)(screen::TestUi&)) {
    Choose(4);
    choose_method(ui);
    ContinueWork();
  }

  // The menu of the completed session: " Продолжить работу".
  void ContinueWork() { ui.Press(Down, Down, Enter); }

  archive::TempDir dir;
  archive::TempDir copy;
  screen::TestUi ui;
};

class ToolAndScreens : public ScorerRun, public ::testing::WithParamInterface<RecountCase> {};

TEST_P(ToolAndScreens, GiveTheSameSessionFileAndResultsFile) {
  const RecountCase& c = GetParam();
  Bytes before;
  int tool_status = -1;
  EnterTheSession();
  if (c.start_under_imps) RecountWithTheScreens(ToImps);
  ui.Then([&] {
    before = archive::ReadWholeFile(dir / "boards.001");
    std::filesystem::copy(dir.path(), copy.path(), std::filesystem::copy_options::recursive |
                                                       std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(copy / "Results.001");  // the tool must write its own
    tool_status = RunTool(copy / "boards.001", c.option);
  });
  RecountWithTheScreens(c.choose_method);
  ui.Press(Esc, Esc, " ");
  ASSERT_EQ(Run(), 0);

  ASSERT_EQ(tool_status, 0);
  Bytes screens = archive::ReadWholeFile(dir / "boards.001");
  EXPECT_EQ(archive::ReadWholeFile(copy / "boards.001"), screens);
  EXPECT_EQ(archive::ReadWholeFile(copy / "Results.001"), archive::ReadWholeFile(dir / "Results.001"));
  // A conversion changes the method byte.
  ASSERT_EQ(screens.size(), before.size());
  EXPECT_EQ(screens[8] != before[8], c.option != nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Methods, ToolAndScreens,
    ::testing::Values(RecountCase{"MethodKept", false, KeepMethod, nullptr},
                      RecountCase{"ToImps", false, ToImps, "--imp"},
                      RecountCase{"BackToMatchpoints", true, ToMatchpoints, "--mp"}),
    [](const auto& info) { return std::string(info.param.name); });

// An adjusted result without an IMP counterpart (55 % / 55 %) on traveller 9
// and traveller 5 in the non-standard list, which both are told to ignore:
// neither the screens nor the tool write anything, the list included.
TEST_F(ScorerRun, RefusedConversionLeavesTheSessionAsItWas) {
  Bytes before;
  int tool_status = -1;
  std::string message;
  EnterTheSession();
  ui.Then([&] {
    Bytes bytes = archive::ReadWholeFile(dir / "boards.001");
    bytes[bytes.size() - 19 + 6] = 5;
    archive::PutInt16(bytes, (8 * 7 + 4 + 1) * 19 + 4, 15555);
    archive::RewriteFile(dir / "boards.001", bytes);
    before = bytes;
    std::filesystem::copy(dir.path(), copy.path(), std::filesystem::copy_options::recursive |
                                                       std::filesystem::copy_options::overwrite_existing);
    tool_status = RunTool(copy / "boards.001", "--imp", "--ignore-non-standard");
  });
  Choose(4);
  ToImps(ui);
  ui.Press("Y");  // " Если хотите, можно и проигнорировать этот факт "
  ui.Then([&] { message = ui.Dump(); });
  ui.Press(" ");
  ui.Press(Esc, Esc, " ");
  ASSERT_EQ(Run(), 0);

  EXPECT_NE(message.find("Следует сначала исправить судейские результаты !"), std::string::npos) << message;
  EXPECT_EQ(archive::ReadWholeFile(dir / "boards.001"), before);
  EXPECT_EQ(tool_status, 1);
  EXPECT_EQ(archive::ReadWholeFile(copy / "boards.001"), before);
}

}  // namespace
}  // namespace scorer
