/*
 * Settles on one file of a directory, taken from a list or typed as a new name. ChooseFile shows
 * the list first and turns to AskNewName when nothing was picked or Tab was pressed; the typed
 * name must pass IsPlainFileName before it gets the pattern's extension. An empty result means
 * that no file was chosen, so callers have to test for it before using the name.
 */
#include "registry/screens/common/choose_file.h"

#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/archive/typed_file.h"
#include "common/screen/fields.h"
#include "common/screen/pick.h"
#include "common/screen/sound.h"
#include "registry/screens/common/screen_context.h"

namespace registry {

using enum screen::Colour;

using namespace archive::literals;

namespace {

constexpr std::size_t kTypedNameLength = 8;

std::string ExtensionOf(std::string_view pattern) {
  std::size_t dot = pattern.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(pattern.substr(dot + 1));
}

// The name typed on row 23, with the pattern's extension; empty on Esc.
std::string AskNewName(screen::Kit& kit, std::string_view pattern) {
  std::string prompt =
      std::string("Введите любое имя ( расширение "_cp) + std::string(pattern) + std::string(" по умолчанию) : "_cp);
  std::string typed;
  screen::EditResult r = screen::EditText(kit, FieldAt(1, 23, prompt, static_cast<int>(kTypedNameLength)), typed,
                                          static_cast<int>(kTypedNameLength));
  if (r.key == screen::keys::Esc || typed.empty()) return {};
  // Checked before the name is joined to the directory, since a slash or colon could lead out of
  // it. A refusal shows the message and ends the choice, with no second try.
  if (!IsPlainFileName(typed)) {
    ShowMessage(kit, 12, std::string(" Недопустимое имя файла : "_cp) + typed);
    return {};
  }
  // The typed text is in the screen's code page and is converted before it becomes a file name.
  // With the pattern "*.lst", typing games gives games.lst.
  return archive::ToUtf8(typed) + "." + ExtensionOf(pattern);
}

}  // namespace

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("/\\:") == std::string_view::npos;
}

std::string ChooseFile(screen::Kit& kit, const std::filesystem::path& dir, std::string_view pattern, bool& existing) {
  existing = false;
  ClearWhole(kit, kLightBlue);
  const std::uint8_t text = screen::MakeAttr(kLightBlue, kWhite);
  screen::WriteCentred(kit, 5, "Выберите файл или нажмите <ESC> для создания нового"_cp, text);
  screen::PickColours colours{screen::MakeAttr(kLightBlue, kWhite),     screen::MakeAttr(kLightBlue, kYellow),
                              screen::MakeAttr(kLightBlue, kYellow),    screen::MakeAttr(kCyan, kBlack),
                              screen::MakeAttr(kLightBlue, kLightCyan), screen::MakeAttr(kLightBlue, kWhite)};
  // Five columns leave room for names of twelve characters ("abcpairs.lst").
  screen::FilePickResult picked = screen::PickFile(kit, dir, pattern, 7, 10, 5, colours);
  if (picked.no_files && kit.sound_on) screen::FailureSignal(kit.speaker);
  std::string name = picked.name;
  bool typed = name.empty();
  if (!typed) {
    Put(kit, 1, 21, std::string("Имя файла : "_cp) + archive::ToCp866(name), text);
    Put(kit, 1, 22, "<TAB> - ввод нового имени, остальное - OK"_cp, text);
    screen::Key k = screen::ReadKey(kit);
    if (k == screen::keys::Esc) return {};
    typed = k == screen::keys::Tab;
  }
  if (typed) {
    name = AskNewName(kit, pattern);
    if (name.empty()) return {};
  }
  std::optional<std::filesystem::path> found = archive::FindFile(dir, name);
  // A typed name is written empty even when such a file is already there, and existing stays false
  // for it. The spelling found on disk is returned in preference to the typed one.
  if (typed || !found) {
    archive::RewriteFile(found ? *found : dir / name, std::vector<std::uint8_t>{});
    return found ? found->filename().string() : name;
  }
  existing = true;
  return found->filename().string();
}

}  // namespace registry
