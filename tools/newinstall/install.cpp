#include "tools/newinstall/install.h"

#include "common/archive/city_record.h"
#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/archive/pair_files.h"
#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"
#include "scorer/congress/congress.h"
#include "scorer/reports/output_settings.h"
#include "scorer/reports/printer.h"

namespace scorer::install {

namespace {

bool Present(const std::filesystem::path& dir, std::string_view name) {
  return archive::FindFile(dir, name).has_value();
}

void WriteCities(const std::filesystem::path& dir) {
  std::size_t longest = 0;
  for (const City& city : StandardCities()) longest = std::max(longest, archive::ToCp866(city.name).size());
  std::vector<std::uint8_t> bytes;
  for (const City& city : StandardCities()) {
    std::string name = archive::ToCp866(city.name);
    name.resize(longest, ' ');  // as the city editor stores names
    auto record = archive::EncodeCityRecord({name, archive::ToCp866(city.short_name)});
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  archive::RewriteFile(dir / archive::kCityDirectoryFile, bytes);
}

void WritePrinterSettings(const std::filesystem::path& dir) {
  archive::TextFileWriter writer(dir / kPrinterSettingsFile);
  writer.Line("# Where the scorer prints: one of");
  writer.Line("#   file <name>        append to a file of this directory");
  writer.Line("#   device <path>      a printer device, e.g. device /dev/usb/lp0");
  writer.Line("#   command <words>    a program taking raw bytes on its input,");
  writer.Line("#                      e.g. command lp -d Epson -o raw");
  writer.Line(std::string("file ") + std::string(kDefaultPrinterFile));
  writer.Commit();
}

}  // namespace

std::string InstructionFileBytes() {
  std::string out;
  for (const std::string& line : archive::SplitTextLines(InstructionTextUtf8())) {
    out += archive::ToCp866(line);
    out += "\r\n";
  }
  return out;
}

const std::vector<City>& StandardCities() {
  static const std::vector<City> cities = {
      {"Россия", ""},           {"Москва", "Мск"},        {"Санкт-Петербург", "СПб"},
      {"Новосибирск", "Нск"},   {"Екатеринбург", "Екб"},  {"Казань", "Кзн"},
      {"Нижний Новгород", "НН"}, {"Челябинск", "Члб"},    {"Самара", "Смр"},
      {"Омск", "Омск"},         {"Ростов-на-Дону", "Рнд"}, {"Уфа", "Уфа"},
      {"Красноярск", "Крс"},    {"Пермь", "Прм"},         {"Воронеж", "Врж"},
      {"Волгоград", "Влг"},     {"Краснодар", "Крд"},     {"Саратов", "Сар"},
      {"Тюмень", "Тюм"},        {"Тольятти", "Тлт"},      {"Ижевск", "Ижв"},
      {"Барнаул", "Брн"},       {"Ульяновск", "Улн"},     {"Иркутск", "Ирк"},
      {"Хабаровск", "Хаб"},     {"Ярославль", "Ярс"},     {"Владивосток", "Влд"},
      {"Томск", "Томск"},       {"Оренбург", "Орб"},      {"Кемерово", "Кем"},
      {"Рязань", "Рзн"},        {"Тверь", "Твр"},         {"Тула", "Тула"},
      {"Калининград", "Клн"},   {"Архангельск", "Арх"},   {"Мурманск", "Мрм"},
  };
  return cities;
}

std::vector<std::string> PrepareWorkingDirectory(const std::filesystem::path& dir, const Options& options) {
  std::filesystem::create_directories(dir);
  std::vector<std::string> written;
  auto note = [&](std::string_view name) { written.emplace_back(name); };
  if (!Present(dir, archive::kCityDirectoryFile)) {
    WriteCities(dir);
    note(archive::kCityDirectoryFile);
  }
  if (!Present(dir, kDefaultTitleFile)) {
    WriteDefaultTitle(dir, archive::ToCp866(options.title_utf8));
    note(kDefaultTitleFile);
  }
  if (!Present(dir, kPrinterSettingsFile)) {
    WritePrinterSettings(dir);
    note(kPrinterSettingsFile);
  }
  std::string readme = InstructionFileBytes();
  archive::RewriteFile(archive::ResolveFile(dir, "readme.028"),
                       std::span(reinterpret_cast<const std::uint8_t*>(readme.data()), readme.size()));
  note("readme.028");
  if (options.demo) {
    if (!Present(dir, kCongressInfoName)) {
      WriteCongressInfo(dir, CongressCounts{1, 0, 0});
      note(kCongressInfoName);
    }
    if (!Present(dir, "congrp.arx")) {
      archive::OpenPairFiles(dir);  // a congrp.arx of its header record only
      note("congrp.arx");
    }
    if (!Present(dir, "abcpair.arx")) {  // the alphabetical index of no pairs
      archive::RewriteFile(dir / "abcpair.arx", std::vector<std::uint8_t>{});
      note("abcpair.arx");
    }
  }
  return written;
}

}  // namespace scorer::install
