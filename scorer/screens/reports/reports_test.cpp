/*
 * Checks the output settings, the printer commands and ports, and the screens that edit them. Text
 * and command builders are compared with exact strings, in CP866 where they hold Russian text.
 * Screens run against a TestUi whose keys are queued before the screen function is called, since
 * that call returns only when the dialog is over. Printer ports write to real files, a named pipe
 * and child programs in a temporary directory, while the margin dialog gets a fake port whose
 * readiness the test sets.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/archive/cp866.h"
#include "common/archive/temp_dir.h"
#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"
#include "common/screen/test_ui.h"
#include "scorer/reports/date_time.h"
#include "scorer/reports/output_settings.h"
#include "scorer/reports/printer.h"
#include "scorer/screens/reports/output_screens.h"
#include "scorer/screens/reports/printer_screens.h"

namespace scorer {
namespace {

using archive::ToCp866;

// Returns the bytes unchanged, so that the comparisons also see the CR LF line ends and zero
// bytes.
std::string FileText(const std::filesystem::path& path) {
  auto bytes = archive::ReadWholeFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// The day takes two columns, a space standing in for the tens: two spaces before "1", one before
// "31". Hours and minutes are filled up with zeros, as in 09:05.
TEST(DateLine, WithAndWithoutTime) {
  DateTime march_first{2024, 3, 1, 9, 5, 0};
  EXPECT_EQ(MakeDateLine(true, march_first), ToCp866("Результаты на 09:05  1 марта 2024 г."));
  EXPECT_EQ(MakeDateLine(false, march_first), ToCp866("Парный турнир  1 марта 2024 г."));
  EXPECT_EQ(MakeDateLine(false, {1999, 12, 31, 23, 59, 0}), ToCp866("Парный турнир 31 декабря 1999 г."));
  EXPECT_EQ(MakeDateLine(true, {2025, 5, 10, 14, 30, 0}), ToCp866("Результаты на 14:30 10 мая 2025 г."));
}

// The start-up date line has no time although date_with_time is on; the settings screen builds the
// line anew from that flag when it opens. The empty edited title is what makes that screen take
// over the current one. The names table is also read at -1 and 168, so those places must stay
// valid.
TEST(OutputDefaults, StartUpValues) {
  OutputSettings s = SetOutputDefaults(ToCp866("г. Тверь"), {2024, 3, 1, 9, 5, 0});
  EXPECT_FALSE(s.sound_on);
  EXPECT_TRUE(s.print_cities);
  EXPECT_FALSE(s.print_penalties);
  EXPECT_FALSE(s.print_ranks);
  EXPECT_TRUE(s.date_with_time);
  EXPECT_EQ(s.date_line, ToCp866("Парный турнир  1 марта 2024 г."));
  EXPECT_EQ(s.current_title, ToCp866("г. Тверь"));
  EXPECT_TRUE(s.edited_title.empty());
  EXPECT_EQ(s.session_title, ToCp866(" Сессия не определена"));
  EXPECT_EQ(s.import_directory, "D:\\Bridge\\");
  EXPECT_EQ(s.pick_colours, (std::array<std::uint8_t, 6>{103, 110, 47, 159, 27, 36}));
  EXPECT_EQ(s.pair_names[0], ToCp866("Свободный тур"));
  EXPECT_EQ(s.pair_names[-1], ToCp866("Фиктивная запись"));
  EXPECT_EQ(s.pair_names[168], "");
}

// The settings open on "<F10> - конец настройки" with its line highlighted
// and no cursor; on every other item its label is highlighted and the
// cursor stands in its field; a label left is drawn as before.
TEST(OutputSettingsScreen, TheItemWithTheFocusIsHighlightedAndItsFieldShowsTheCursor) {
  screen::TestUi ui;
  OutputSettings s = SetOutputDefaults(ToCp866("г. Тверь"), {2024, 3, 1, 9, 5, 0});
  const std::uint8_t focus = screen::MakeAttr(screen::Colour::kBlue, screen::Colour::kWhite);
  const std::uint8_t label = screen::MakeAttr(screen::Colour::kLightCyan, screen::Colour::kBlack);
  const std::uint8_t end_line = screen::MakeAttr(screen::Colour::kRed, screen::Colour::kWhite);
  // One snapshot of the running form. The colours have to be taken while it is open, because the
  // settings screen puts the covered screen back before it returns.
  struct Look {
    std::uint8_t end_line, ranks_label, penalties_label, date_label;
    screen::CursorShape cursor;
    int column, row;
  };
  std::vector<Look> looks;
  auto look = [&] {
    // Column 3 lies inside each label, as labels start in column 2. Rows 16, 15, 14 and 12 are
    // items 7, 6, 5 and 3.
    looks.push_back({ui.Attr(3, 16), ui.Attr(3, 15), ui.Attr(3, 14), ui.Attr(3, 12), ui.kit.screen.cursor_shape(),
                     ui.kit.screen.CursorColumn(), ui.kit.screen.CursorRow()});
  };
  // Snapshots and keys are queued in the order in which they are to happen; this first one shows
  // the form before any key.
  ui.Then(look);
  ui.Press(screen::keys::Up);  // " Вывод на печать разрядов ? "
  ui.Then(look);
  // Three steps up from item 6 pass items 5 and 4 and end on item 3, so the labels passed on the
  // way are checked as well.
  ui.Press(screen::keys::Up, screen::keys::Up, screen::keys::Up);  // " Дата турнира "
  ui.Then(look);
  ui.Press(screen::keys::F10);
  OutputSettingsScreen(ui.kit, s, 3, {2024, 3, 1, 9, 5, 0});
  // Three snapshots show that each queued step was reached; the indexing below depends on it.
  ASSERT_EQ(looks.size(), 3u);
  EXPECT_EQ(looks[0].end_line, focus);
  EXPECT_EQ(looks[0].ranks_label, label);
  EXPECT_EQ(looks[0].cursor, screen::CursorShape::kHidden);

  EXPECT_EQ(looks[1].end_line, end_line);
  EXPECT_EQ(looks[1].ranks_label, focus);
  EXPECT_NE(looks[1].cursor, screen::CursorShape::kHidden);
  // Item 6 stands in row 10 + 6 - 1 = 15, and its field begins right after the label that starts
  // in column 2.
  EXPECT_EQ(looks[1].row, 15);
  EXPECT_EQ(looks[1].column, 2 + static_cast<int>(ToCp866(" Вывод на печать разрядов ? ").size()));

  EXPECT_EQ(looks[2].ranks_label, label);
  EXPECT_EQ(looks[2].penalties_label, label);
  EXPECT_EQ(looks[2].date_label, focus);
  EXPECT_NE(looks[2].cursor, screen::CursorShape::kHidden);
  EXPECT_EQ(looks[2].row, 12);
  // The date field begins in column 16; where in the text the cursor stands is left open.
  EXPECT_GE(looks[2].column, 16);
}

// Covers the fallback title twice: with no file at all, and with a file whose first line is blank.
TEST(DefaultTitle, ComesFromTheInstallationFile) {
  archive::TempDir dir;
  EXPECT_EQ(ReadDefaultTitle(dir.path()), ToCp866("г. Москва"));
  WriteDefaultTitle(dir.path(), ToCp866("г. Самара"));
  EXPECT_EQ(FileText(dir / "Title.def"), ToCp866("г. Самара") + "\r\n");
  EXPECT_EQ(ReadDefaultTitle(dir.path()), ToCp866("г. Самара"));
  archive::RewriteFile(dir / "Title.def", std::vector<std::uint8_t>{' ', '\r', '\n'});
  EXPECT_EQ(ReadDefaultTitle(dir.path()), ToCp866("г. Москва"));
}

TEST(DefaultTitle, IsReadInEitherEncodingAndCutToSixtySevenCharacters) {
  archive::TempDir dir;
  const std::string long_title = "Открытый чемпионат города Самары по спортивному бриджу, парный турнир";
  struct Case {
    std::string file, title;  // the file's first line; the title, CP866
  };
  // The third case is the awkward one: "раз" in CP866 is the bytes E0 A0 A7, which also form one
  // valid UTF-8 character, U+0827. Being valid UTF-8 is therefore not enough to tell the encodings
  // apart. The last case has to be cut after conversion, since a Russian letter takes two bytes in
  // UTF-8 and one in CP866.
  const Case cases[] = {
      {"г. Самара", ToCp866("г. Самара")},              // UTF-8
      {ToCp866("г. Самара"), ToCp866("г. Самара")},     // CP866
      {ToCp866("раз"), ToCp866("раз")},                 // CP866 that is valid UTF-8 of no Russian letter
      {long_title, ToCp866(long_title).substr(0, 67)},  // cut after the conversion
  };
  for (const Case& c : cases) {
    archive::RewriteFile(dir / "Title.def", std::vector<std::uint8_t>(c.file.begin(), c.file.end()));
    EXPECT_EQ(ReadDefaultTitle(dir.path()), c.title) << c.file;
  }
}

// A point anywhere settles the matter, so "final." keeps its empty extension. Travellers get none
// added. The base of a mask is cut to eight characters, as "verylongname" shows.
TEST(OutputFileName, ExtensionAddedOnlyWithoutPoint) {
  EXPECT_EQ(CompleteOutputFileName(OutputKind::kResults, "final"), "final.trn");
  EXPECT_EQ(CompleteOutputFileName(OutputKind::kResults, "final.txt"), "final.txt");
  EXPECT_EQ(CompleteOutputFileName(OutputKind::kResults, "final."), "final.");
  EXPECT_EQ(CompleteOutputFileName(OutputKind::kTravellers, "blanks"), "blanks");
  EXPECT_EQ(CompleteOutputFileName(OutputKind::kPairNames, "names"), "names.txt");
  EXPECT_EQ(MaskBaseName("congress.*"), "congress");
  EXPECT_EQ(MaskBaseName("*.trn"), "*");
  EXPECT_EQ(MaskBaseName("verylongname.x"), "verylong");
}

// The prompt only names the file: an old results file of the same name stays
// whole until the report itself is written over it, so work abandoned after
// the prompt loses nothing.
TEST(OutputFileName, ThePromptLeavesAnOldFileOfTheNameWhole) {
  archive::TempDir dir;
  const std::filesystem::path here = std::filesystem::current_path();
  // The prompt deals in names of the working directory, so the test moves there; a file emptied by
  // the prompt would be the one checked below.
  std::filesystem::current_path(dir.path());
  {
    // The writer lives in its own block, so the old file is finished before the prompt runs.
    archive::TextFileWriter old(dir / "Sess001.trn");
    old.Line("old");
    old.Commit();
  }
  screen::TestUi ui;
  // Enter accepts the proposed name unchanged.
  ui.Press(screen::keys::Enter);
  OutputSettings settings;
  std::optional<std::string> name = AskOutputFileName(ui.kit, settings, OutputKind::kResults, "Sess001.trn");
  ASSERT_EQ(name, "Sess001.trn");
  EXPECT_EQ(settings.output_file_name, "Sess001.trn");
  EXPECT_EQ(FileText(dir / "Sess001.trn"), "old\r\n");
  // The working directory belongs to the whole process; it is put back before the temporary
  // directory goes and for the tests that follow.
  std::filesystem::current_path(here);
}

// From 23:50:00 to 0:10:05 the next day is 1205 seconds. The February case needs the leap day of
// 2024 to be the last of its month. A clock set back gives 0, not a negative time.
TEST(RunningTime, CountsAcrossMidnightAndMonthEnds) {
  EXPECT_EQ(SecondsBetween({2024, 3, 1, 10, 50, 0}, {2024, 3, 1, 11, 10, 0}), 20 * 60);
  EXPECT_EQ(SecondsBetween({2024, 3, 1, 23, 50, 0}, {2024, 3, 2, 0, 10, 5}), 20 * 60 + 5);
  EXPECT_EQ(SecondsBetween({2024, 2, 29, 23, 0, 0}, {2024, 3, 1, 1, 0, 0}), 2 * 3600);
  EXPECT_EQ(SecondsBetween({2023, 12, 31, 22, 0, 0}, {2024, 1, 1, 2, 0, 0}), 4 * 3600);
  EXPECT_EQ(SecondsBetween({2024, 3, 1, 12, 0, 0}, {2024, 3, 1, 11, 0, 0}), 0);  // clock set back
}

TEST(PrinterCommands, BytesOfEveryCommand) {
  EXPECT_EQ(InitialiseCommand(), "\x1b@");
  // A hex escape in C++ swallows all hex digits after it, so "\x1b8" would be one character. The
  // literals are split wherever a digit or a letter from A to F follows an escape.
  EXPECT_EQ(PaperEndOffCommand(),
            "\x1b"
            "8"
            "\x1b"
            "O");
  EXPECT_EQ(LeftMarginCommand(5), std::string("\x1bl\x05", 3));
  EXPECT_EQ(RightMarginCommand(80), std::string("\x1bQ\x50", 3));
  // These commands contain a zero byte, at which a plain literal would end; the length given keeps
  // what follows, here five bytes. An unknown pitch such as 11 gives no command.
  EXPECT_EQ(PitchCommand(10), std::string("\x1bp\0\x1bP", 5));
  EXPECT_EQ(PitchCommand(12), std::string("\x1bp\0\x1bM", 5));
  EXPECT_EQ(PitchCommand(15), std::string("\x1bp\0\x1bg", 5));
  EXPECT_EQ(PitchCommand(17), std::string("\x1bp\0\x0f", 4));
  EXPECT_EQ(PitchCommand(11), "");
}

// The length is sent as one byte, 61 as 3Dh and 127 as 7Fh. Both sides of the limit of 60 are
// checked, and 300 yields nothing.
TEST(PrinterCommands, PageLengthSentOnlyAboveSixtyLines) {
  EXPECT_EQ(PageLengthCommand(60), "");
  EXPECT_EQ(PageLengthCommand(1), "");
  EXPECT_EQ(PageLengthCommand(61), std::string("\x1b"
                                               "C\x3d",
                                               3));
  EXPECT_EQ(PageLengthCommand(127), std::string("\x1b"
                                                "C\x7f",
                                                3));
  EXPECT_EQ(PageLengthCommand(300), "");  // would not fit the byte
}

// More lines on the sheet mean a smaller spacing. The 36 found for 110 lines is the 24h in the
// command.
TEST(PrinterCommands, LineSpacingFromLinesPerSheet) {
  const std::pair<int, int> cases[] = {{66, 60}, {72, 54}, {80, 49}, {45, 88}, {110, 36}, {100, 39}};
  for (auto [lines, spacing] : cases) EXPECT_EQ(LineSpacingFor(lines), spacing) << lines;
  EXPECT_EQ(LineSpacingCommand(110), std::string("\x1b+\x24", 3));
}

// The first word names the kind and the rest is the target. A command is split at runs of spaces,
// so the double space after "Epson" makes no empty argument. A kind without a target and an
// unknown kind are both refused.
TEST(PrinterDestination, ParsesTheInstallationLine) {
  auto file = ParsePrinterDestination("file out/printer.prn");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->kind, PrinterDestination::Kind::kFile);
  EXPECT_EQ(file->target, "out/printer.prn");
  auto command = ParsePrinterDestination("command lp -d Epson  -o raw");
  ASSERT_TRUE(command);
  EXPECT_EQ(command->argv, (std::vector<std::string>{"lp", "-d", "Epson", "-o", "raw"}));
  EXPECT_EQ(ParsePrinterDestination("device /dev/usb/lp0")->kind, PrinterDestination::Kind::kDevice);
  EXPECT_FALSE(ParsePrinterDestination("printer"));
  EXPECT_FALSE(ParsePrinterDestination("lpt1 x"));

  archive::TempDir dir;
  EXPECT_EQ(ReadPrinterDestination(dir.path()).target, "Printer.prn");
  // The comment line is passed over, and the carriage return does not become part of the target.
  archive::RewriteFile(dir / "Printer.def",
                       std::vector<std::uint8_t>{'#', '\n', 'f', 'i', 'l', 'e', ' ', 'p', '\r', '\n'});
  EXPECT_EQ(ReadPrinterDestination(dir.path()).target, "p");
}

// A printer set up as in a directory without Printer.def, so its output goes to Printer.prn there.
// The directory must be declared before the printer, which is built from its path.
class PrinterToFile : public ::testing::Test {
 protected:
  archive::TempDir dir;
  Printer printer{MakePrinterPort(ReadPrinterDestination(dir.path()), dir.path())};
  std::string Printed() { return FileText(dir / "Printer.prn"); }
};

TEST_F(PrinterToFile, FreshInstallationPrintsIntoTheWorkingDirectory) {
  EXPECT_TRUE(printer.Ready());
  EXPECT_FALSE(std::filesystem::exists(dir / "Printer.prn"));  // asking leaves no empty file
  EXPECT_TRUE(printer.SetLineSpacing(110));
  EXPECT_EQ(printer.state().page_length, 110);
  EXPECT_TRUE(printer.SetPitch(17));
  EXPECT_EQ(printer.state().cpi, 17);
  // Three bytes for the spacing, 24h being 36, and four for the pitch make seven. The second
  // command comes after the first in the same file.
  EXPECT_EQ(Printed(), std::string("\x1b+\x24\x1bp\0\x0f", 7));
}

// The letters work in pairs, one setting a flag and the other clearing it: E and F, 4 and 5, G and
// H, S and T. The file shows that each is sent too, as ESC and the letter.
TEST_F(PrinterToFile, CommandsKeepTheEmphasisFlags) {
  printer.SendCommand('E');
  printer.SendCommand('4');
  printer.SendCommand('G');
  printer.SendCommand('S');
  EXPECT_TRUE(printer.state().emphasized && printer.state().italic && printer.state().double_strike &&
              printer.state().script);
  printer.SendCommand('F');
  printer.SendCommand('5');
  printer.SendCommand('H');
  printer.SendCommand('T');
  EXPECT_FALSE(printer.state().emphasized || printer.state().italic || printer.state().double_strike ||
               printer.state().script);
  EXPECT_EQ(Printed(),
            "\x1b"
            "E\x1b"
            "4\x1bG\x1bS\x1b"
            "F\x1b"
            "5\x1bH\x1bT");
}

// State and output are checked apart: after Reset(false) the state is back at its defaults, but
// the file still holds just the five bytes of the pitch. Reset(true) then adds ESC "@", which
// makes seven.
TEST_F(PrinterToFile, ResetRestoresTheStateAndSendsInitialiseOnlyWhenAsked) {
  printer.SetPitch(12);
  printer.state().left_margin = 9;
  printer.state().paper_end_off = true;
  printer.Reset(false);
  EXPECT_EQ(printer.state().cpi, 10);
  EXPECT_EQ(printer.state().left_margin, 1);
  EXPECT_EQ(printer.state().page_length, 65);
  EXPECT_FALSE(printer.state().paper_end_off);
  EXPECT_TRUE(printer.state().in_use);
  EXPECT_EQ(Printed(), std::string("\x1bp\0\x1bM", 5));
  printer.Reset(true);
  EXPECT_EQ(Printed(), std::string("\x1bp\0\x1bM\x1b@", 7));
}

// One way of failing for each kind: a device that does not exist, a file in a directory that does
// not exist, and a program that cannot be found.
TEST(PrinterPort, NotReadyWhenTheDestinationCannotBeWritten) {
  archive::TempDir dir;
  Printer device(MakePrinterPort({PrinterDestination::Kind::kDevice, (dir / "no-such-lp").string(), {}}, dir.path()));
  EXPECT_FALSE(device.Ready());
  EXPECT_FALSE(device.SetPitch(10));
  Printer file(MakePrinterPort({PrinterDestination::Kind::kFile, "missing/dir/out.prn", {}}, dir.path()));
  EXPECT_FALSE(file.Ready());
  Printer command(MakePrinterPort({PrinterDestination::Kind::kCommand, "", {"no-such-program-xyz"}}, dir.path()));
  EXPECT_FALSE(command.Ready());
}

// Every write opens the destination anew; a file, whether named as a file or
// as a device, keeps what it held and takes each write after the last one.
TEST(PrinterPort, EveryWriteAddsToAFileDestination) {
  // Both kinds are pointed at an ordinary file with old content, which must still stand in front
  // of the two new lines.
  for (PrinterDestination::Kind kind : {PrinterDestination::Kind::kFile, PrinterDestination::Kind::kDevice}) {
    SCOPED_TRACE(static_cast<int>(kind));
    archive::TempDir dir;
    archive::RewriteFile(dir / "lp0", std::vector<std::uint8_t>{'o', 'l', 'd', '\n'});
    Printer printer(MakePrinterPort({kind, (dir / "lp0").string(), {}}, dir.path()));
    ASSERT_TRUE(printer.Ready());
    EXPECT_TRUE(printer.Send("line 1\r\n"));
    EXPECT_TRUE(printer.Send("2\r\n"));
    printer.EndJob();
    EXPECT_EQ(FileText(dir / "lp0"), "old\nline 1\r\n2\r\n");
  }
}

// A busy device (here a pipe whose reader starts late) is waited for: the
// whole printout arrives.
TEST(PrinterPort, ABusyDeviceGetsTheWholePrintout) {
  archive::TempDir dir;
  std::string fifo = (dir / "lp").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opened without blocking, because opening a pipe for reading would otherwise wait for a writer;
  // with the reader's end open, the port finds someone on the other side.
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string received;
  // Begins to read after 100 ms, switched back to blocking reads so that it waits for data. The
  // loop ends when read returns 0, once the writing end is closed.
  std::thread late_reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::fcntl(reader, F_SETFL, ::fcntl(reader, F_GETFL) & ~O_NONBLOCK);
    char buffer[4096];
    for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;)
      received.append(buffer, static_cast<std::size_t>(n));
  });
  Printer printer(MakePrinterPort({PrinterDestination::Kind::kDevice, fifo, {}}, dir.path()));
  // A pipe on Linux holds 65536 bytes by default, so 300000 cannot go out in one piece and the
  // port has to wait for the reader.
  std::string printout(300000, 'x');
  bool sent = printer.Send(printout);
  // The thread fills received, so it must be finished before that string is looked at.
  late_reader.join();
  ::close(reader);
  EXPECT_TRUE(sent);
  EXPECT_EQ(received.size(), printout.size());
}

TEST(PrinterPort, CommandReceivesTheRawBytesOnItsInput) {
  archive::TempDir dir;
  std::string out = (dir / "job.bin").string();
  // The tee program copies its input to the file, which makes the bytes it got visible.
  Printer printer(MakePrinterPort({PrinterDestination::Kind::kCommand, "", {"tee", out}}, dir.path()));
  ASSERT_TRUE(printer.Ready());
  EXPECT_TRUE(printer.Send("line 1\r\n"));
  // The length is given because of the zero byte; with the eight bytes of the first line the job
  // comes to ten.
  EXPECT_TRUE(printer.Send(std::string("\x0c\0", 2)));
  EXPECT_FALSE(std::filesystem::exists(out));  // one job, sent at its end
  EXPECT_TRUE(printer.EndJob());
  EXPECT_EQ(FileText(out), std::string("line 1\r\n\x0c\0", 10));
  // The program "false" starts but ends with a failure status, and that must come out of EndJob.
  Printer failing(MakePrinterPort({PrinterDestination::Kind::kCommand, "", {"false"}}, dir.path()));
  failing.Send("x");
  EXPECT_FALSE(failing.EndJob());
}

}  // namespace
}  // namespace scorer

namespace scorer {
namespace {

// A printer whose readiness the test sets; it keeps the bytes it was sent.
class FakePort : public PrinterPort {
 public:
  // The string is borrowed, not owned, and must outlive the port.
  explicit FakePort(bool ready, std::string* sent) : ready_(ready), sent_(sent) {}
  bool Ready() override { return ready_; }
  bool Write(std::string_view bytes) override {
    // Refuses like a port that is off, so nothing is recorded for a printer that is not ready.
    if (!ready_) return false;
    *sent_ += bytes;
    return true;
  }

 private:
  bool ready_;
  std::string* sent_;
};

// The keys are the script; left and right are the margins expected in the state afterwards, and
// sent is the exact output.
struct MarginCase {
  const char* what;
  bool ready;
  std::vector<std::string> keys;  // "<esc>" for Esc
  int left, right;
  std::string sent;
};

TEST(PrinterItems, MarginsGoOnlyToAReadyPrinterAndEscOnTheLeftSkipsBoth) {
  // A new printer starts with margins 1 and 80, which are the values expected wherever a question
  // was left or not reached. The typed 5 replaces the proposed 1, and 70 goes out as the byte 46h.
  const MarginCase cases[] = {
      {"both margins", true, {"5", "\r", "70", "\r"}, 5, 70, std::string("\x1bl\x05\x1bQ\x46", 6)},
      {"Esc on the left", true, {"<esc>"}, 1, 80, ""},
      {"Esc on the right", true, {"5", "\r", "<esc>"}, 5, 80, std::string("\x1bl\x05", 3)},
      // Not ready: the item ends after its first question, nothing is sent.
      {"printer not ready", false, {"5", "\r"}, 5, 80, ""},
  };
  for (const auto& c : cases) {
    // Each case has its own string, printer and screen, so no margin or key is carried over. The
    // string comes before the printer that writes into it.
    std::string sent;
    Printer printer(std::make_unique<FakePort>(c.ready, &sent));
    screen::TestUi ui;
    for (const auto& key : c.keys) {
      if (key == "<esc>") ui.Press(screen::keys::Esc);
      else if (key == "\r") ui.Press(screen::keys::Enter);
      else ui.Press(key);
    }
    SetMargins(ui.kit, printer);
    EXPECT_EQ(printer.state().left_margin, c.left) << c.what;
    EXPECT_EQ(printer.state().right_margin, c.right) << c.what;
    EXPECT_EQ(sent, c.sent) << c.what;
    // A key left in the script would mean that a question expected by the case was never asked.
    EXPECT_TRUE(ui.backend.ScriptDone()) << c.what;
  }
}

}  // namespace
}  // namespace scorer
