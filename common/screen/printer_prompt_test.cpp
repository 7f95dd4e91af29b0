/*
 * Runs the prompt against scripted keys and a fake printer, and checks its result, the status
 * reads, the cells drawn and the sounds. The script is queued before the call, because the prompt
 * returns only when it is over. What stood on the screen in between is caught by checks queued
 * ahead of the key and by a speaker that copies the screen when it first sounds.
 */
#include "common/screen/printer_prompt.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "common/screen/headless.h"
#include "common/screen/kit.h"
#include "common/screen/sound.h"
#include "common/screen/test_ui.h"

namespace screen {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A printer whose status is read only when the prompt asks for it.
struct FakePrinter {
  bool ready = true;
  int status_reads = 0;
  bool Ask(Kit& kit, bool on_paper) {
    return AskPrinterSwitchedOn(kit, on_paper, [this] {
      ++status_reads;
      return ready;
    });
  }
};

TEST(PrinterPromptTest, ThePromptStandsInItsPlaceAndLeavesTheScreenAsItWas) {
  TestUi ui;
  const std::string before = ui.Dump();
  ui.Then([&] {
    EXPECT_EQ(ui.Text(26, 14, 1), "╔");
    EXPECT_EQ(ui.Text(30, 16, 17), " Включите принтер");
    EXPECT_EQ(ui.Text(28, 17, 23), "и нажмите любую клавишу");
    EXPECT_EQ(ui.Text(39, 19, 4), " OK ");
    EXPECT_EQ(ui.Attr(39, 19), MakeAttr(Colour::kBlack, Colour::kYellow));
    EXPECT_EQ(ui.Attr(30, 16), MakeAttr(Colour::kRed, Colour::kWhite));
  });
  ui.Press(" ");
  FakePrinter printer;
  EXPECT_TRUE(printer.Ask(ui.kit, true));
  EXPECT_TRUE(ui.backend.ScriptDone());
  EXPECT_EQ(ui.Dump(), before);
}

// The error tune is played while the report stands: the speaker keeps the
// screen it sounded over.
class WitnessSpeaker : public RecordingSpeaker {
 public:
  void Tone(int hz, int microseconds) override {
    // Only the first tone takes the copy: once shown holds text, the later tones of the tune leave
    // it and report_attr alone.
    if (shown.empty() && screen_ != nullptr) {
      shown = screen_->Dump();
      // The report starts at column 31 with two blanks, so column 33 holds its first letter.
      report_attr = screen_->At(33, 21).attr;
    }
    RecordingSpeaker::Tone(hz, microseconds);
  }
  void Watch(const Screen& screen) { screen_ = &screen; }
  std::string shown;
  std::uint8_t report_attr = 0;

 private:
  const Screen* screen_ = nullptr;
};

struct SoundingUi {
  SoundingUi() {
    InitScreens(kit);
    kit.sound_on = true;
    speaker.Watch(kit.screen);
  }
  // The kit is built from the backend and the speaker, so both must be declared before it and
  // outlive it.
  HeadlessBackend backend;
  WitnessSpeaker speaker;
  Kit kit{backend, speaker};
};

TEST(PrinterPromptTest, TheKeyTheStatusAndThePaperDecideTheOutcome) {
  struct Case {
    const char* what;
    bool on_paper;
    bool ready;
    bool esc;
    bool result;
    bool asks;
    bool signals;  // the tune over "Принтер не готов !"
  };
  const Case cases[] = {
      {"a ready printer after a key", true, true, false, true, true, false},
      {"a printer still off after a key", true, false, false, false, true, true},
      {"Esc cancels even a ready printer", true, true, true, false, true, false},
      {"Esc at a printer that is off", true, false, true, false, true, false},
      {"a printer file that can be written", false, true, false, true, false, false},
      {"a printer file that cannot be written", false, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SoundingUi ui;
    std::string asked;
    // Without a question no key is queued, so these cases also show that the prompt returns
    // without waiting for one.
    if (c.asks) {
      ui.backend.QueueCheck([&] { asked = ui.kit.screen.Dump(); });
      ui.backend.QueueKey(c.esc ? Key{keys::Esc} : Key{'y'});
    }
    FakePrinter printer{c.ready};
    EXPECT_EQ(printer.Ask(ui.kit, c.on_paper), c.result);
    EXPECT_TRUE(ui.backend.ScriptDone());
    // Paper skips the check at the top of the prompt and reads the status once after the key; a
    // file reads it once at the top and not again for the report.
    EXPECT_EQ(printer.status_reads, c.esc ? 0 : 1);  // Esc reads no status
    EXPECT_EQ(asked.find("Включите принтер") != std::string::npos, c.asks);
    EXPECT_EQ(!ui.speaker.sounds().empty(), c.signals);
    if (c.signals) {
      EXPECT_THAT(ui.speaker.shown, HasSubstr("Принтер не готов !"));
      // For a file the window opens with the report alone, without the request above it.
      if (!c.on_paper) EXPECT_THAT(ui.speaker.shown, Not(HasSubstr("Включите принтер")));
    }
  }
}

TEST(PrinterPromptTest, WithoutSoundTheReportPausesThreeSecondsAndBlinksOnDarkBackgrounds) {
  TestUi ui;
  ui.Press(" ");
  FakePrinter printer{false};
  const auto start = ui.Now();
  EXPECT_FALSE(printer.Ask(ui.kit, true));
  EXPECT_GE(ui.Now() - start, 3000);
  EXPECT_TRUE(ui.speaker.sounds().empty());

  SoundingUi sounding;
  sounding.backend.QueueKey(Key{' '});
  EXPECT_FALSE(printer.Ask(sounding.kit, true));
  EXPECT_EQ(sounding.speaker.report_attr, 0x80 | MakeAttr(Colour::kRed, Colour::kWhite));
  SetBrightBackgrounds(sounding.kit, true);
  sounding.speaker.Clear();
  // Emptied so that the speaker copies the screen again; otherwise report_attr would still hold
  // the blinking value of the run before.
  sounding.speaker.shown.clear();
  sounding.backend.QueueKey(Key{' '});
  EXPECT_FALSE(printer.Ask(sounding.kit, true));
  EXPECT_EQ(sounding.speaker.report_attr, MakeAttr(Colour::kRed, Colour::kWhite));
}

}  // namespace
}  // namespace screen
