/*
 * Fills a directory with the files the scorer starts from and, on request, with a demo congress
 * whose first session is already played and scored. PrepareWorkingDirectory drives everything: it
 * looks for a file, calls the matching writer when it is absent, and collects the names it
 * reports. Order matters, because the demo reads back the city directory and the default title.
 * Within the demo the pair table passes from seeding to the session and on to the result tables,
 * while the session itself goes through its file on disk. Names are UTF-8 here and become CP866
 * before they are measured, cut or stored.
 */
#include "tools/newinstall/install.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "common/archive/city_record.h"
#include "common/archive/cp866.h"
#include "common/archive/empty_player_archive.h"
#include "common/archive/file_names.h"
#include "common/archive/pair_alpha.h"
#include "common/archive/pair_archive_io.h"
#include "common/archive/pair_files.h"
#include "common/archive/pair_table.h"
#include "common/archive/player_archive.h"
#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"
#include "common/pairs/pair_edit.h"
#include "scorer/congress/congress.h"
#include "scorer/congress/congress_totals.h"
#include "scorer/congress/final_results.h"
#include "scorer/figures/session_figures.h"
#include "scorer/pairs/dispersal.h"
#include "scorer/reports/output_settings.h"
#include "scorer/reports/printer.h"
#include "scorer/scoring/matchpoints.h"
#include "scorer/scoring/results_text.h"
#include "scorer/scoring/totals.h"
#include "scorer/session/movement.h"
#include "scorer/session/session_file.h"
#include "scorer/session/session_state.h"
#include "scorer/session/setup.h"

namespace scorer::install {

namespace {

using namespace archive::literals;

// Asks FindFile instead of testing dir / name, so a file stored in another letter case counts too:
// with CITY.ARX there, City.arx is present and is not written.
bool Present(const std::filesystem::path& dir, std::string_view name) {
  return archive::FindFile(dir, name).has_value();
}

// Names are padded to the longest one, measured after conversion, since a Cyrillic letter takes
// one byte in CP866 and two in UTF-8. The longest here is 15 bytes (Санкт-Петербург), so Москва
// gets nine spaces.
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

// All records are encoded into one buffer before the file is touched, so an encoder that throws
// leaves the old file as it was. Records lie back to back in vector order, which makes a record's
// index in the vector its number in the file.
template <typename Record, typename Encode>
void WriteRecords(const std::filesystem::path& path, const std::vector<Record>& records, Encode encode) {
  std::vector<std::uint8_t> bytes;
  for (const Record& record : records) {
    auto raw = encode(record);
    bytes.insert(bytes.end(), raw.begin(), raw.end());
  }
  archive::RewriteFile(path, bytes);
}

// The extra record in front moves the 36 players to positions 1 to 36, matching the numbers
// DemoPlayers gave them. The index is rebuilt after the archive is written, since RebuildIndex
// gets only the directory and not the records.
void WritePlayerArchive(const std::filesystem::path& dir) {
  std::vector<archive::PlayerRecord> players = DemoPlayers();
  players.insert(players.begin(), archive::NewPlayer(0));  // record 0 is not a player
  WriteRecords(dir / archive::kPlayerArchiveFile, players, archive::EncodePlayerRecord);
  archive::RebuildIndex(dir, true);
}

struct TypedPair {
  const char* name1;  // UTF-8
  const char* name2;
  const char* city;
  long double rank;  // both players'
};

// Ten pairs typed by hand beside the six of the player archive.
constexpr TypedPair kTypedPairs[] = {
    {"А.Громов", "Б.Зайцев", "Тверь", 2.0L},
    {"В.Орлова", "Г.Белова", "Тверь", 3.0L},
    {"Д.Титов", "Е.Ершов", "Тверь", 1.5L},
    {"Ж.Котов", "З.Фомин", "Санкт-Петербург", 0.5L},
    {"И.Медведев", "К.Гусев", "Санкт-Петербург", 2.5L},
    {"Л.Егоров", "М.Жуков", "Санкт-Петербург", 4.0L},
    {"Н.Ильин", "О.Баранов", "Москва", 1.0L},
    {"П.Дьяков", "Р.Абрамов", "Москва", 3.5L},
    {"С.Воронин", "Т.Лукин", "Москва", -0.5L},
    {"У.Рябов", "Ф.Сорокин", "Москва", 2.0L},
};

// The final table of the demo session, "Sess001.trn" (no penalty), its
// results and places in the pair archive, and the congress total after it,
// "Congress.trn": what the director's first look at the congress shows. The
// figures are the scorer's, from the session value as the file holds it:
// the final results with the congress figures the scorer starts with, the
// congress totals on the boards the session played.
void WriteDemoTables(const std::filesystem::path& dir, archive::CongressPairTable& table, const SessionValue& session) {
  // Taken once, so both tables carry the same date line even if midnight falls between them.
  const std::string date = MakeDateLine(false, LocalDateTime(std::chrono::system_clock::now()));
  const std::vector<PairLabel> labels = SessionPairLabels(table);
  const SessionStandings standings = FinalStandings(session);
  WriteResultsFile(dir, "001", standings.totals, standings.results, labels);

  const std::vector<FinalPair> pairs = FinalPairsOf(table, labels);
  const FinalFigures figures;
  const FinalTable final_table = FinalResultsOf(CompletedSessionOf(session, standings, "001"), {}, pairs, figures);
  // The title is read from the directory, so Title.def has to be there before the demo starts; a
  // title kept from earlier is used as it stands.
  const TableOptions options{date, ReadDefaultTitle(dir), true, false, false};
  archive::TextFileWriter sess(dir / SessionTableName("001"));
  for (const std::string& line : SessionTableLines(final_table, pairs, options)) sess.Line(line);
  sess.Commit();
  // The session's percentages and places go into the table in memory and are then saved. The
  // congress total below takes its pair records from this same table, so it depends on this step.
  StoreSessionResults(table, 1, final_table);
  archive::SavePairTable(dir, table);

  CongressChoice choice;
  choice.marked[0] = true;
  choice.date_line = date;
  choice.title = "  И т о г и   к о н г р е с с а "_cp;
  // Session 1 brings its 14 boards. The default length of the congress is used only when no count
  // comes back for the marked sessions.
  const int session_boards[] = {session.header.boards_played};
  const int boards = BoardsOfMarkedSessions(choice.marked, session_boards).value_or(figures.boards_in_congress);
  // Participant numbers come from a file, so a number outside 1..count gives null instead of
  // reading past the pairs. The pointers lead into the table, which must stay in place while they
  // are used.
  const auto record = [&table](int index) -> const archive::PairRecord* {
    return index >= 1 && index <= table.count ? &table.entries[static_cast<std::size_t>(index)] : nullptr;
  };
  CongressRead read = ReadCongressEntries(archive::ReadParticipants(dir), table.count, record, choice, false);
  // Counted before the call below, because read is moved into it and the order in which arguments
  // are evaluated is not fixed.
  const int rated = static_cast<int>(read.entries.size());
  archive::TextFileWriter totals(dir / kCongressTableName);
  for (const std::string& line :
       FinishCongressTotals(std::move(read), rated, boards, TournamentKind::kOrdinary, choice).lines)
    totals.Line(line);
  totals.Commit();
}

// Session 1 of the demo congress, played and scored: one Mitchell section of
// the sixteen pairs (session pair k is pair k of the archive), seven rounds
// of two boards, every traveller scored by matchpoints on a top of 12, and
// the session results file "Results.001", then its final table and the
// congress total.
void WriteDemoSession(const std::filesystem::path& dir, archive::CongressPairTable& table) {
  // Seven rounds: with the skip an eighth would bring every pair back to
  // its first opponents. The skip round and the arrow switch are the
  // director's defaults for one section of 16 pairs.
  constexpr int kPairs = 16, kTables = 8, kBoards = 2, kRounds = 7;
  const int skip = DefaultSkipRound(kTables);
  SectionPlan section{MovementKind::kMitchell, kPairs, kTables, kBoards, kRounds, skip, skip};
  MovementPlan plan;
  plan.sections = {section};
  plan.pairs = kPairs;
  plan.initial_seating = false;
  auto s = std::make_unique<SessionState>();
  // These fields describe the session a second time beside the plan: the plan shapes the movement,
  // the state goes into the file. Both have to use the same constants.
  s->sections = 1;
  s->Section(1) = {MovementKind::kMitchell, kBoards, kRounds, kTables};
  s->current_kind = MovementKind::kMitchell;
  s->pairs = kPairs;
  s->rounds = kRounds;
  s->boards_per_round = kBoards;
  s->tables = kTables;
  // Eight tables with two boards each keep 16 boards in play, one traveller per board. All 16 are
  // played in every round, so each traveller collects seven results.
  s->travellers = kTables * kBoards;
  s->boards_played = s->rounds * s->boards_per_round;  // as the header gives it back
  s->records = kRounds;
  s->results_expected = kRounds;
  // A result earns 2 points for each of the other six on its traveller that it beats: 2 * 7 - 2 =
  // 12. A pair with a top on all 14 boards would reach 12 * 14 = 168.
  s->top = 2 * kRounds - 2;
  s->maximum_total = s->top * s->boards_played;
  PresetAnswers answers;
  if (BuildMovement(plan, answers, s->movement) != BuildOutcome::kBuilt) return;
  // Filled under a work name and renamed at the end, so that a failure
  // never leaves a half-scored session file.
  const std::filesystem::path work = dir / "boards.001.new";
  CreateSessionFile(work, *s);
  archive::TypedFile file = archive::TypedFile::Open(work, kTravellerRecordSize);
  // NS scores as a club's travellers show them: a few contracts, some
  // made, some down, neighbouring tables often alike.
  static const int kScores[] = {420, 450, 420, -50, 140, 170, -100, 620, 110, 400, -200, 130, 90, -420, 680, 150};
  for (int t = 1; t <= s->travellers; ++t) {
    // ReadTraveller fills s->buffer and the span covers its first seven records, so the edits
    // below are made in the very buffer that WriteTraveller stores. Before scoring only the code
    // and the exclusion mark change; the rest stays as CreateSessionFile laid it out.
    ReadTraveller(file, *s, t);
    std::span<TravellerRecord> records(s->buffer.data(), static_cast<std::size_t>(s->records));
    for (std::size_t j = 0; j < records.size(); ++j) {
      // Neighbouring results lie 3, 4 or 5 places apart in the list, depending on t % 3. Traveller
      // 1 starts at place 5 with step 4 and gets 170, 400, -420, 450, then 170 again, so it has
      // ties. No term is negative, which keeps the index within 0..15.
      records[j].code = static_cast<std::int16_t>(kScores[(t * 5 + static_cast<int>(j) * 3 + (t % 3) * j) % 16]);
      records[j].excluded = 0;
    }
    // Matchpoints compare the results of one traveller with each other, so scoring waits until all
    // seven codes are set, and it comes before the traveller is written back.
    ScoreTravellerMP(records, CountMatchpointFigures(records));
    WriteTraveller(file, *s, t);
    s->entered[static_cast<std::size_t>(t)] = static_cast<std::uint8_t>(s->records);
  }
  s->current_traveller = s->travellers;  // entry complete
  s->entry_passes = s->results_expected;
  // The header goes in after all 16 travellers are stored. The file is closed before the rename,
  // which some platforms refuse for an open file.
  WriteHeader(file, *s);
  file.Close();
  std::filesystem::rename(work, dir / "boards.001");
  // The tables are worked out from the session as the scorer reads it.
  SessionValue session;
  // Decoded from the renamed file, so the tables rest on what was stored and not on the state that
  // built it. Unless the file decodes as ready, the function ends with the session file in place
  // and no tables.
  if (DecodeSessionValue(archive::ReadWholeFile(dir / "boards.001"), session).status != SessionFileStatus::kReady)
    return;
  WriteDemoTables(dir, table, session);
}

// The demo congress: sixteen pairs from a few cities, six of them made of
// the players of the demo player archive as the pair screen takes them,
// seeded into two lines, with the lists of both kinds written.
void WriteDemoCongress(const std::filesystem::path& dir) {
  archive::OpenPairFiles(dir);  // congrp.arx of its header record
  archive::CityDirectory cities = archive::LoadCityDirectory(dir);
  archive::CongressPairTable table;
  archive::LoadPairTable(dir, table);
  std::vector<archive::PlayerRecord> players = DemoPlayers();
  // Raised before each use, so the pairs fill entries 1 to 16 and entry 0 is left alone; after
  // both loops k is the number of pairs.
  int k = 0;
  // The first twelve players of the archive make the first six pairs.
  for (std::size_t p = 0; p + 1 < std::min<std::size_t>(players.size(), 12); p += 2) {
    // Players go in twos: indexes 0 and 1 make pair 1, indexes 10 and 11 make pair 6. The p + 1 in
    // the loop's bound keeps an odd last player from reaching past the list.
    archive::PairRecord& pair = table.entries[static_cast<std::size_t>(++k)];
    pair = archive::FreshPairRecord(static_cast<std::int16_t>(k));
    pairs::TakePlayer(pair, 1, players[p], cities);
    pairs::TakePlayer(pair, 2, players[p + 1], cities);
  }
  for (const TypedPair& typed : kTypedPairs) {
    archive::PairRecord& pair = table.entries[static_cast<std::size_t>(++k)];
    pair = archive::FreshPairRecord(static_cast<std::int16_t>(k));
    pair.name1 = archive::ToCp866(typed.name1);
    pair.name2 = archive::ToCp866(typed.name2);
    pair.city = archive::ToCp866(typed.city);
    // Padded after conversion, so the length counts CP866 bytes.
    pair.city.resize(archive::kPairNameLength, ' ');
    pairs::SetPairRank(pair, typed.rank);
  }
  table.count = k;
  // Saved first, because RebuildAlphaIndex gets only the directory and works from the files.
  // Seeding has to precede the session: session pair k is entry k, and seeding leaves the entries
  // in order of congress number, 101 to 108 and then 201 to 208.
  archive::SavePairTable(dir, table);
  archive::RebuildAlphaIndex(dir);
  DispersePairs(dir, table, 2, nullptr);
  archive::WriteAlphaList(dir);
  WriteDemoSession(dir, table);
}

// The last three fields have defaults, so a row may stop after the female flag, as the first
// twelve do. A row that sets the status must give the fee as well, even when it is 0.
struct DemoPlayer {
  const char* surname;  // UTF-8
  const char* first_name;
  const char* patronymic;
  std::uint8_t city_code;
  long double rank;
  std::int16_t master_points;
  bool female;
  std::uint16_t fee = 0;  // paid this year
  std::uint8_t status = 1;
  std::uint16_t birth_year = 1900;  // 1900: not given
};

}  // namespace

// A row's position decides the player's number, and the first twelve rows become the first six
// pairs, so moving a row changes both. City codes are positions in StandardCities: 1 is Москва, 32
// is Тула. Each call builds a new vector, which the caller may change freely.
std::vector<archive::PlayerRecord> DemoPlayers() {
  static const DemoPlayer demo[] = {
      {"Соколов", "Андрей", "Петрович", 1, 1.0L, 120, false},
      {"Иванова", "Мария", "Сергеевна", 1, 2.0L, 45, true},
      {"Кузнецов", "Олег", "Иванович", 1, 0.5L, 310, false},
      {"Петров", "Игорь", "Николаевич", 2, -1.0L, 780, false},
      {"Андреева", "Елена", "Викторовна", 1, 3.0L, 12, true},
      {"Волков", "Дмитрий", "Алексеевич", 1, 2.0L, 60, false},
      {"Иванов", "Сергей", "Павлович", 1, 0.0L, 420, false},
      {"Морозова", "Анна", "Дмитриевна", 3, 1.0L, 150, true},
      {"Лебедев", "Павел", "Юрьевич", 1, 4.0L, 5, false},
      {"Новиков", "Виктор", "Андреевич", 32, 2.0L, 70, false},
      {"Иванов", "Алексей", "Олегович", 1, 3.0L, 25, false},
      {"Федорова", "Ольга", "Борисовна", 1, -2.0L, 1200, true},
      {"Смирнов", "Павел", "Андреевич", 1, 1.0L, 210, false, 100, 1, 1965},
      {"Попова", "Татьяна", "Игоревна", 1, 2.0L, 95, true, 50, 2, 1978},
      {"Васильев", "Николай", "Петрович", 2, 0.5L, 340, false, 25, 3, 1959},
      {"Михайлова", "Светлана", "Олеговна", 2, 3.0L, 30, true, 0, 4, 1988},
      {"Новикова", "Ирина", "Павловна", 2, 1.0L, 180, true, 120, 1, 1971},
      {"Козлов", "Артем", "Сергеевич", 2, 4.0L, 8, false, 0, 5, 1995},
      {"Егоров", "Михаил", "Юрьевич", 3, -1.0L, 650, false, 100, 1, 1962},
      {"Павлова", "Наталья", "Викторовна", 3, 2.0L, 75, true, 30, 2, 1983},
      {"Семенов", "Роман", "Игоревич", 3, 5.0L, 0, false, 0, 4},
      {"Голубев", "Евгений", "Николаевич", 4, 1.0L, 260, false, 100, 1, 1968},
      {"Виноградова", "Юлия", "Андреевна", 4, 3.0L, 22, true, 25, 3, 1990},
      {"Богданов", "Кирилл", "Алексеевич", 4, 0.0L, 480, false, 0, 4, 1957},
      {"Воробьев", "Григорий", "Ильич", 5, 2.0L, 110, false, 60, 2, 1974},
      {"Фролова", "Людмила", "Степановна", 5, 1.0L, 205, true, 100, 1, 1960},
      {"Тихонов", "Борис", "Семенович", 5, -2.5L, 1500, false, 150, 1, 1950},
      {"Крылова", "Вера", "Михайловна", 6, 4.0L, 14, true, 0, 6, 1999},
      {"Зайцев", "Станислав", "Олегович", 6, 2.0L, 88, false, 40, 2, 1981},
      {"Соловьев", "Денис", "Владимирович", 6, 1.0L, 170, false, 0, 4, 1976},
      {"Борисов", "Леонид", "Аркадьевич", 7, 0.5L, 390, false, 100, 1, 1955},
      {"Яковлева", "Алла", "Геннадьевна", 7, 3.0L, 27, true, 25, 3, 1986},
      {"Григорьев", "Федор", "Тимурович", 9, 2.0L, 64, false, 0, 4, 1992},
      {"Романова", "Галина", "Петровна", 9, -3.0L, 2100, true, 200, 1, 1948},
      {"Антонов", "Вадим", "Львович", 11, 1.0L, 230, false, 100, 1, 1969},
      {"Ковалев", "Илья", "Романович", 32, 3.0L, 19, false, 0, 5, 1997},
  };
  std::vector<archive::PlayerRecord> players;
  for (const DemoPlayer& d : demo) {
    archive::PlayerRecord p = archive::NewPlayer(static_cast<std::int16_t>(players.size() + 1));
    p.status = 1;
    p.city_code = d.city_code;
    p.surname = archive::ToCp866(d.surname);
    p.first_name = archive::ToCp866(d.first_name);
    p.patronymic = archive::ToCp866(d.patronymic);
    // Works on the converted strings: in CP866 the first byte is the whole first letter, in UTF-8
    // it would be half a Cyrillic one. Андрей Соколов becomes А.Соколов; anything past 20 bytes is
    // cut.
    p.initials_surname = (p.first_name.substr(0, 1) + "." + p.surname).substr(0, 20);
    p.rank = d.rank;
    p.master_points_before = d.master_points;
    p.master_points_total = d.master_points;
    p.female = d.female;
    p.fee = d.fee;
    p.status = d.status;
    p.birth_year = d.birth_year;
    players.push_back(p);
  }
  return players;
}

namespace {

std::string TextFileBytes(std::string_view utf8) {
  std::string out;
  for (const std::string& line : archive::SplitTextLines(utf8)) {
    out += archive::ToCp866(line);
    out += "\r\n";
  }
  return out;
}

// There is no presence check here, which is how the instructions get refreshed on every run. The
// cast only views the characters as bytes, without a copy.
void WriteText(const std::filesystem::path& dir, std::string_view name, const std::string& bytes) {
  archive::RewriteFile(archive::ResolveFile(dir, name),
                       std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace

std::string InstructionFileBytes() { return TextFileBytes(InstructionTextUtf8()); }
std::string RegistryInstructionFileBytes() { return TextFileBytes(RegistryInstructionTextUtf8()); }

// A city's code is its position here and DemoPlayers uses these codes, so a new city belongs at
// the end. A directory already prepared keeps the list it has.
const std::vector<City>& StandardCities() {
  static const std::vector<City> cities = {
      {"Россия", ""},          {"Москва", "Мск"},      {"Санкт-Петербург", "СПб"}, {"Новосибирск", "Нск"},
      {"Екатеринбург", "Екб"}, {"Казань", "Кзн"},      {"Нижний Новгород", "НН"},  {"Челябинск", "Члб"},
      {"Самара", "Смр"},       {"Омск", "Омск"},       {"Ростов-на-Дону", "Рнд"},  {"Уфа", "Уфа"},
      {"Красноярск", "Крс"},   {"Пермь", "Прм"},       {"Воронеж", "Врж"},         {"Волгоград", "Влг"},
      {"Краснодар", "Крд"},    {"Саратов", "Сар"},     {"Тюмень", "Тюм"},          {"Тольятти", "Тлт"},
      {"Ижевск", "Ижв"},       {"Барнаул", "Брн"},     {"Ульяновск", "Улн"},       {"Иркутск", "Ирк"},
      {"Хабаровск", "Хаб"},    {"Ярославль", "Ярс"},   {"Владивосток", "Влд"},     {"Томск", "Томск"},
      {"Оренбург", "Орб"},     {"Кемерово", "Кем"},    {"Рязань", "Рзн"},          {"Тверь", "Твр"},
      {"Тула", "Тула"},        {"Калининград", "Клн"}, {"Архангельск", "Арх"},     {"Мурманск", "Мрм"},
  };
  return cities;
}

// Files are looked for one by one, so a partly prepared directory gets what it lacks. The returned
// names follow the order of writing. City directory and title come before the demo, which loads
// both.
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
  WriteText(dir, "readme.028", InstructionFileBytes());
  note("readme.028");
  WriteText(dir, "readme.012", RegistryInstructionFileBytes());
  note("readme.012");
  if (options.demo) {
    if (!Present(dir, kCongressInfoName)) {
      WriteCongressInfo(dir, CongressCounts{1, 0, 0});
      note(kCongressInfoName);
    }
    // The archive and its index belong together: if either is there, both are left alone and no
    // demo players are written.
    if (!Present(dir, archive::kPlayerArchiveFile) && !Present(dir, archive::kPlayerIndexFile)) {
      WritePlayerArchive(dir);
      note(archive::kPlayerArchiveFile);
      note(archive::kPlayerIndexFile);
    }
    if (!Present(dir, archive::kPairArchiveFile)) {
      WriteDemoCongress(dir);
      for (std::string_view name :
           {archive::kPairArchiveFile, archive::kPairAlphaIndexFile, archive::kSeedingFile, archive::kParticipantsFile,
            archive::kLineListFile, archive::kAlphaListFile, std::string_view("boards.001"),
            std::string_view("Results.001"), std::string_view("Sess001.trn"), kCongressTableName})
        note(name);
    } else if (!Present(dir, archive::kPairAlphaIndexFile)) {
      // The index is derived from the archive, so a lost one is made again and the existing pairs,
      // lists and session stay as they are.
      archive::RebuildAlphaIndex(dir);
      note(archive::kPairAlphaIndexFile);
    }
  }
  // Without the demo's archive the registry starts from an empty one, and
  // the scorer's player lookup finds it.
  if (!Present(dir, archive::kPlayerArchiveFile) && !Present(dir, archive::kPlayerIndexFile))
    for (const std::string& name : archive::WriteEmptyPlayerArchive(dir)) note(name);
  return written;
}

}  // namespace scorer::install
