/*
 * Copies travellers out of another session file into the session held, one number at a time.
 * ImportTravellers takes the directory, has the resulting path confirmed, checks the file's size
 * and then loops over traveller numbers until 0 or Esc. ImportWindow does the drawing and
 * prompting, and ImportDirectory turns the typed DOS text into a path. An imported traveller is
 * committed at once, so ending the loop early keeps what was already copied.
 */
#include "scorer/screens/session/import_screen.h"

#include <algorithm>

#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/archive/pair_files.h"
#include "common/archive/typed_file.h"
#include "common/screen/fields.h"
#include "common/screen/kit.h"
#include "scorer/session/import.h"
#include "scorer/session/session_file.h"

namespace scorer {
namespace {

using namespace archive::literals;
namespace keys = screen::keys;

using enum screen::Colour;

constexpr int kDirectoryLength = 30;

constexpr std::string_view kFileNameLabel = " Имя файла "_cp;
constexpr std::string_view kDirectoryPrompt = "Введите имя носителя и каталога "_cp;
constexpr std::string_view kReadFrom = "Данные будут прочитаны из "_cp;
constexpr std::string_view kOk = ". O\"K ";  // Latin O and K
constexpr std::string_view kTravellerPrompt = " Введите номер импортируемого бланка (0/<ESC> - конец) "_cp;
constexpr std::string_view kOverwrite = "Переписать "_cp;

// The dialog's window and its rows; kept behind these few calls.
class ImportWindow {
 public:
  // The members are initialised before this body runs, so covered_ has saved the screen before the
  // window is drawn over it.
  explicit ImportWindow(screen::Kit& kit) : kit_(kit), covered_(kit) {
    screen::SetBrightBackgrounds(kit_, true);
    screen::OpenWindow(kit_, 1, 7, 80, 18, screen::DoubleFrame(kLightBlue, kWhite, kYellow));
  }
  ImportWindow(const ImportWindow&) = delete;
  ImportWindow& operator=(const ImportWindow&) = delete;

  // Rows count from 1 inside the window; absolute rows are 7 + row.
  void Line(int row, std::string_view text) {
    kit_.screen.GotoXY(1, row);
    kit_.screen.ClearToEndOfLine();
    kit_.screen.Write(text);
  }
  // The value is edited as a copy, so Esc leaves the caller's string as it was. The length serves
  // both as field width and as limit of the text.
  std::optional<std::string> Text(int row, std::string_view prompt, std::string value, int length) {
    Line(row, "");
    // The field takes absolute rows, unlike Line: row 2 of the window is screen row 9.
    screen::Field field{.column = 2, .row = 7 + row, .prompt = prompt, .width = length};
    if (screen::EditText(kit_, field, value, length).key == keys::Esc) return std::nullopt;
    return value;
  }
  // Accepts 0 to max. Esc comes back as nullopt, which keeps it apart from a typed 0.
  std::optional<int> Number(int row, std::string_view prompt, int value, int max) {
    Line(row, "");
    screen::Field field{.column = 2, .row = 7 + row, .prompt = prompt, .width = 2};
    if (screen::EditInt(kit_, field, value, 0, max).key == keys::Esc) return std::nullopt;
    return value;
  }
  screen::YesNo Ask(int row, std::string_view prompt, char answer) {
    // The question is given no position of its own; clearing the row also leaves the cursor at its
    // start.
    Line(row, "");
    return screen::AskYesNoOrEsc(kit_, prompt, answer);
  }
  // A note and its question below it; both go with the answer.
  screen::YesNo AskUnder(int row, std::string_view note, std::string_view prompt, char answer) {
    const screen::ScreenLayer question(kit_);
    Line(row, note);
    return Ask(row + 1, prompt, answer);
  }
  void Message(std::string_view text) { screen::MessageBox(kit_, 20, text, 10); }

 private:
  screen::Kit& kit_;
  const screen::ScreenLayer covered_;  // what the window covers comes back with its end
};

}  // namespace

std::filesystem::path ImportDirectory(const std::filesystem::path& dir, std::string_view typed) {
  std::string text(typed);
  std::replace(text.begin(), text.end(), '\\', '/');
  std::filesystem::path path(text);
  // With "copy\old" the result is dir/copy/old. An empty text gives the working directory itself.
  return path.is_absolute() ? path : dir / path;
}

bool ImportTravellers(ImportContext& c, SessionState& state, HeldSession& session) {
  ImportWindow window(c.kit);
  window.Line(1, std::string(kFileNameLabel) + c.file_name);
  auto typed = window.Text(2, kDirectoryPrompt, c.directory, kDirectoryLength);
  if (!typed) return false;
  // Stored before the confirmation, so the typed directory is kept even when the import is then
  // refused.
  c.directory = *typed;
  const std::string shown = ImportPathText(c.directory, c.file_name);
  // No and Esc both end the import here.
  if (window.Ask(3, std::string(kReadFrom) + shown + std::string(kOk), 'Y') != screen::YesNo::kYes) return false;
  auto copy_path = archive::FindFile(ImportDirectory(c.dir, c.directory), c.file_name);
  if (!copy_path || !std::filesystem::is_regular_file(*copy_path)) {
    window.Message(archive::MissingFileMessage(shown));
    return false;
  }
  // The check works from the size alone, together with the records per traveller of this session;
  // the copy is not read yet.
  ImportSource source = CheckImportSource(std::filesystem::file_size(*copy_path), state.records, shown);
  if (!source.usable) {
    window.Message(source.message);
    return false;
  }
  window.Line(4, source.message);
  int proposed = 1;
  for (;;) {
    auto t = window.Number(6, kTravellerPrompt, proposed, state.travellers);
    if (!t || *t == 0) return true;
    window.Line(7, "");
    window.Line(8, "");
    // The count is taken from the session as it is now, so that a traveller
    // imported a moment ago is not overwritten without a question either.
    const int entered = state.entered[static_cast<std::size_t>(*t)];
    CountEnteredRecords(session.image(), state, *t);
    const int now_entered = state.entered[static_cast<std::size_t>(*t)];
    state.entered[static_cast<std::size_t>(*t)] = static_cast<std::uint8_t>(entered);
    if (now_entered > 0) {
      const screen::YesNo overwrite = window.AskUnder(7, AlreadyEnteredLine(*t, now_entered), kOverwrite, 'N');
      if (overwrite == screen::YesNo::kEscaped) return false;
      if (overwrite == screen::YesNo::kNo) {
        // Declining moves on by one but stays in the field's range: with 5 travellers, No at 5
        // proposes 5 again.
        proposed = std::min(*t + 1, state.travellers);
        continue;
      }
    }
    // The copy is read again for each traveller. An empty result means it lacks this one; nothing
    // is committed then and the loop goes on.
    auto imported = WithImportedTraveller(session.image(), archive::ReadWholeFile(*copy_path), *t, state.records);
    if (!imported) {
      window.Line(7, NotInCopyLine(*t, shown));
    } else {
      session.Commit(std::move(*imported), {JournalOperation::kImport, static_cast<std::uint32_t>(*t)});
      window.Line(7, ImportedLine(*t));
    }
    proposed = NextImportNumber(*t);
  }
}

}  // namespace scorer
