// The tool against the screens: the real scorer, run on the headless kit,
// sets up and types a whole session; the session is then recounted with
// "Пересчет сессии" in its own directory and with `bridgetool recount` in a
// copy of it, and the two directories must hold the same session file and
// the same results file to the byte.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "common/archive/fields.h"
#include "common/archive/temp_dir.h"
#include "common/archive/typed_file.h"
#include "common/screen/test_ui.h"
#include "scorer/shell/scorer_run_testing.h"
#include "tools/bridgetool/tool_run_testing.h"

namespace scorer {
namespace {

using e2e::Bytes;
using screen::keys::Down;
using screen::keys::Enter;
using screen::keys::Esc;
using screen::keys::F10;

// The exit status of `bridgetool recount FILE [options]`; its output is not
// wanted here.
int RecountWithTool(const std::filesystem::path& file, const char* option, const char* other = nullptr) {
  std::vector<std::string> args{"recount", file.string()};
  for (const char* arg : {option, other})
    if (arg != nullptr) args.emplace_back(arg);
  return bridgetool::testing::RunTool(args).status;
}

struct RecountCase {
  const char* name;
  bool start_under_imps;                   // the session is recounted to IMPs by the screens first
  void (*choose_method)(screen::TestUi&);  // the keys of the method menu and the IMP options
  const char* option;                      // of the tool; nullptr keeps the stored method
};

void PrintTo(const RecountCase& c, std::ostream* os) { *os << c.name; }

void KeepMethod(screen::TestUi& ui) { ui.Press(Enter); }
void ToImps(screen::TestUi& ui) { ui.Press(Down, Enter, F10); }
void ToMatchpoints(screen::TestUi& ui) { ui.Press(screen::keys::Up, Enter); }

// The main session of the scorer's end-to-end runs, typed in full, then
// recounted with "Пересчет сессии".
class ScorerRun : public e2e::ScorerRunTest {
 protected:
  void EnterTheSession() {
    SelectFirstSession();
    SetUpMitchell();
    TypeTravellers(e2e::MainSession(), 1, 14);
    ContinueWork();
  }

  // "Пересчет сессии" with the method chosen by the keys.
  void RecountWithTheScreens(void (*choose_method)(screen::TestUi&)) {
    Choose(4);
    choose_method(ui);
    ContinueWork();
  }

  archive::TempDir copy;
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
    std::filesystem::copy(dir.path(), copy.path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(copy / "Results.001");  // the tool must write its own
    tool_status = RecountWithTool(copy / "boards.001", c.option);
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

INSTANTIATE_TEST_SUITE_P(Methods, ToolAndScreens,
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
    archive::PutInt16(bytes, (8 * 7 + 4 + 1) * 19 + 4, 25150);
    archive::RewriteFile(dir / "boards.001", bytes);
    before = bytes;
    std::filesystem::copy(dir.path(), copy.path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    tool_status = RecountWithTool(copy / "boards.001", "--imp", "--ignore-non-standard");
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
