// The pair screen in the look of each program, on the headless kit: its key
// line and the key help that F4 opens.

#include "common/pair_screens/pair_screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/archive/cp866.h"
#include "common/archive/pair_test_support.h"
#include "common/archive/temp_dir.h"
#include "common/pair_screens/pair_lists.h"
#include "common/screen/test_ui.h"

namespace pairs {
namespace {

using screen::keys::Esc;
using screen::keys::F4;
using testing::HasSubstr;
using testing::Not;

constexpr std::string_view kFieldKeys =
    "F1 Список F2 Город F4 Помощь F6 Разряд F7 Имена F9/10 Выход без записи/с записью ";

class PairScreenLooks : public ::testing::Test {
 protected:
  PairScreenLooks() {
    archive::testing::WriteCities(dir.path(), {"Россия", "Москва", "Тверь"});
    // With kvam.arx player 1's field asks for an archive number, which F4 leaves.
    archive::testing::WritePlayers(dir.path(), {archive::testing::Player(1, archive::ToCp866("Соколов"))});
    archive::testing::WriteArchive(dir.path(), {});
  }

  void Run(screen::TestUi& ui, const PairScreenVariant& variant) {
    files = archive::OpenPairFiles(dir.path());
    PairScreenWork work{dir.path(), table, files, memory, variant};
    try {
      EditPairs(ui.kit, work);
    } catch (const screen::ScriptEnded&) {
      ADD_FAILURE() << "the keys ran out on this screen:\n" << ui.Dump();
    }
  }

  archive::TempDir dir;
  archive::CongressPairTable table;
  archive::PairFiles files;
  PairScreenMemory memory;
};

TEST_F(PairScreenLooks, EachProgramMarksTheKeyNamesAndShowsTheKeyHelpOfF4InItsOwnWay) {
  struct Case {
    const char* program;
    const PairScreenVariant& variant;
    std::uint8_t key_name_attr;
    int help_top;  // the row of the help window's upper frame
    const char* search_line;
    const char* closing_line;
    const char* other_closing_line;
  } const cases[] = {
      {"scorer", kScorerPairScreen, 0x5E, 10, " Поиск - ↑↓", " Нажмите клавишу для возврата",
       "Нажмите любую клавишу..."},
      {"registry", kRegistryPairScreen, 0x0F, 11, " Поиск - ↑ ↓", "Нажмите любую клавишу...",
       "Нажмите клавишу для возврата"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    screen::TestUi ui;
    std::string key_line, help, frame_corner, above_frame;
    std::vector<std::uint8_t> key_line_attrs;
    ui.Then([&] {
      key_line = ui.Row(25);
      for (int column : {1, 3, 4, 10, 11}) key_line_attrs.push_back(ui.Attr(column, 25));
    });
    ui.Press(F4);  // in player 1's field
    ui.Then([&] {
      help = ui.Dump();
      frame_corner = ui.Text(45, c.help_top, 1);
      above_frame = ui.Text(45, c.help_top - 1, 1);
    });
    ui.Press(" ", Esc);  // the help closed, the first pair left unsaved: the screen ends
    Run(ui, c.variant);
    // The same words in both programs; the line's last blank falls past column 80.
    EXPECT_EQ(key_line, kFieldKeys.substr(0, kFieldKeys.size() - 1));
    // "F1" stands out, " Список " does not, "F2" again.
    EXPECT_EQ(key_line_attrs, (std::vector<std::uint8_t>{c.key_name_attr, 0x5F, 0x5F, 0x5F, c.key_name_attr}));
    EXPECT_THAT(help, HasSubstr(" F10 - выход с записью данных"));
    EXPECT_THAT(help, HasSubstr(c.search_line));
    EXPECT_THAT(help, HasSubstr(c.closing_line));
    EXPECT_THAT(help, Not(HasSubstr(c.other_closing_line)));
    EXPECT_EQ(frame_corner, "╔");
    EXPECT_NE(above_frame, "╔");
  }
}

}  // namespace
}  // namespace pairs
