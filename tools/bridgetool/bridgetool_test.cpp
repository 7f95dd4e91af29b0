// The real program is run on files made with the libraries, and what it
// writes is compared with what the library functions give.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/archive/city_record.h"
#include "common/archive/cp866.h"
#include "common/archive/fields.h"
#include "common/archive/pair_record.h"
#include "common/archive/penalty_file.h"
#include "common/archive/player_record.h"
#include "common/archive/temp_dir.h"
#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"
#include "scorer/scoring/imps.h"
#include "scorer/scoring/matchpoints.h"
#include "scorer/scoring/results_text.h"
#include "scorer/scoring/totals.h"
#include "scorer/session/session_file.h"
#include "tools/bridgetool/recount.h"
#include "tools/bridgetool/tool_run_testing.h"

namespace {

using archive::TempDir;
using bridgetool::testing::ReadText;
using bridgetool::testing::RunTool;
using bridgetool::testing::ToolRun;
using scorer::ScoringMethod;
using scorer::SessionState;
using scorer::TravellerRecord;
using Bytes = std::vector<std::uint8_t>;

// --- Running the program --------------------------------------------------------

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// --- A tiny JSON reader -----------------------------------------------------------

struct Json {
  // kNull is the kind a value starts with. The reader has no branch for a null in the text, so one
  // in the tool's output ends in the "bad JSON value" exception instead of a Json of this kind.
  enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
  bool boolean = false;
  // A number stays as written and each caller picks the conversion: Int for whole numbers, Real
  // for fractions. It is not rounded on the way in, which matters to the tests that encode the
  // value again and compare bytes.
  std::string text;  // number as written, or string
  std::vector<Json> items;
  // Keys and values of an object side by side: a pair of an incomplete type
  // cannot stand in a vector.
  std::vector<std::string> keys;
  std::vector<Json> values;

  // A linear search in which the first of two equal keys wins. A missing key throws, so a field
  // the tool stops writing fails the test instead of reading as zero. The reference points into
  // this object and is valid as long as the object is.
  const Json& operator[](const std::string& key) const {
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i] == key) return values[i];
    throw std::out_of_range("no member " + key);
  }
  // stoll stops at the first character that cannot belong to an integer, so "1.5" would read as 1.
  // Numbers therefore looks for a point or an exponent before it chooses this. Text without a
  // leading number throws.
  long long Int() const { return std::stoll(text); }
  long double Real() const { return std::strtold(text.c_str(), nullptr); }
};

// A recursive descent reader: Value looks at the next character and calls itself for members and
// items. Input it cannot follow throws, so a test needs no check of its own. The text is held as a
// view and has to outlive the reader, while the Json values returned own copies of their strings.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}
  // Reads one value and then insists that just blanks follow. ShowDamaged leans on this: output
  // broken off in the middle, or with more text after the closing brace, throws here.
  Json Read() {
    Json value = Value();
    Blank();
    if (pos_ != text_.size()) throw std::runtime_error("text after the JSON value");
    return value;
  }

 private:
  void Blank() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }
  // Skips blanks before the wanted character but none after it. That lets String use it for the
  // opening quote without losing blanks at the start of the quoted text.
  void Expect(char c) {
    Blank();
    if (pos_ >= text_.size() || text_[pos_] != c) throw std::runtime_error(std::string("expected ") + c);
    ++pos_;
  }
  std::string String() {
    Expect('"');
    std::string out;
    // at() throws when the closing quote is missing, where a plain index would run past the end of
    // the view.
    while (text_.at(pos_) != '"') {
      char c = text_[pos_++];
      if (c != '\\') {
        out += c;
        continue;
      }
      char e = text_.at(pos_++);
      if (e == 'u') {
        archive::AppendUtf8(static_cast<char32_t>(std::stoul(std::string(text_.substr(pos_, 4)), nullptr, 16)), out);
        pos_ += 4;
      } else {
        // An escaped n is a line feed and other escaped characters stand for themselves, which
        // covers the quote and the backslash that the sample names contain.
        out += e == 'n' ? '\n' : e;
      }
    }
    ++pos_;
    return out;
  }
  Json Value() {
    Blank();
    Json v;
    char c = text_.at(pos_);
    if (c == '{') {
      v.kind = Json::kObject;
      ++pos_;
      Blank();
      // An empty object has to leave here, because the loop below begins by demanding a key. The
      // comma expression steps over the brace and then returns v.
      if (text_.at(pos_) == '}') return ++pos_, v;
      // Each turn reads a key, a colon and a value, and the condition then consumes the character
      // after them. A comma starts the next turn. Anything else ends the loop with that character
      // already passed, which is why the check after it looks at pos_ - 1. A comma before the
      // closing brace throws, since String finds no quote.
      do {
        std::string key = String();
        Expect(':');
        v.keys.push_back(key);
        v.values.push_back(Value());
        Blank();
      } while (text_.at(pos_++) == ',');
      if (text_[pos_ - 1] != '}') throw std::runtime_error("expected }");
    } else if (c == '[') {
      v.kind = Json::kArray;
      ++pos_;
      Blank();
      if (text_.at(pos_) == ']') return ++pos_, v;
      // The same loop without keys. In "[1,]" the second turn calls Value on the bracket, which
      // falls through to the number branch, collects no characters and throws.
      do {
        v.items.push_back(Value());
        Blank();
      } while (text_.at(pos_++) == ',');
      if (text_[pos_ - 1] != ']') throw std::runtime_error("expected ]");
    } else if (c == '"') {
      v.kind = Json::kString;
      v.text = String();
    } else if (text_.substr(pos_, 4) == "true" || text_.substr(pos_, 5) == "false") {
      v.kind = Json::kBool;
      v.boolean = c == 't';
      pos_ += v.boolean ? 4 : 5;
    } else {
      v.kind = Json::kNumber;
      // This branch takes whatever no other branch recognised. It collects the characters a number
      // may contain without checking their order, and an empty collection is the sign that the
      // text was no number at all.
      std::size_t start = pos_;
      while (pos_ < text_.size() && strchr("+-.0123456789eE", text_[pos_]) != nullptr) ++pos_;
      v.text = std::string(text_.substr(start, pos_ - start));
      if (v.text.empty()) throw std::runtime_error("bad JSON value");
    }
    return v;
  }
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The parsed document is a temporary, so the records are returned as a copy. A reference into it
// would be dangling once this statement ends.
std::vector<Json> JsonRecords(const std::string& out) { return JsonReader(out).Read()["records"].items; }
std::string Cp(const Json& v) { return archive::ToCp866(v.text); }

// --- Building a session with the libraries -----------------------------------------

struct SessionShape {
  // Tests fill the shape by position. {2, 5, 6, 2} is 2 sections of 5 tables, which makes 10
  // records on each traveller and 20 pairs, with 6 travellers played as 3 rounds of 2 boards. The
  // travellers should be a multiple of the boards per round, because the rounds come from a whole
  // division.
  int sections = 1;
  int tables = 4;  // records per traveller of each section
  int travellers = 6;
  int boards_per_round = 2;
};

// Spreads scores over the travellers in a repeatable way. The remainder runs from 0 to 22, so the
// result lies between -200 and 460, well under the 9000 above which ExpectedRecount treats a code
// as adjusted. Traveller 1, j = 0 gives 37 % 23 = 14 and so 14 * 30 - 200 = 220.
int OrdinaryScore(int t, int j) { return ((t * 37 + j * 11) % 23) * 30 - 200; }

// A Mitchell-like session: every section has its tables NS 1..tables, EW
// moving. Every traveller is entered with ordinary scores, and a few records
// hold adjusted matchpoint codes, then it is scored as the entry screen does.
std::unique_ptr<SessionState> MakeSession(const std::filesystem::path& path, const SessionShape& shape,
                                          ScoringMethod method, const std::vector<int>& adjusted_codes = {}) {
  auto state = std::make_unique<SessionState>();
  SessionState& s = *state;
  s.sections = shape.sections;
  for (int k = 1; k <= shape.sections; ++k)
    s.Section(k) = {scorer::MovementKind::kMitchell, static_cast<std::int16_t>(shape.boards_per_round),
                    static_cast<std::int16_t>(shape.tables), static_cast<std::int16_t>(shape.tables)};
  s.current_kind = scorer::MovementKind::kMitchell;
  s.pairs = 2 * shape.tables * shape.sections;
  s.travellers = shape.travellers;
  s.boards_per_round = shape.boards_per_round;
  s.rounds = shape.travellers / shape.boards_per_round;
  s.boards_played = s.rounds * shape.boards_per_round;
  s.tables = shape.tables;
  s.records = shape.tables * shape.sections;
  s.results_expected = s.records;
  // The top is figured from the tables of one section, not from the records of the whole
  // traveller: 4 tables give 6 and 5 tables give 8. The tests below take their expected
  // matchpoints and penalties from this value.
  s.top = 2 * shape.tables - 2;
  s.method = method;
  for (int t = 1; t <= s.travellers; ++t)
    for (int k = 0; k < shape.sections; ++k)
      for (int j = 1; j <= shape.tables; ++j) {
        // Each section has its own block of pair numbers. With 5 tables, section 1 has NS 1 to 5
        // and EW 6 to 10, section 2 NS 11 to 15 and EW 16 to 20. The EW numbers turn by one place
        // with each traveller: table 1 of traveller 1 meets pair 5 + 1 + 2 = 8, that of traveller
        // 2 pair 9.
        int first = 2 * shape.tables * k;
        s.movement.at(t, k * shape.tables + j) = {
            static_cast<std::int16_t>(first + j),
            static_cast<std::int16_t>(first + shape.tables + 1 + (j + t) % shape.tables)};
      }
  // The shape and the seating have to be complete before this call, since the file is made from
  // them. The loop below reads each traveller back from that file and fills in its scores.
  scorer::CreateSessionFile(path, s);

  archive::TypedFile file = archive::TypedFile::Open(path, scorer::kTravellerRecordSize);
  for (int t = 1; t <= s.travellers; ++t) {
    scorer::ReadTraveller(file, s, t);
    std::span<TravellerRecord> records(s.buffer.data(), static_cast<std::size_t>(s.records));
    for (int j = 0; j < s.records; ++j) {
      TravellerRecord& r = records[static_cast<std::size_t>(j)];
      // At most one record of a traveller is adjusted, the one at j = t % records, and a picks its
      // code. With 10 records and 3 codes, traveller 1 gets a = 4 and stays ordinary, traveller 2
      // gets a = 1 and the second code, traveller 4 gets a = 2 and the third. Seven codes leave no
      // traveller without an adjusted record.
      std::size_t a = static_cast<std::size_t>(t * 3 + j) % 7;
      bool adjusted = j == t % s.records && a < adjusted_codes.size();
      r.code = static_cast<std::int16_t>(adjusted ? adjusted_codes[a] : OrdinaryScore(t, j));
      r.excluded = adjusted ? 1 : 0;
      // An adjusted record takes its matchpoints from its own code and the top, not from a
      // comparison with the other records, so they are set apart from the scoring of the traveller
      // that follows.
      if (adjusted && method == ScoringMethod::kMatchpoints) scorer::SetAdjustedMatchpoints(r, s.top);
    }
    if (method == ScoringMethod::kMatchpoints)
      scorer::ScoreTravellerMP(records, scorer::CountMatchpointFigures(records));
    else scorer::ScoreTravellerIMP(records, {});
    // The traveller is stored after its scoring, because the results of a record depend on the
    // other records in the buffer. The buffer is used again for the next traveller.
    scorer::WriteTraveller(file, s, t);
    s.entered[static_cast<std::size_t>(t)] = static_cast<std::uint8_t>(s.records);
  }
  // The header is written last, once every traveller is marked as entered with its full number of
  // records. Written earlier, it could not reflect these marks.
  s.current_traveller = s.travellers / 2;
  scorer::WriteHeader(file, s);
  return state;
}

// What the recount must make of a session, worked out record by record from
// the library's conversion and scoring.
struct Expected {
  // The same outcome in two forms: the whole file image to compare with the file on disk, and the
  // decoded records from which ExpectedResultsFile works out the standings. The flag turns false
  // as soon as one code has no IMP counterpart.
  Bytes session;
  scorer::SessionTravellers travellers;
  bool converted = true;
};

// Starts from a copy of the original file, so the tail and the header bytes not named at the end
// carry over. When the target is the stored method the records are decoded and encoded again
// without conversion or rescoring, and the header bytes alone can differ.
Expected ExpectedRecount(const Bytes& original, ScoringMethod target) {
  auto s = std::make_unique<SessionState>();
  scorer::DecodeHeader(std::span(original).first(19), *s);
  Expected e{original, scorer::SessionTravellers(s->travellers, s->records), true};
  bool converts = target != s->method;
  for (int t = 1; t <= s->travellers; ++t) {
    std::span<TravellerRecord> records = e.travellers.Traveller(t);
    for (int j = 0; j < s->records; ++j) {
      // The 1 added to the record number steps over the header, which takes the first 19 bytes.
      // With 4 records per traveller, traveller 3 and j = 1 give record 2 * 4 + 1 + 1 = 10, at
      // byte 190.
      std::size_t at = static_cast<std::size_t>((t - 1) * s->records + j + 1) * 19;
      TravellerRecord& r = records[static_cast<std::size_t>(j)];
      r = scorer::DecodeTravellerRecord(std::span(original).subspan(at, 19));
      if (!converts) continue;
      if (target == ScoringMethod::kImps) {
        // A code that cannot be converted is noted and the loop goes on, so the image is complete
        // but of no use. RecountTest asserts the flag before it compares anything.
        if (!scorer::ConvertCodeToImps(r.code)) e.converted = false;
      } else {
        scorer::ConvertCodeToMatchpoints(r.code);
        // Asked after the conversion, because the code has just changed. The results of the
        // adjusted record have to be worked out again too, as its result bytes still hold IMPs.
        if (scorer::IsAdjustedCode(r.code)) scorer::SetAdjustedMatchpoints(r, s->top);
      }
      // Follows the converted code: 9000 and below is an ordinary score that counts in the
      // comparison, and anything above is an adjusted one kept out of it.
      r.excluded = r.code <= 9000 ? 0 : 1;
    }
    // Rescoring waits until the whole traveller is converted, since the results come from
    // comparing its records with each other. Scoring inside the loop above would mix codes of both
    // methods.
    if (converts && target == ScoringMethod::kImps) scorer::ScoreTravellerIMP(records, {});
    if (converts && target == ScoringMethod::kMatchpoints)
      scorer::ScoreTravellerMP(records, scorer::CountMatchpointFigures(records));
    for (int j = 0; j < s->records; ++j) {
      auto bytes = scorer::EncodeTravellerRecord(records[static_cast<std::size_t>(j)]);
      std::size_t at = static_cast<std::size_t>((t - 1) * s->records + j + 1) * 19;
      std::copy(bytes.begin(), bytes.end(), e.session.begin() + static_cast<long>(at));
    }
  }
  // The header: every traveller complete, the new method, nothing in byte 17.
  e.session[5] = static_cast<std::uint8_t>(s->travellers + 1);
  // Byte 8 is 0 for matchpoints. A session turned into IMPs gets 100, while one that was in IMPs
  // already keeps the byte it had.
  e.session[8] = target == ScoringMethod::kImps ? (s->method == target ? original[8] : 100) : 0;
  e.session[17] = 0;
  return e;
}

// Writes an archive of the given number of pairs and returns the labels the standings should show.
// Each label starts as the fallback under the pair's own number, and the pairs written replace
// theirs by 100 + k and the two names. With 150 pairs and the largest session of 168, pairs 151 to
// 168 are still expected under the fallback.
std::vector<scorer::PairLabel> WritePairArchive(const std::filesystem::path& dir, int pairs) {
  std::vector<scorer::PairLabel> labels(scorer::kMaxPairs + 1);
  labels[0] = {0, archive::ToCp866("Свободный тур")};
  for (int k = 1; k <= scorer::kMaxPairs; ++k)
    labels[static_cast<std::size_t>(k)] = {k, archive::ToCp866("Имя не введено")};
  Bytes bytes;
  auto append = [&bytes](const auto& r) { bytes.insert(bytes.end(), r.begin(), r.end()); };
  // Record 0 is the archive's header, so a record has to stand there for pair k to be found at
  // record k.
  append(archive::EncodePairRecord(archive::FreshPairRecord(0)));
  for (int k = 1; k <= pairs; ++k) {
    archive::PairRecord p = archive::FreshPairRecord(static_cast<std::int16_t>(100 + k));
    p.name1 = archive::ToCp866("Иванов" + std::to_string(k));
    p.name2 = archive::ToCp866("Петров" + std::to_string(k));
    append(archive::EncodePairRecord(p));
    labels[static_cast<std::size_t>(k)] = {100 + k, p.name1 + " - " + p.name2};
  }
  archive::RewriteFile(dir / "congrp.arx", bytes);
  return labels;
}

// Lets the library write a results file into a folder of its own and returns its bytes in CP866,
// so nothing the tool wrote can slip into the expectation. The method is passed separately because
// the header handed in may be the one from before the recount, with the old method in it.
std::string ExpectedResultsFile(const scorer::SessionTravellers& travellers, const SessionState& header_state,
                                ScoringMethod method, const std::vector<scorer::PairLabel>& labels) {
  TempDir dir;
  scorer::TotalsFigures figures{method, header_state.top, header_state.boards_per_round, header_state.imp_cap};
  scorer::PairTotals totals = scorer::RebuildTotals(travellers, figures, true);
  scorer::PairResults results = scorer::ComputeSessionResults(totals, scorer::kMaxPairs, method, header_state.top);
  scorer::WriteResultsFile(dir.path(), "001", totals, results, labels);
  return ReadText(dir / "Results.001");
}

// --- recount ---------------------------------------------------------------------------

struct RecountCase {
  const char* name;
  ScoringMethod stored;
  const char* option;  // nullptr: the stored method
  // The method the session must have afterwards. It is given apart from the option, since without
  // an option the target is the stored method and has to be named here.
  ScoringMethod target;
  SessionShape shape = {2, 5, 6, 2};
};

class RecountTest : public ::testing::TestWithParam<RecountCase> {};

// Runs the tool on one file and compares the session, the results file and the printed standings
// with what the library gives for the same bytes. The original bytes are read before the run,
// because the tool rewrites the file in place.
TEST_P(RecountTest, SameSessionBytesAndResultsAsTheLibrary) {
  const RecountCase& c = GetParam();
  TempDir dir;
  std::filesystem::path path = dir / "boards.001";
  // The codes have to suit the stored method: the first list is read as percentages, the second as
  // IMPs. Each of those used must also have a counterpart in the other method, which the assertion
  // on converted checks before the tool is run.
  std::vector<int> adjusted = c.stored == ScoringMethod::kMatchpoints ? std::vector<int>{16040, 14060, 15050}
                                                                      : std::vector<int>{10298, 19802, 10000};
  MakeSession(path, c.shape, c.stored, adjusted);
  std::vector<scorer::PairLabel> labels = WritePairArchive(dir.path(), 150);
  Bytes original = archive::ReadWholeFile(path);
  Expected expected = ExpectedRecount(original, c.target);
  ASSERT_TRUE(expected.converted);

  std::vector<std::string> args{"recount", path.string()};
  if (c.option != nullptr) args.emplace_back(c.option);
  ToolRun run = RunTool(args);

  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(archive::ReadWholeFile(path), expected.session);
  auto header_state = std::make_unique<SessionState>();
  // The figures come from the header before the recount. The top, the boards per round and the IMP
  // cap are the same after it, and the new method goes in as c.target.
  scorer::DecodeHeader(std::span(original).first(19), *header_state);
  std::string results = ExpectedResultsFile(expected.travellers, *header_state, c.target, labels);
  EXPECT_EQ(ReadText(dir / "Results.001"), results);
  // The standings are the results file's lines, in UTF-8 with LF.
  std::string utf8;
  for (const std::string& line : archive::SplitTextLines(results)) utf8 += archive::ToUtf8(line) + "\n";
  EXPECT_EQ(run.out, utf8);
  EXPECT_NE(run.out.find(" - Петров"), std::string::npos) << "names from the archive";
}

INSTANTIATE_TEST_SUITE_P(
    Methods, RecountTest,
    ::testing::Values(
        RecountCase{"MatchpointsKept", ScoringMethod::kMatchpoints, nullptr, ScoringMethod::kMatchpoints},
        RecountCase{"MatchpointsAsMp", ScoringMethod::kMatchpoints, "--mp", ScoringMethod::kMatchpoints},
        RecountCase{"MatchpointsToImps", ScoringMethod::kMatchpoints, "--imp", ScoringMethod::kImps},
        RecountCase{"ImpsKept", ScoringMethod::kImps, nullptr, ScoringMethod::kImps},
        RecountCase{"ImpsToMatchpoints", ScoringMethod::kImps, "--mp", ScoringMethod::kMatchpoints},
        // The largest session the file holds: 38 travellers of 84 records.
        RecountCase{"LargestToImps", ScoringMethod::kMatchpoints, "--imp", ScoringMethod::kImps, {6, 14, 38, 2}},
        RecountCase{"LargestToMatchpoints", ScoringMethod::kImps, "--mp", ScoringMethod::kMatchpoints, {6, 14, 38, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- score -----------------------------------------------------------------------------

// The session as a script might leave it: codes and pairs only, every result
// area and flag zero.
Bytes CodesOnly(Bytes session) {
  // Walks the records between the header and the tail, and both of those stay as they are. In each
  // record bytes 0 to 5, the two pair numbers and the code, survive and bytes 6 to 18 become zero.
  // The test is k + 1 < count because count - 1 would wrap round for an empty file.
  for (std::size_t k = 1; k + 1 < session.size() / 19; ++k)
    std::fill(session.begin() + static_cast<long>(k * 19 + 6), session.begin() + static_cast<long>((k + 1) * 19), 0);
  return session;
}

// The times of a folder and of every entry in it, in nanoseconds.
std::map<std::string, std::int64_t> FolderTimes(const std::filesystem::path& dir) {
  auto ns = [](std::filesystem::file_time_type t) {
    return static_cast<std::int64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count());
  };
  // The folder's own time is kept under ".". It changes when an entry is made, renamed or removed,
  // so it betrays a temporary that is gone again by the time the folder is listed.
  std::map<std::string, std::int64_t> times{{".", ns(std::filesystem::last_write_time(dir))}};
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    times[entry.path().filename().string()] = ns(entry.last_write_time());
  return times;
}

// The same, every time first set a year back, so that a file made in the
// folder and removed again, even within one tick of the clock, shows.
std::map<std::string, std::int64_t> AgedFolderTimes(const std::filesystem::path& dir) {
  const auto year_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365);
  for (const auto& entry : std::filesystem::directory_iterator(dir)) std::filesystem::last_write_time(entry, year_ago);
  std::filesystem::last_write_time(dir, year_ago);
  return FolderTimes(dir);
}

class ScoreTest : public ::testing::TestWithParam<ScoringMethod> {};

TEST_P(ScoreTest, CodesWithoutResultsGetTheResultsOfTheEntry) {
  TempDir dir;
  std::filesystem::path path = dir / "boards.001";
  std::vector<int> adjusted =
      GetParam() == ScoringMethod::kMatchpoints ? std::vector<int>{16040, 14060} : std::vector<int>{10298, 19802};
  // Scored through the library first: these bytes are what the tool must arrive at again once the
  // results have been wiped from the file.
  auto state = MakeSession(path, {2, 5, 6, 2}, GetParam(), adjusted);
  std::vector<scorer::PairLabel> labels = WritePairArchive(dir.path(), 20);
  const Bytes scored = archive::ReadWholeFile(path);
  archive::RewriteFile(path, CodesOnly(scored));

  // Taken when the last file of the setup is in place, since a later write would show up as a
  // change made by the dry run. The dry run comes before the real one, so that the absence of a
  // results file and a journal means something.
  const auto times = AgedFolderTimes(dir.path());
  ToolRun dry = RunTool({"score", path.string(), "--dry-run"});
  ASSERT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(FolderTimes(dir.path()), times) << "a dry run makes not even a temporary";
  EXPECT_EQ(archive::ReadWholeFile(path), CodesOnly(scored)) << "a dry run writes nothing";
  EXPECT_FALSE(std::filesystem::exists(dir / "Results.001"));
  EXPECT_FALSE(std::filesystem::exists(dir / "journal.001")) << "nor journals anything";

  ToolRun run = RunTool({"score", path.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  Bytes after = archive::ReadWholeFile(path);
  ASSERT_EQ(after.size(), scored.size());
  // Compared from byte 19 on, which leaves out the header: the scoring moves its byte 5 to one
  // past the last traveller. The tail is part of the comparison.
  EXPECT_TRUE(std::equal(scored.begin() + 19, scored.end(), after.begin() + 19)) << "travellers as scored at entry";
  EXPECT_EQ(after[5], state->travellers + 1);  // every traveller complete
  const scorer::SessionTravellers travellers =
      scorer::SessionTravellersOfFile(after, state->travellers, state->records);
  EXPECT_EQ(ReadText(dir / "Results.001"), ExpectedResultsFile(travellers, *state, GetParam(), labels));
  // The dry run has to print the very standings the real run prints, although it stores nothing.
  EXPECT_EQ(run.out, dry.out);
  // The scoring is one entry of the journal, and can be undone.
  const scorer::JournalView journal = scorer::ReadJournalOf(path, after);
  ASSERT_EQ(journal.counted, 1u);
  EXPECT_EQ(journal.read.entries[0].operation, scorer::JournalOperation::kToolScore);
  // Index 0 with one counted entry gives the session from before the scoring. It is worked back
  // from the present bytes and the journal, and must equal the stripped file byte for byte.
  EXPECT_EQ(*scorer::ImageAfterEntry(journal, after, 0).image, CodesOnly(scored));
}

INSTANTIATE_TEST_SUITE_P(Methods, ScoreTest, ::testing::Values(ScoringMethod::kMatchpoints, ScoringMethod::kImps),
                         [](const auto& info) {
                           return info.param == ScoringMethod::kImps ? std::string("Imps") : std::string("Matchpoints");
                         });

TEST(Recount, SixtyFortyBecomesPlusTwoMinusTwoImpsAndBack) {
  TempDir dir;
  std::filesystem::path path = dir / "boards.002";
  // Seven equal codes cover every remainder the builder can pick, so each traveller has one 60/40
  // record. On traveller 1 it is the one at j = 1, the second of its records, which lies at byte
  // 19 * 2 behind the header and the first record.
  auto state =
      MakeSession(path, {1, 4, 4, 1}, ScoringMethod::kMatchpoints, {16040, 16040, 16040, 16040, 16040, 16040, 16040});
  ASSERT_EQ(RunTool({"recount", path.string(), "--imp"}).status, 0);
  Bytes imps = archive::ReadWholeFile(path);
  TravellerRecord first = scorer::DecodeTravellerRecord(std::span(imps).subspan(19 * 2, 19));  // traveller 1, record 2
  EXPECT_EQ(first.code, 10298);
  EXPECT_EQ(first.NsImps(), 2);
  EXPECT_EQ(first.EwImps(), -2);
  EXPECT_EQ(first.Datum(), scorer::kAdjustedDatum);

  ASSERT_EQ(RunTool({"recount", path.string(), "--mp"}).status, 0);
  Bytes mp = archive::ReadWholeFile(path);
  TravellerRecord back = scorer::DecodeTravellerRecord(std::span(mp).subspan(19 * 2, 19));
  EXPECT_EQ(back.code, 16040);
  // With 4 tables the top is 6, so 60 % is 3.6 matchpoints and 40 % is 2.4. The comparison allows
  // a small difference because such fractions have no exact binary form.
  EXPECT_NEAR(static_cast<double>(back.NsResult()), 0.6 * state->top, 1e-9);
  EXPECT_NEAR(static_cast<double>(back.EwResult()), 0.4 * state->top, 1e-9);
  // Without an archive the pairs are shown under their own numbers.
  EXPECT_NE(ReadText(dir / "Results.002").find(archive::ToCp866("Имя не введено")), std::string::npos);
}

// A penalty keeps the figure the director typed through a change of method
// and back: 2 penalties of 5 % are 2 IMPs, and 2 penalties again.
TEST(Recount, PenaltiesChangeTheirMethodWithTheSessionAndComeBackAsTheyWere) {
  TempDir dir;
  std::filesystem::path path = dir / "boards.001";
  auto state = MakeSession(path, {1, 4, 4, 1}, ScoringMethod::kMatchpoints, {});
  // Index 0 belongs to no pair. With a top of 6, one penalty of 5 % is 0.3: pair 1 has 0.6, which
  // is two penalties, and pair 3 has -0.3, one with the opposite sign. After the change to IMPs
  // they must read 2 and -1.
  const std::vector<long double> penalties = {0, 0.1L * state->top, 0, -0.05L * state->top};
  archive::WritePenalties(dir.path(), "001", penalties, 8);
  const Bytes before = archive::ReadWholeFile(dir / "penalty.001");
  // Reads the file anew at each call, so the same expression gives the figures after each run of
  // the tool.
  auto penalty = [&](int pair) { return archive::ReadPenalties(dir.path(), "001", 8)[static_cast<std::size_t>(pair)]; };

  ASSERT_EQ(RunTool({"recount", path.string()}).status, 0);
  EXPECT_EQ(archive::ReadWholeFile(dir / "penalty.001"), before) << "a recount under its method keeps them";
  ASSERT_EQ(RunTool({"recount", path.string(), "--imp"}).status, 0);
  EXPECT_NEAR(static_cast<double>(penalty(1)), 2, 1e-9);
  EXPECT_NEAR(static_cast<double>(penalty(3)), -1, 1e-9);
  EXPECT_EQ(penalty(2), 0);
  ASSERT_EQ(RunTool({"recount", path.string(), "--mp"}).status, 0);
  // Bytes are compared here, not rounded values: turning 0.6 into 2 and back must give the very
  // same stored number, or repeated recounts would let the penalties drift.
  EXPECT_EQ(archive::ReadWholeFile(dir / "penalty.001"), before);
}

TEST(Recount, AdjustedCodeOfZeroAndHundredPercentGetsItsResults) {
  TempDir dir;
  std::filesystem::path path = dir / "boards.006";
  auto state = MakeSession(path, {1, 4, 4, 1}, ScoringMethod::kImps);
  Bytes bytes = archive::ReadWholeFile(path);
  // Just the code is replaced. The flag and the result bytes still belong to the ordinary score,
  // so the right matchpoints can come from the code alone: 0 for NS and the whole top of 6 for EW.
  archive::PutInt16(bytes, 19 * 1 + 4, 10100);  // traveller 1, record 1: NS 0 %, EW 100 % under matchpoints
  archive::RewriteFile(path, bytes);
  ASSERT_EQ(RunTool({"recount", path.string(), "--mp"}).status, 0);
  Bytes after = archive::ReadWholeFile(path);
  TravellerRecord record = scorer::DecodeTravellerRecord(std::span(after).subspan(19, 19));
  EXPECT_EQ(record.code, 10100);
  EXPECT_EQ(record.NsResult(), 0);
  EXPECT_NEAR(static_cast<double>(record.EwResult()), state->top, 1e-9);
}

// Conditions where the screens stop the recount: the file stays as it was and
// no results file is written.
struct RefusalCase {
  const char* name;
  int adjusted_code;  // put into traveller 3
  int non_standard;   // traveller in the tail list, 0 = none
  const char* option;
  // A session whose contents stop the recount exits with 1. That is apart from 3, which the
  // damaged and unwritable files below give, and from 2 for a wrong command line.
  int status;
  const char* message;
};

class RecountRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RecountRefusal, LeavesTheFileAsItWas) {
  const RefusalCase& c = GetParam();
  TempDir dir;
  std::filesystem::path path = dir / "boards.003";
  MakeSession(path, {1, 4, 4, 2}, ScoringMethod::kMatchpoints);
  Bytes bytes = archive::ReadWholeFile(path);
  // Traveller 3 starts after the header and 2 * 4 records, so its second record is number 10, and
  // the code lies 4 bytes into it, at byte 194. The message has to name this same traveller and
  // line.
  if (c.adjusted_code != 0) archive::PutInt16(bytes, 19 * (2 * 4 + 2) + 4, static_cast<std::int16_t>(c.adjusted_code));
  // The tail is the last 19 bytes, 6 table counts followed by 13 traveller numbers, so this is the
  // first place of the list.
  if (c.non_standard != 0) bytes[bytes.size() - 19 + 6] = static_cast<std::uint8_t>(c.non_standard);
  archive::RewriteFile(path, bytes);

  ToolRun run = RunTool({"recount", path.string(), c.option});
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(Lines(run.err), 1) << run.err;
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  EXPECT_EQ(archive::ReadWholeFile(path), bytes);
  EXPECT_FALSE(std::filesystem::exists(dir / "Results.003"));
  // One entry means the session by itself: a refusal leaves no journal behind either.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "a work copy was left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecountRefusal,
    ::testing::Values(RefusalCase{"Unconvertible", 25150, 0, "--imp", 1,
                                  "boards.003: Следует сначала исправить судейские результаты ! Бланк 3, строка 2"},
                      RefusalCase{"NonStandard", 0, 7, "--mp", 1,
                                  "В сессии есть бланки, посчитанные нестандартно (  7)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Recount, IgnoringTheNonStandardListEmptiesIt) {
  TempDir dir;
  std::filesystem::path path = dir / "boards.004";
  MakeSession(path, {1, 4, 4, 2}, ScoringMethod::kMatchpoints);
  Bytes bytes = archive::ReadWholeFile(path);
  bytes[bytes.size() - 19 + 6] = 2;
  archive::RewriteFile(path, bytes);
  ASSERT_EQ(RunTool({"recount", path.string(), "--ignore-non-standard"}).status, 0);
  Bytes after = archive::ReadWholeFile(path);
  EXPECT_EQ(after[after.size() - 19 + 6], 0);
}

// Counts everything directly in the folder, names that begin with a dot and subfolders included,
// so a leftover temporary raises the count whatever it is called.
std::size_t Entries(const std::filesystem::path& dir) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

// A recount that cannot write one of its two files writes neither.
struct UnwritableCase {
  const char* name;
  // Puts the folder into the state that blocks the recount. It runs after the session is made,
  // since a read-only folder would not accept a new file.
  void (*prepare)(const std::filesystem::path& dir);
  const char* message;
};

class UnwritableRecount : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableRecount, ChangesNoFile) {
  TempDir dir;
  std::filesystem::path path = dir / "boards.001";
  MakeSession(path, {1, 4, 4, 2}, ScoringMethod::kMatchpoints);
  Bytes bytes = archive::ReadWholeFile(path);
  GetParam().prepare(dir.path());
  // Counted after prepare, because one of the cases adds an entry of its own, the directory in the
  // place of the results file.
  const std::size_t entries = Entries(dir.path());
  // The folder's permissions are put back straight after the run. Entries cannot be removed from a
  // folder without write permission, so the temporary folder could not be cleared away otherwise.
  ToolRun run = RunTool({"recount", path.string(), "--imp"});
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(Lines(run.err), 1) << run.err;
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(archive::ReadWholeFile(path), bytes);
  // Asks for a regular file instead of mere existence, since in one case the name is there from
  // the start as a directory.
  EXPECT_FALSE(std::filesystem::is_regular_file(dir / "Results.001"));
  EXPECT_EQ(Entries(dir.path()), entries) << "a temporary was left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableRecount,
    ::testing::Values(
        UnwritableCase{"ResultsIsADirectory",
                       [](const std::filesystem::path& d) { std::filesystem::create_directory(d / "Results.001"); },
                       "Is a directory"},
        UnwritableCase{"ReadOnlySession",
                       [](const std::filesystem::path& d) { ::chmod((d / "boards.001").c_str(), 0444); },
                       "boards.001: Файл boards.001 защищен от записи"},
        UnwritableCase{"ReadOnlyDirectory", [](const std::filesystem::path& d) { ::chmod(d.c_str(), 0555); },
                       "доступен только для чтения: результаты можно смотреть и печатать, но не изменять"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Recount, ALinkedSessionIsRewrittenWhereTheLinkPoints) {
  TempDir dir;
  std::filesystem::create_directory(dir / "store");
  MakeSession(dir / "store" / "boards.001", {1, 4, 4, 2}, ScoringMethod::kMatchpoints);
  WritePairArchive(dir / "store", 8);
  // A relative target is resolved from the folder that holds the link, so it leads to
  // store/boards.001 whatever the working directory of the tool is.
  std::filesystem::create_symlink("store/boards.001", dir / "boards.001");
  ASSERT_EQ(RunTool({"recount", (dir / "boards.001").string(), "--imp"}).status, 0);
  EXPECT_NE(ReadText(dir / "store" / "Results.001").find(archive::ToCp866("Иванов1")), std::string::npos)
      << "the pair names of the archive beside the real file";
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "boards.001"));
  EXPECT_EQ(archive::ReadWholeFile(dir / "store" / "boards.001")[8], 100) << "the target holds the IMP session";
  // Everything the session owns lies beside the real file.
  EXPECT_EQ(Entries(dir / "store"), 4u);  // the session, its journal, Results.001, congrp.arx
  EXPECT_EQ(Entries(dir.path()), 2u);     // store, the link
}

// A kill between the two renames leaves the session new and the results
// old: "results" writes them again from the session, which it leaves alone.
TEST(Results, WritesTheResultsFileOfTheSessionAsItStands) {
  TempDir dir;
  std::filesystem::path path = dir / "boards.001";
  MakeSession(path, {2, 5, 6, 2}, ScoringMethod::kMatchpoints);
  archive::RewriteFile(dir / ".boards.001.rewrite-x1y2z3", Bytes{1});  // left by a killed run
  // The change to IMPs makes the session differ from the one first stored, so the later comparison
  // shows that "results" reads the file as it is now.
  ToolRun recount = RunTool({"recount", path.string(), "--imp"});
  ASSERT_EQ(recount.status, 0) << recount.err;
  EXPECT_EQ(Entries(dir.path()), 3u) << "the stale temporary stayed";  // the session, its journal, Results
  Bytes session = archive::ReadWholeFile(path);
  std::string results = ReadText(dir / "Results.001");
  // Stands for results older than the session. The text is nothing the tool could write, so
  // finding the right standings afterwards proves that the file was written again.
  archive::RewriteFile(dir / "Results.001", Bytes{'o', 'l', 'd'});

  ToolRun run = RunTool({"results", path.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, recount.out);
  EXPECT_EQ(ReadText(dir / "Results.001"), results);
  EXPECT_EQ(archive::ReadWholeFile(path), session);
}

// No layout's file can be larger than the system writes it: a 1 GB file is
// refused by its size alone, before a byte of it is read.
TEST(Show, AFileLargerThanItsLayoutIsRefusedUnread) {
  for (const char* name : {"boards.001", "Class.arx", "kvam.arx", "congrp.arx", "hands.001"}) {
    TempDir dir;
    std::filesystem::path path = dir / name;
    // One byte brings the file into being, and resize_file then extends it to 2^30 = 1073741824
    // bytes. On a file system with sparse files this takes hardly any disk space, and the figure
    // is the one looked for in the message.
    std::ofstream(path, std::ios::binary).put('\0');
    std::filesystem::resize_file(path, std::uintmax_t{1} << 30);
    for (const char* command : {"show", "recount"}) {
      // recount takes session files and nothing else, so the other names are tried with show
      // alone.
      if (std::string(command) == "recount" && std::string(name) != "boards.001") continue;
      ToolRun run = RunTool({command, path.string()});
      EXPECT_EQ(run.status, 3) << name;
      EXPECT_EQ(run.out, "") << name;
      EXPECT_NE(run.err.find("1073741824 bytes"), std::string::npos) << name << ": " << run.err;
    }
  }
}

struct DamageCase {
  const char* name;
  // Changes the bytes of a sound session in memory. The result is written to disk before the run
  // and compared with the file after it.
  void (*damage)(Bytes&);
  const char* message;
};

class DamagedSession : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedSession, IsNotTouched) {
  TempDir dir;
  std::filesystem::path path = dir / "boards.005";
  MakeSession(path, {1, 4, 4, 2}, ScoringMethod::kMatchpoints);
  Bytes bytes = archive::ReadWholeFile(path);
  GetParam().damage(bytes);
  archive::RewriteFile(path, bytes);
  ToolRun run = RunTool({"recount", path.string(), "--imp"});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(Lines(run.err), 1);
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  EXPECT_EQ(archive::ReadWholeFile(path), bytes);
  EXPECT_FALSE(std::filesystem::exists(dir / "Results.005"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "a work copy was left behind";
}

// The damage is of two sorts, wrong lengths and header bytes out of range. Byte 3 is the number of
// sections, and byte 8 set to 255 is reported as 55 records to drop where at most 30 are allowed.
// An emptied file gets the message about the working mode instead of one about damage.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSession,
    ::testing::Values(DamageCase{"TailLost", [](Bytes& b) { b.resize(b.size() - 19); },
                                 "Файл сессии испорчен: размер файла"},
                      DamageCase{"NineSections", [](Bytes& b) { b[3] = 9; }, "Файл сессии испорчен: секций 9"},
                      DamageCase{"HeaderCut", [](Bytes& b) { b.resize(10); }, "запись 0 (заголовок) неполная"},
                      DamageCase{"ImpTrimFiftyFive", [](Bytes& b) { b[8] = 255; },
                                 "Файл сессии испорчен: отбрасываемых записей 55, допустимо от 0 до 30"},
                      DamageCase{"Empty", [](Bytes& b) { b.clear(); }, "Работа в данном режиме невозможна !"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- show ------------------------------------------------------------------------------

Bytes Concat(const std::vector<Bytes>& records) {
  Bytes out;
  for (const Bytes& r : records) out.insert(out.end(), r.begin(), r.end());
  return out;
}

// The encoders return containers of differing types. This turns each into a Bytes, so that Concat
// can take records of unlike sizes in one list.
template <typename Array>
Bytes B(const Array& a) {
  return Bytes(a.begin(), a.end());
}

Bytes Real(long double v) { return B(archive::EncodeReal48(v)); }

// Low byte first, negative values in two's complement: 300 becomes 2C 01 and -3 becomes FD FF.
Bytes Int16s(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  }
  return out;
}

// One length byte and then capacity bytes of text, so a contract of 9 takes 10 bytes and a deal
// line of 36 takes 37. The text is turned into CP866 first, where a Cyrillic letter is one byte,
// so the capacity counts characters. The unused rest stays zero.
Bytes StringRecord(std::string_view utf8, std::size_t capacity) {
  Bytes r(capacity + 1);
  archive::PutString(r, 0, capacity, archive::ToCp866(utf8));
  return r;
}

// Turns a JSON list into numbers of type T. A number with a point or an exponent goes through Real
// and the others through Int, so a whole number is not sent through floating point and a fraction
// does not lose its digits after the point.
template <typename T>
std::vector<T> Numbers(const Json& list) {
  std::vector<T> out;
  for (const Json& v : list.items)
    out.push_back(static_cast<T>(v.kind == Json::kNumber && v.text.find_first_of(".e") != std::string::npos ? v.Real()
                                                                                                            : v.Int()));
  return out;
}

// Fills a fixed array from a JSON list of exactly the same length. The ASSERT leaves this function
// and not the test that called it: a wrong length is recorded as a failure, the array keeps its
// former values and the rebuilding goes on.
template <typename Array>
void Fill(Array& a, const Json& list) {
  auto values = Numbers<long double>(list);
  ASSERT_EQ(values.size(), a.size());
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<typename Array::value_type>(values[i]);
}

// The values are picked to strain the text forms: quotes and a backslash that need escaping,
// letters beyond ASCII, a negative archive number, and a city of 15 letters and 5 blanks that
// fills its room of 20. Dropping the trailing blanks would change the stored length.
archive::PairRecord SamplePair(int k) {
  archive::PairRecord p = archive::FreshPairRecord(static_cast<std::int16_t>(200 + k));
  p.name1 = archive::ToCp866("Ёлкин " + std::to_string(k));
  p.name2 = archive::ToCp866("Щукин \"Ж\" \\");
  p.city = archive::ToCp866("Санкт-Петербург     ");
  for (int s = 0; s < 9; ++s) {
    // The third of k has no finite binary form. For k = 1 the first result is 37.8333..., so the
    // tool has to print enough digits for the encoder to arrive at the same stored bytes again.
    p.results[s] = 37.5L + s * 1.125L + k / 3.0L;
    p.places[s] = static_cast<std::int16_t>(s * k);
  }
  p.sessions_played = 3;
  p.rank1 = -2.5L;
  p.rank2 = 0.5L;
  p.archive_number1 = 1234;
  p.archive_number2 = -7;
  p.city_code1 = 7;
  p.city_code2 = 42;
  p.sex1 = 1;
  p.sex2 = 2;
  p.category = 3;
  return p;
}

// Sets values at the edge of their types, such as 65535 in an unsigned 16-bit field and -5 in a
// signed one, which a wrong signedness on output would turn into another number. Fields not named
// here keep what NewPlayer gives them.
archive::PlayerRecord SamplePlayer(int k) {
  archive::PlayerRecord p = archive::NewPlayer(static_cast<std::int16_t>(k));
  p.surname = archive::ToCp866("Жуков");
  p.first_name = archive::ToCp866("Юрий");
  p.initials_surname = archive::ToCp866("Ю.Жуков");
  p.family = archive::ToCp866("женат, двое детей");
  p.address = archive::ToCp866("ул. Ленина, 1 ║");
  for (int i = 0; i < 10; ++i) p.tournament_results[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i * 97);
  p.home_phone = 1234567;
  p.rank = -1.0L / 3;
  p.prize_points = 300;
  p.master_points_total = 1500;
  p.rating = 9999;
  p.national_figures = {-1, 2, 3};
  p.rating_points = {1, 2, 3, 65535};
  p.female = true;
  p.local_master_points = -5;
  return p;
}

using Rebuild = Bytes (*)(const std::vector<Json>&);

struct LayoutCase {
  // The file name is more than a label: the tool finds the layout by it. It also becomes the name
  // of the test.
  const char* name;
  Bytes (*build)();
  Rebuild rebuild;
};

// Must stay an IMP session, because RebuildSession puts the results back as a datum and IMPs. It
// has 4 travellers of 2 * 3 = 6 records, so 26 records with the header and the tail.
Bytes SessionFile() {
  TempDir dir;
  MakeSession(dir / "boards.777", {2, 3, 4, 2}, ScoringMethod::kImps, {10298, 19802});
  return archive::ReadWholeFile(dir / "boards.777");
}

// Puts each record together again from its named fields. In the header the ten names stand in the
// order of bytes 0 to 9, followed by six section codes, the top, the reserved byte and the IMP
// cap: 10 + 6 + 3 = 19 bytes. Any kind but header and tail is taken for a record of a traveller.
Bytes RebuildSession(const std::vector<Json>& records) {
  Bytes out;
  for (const Json& r : records) {
    std::string kind = r["kind"].text;
    Bytes b(19);
    if (kind == "header") {
      const char* names[] = {"pairs",   "rounds",         "boards_per_round",      "sections",
                             "tables",  "next_traveller", "results_per_traveller", "movement_code",
                             "scoring", "travellers"};
      for (int i = 0; i < 10; ++i) b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(r[names[i]].Int());
      auto codes = Numbers<int>(r["section_codes"]);
      for (int i = 0; i < 6; ++i)
        b[static_cast<std::size_t>(10 + i)] = static_cast<std::uint8_t>(codes[static_cast<std::size_t>(i)]);
      b[16] = static_cast<std::uint8_t>(r["top"].Int());
      b[17] = static_cast<std::uint8_t>(r["reserved"].Int());
      b[18] = static_cast<std::uint8_t>(r["imp_cap"].Int());
    } else if (kind == "tail") {
      auto tables = Numbers<int>(r["section_tables"]);
      auto list = Numbers<int>(r["non_standard"]);
      for (int i = 0; i < 6; ++i)
        b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(tables[static_cast<std::size_t>(i)]);
      for (int i = 0; i < 13; ++i)
        b[static_cast<std::size_t>(6 + i)] = static_cast<std::uint8_t>(list[static_cast<std::size_t>(i)]);
    } else {
      TravellerRecord t;
      t.ns = static_cast<std::int16_t>(r["ns"].Int());
      t.ew = static_cast<std::int16_t>(r["ew"].Int());
      t.code = static_cast<std::int16_t>(r["code"].Int());
      t.excluded = static_cast<std::uint8_t>(r["excluded"].Int());
      // Datum and IMPs are set together through the record's own method, since they share the
      // bytes that hold matchpoints in a session of the other method.
      t.SetImps(static_cast<std::int16_t>(r["datum"].Int()), static_cast<std::int16_t>(r["ns_imps"].Int()),
                static_cast<std::int16_t>(r["ew_imps"].Int()));
      b = B(scorer::EncodeTravellerRecord(t));
    }
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

Bytes PairArchive() {
  archive::PairArchiveHeader h;
  h.imps = true;
  h.title = archive::ToCp866("Кубок города \"Весна\"");
  // The header is encoded with a fresh pair record as its raw bytes. RebuildPairArchive sets the
  // same ones, so bytes that the JSON does not name are equal on both sides.
  h.raw = archive::EncodePairRecord(archive::FreshPairRecord(0));
  return Concat({B(archive::EncodePairArchiveHeader(h)), B(archive::EncodePairRecord(SamplePair(1))),
                 B(archive::EncodePairRecord(SamplePair(2)))});
}

// Record 0 has the header's fields and the rest have those of a pair, hence the loop from 1. An
// empty list throws at at(0).
Bytes RebuildPairArchive(const std::vector<Json>& records) {
  archive::PairArchiveHeader h;
  h.imps = records.at(0)["imps"].boolean;
  h.title = Cp(records[0]["title"]);
  h.raw = archive::EncodePairRecord(archive::FreshPairRecord(0));
  std::vector<Bytes> out{B(archive::EncodePairArchiveHeader(h))};
  for (std::size_t k = 1; k < records.size(); ++k) {
    const Json& r = records[k];
    archive::PairRecord p;
    p.name1 = Cp(r["name1"]);
    p.name2 = Cp(r["name2"]);
    p.separator = Cp(r["separator"]);
    p.congress_number = static_cast<std::int16_t>(r["congress_number"].Int());
    p.city = Cp(r["city"]);
    Fill(p.results, r["results"]);
    Fill(p.places, r["places"]);
    p.sessions_played = static_cast<std::uint8_t>(r["sessions_played"].Int());
    p.rank1 = r["rank1"].Real();
    p.rank2 = r["rank2"].Real();
    p.archive_number1 = static_cast<std::int16_t>(r["archive_number1"].Int());
    p.archive_number2 = static_cast<std::int16_t>(r["archive_number2"].Int());
    p.city_code1 = static_cast<std::uint8_t>(r["city_code1"].Int());
    p.city_code2 = static_cast<std::uint8_t>(r["city_code2"].Int());
    p.sex1 = static_cast<std::uint8_t>(r["sex1"].Int());
    p.sex2 = static_cast<std::uint8_t>(r["sex2"].Int());
    p.category = static_cast<std::uint8_t>(r["category"].Int());
    out.push_back(B(archive::EncodePairRecord(p)));
  }
  return Concat(out);
}

// The last record is number 1002 at position 2, so a tool that showed the position as the player's
// number would be caught.
Bytes Players() {
  return Concat({B(archive::EncodePlayerRecord(archive::NewPlayer(0))), B(archive::EncodePlayerRecord(SamplePlayer(1))),
                 B(archive::EncodePlayerRecord(SamplePlayer(1002)))});
}

Bytes RebuildPlayers(const std::vector<Json>& records) {
  std::vector<Bytes> out;
  for (const Json& r : records) {
    archive::PlayerRecord p;
    p.number = static_cast<std::int16_t>(r["number"].Int());
    p.status = static_cast<std::uint8_t>(r["status"].Int());
    p.city_code = static_cast<std::uint8_t>(r["city_code"].Int());
    p.surname = Cp(r["surname"]);
    p.patronymic = Cp(r["patronymic"]);
    p.first_name = Cp(r["first_name"]);
    p.initials_surname = Cp(r["initials_surname"]);
    p.birth_year = static_cast<std::uint16_t>(r["birth_year"].Int());
    p.birth_month = static_cast<std::uint16_t>(r["birth_month"].Int());
    p.birth_day = static_cast<std::uint16_t>(r["birth_day"].Int());
    p.first_year_of_play = static_cast<std::uint16_t>(r["first_year_of_play"].Int());
    p.family = Cp(r["family"]);
    Fill(p.tournament_results, r["tournament_results"]);
    p.education = Cp(r["education"]);
    p.work = Cp(r["work"]);
    p.address = Cp(r["address"]);
    p.home_phone = static_cast<std::int32_t>(r["home_phone"].Int());
    p.work_phone = static_cast<std::int32_t>(r["work_phone"].Int());
    p.rank = r["rank"].Real();
    p.prize_points = static_cast<std::uint16_t>(r["prize_points"].Int());
    p.master_points_total = static_cast<std::int16_t>(r["master_points_total"].Int());
    p.ebl_points = static_cast<std::int16_t>(r["ebl_points"].Int());
    p.rating = static_cast<std::uint16_t>(r["rating"].Int());
    Fill(p.national_figures, r["national_figures"]);
    Fill(p.rating_points, r["rating_points"]);
    p.away_master_points = static_cast<std::int16_t>(r["away_master_points"].Int());
    p.rating_tournament_count = static_cast<std::uint8_t>(r["rating_tournament_count"].Int());
    p.fee = static_cast<std::uint16_t>(r["fee"].Int());
    p.female = r["female"].boolean;
    p.master_points_before = static_cast<std::int16_t>(r["master_points_before"].Int());
    p.master_points_of_year = static_cast<std::int16_t>(r["master_points_of_year"].Int());
    p.national_marker = static_cast<std::uint8_t>(r["national_marker"].Int());
    p.local_master_points = static_cast<std::int16_t>(r["local_master_points"].Int());
    out.push_back(B(archive::EncodePlayerRecord(p)));
  }
  return Concat(out);
}

Bytes PlayerIndex() {
  archive::AlphaIndexRecord e = archive::IndexRecordOf(SamplePlayer(5));
  e.patronymic = archive::ToCp866("Ильич");
  return Concat({B(archive::EncodeAlphaIndexRecord({})), B(archive::EncodeAlphaIndexRecord(e))});
}

Bytes RebuildPlayerIndex(const std::vector<Json>& records) {
  std::vector<Bytes> out;
  for (const Json& r : records)
    out.push_back(B(archive::EncodeAlphaIndexRecord({static_cast<std::int16_t>(r["number"].Int()), Cp(r["surname"]),
                                                     Cp(r["patronymic"]), Cp(r["first_name"]),
                                                     static_cast<std::uint8_t>(r["city_code"].Int())})));
  return Concat(out);
}

Bytes Cities() {
  return Concat({B(archive::EncodeCityRecord({archive::ToCp866("Россия"), archive::ToCp866("РФ")})),
                 B(archive::EncodeCityRecord({archive::ToCp866("Новосибирск"), archive::ToCp866("Нск")}))});
}

Bytes RebuildCities(const std::vector<Json>& records) {
  std::vector<Bytes> out;
  for (const Json& r : records) out.push_back(B(archive::EncodeCityRecord({Cp(r["name"]), Cp(r["short_name"])})));
  return Concat(out);
}

// The rating of 65000 is beyond a signed 16-bit number and the rank of -25 tenths is below zero,
// so both kinds of field have to be printed by their own type.
Bytes Classification() {
  return Concat({B(archive::EncodeClassRecord({12, -25, 200, 1500, 30, 12, 700, 65000})),
                 B(archive::EncodeClassRecord({1001, 60, 0, 0, 0, 0, 0, 0}))});
}

Bytes RebuildClassification(const std::vector<Json>& records) {
  std::vector<Bytes> out;
  for (const Json& r : records) {
    archive::ClassRecord c{static_cast<std::int16_t>(r["number"].Int()),
                           static_cast<std::int16_t>(r["rank_tenths"].Int()),
                           static_cast<std::uint8_t>(r["prize_points"].Int()),
                           static_cast<std::int16_t>(r["master_points_total"].Int()),
                           static_cast<std::int16_t>(r["ebl_points"].Int()),
                           static_cast<std::int16_t>(r["away_master_points"].Int()),
                           static_cast<std::int16_t>(r["master_points_of_year"].Int()),
                           static_cast<std::uint16_t>(r["rating"].Int())};
    out.push_back(B(archive::EncodeClassRecord(c)));
  }
  return Concat(out);
}

// The first value has to be 0, as the tool reports a penalty file whose record 0 holds anything
// else. The seventh at the end is another fraction that needs its digits printed in full.
Bytes Penalties() { return Concat({Real(0), Real(1.2L), Real(-2.4L), Real(0), Real(1.0L / 7)}); }
Bytes RebuildPenalties(const std::vector<Json>& records) {
  std::vector<Bytes> out;
  for (const Json& r : records) out.push_back(Real(r["penalty"].Real()));
  return Concat(out);
}

Bytes Weight() { return Real(1.5L); }
Bytes RebuildWeight(const std::vector<Json>& records) { return Real(records.at(0)["weight"].Real()); }

// The empty contract in the middle must come back as a length of zero and keep its place. Skipping
// it would move the third contract forward.
Bytes Contracts() { return Concat({StringRecord("4♠X N", 9), StringRecord("", 9), StringRecord("3БК W", 9)}); }
Bytes RebuildContracts(const std::vector<Json>& records) {
  std::vector<Bytes> out;
  for (const Json& r : records) out.push_back(StringRecord(r["contract"].text, 9));
  return Concat(out);
}

// A deal is 15 lines of 37 bytes, 555 in all: a caption and then 14 equal lines with the stored
// signs $ # @ & for the suits.
Bytes DealRecord(int board) {
  std::vector<Bytes> lines;
  for (int i = 0; i < 15; ++i)
    lines.push_back(StringRecord(i == 0 ? "Сдача " + std::to_string(board) : "$AKQ #J10 @9 &8765432", 36));
  return Concat(lines);
}
Bytes Deals() { return Concat({DealRecord(1), DealRecord(2)}); }
// The lines of all deals are put one after another, which gives the same bytes because the file
// has nothing between its deals. The JSON therefore has to give the lines as stored, with $ and
// not with a spade sign.
Bytes RebuildDeals(const std::vector<Json>& records) {
  std::vector<Bytes> out;
  for (const Json& r : records)
    for (const Json& line : r["lines"].items) out.push_back(StringRecord(line.text, 36));
  return Concat(out);
}

Bytes CongressInfo() { return Int16s({2, 1, 1}); }
Bytes Seeding() { return Int16s({5, 3, 1, 2, 4}); }
Bytes Participants() { return Int16s({1, 101, 2, 102, 4, -3}); }
// Index 300 does not fit one byte, so its high byte is tried as well. Two entries share index 2
// and differ in the player alone.
Bytes PairIndex() {
  return Concat({B(archive::EncodeAlphaEntry({2, 1})), B(archive::EncodeAlphaEntry({2, 2})),
                 B(archive::EncodeAlphaEntry({300, 1}))});
}

// Each of the three records has a member name of its own, so the position picks the name. A count
// under the wrong name throws in the lookup.
Bytes RebuildCongressInfo(const std::vector<Json>& records) {
  const char* names[] = {"preliminary", "final", "consolation"};
  Bytes out;
  for (std::size_t k = 0; k < records.size(); ++k) {
    Bytes v = Int16s({static_cast<int>(records[k][names[k]].Int())});
    out.insert(out.end(), v.begin(), v.end());
  }
  return out;
}
Bytes RebuildSeeding(const std::vector<Json>& records) {
  Bytes out;
  for (const Json& r : records) {
    Bytes v = Int16s({static_cast<int>(r["pair_index"].Int())});
    out.insert(out.end(), v.begin(), v.end());
  }
  return out;
}
Bytes RebuildParticipants(const std::vector<Json>& records) {
  Bytes out;
  for (const Json& r : records) {
    Bytes v = Int16s({static_cast<int>(r["pair_index"].Int()), static_cast<int>(r["congress_number"].Int())});
    out.insert(out.end(), v.begin(), v.end());
  }
  return out;
}
Bytes RebuildPairIndex(const std::vector<Json>& records) {
  std::vector<Bytes> out;
  for (const Json& r : records)
    out.push_back(B(archive::EncodeAlphaEntry(
        {static_cast<std::int16_t>(r["pair_index"].Int()), static_cast<std::uint8_t>(r["player"].Int())})));
  return Concat(out);
}

class ShowJson : public ::testing::TestWithParam<LayoutCase> {};

// Builds a file, shows it as JSON and encodes it anew from the JSON fields. Equal bytes mean that
// the output named each field needed and lost no digit or blank. The check of the record numbers
// comes first, so that a wrong order shows as such.
TEST_P(ShowJson, FieldsReadBackToTheSameBytes) {
  TempDir dir;
  std::filesystem::path path = dir / GetParam().name;
  Bytes bytes = GetParam().build();
  archive::RewriteFile(path, bytes);
  ToolRun run = RunTool({"show", path.string(), "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  Json json = JsonReader(run.out).Read();
  EXPECT_EQ(json["file"].text, GetParam().name);
  std::vector<Json> records = json["records"].items;
  for (std::size_t k = 0; k < records.size(); ++k) EXPECT_EQ(records[k]["record"].Int(), static_cast<long long>(k));
  EXPECT_EQ(GetParam().rebuild(records), bytes);
}

// Some builders appear under two names, as Pairs.rnk and Pairs03.rnk do, and with other letter
// cases, to try the choice of the layout by the file name as well as the contents.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ShowJson,
    ::testing::Values(
        LayoutCase{"boards.777", SessionFile, RebuildSession},
        LayoutCase{"congrp.arx", PairArchive, RebuildPairArchive},
        LayoutCase{"PAIRS.TMP", PairArchive, RebuildPairArchive}, LayoutCase{"kvam.arx", Players, RebuildPlayers},
        LayoutCase{"Kvam042.Arx", Players, RebuildPlayers}, LayoutCase{"abc.arx", PlayerIndex, RebuildPlayerIndex},
        LayoutCase{"City.tmp", PlayerIndex, RebuildPlayerIndex}, LayoutCase{"City.arx", Cities, RebuildCities},
        LayoutCase{"Classr.arx", Classification, RebuildClassification},
        LayoutCase{"penalty.001", Penalties, RebuildPenalties}, LayoutCase{"Weight.004", Weight, RebuildWeight},
        LayoutCase{"contract.002", Contracts, RebuildContracts}, LayoutCase{"hands.003", Deals, RebuildDeals},
        LayoutCase{"Congress.inf", CongressInfo, RebuildCongressInfo}, LayoutCase{"Pairs.rnk", Seeding, RebuildSeeding},
        LayoutCase{"Pairs03.rnk", Seeding, RebuildSeeding},
        LayoutCase{"Pairstot.rnk", Participants, RebuildParticipants},
        LayoutCase{"abcpair.arx", PairIndex, RebuildPairIndex}),
    [](const auto& info) {
      // The test framework allows letters, digits and underscores in these names, so boards.777
      // becomes boards_777.
      std::string name = info.param.name;
      for (char& c : name)
        if (c == '.') c = '_';
      return name;
    });

TEST(ShowJson, SessionFieldsKeepTheirMeaning) {
  TempDir dir;
  archive::RewriteFile(dir / "boards.777", SessionFile());
  std::vector<Json> records = JsonRecords(RunTool({"show", (dir / "boards.777").string(), "--json"}).out);
  ASSERT_EQ(records.size(), 4u * 6 + 2);
  EXPECT_EQ(records[0]["kind"].text, "header");
  EXPECT_EQ(records[0]["travellers"].Int(), 4);
  EXPECT_EQ(records[0]["scoring"].Int(), 100);
  EXPECT_EQ(records[1]["traveller"].Int(), 1);
  // Record 0 is the header and records 1 to 6 are traveller 1, so record 7 has to be the first
  // position of traveller 2.
  EXPECT_EQ(records[7]["traveller"].Int(), 2);
  EXPECT_EQ(records[7]["position"].Int(), 1);
  EXPECT_EQ(records.back()["kind"].text, "tail");
}

TEST(ShowText, DealsShowTheSuitsAsOnTheScreen) {
  TempDir dir;
  archive::RewriteFile(dir / "hands.003", Deals());
  ToolRun run = RunTool({"show", (dir / "hands.003").string()});
  ASSERT_EQ(run.status, 0);
  // The stored signs appear as suit symbols in the text form, $ as spades, # as hearts, @ as
  // diamonds and & as clubs, unlike in the JSON.
  EXPECT_NE(run.out.find("\"♠AKQ ♥J10 ♦9 ♣8765432\""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("hands.003: deals, 2 records"), std::string::npos);
}

TEST(ShowText, PairArchiveInUtf8) {
  TempDir dir;
  archive::RewriteFile(dir / "congrp.arx", PairArchive());
  ToolRun run = RunTool({"show", (dir / "congrp.arx").string()});
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("record 2 (pair)\n  name1: \"Ёлкин 2\"\n"), std::string::npos) << run.out;
  // Quotes inside a value are escaped in the text form too, so the end of the value can be told.
  EXPECT_NE(run.out.find("  title: \"Кубок города \\\"Весна\\\"\"\n"), std::string::npos) << run.out;
}

TEST(ShowJson, ANameThatIsNotUtf8StaysValidJson) {
  TempDir dir;
  // The literal is split before the last character because a hex escape takes every hex digit that
  // follows: written together, the 1 would be read as part of it.
  const std::string name =
      "boards.\x8e\xa1"
      "1";  // CP866 bytes
  archive::RewriteFile(dir / name, SessionFile());
  ToolRun run = RunTool({"show", (dir / name).string(), "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.find('\x8e'), std::string::npos);
  // Neither byte can start a UTF-8 character, so each is replaced by U+FFFD and the 1 after them
  // survives. Copied as they are, they would make the whole output invalid as JSON.
  EXPECT_EQ(JsonReader(run.out).Read()["file"].text, "boards.\uFFFD\uFFFD1");
}

// The text and the JSON of a sample file of every layout, byte for byte as
// kept beside it in testdata/show. BRIDGETOOL_WRITE_GOLDEN=1 writes what the
// tool shows now instead, for a new sample.
class ShowGolden : public ::testing::TestWithParam<const char*> {};

TEST_P(ShowGolden, TextAndJsonAsKept) {
  const std::filesystem::path sample = std::filesystem::path(BRIDGETOOL_TESTDATA) / "show" / GetParam();
  ASSERT_TRUE(std::filesystem::exists(sample)) << sample;
  // One sample gives two runs. The empty format stands for the text form and adds no argument,
  // since an empty string would reach the tool as an argument of its own.
  for (const auto& [format, extension] : {std::pair{"", ".txt"}, std::pair{"--json", ".json"}}) {
    std::vector<std::string> args = {"show", sample.string()};
    if (*format) args.push_back(format);
    ToolRun run = RunTool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::filesystem::path golden = sample.string() + extension;
    // With the variable set, the file is written and the comparison skipped, so such a run proves
    // nothing about the output. The files land in the test data itself, and the differences have
    // to be looked at there.
    if (std::getenv("BRIDGETOOL_WRITE_GOLDEN")) {
      std::ofstream(golden, std::ios::binary) << run.out;
      continue;
    }
    EXPECT_EQ(run.out, ReadText(golden)) << golden;
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ShowGolden,
                         ::testing::Values("boards.777", "boards.101", "Congress.inf", "congrp.arx", "abcpair.arx",
                                           "Pairs.rnk", "Pairstot.rnk", "penalty.001", "Weight.004", "contract.002",
                                           "hands.003", "kvam.arx", "abc.arx", "City.arx", "Classr.arx"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '.') c = '_';
                           return name;
                         });

struct ShowDamage {
  // The name selects the layout and the test name, and test names must differ within a suite. That
  // is why the session cases end in 777, 778 and 779.
  const char* name;
  Bytes (*build)();
  const char* message;
  // The records before the damage are shown; a file whose size or session
  // header is wrong shows nothing at all.
  bool records_before = true;
};

class ShowDamaged : public ::testing::TestWithParam<ShowDamage> {};

// Exactly one line goes to stderr and names the record, even when the records before it have been
// printed to stdout.
TEST_P(ShowDamaged, ExitsWithThreeNamingTheRecord) {
  TempDir dir;
  std::filesystem::path path = dir / GetParam().name;
  archive::RewriteFile(path, GetParam().build());
  ToolRun run = RunTool({"show", path.string(), "--json"});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(Lines(run.err), 1);
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  // Even after an error the output has to be closed properly: the reader throws on a missing
  // bracket, so this fails if the tool stops in the middle of its JSON.
  if (GetParam().records_before) {
    EXPECT_NO_THROW(JsonReader(run.out).Read()) << run.out;  // valid JSON up to the damage
  } else {
    EXPECT_EQ(run.out, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShowDamaged,
    ::testing::Values(ShowDamage{"congrp.arx",
                                 [] {
                                   Bytes b = PairArchive();
                                   b[2 * 161 + 46] = 25;
                                   return b;
                                 },
                                 "record 2: field \"city\" at offset 46 has length 25, room for 20"},
                      ShowDamage{"kvam.arx",
                                 [] {
                                   Bytes b = Players();
                                   b.resize(b.size() - 100);
                                   return b;
                                 },
                                 "record 2: incomplete: 376 bytes after the last whole record, 476 expected", false},
                      ShowDamage{"boards.777",
                                 [] {
                                   Bytes b = SessionFile();
                                   b[9] = 40;
                                   return b;
                                 },
                                 "record 0: header: Файл сессии испорчен: бланков 40, допустимо от 1 до 38", false},
                      ShowDamage{"boards.778",
                                 [] {
                                   Bytes b = SessionFile();
                                   b.resize(b.size() - 19);
                                   return b;
                                 },
                                 "record 0: header: Файл сессии испорчен: размер файла", false},
                      ShowDamage{"boards.779",
                                 [] {
                                   Bytes b = SessionFile();
                                   b.resize(10);
                                   return b;
                                 },
                                 "record 0: incomplete: 10 bytes after the last whole record, 19 expected", false},
                      ShowDamage{"Weight.001", [] { return Real(150); }, "record 0: weight 150"},
                      ShowDamage{"Weight.002", [] { return Bytes{}; }, "record 0: missing", false},
                      ShowDamage{"penalty.001",
                                 [] {
                                   return Concat({Real(2), Real(1)});
                                 },
                                 "record 0: holds 2"},
                      ShowDamage{"abcpair.arx",
                                 [] {
                                   // Three whole entries stand before the bad one, which is
                                   // therefore record 3. Its bytes are index 1, low byte first,
                                   // and player 3, where the sound entries have 1 or 2.
                                   return Concat({PairIndex(), Bytes{1, 0, 3}});
                                 },
                                 "record 3: player 3"},
                      ShowDamage{"hands.001",
                                 [] {
                                   Bytes b = Deals();
                                   b[555 + 37 * 4] = 40;
                                   return b;
                                 },
                                 "record 1: line 5 at offset 148 has length 40"}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& c : name)
        if (c == '.') c = '_';
      return name;
    });

// --- The command line ----------------------------------------------------------------------

struct UsageCase {
  std::vector<std::string> args;
  int status;
  const char* text;  // in stdout for status 0, in the one stderr line otherwise
};

// Goes through the exit codes 0 for help and version, 2 for a wrong command line and 3 for a file
// or folder that cannot be used. For the failures stdout must stay empty and stderr must hold a
// single line.
TEST(CommandLine, ExitCodesAndMessages) {
  TempDir dir;
  std::ofstream(dir / "notes.txt") << "text";
  const std::string notes = (dir / "notes.txt").string();
  // Wrong usage is found before a file is looked for: results with --imp gives 2 although its
  // session does not exist. After "--" the word --json is a file name, and a line break inside a
  // name is shown as \n, which keeps the message on one line.
  const std::vector<UsageCase> cases = {
      {{"--help"}, 0, "Usage: bridgetool recount FILE"},
      {{"--version"}, 0, "bridgetool 1.0\n"},
      {{}, 2, "no command given"},
      {{"merge"}, 2, "unknown command merge"},
      {{"publish"}, 2, "publish takes DIR --out SITE"},
      {{"deals", "deals.pbn"}, 2, "deals takes FILE.pbn --session EXT [--dir DIR]"},
      {{"publish", "/nonexistent", "--out", "site"}, 3, "/nonexistent: no such folder"},
      {{"recount"}, 2, "recount takes one session file"},
      {{"recount", "boards.001", "--imp", "--mp"}, 2, "--imp and --mp exclude each other"},
      {{"recount", "boards.001", "--fast"}, 2, "unknown option --fast"},
      {{"show", notes}, 2, "no layout is known for a file named notes.txt"},
      {{"show", "/nonexistent/congrp.arx"}, 3, "/nonexistent/congrp.arx: no such file"},
      {{"show", "/nonexistent/nonexist.001"}, 3, "/nonexistent/nonexist.001: no such file"},
      {{"show", "/tmp"}, 3, "/tmp: is a directory, not a file"},
      {{"show", "/dev/null"}, 3, "/dev/null: is a device, not a file"},
      {{"show", "--", "--json"}, 3, "--json: no such file"},
      {{"recount", "/nonexistent/boards.001"}, 3, "no such session file"},
      {{"recount", "/nonexistent/boards.0\n1"}, 3, "/nonexistent/boards.0\\n1: no such session file"},
      {{"recount", "boards"}, 2, "boards: a session file is named boards.<ext>"},
      {{"results", "/nonexistent/boards.001", "--imp"}, 2, "unknown option --imp of results"},
  };
  for (const UsageCase& c : cases) {
    ToolRun run = RunTool(c.args);
    std::string where = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(run.status, c.status) << where;
    if (c.status == 0) {
      EXPECT_NE(run.out.find(c.text), std::string::npos) << where;
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_EQ(Lines(run.err), 1) << where;
      EXPECT_NE(run.err.find(c.text), std::string::npos) << where << ": " << run.err;
      EXPECT_EQ(run.out, "");
    }
  }
}

}  // namespace
