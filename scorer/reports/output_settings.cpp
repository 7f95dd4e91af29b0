/*
 * Supplies the start-up values of the report settings and the small texts around them: the default
 * title, the date line and the file names. The title read from the title file is passed to
 * SetOutputDefaults by the caller, which also passes the time, so the defaults themselves touch
 * neither disk nor clock. Texts for the reports are CP866, cut to fixed lengths.
 */
#include "scorer/reports/output_settings.h"

#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/archive/text.h"
#include "common/archive/text_file.h"

namespace scorer {

using namespace archive::literals;

namespace {

constexpr std::string_view kMonths[] = {"января"_cp,   "февраля"_cp, "марта"_cp,  "апреля"_cp,
                                        "мая"_cp,      "июня"_cp,    "июля"_cp,   "августа"_cp,
                                        "сентября"_cp, "октября"_cp, "ноября"_cp, "декабря"_cp};

constexpr std::uint8_t kPickColours[6] = {103, 110, 47, 159, 27, 36};

}  // namespace

PairNames::PairNames() {
  Set(-1, "Фиктивная запись"_cp);
  Set(0, "Свободный тур"_cp);
}

void PairNames::Set(int pair, std::string_view name) {
  // Slots are shifted by one: pair -1 uses slot 0 and pair 168 slot 169. A pair outside that range
  // makes at() throw.
  names_.at(static_cast<std::size_t>(pair + 1)) = std::string(name.substr(0, kPairNameLength));
}

std::string ReadDefaultTitle(const std::filesystem::path& dir) {
  std::string title;
  if (auto found = archive::FindFile(dir, kDefaultTitleFile)) {
    // Written as CP866 for old installations, but a director may well have
    // typed it on a UTF-8 terminal.
    auto lines = archive::ReadTextLines(*found);
    // Converted before the cut, so the 67 counts characters; cutting UTF-8 first could split a
    // letter.
    if (!lines.empty()) title = archive::Cp866OrUtf8ToCp866(lines.front()).substr(0, kTitleLength);
  }
  // Covers a missing file, an empty file and a first line of blanks alike.
  if (title.find_first_not_of(' ') == std::string::npos) title = archive::ToCp866(kFallbackTitleUtf8);
  return title;
}

void WriteDefaultTitle(const std::filesystem::path& dir, std::string_view cp866_title) {
  archive::TextFileWriter writer(archive::ResolveFile(dir, kDefaultTitleFile));
  writer.Line(cp866_title.substr(0, kTitleLength));
  writer.Commit();
}

OutputSettings SetOutputDefaults(std::string_view default_title, const DateTime& now) {
  OutputSettings s;
  std::copy(std::begin(kPickColours), std::end(kPickColours), s.pick_colours.begin());
  s.date_line = MakeDateLine(false, now);
  s.current_title = std::string(default_title.substr(0, kTitleLength));
  s.session_title = " Сессия не определена"_cp;
  s.import_directory = "D:\\Bridge\\";
  return s;
}

std::string MakeDateLine(bool with_time, const DateTime& now) {
  std::string line;
  if (with_time) {
    line = std::string("Результаты на "_cp) + archive::RightAligned(now.hour, 2, '0') + ":" +
           archive::RightAligned(now.minute, 2, '0') + " ";
  } else {
    line = "Парный турнир "_cp;
  }
  // A month outside 1..12 counts as January, which keeps the index into kMonths within its bounds.
  int month = now.month >= 1 && now.month <= 12 ? now.month : 1;
  line += archive::RightAligned(now.day, 2, ' ') + " " + std::string(kMonths[month - 1]) + " " +
          std::to_string(now.year) + std::string(" г."_cp);
  return line.substr(0, kDateLineLength);
}

std::string CompleteOutputFileName(OutputKind kind, std::string_view typed) {
  std::string name(typed);
  // A point anywhere counts, so "list." stays as typed.
  if (name.find('.') != std::string::npos) return name;
  if (kind == OutputKind::kResults) name += ".trn";
  if (kind == OutputKind::kPairNames) name += ".txt";
  return name;
}

std::string MaskBaseName(std::string_view mask) {
  // Without a point find returns npos and the minimum is 8; "tournament.trn" gives "tourname".
  return std::string(mask.substr(0, std::min<std::size_t>(mask.find('.'), 8)));
}

}  // namespace scorer
