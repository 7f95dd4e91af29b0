// The real scorer run on the headless kit through whole sessions: a session
// set up, every traveller typed as a director types it, the session
// finished, interrupted and resumed, recounted, and its files checked
// against figures worked out here independently.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <map>
#include <sstream>

#include "common/archive/cp866.h"
#include "common/archive/errors.h"
#include "common/archive/file_names.h"
#include "common/archive/pair_files.h"
#include "common/archive/pair_table.h"
#include "common/archive/pair_test_support.h"
#include "common/archive/temp_dir.h"
#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"
#include "common/screen/test_ui.h"
#include "scorer/scoring/matchpoints.h"
#include "scorer/session/movement.h"
#include "scorer/session/session_file.h"
#include "scorer/shell/scorer_run_testing.h"
#include "scorer/shell/shell.h"

namespace scorer {
namespace {

using namespace e2e;
using screen::keys::F9;
using testing::HasSubstr;
using testing::Not;

struct Figures {
  std::int16_t code = 0;
  bool ordinary = true;
  long double ns = 0, ew = 0;
};

// Matchpoints on a top of 2 (N - 1): 2 for every ordinary result beaten, 1
// for an equal one; with a adjusted results the others are scaled by
// Neuberg, (raw + 1) * N / (N - a) - 1, and an adjusted record gets its
// percentages of the top.
std::vector<Figures> ExpectedMatchpoints(const Traveller& lines) {
  const int n = static_cast<int>(lines.size()), top = 2 * n - 2;
  int adjusted = 0;
  for (const Line& l : lines) adjusted += l.bye || !l.adjusted.empty();
  const int k = n - adjusted;
  std::vector<Figures> out;
  for (const Line& l : lines) {
    Figures f;
    if (l.bye || !l.adjusted.empty()) {
      f.code = static_cast<std::int16_t>(10000 + 100 * l.ns_percent + l.ew_percent);
      f.ordinary = false;
      f.ns = l.ns_percent * top / 100.0L;
      f.ew = l.ew_percent * top / 100.0L;
    } else {
      long double raw = 0;
      for (const Line& other : lines) {
        if (&other == &l || other.bye || !other.adjusted.empty()) continue;
        raw += other.score < l.score ? 2 : other.score == l.score ? 1 : 0;
      }
      f.code = static_cast<std::int16_t>(l.score);
      f.ns = adjusted == 0 ? raw : (raw + 1) * n / k - 1;
      f.ew = top - f.ns;
    }
    out.push_back(f);
  }
  return out;
}

class SessionRun : public e2e::ScorerRunTest {
 protected:
  std::vector<TravellerRecord> Records() {
    Bytes bytes = archive::ReadWholeFile(dir / "boards.001");
    std::vector<TravellerRecord> records;
    for (std::size_t k = 1; (k + 1) * kTravellerRecordSize <= bytes.size() - kTravellerRecordSize; ++k)
      records.push_back(
          DecodeTravellerRecord(std::span(bytes).subspan(k * kTravellerRecordSize, kTravellerRecordSize)));
    return records;
  }
  Bytes Header() {
    Bytes bytes = archive::ReadWholeFile(dir / "boards.001");
    return Bytes(bytes.begin(), bytes.begin() + 19);
  }
  Bytes Tail() {
    Bytes bytes = archive::ReadWholeFile(dir / "boards.001");
    return Bytes(bytes.end() - 19, bytes.end());
  }

  // Every record of the file against the figures worked out here.
  void ExpectMatchpointRecords(const std::vector<Traveller>& session) {
    std::vector<TravellerRecord> records = Records();
    const int n = static_cast<int>(session.size()), r_count = static_cast<int>(session[0].size());
    ASSERT_EQ(records.size(), static_cast<std::size_t>(n * r_count));
    for (int t = 1; t <= n; ++t) {
      std::vector<Figures> expected = ExpectedMatchpoints(session[static_cast<std::size_t>(t - 1)]);
      for (int j = 0; j < r_count; ++j) {
        const TravellerRecord& r = records[static_cast<std::size_t>((t - 1) * r_count + j)];
        const Figures& f = expected[static_cast<std::size_t>(j)];
        SCOPED_TRACE("traveller " + std::to_string(t) + " record " + std::to_string(j + 1));
        EXPECT_EQ(r.code, f.code);
        EXPECT_EQ(r.excluded, f.ordinary ? 0 : 1);
        EXPECT_NEAR(static_cast<double>(r.NsResult()), static_cast<double>(f.ns), 1e-9);
        EXPECT_NEAR(static_cast<double>(r.EwResult()), static_cast<double>(f.ew), 1e-9);
      }
    }
  }

  // The results file: each pair's percentage of its boards' tops, ranked
  // with equal results in pair order.
  void ExpectResultsFile(const std::vector<Traveller>& session) {
    std::vector<TravellerRecord> records = Records();
    std::map<int, long double> total;
    std::map<int, int> boards;
    const int n = static_cast<int>(session.size()), r_count = static_cast<int>(session[0].size());
    const long double top = 2 * r_count - 2;
    for (int t = 1; t <= n; ++t) {
      std::vector<Figures> expected = ExpectedMatchpoints(session[static_cast<std::size_t>(t - 1)]);
      for (int j = 0; j < r_count; ++j) {
        const TravellerRecord& r = records[static_cast<std::size_t>((t - 1) * r_count + j)];
        const Figures& f = expected[static_cast<std::size_t>(j)];
        if (r.ns > 0) total[r.ns] += f.ns, ++boards[r.ns];
        if (r.ew > 0) total[r.ew] += f.ew, ++boards[r.ew];
      }
    }
    std::vector<std::pair<long double, int>> ranked;
    for (auto [pair, sum] : total) ranked.push_back({100 * sum / (boards[pair] * top), pair});
    std::stable_sort(ranked.begin(), ranked.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::vector<std::string> lines = archive::ReadTextLines(dir / "Results.001");
    ASSERT_EQ(lines.size(), ranked.size() + 1);
    EXPECT_EQ(archive::ToUtf8(lines[0]), "   Итоги турнира без штрафов");
    for (std::size_t i = 0; i < ranked.size(); ++i) {
      char expected[160];
      std::string name =
          "Игрок" + std::to_string(ranked[i].second) + "А - Игрок" + std::to_string(ranked[i].second) + "Б";
      std::string padded = archive::ToCp866(name);
      padded.resize(30, ' ');
      std::snprintf(expected, sizeof expected, "%3d.<%4d>%s%7.3Lf", static_cast<int>(i + 1), ranked[i].second,
                    padded.c_str(), ranked[i].first);
      EXPECT_EQ(lines[i + 1], expected) << "place " << i + 1;
    }
  }

  // The results file against the points stored in the session file.
  void ExpectResultsOfTheFile(int records_per_traveller) {
    std::map<int, long double> total;
    std::map<int, int> boards;
    for (const TravellerRecord& r : Records()) {
      if (r.ns > 0) total[r.ns] += r.NsResult(), ++boards[r.ns];
      if (r.ew > 0) total[r.ew] += r.EwResult(), ++boards[r.ew];
    }
    std::vector<std::pair<long double, int>> ranked;
    const long double top = 2 * records_per_traveller - 2;
    for (auto [pair, sum] : total) ranked.push_back({100 * sum / (boards[pair] * top), pair});
    std::stable_sort(ranked.begin(), ranked.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::vector<std::string> lines = archive::ReadTextLines(dir / "Results.001");
    ASSERT_EQ(lines.size(), ranked.size() + 1);
    for (std::size_t i = 0; i < ranked.size(); ++i) {
      char expected[32];
      std::snprintf(expected, sizeof expected, "%3d.<%4d>", static_cast<int>(i + 1), ranked[i].second);
      EXPECT_EQ(lines[i + 1].substr(0, 10), expected) << "place " << i + 1;
      std::snprintf(expected, sizeof expected, "%7.3Lf", ranked[i].first);
      EXPECT_EQ(lines[i + 1].substr(lines[i + 1].size() - 7), expected) << "place " << i + 1;
    }
  }

  // Session 1 written straight into boards.001: one Mitchell section of
  // `pairs` pairs (even), every table playing every round, `boards` boards a
  // round, each traveller scored by matchpoints except `unentered`, which
  // keeps the defaults of a traveller never entered.
  void WriteScoredMitchell(int pairs, int boards, int unentered = 0) {
    const int tables = pairs / 2;
    SectionPlan section{MovementKind::kMitchell, pairs, tables, boards, tables};
    MovementPlan plan;
    plan.sections = {section};
    plan.pairs = pairs;
    plan.initial_seating = false;
    auto s = std::make_unique<SessionState>();
    s->sections = 1;
    s->Section(1) = {MovementKind::kMitchell, static_cast<std::int16_t>(boards), static_cast<std::int16_t>(tables),
                     static_cast<std::int16_t>(tables)};
    s->current_kind = MovementKind::kMitchell;
    s->pairs = pairs;
    s->rounds = tables;
    s->boards_per_round = boards;
    s->tables = tables;
    s->travellers = tables * boards;
    s->boards_played = s->travellers;
    s->records = tables;
    s->results_expected = tables;
    s->top = 2 * tables - 2;
    PresetAnswers answers;
    ASSERT_EQ(BuildMovement(plan, answers, s->movement), BuildOutcome::kBuilt);
    CreateSessionFile(dir / "boards.001", *s);
    auto file = archive::TypedFile::Open(dir / "boards.001", kTravellerRecordSize);
    const int pool[] = {420, 450, 400, -50, 170, 140, -100, 620, 110, 420, -200};
    for (int t = 1; t <= s->travellers; ++t) {
      if (t == unentered) continue;
      ReadTraveller(file, *s, t);
      std::span<TravellerRecord> records(s->buffer.data(), static_cast<std::size_t>(tables));
      for (std::size_t j = 0; j < records.size(); ++j) {
        records[j].code = static_cast<std::int16_t>(pool[(t * 7 + static_cast<int>(j) * 3) % 11]);
        records[j].excluded = 0;
      }
      ScoreTravellerMP(records, CountMatchpointFigures(records));
      WriteTraveller(file, *s, t);
    }
  }
  // The rows of the screen as it stands, from row 1.
  std::vector<std::string> ScreenRows() {
    std::vector<std::string> rows;
    for (int row = 1; row <= ui.kit.screen.rows(); ++row) rows.push_back(ui.Row(row));
    return rows;
  }
};

TEST_F(SessionRun, MitchellOfFourteenPairsTypedAndFinished) {
  const std::vector<Traveller> session = MainSession();
  std::vector<std::string> menu_before, menu_after;  // rows 1 to 24: row 25 is the help line of the item
  auto keep_rows = [this](std::vector<std::string>& into) {
    ui.Then([this, &into] {
      into = ScreenRows();
      into.pop_back();
    });
  };
  SelectFirstSession();
  keep_rows(menu_before);
  SetUpMitchell();
  TypeTravellers(session, 1, 14);  // after the last no traveller is proposed
  ContinueWork();
  keep_rows(menu_after);
  End();
  EXPECT_EQ(Run(), 0);
  // The main loop gives back the screen it kept: the title window under the menu.
  EXPECT_EQ(menu_after, menu_before);
  ExpectMatchpointRecords(session);
  ExpectResultsFile(session);
  Bytes header = Header();
  EXPECT_EQ(header[0], 14);   // pairs
  EXPECT_EQ(header[9], 14);   // travellers
  EXPECT_EQ(header[16], 12);  // top
  EXPECT_EQ(Tail()[6], 0);    // every traveller scored the standard way
}

TEST_F(SessionRun, EntryBrokenOffResumesWithContinuedEntryAtTheStoredTraveller) {
  const std::vector<Traveller> session = MainSession();
  std::string question;
  int resume_at = 0;
  SelectFirstSession();
  SetUpMitchell();
  TypeTravellers(session, 1, 4);
  Type(session[4], 5);
  ui.Press(" ", Esc);  // no next traveller: the entry is left after traveller 5
  Snapshot(question);
  ui.Press(Enter);  // "Считать турнир" N: the session stays incomplete
  bool results_before = true;
  ui.Then([&] {
    resume_at = Header()[5];
    results_before = std::filesystem::exists(dir / "Results.001");
  });
  Choose(2);  // "Продолжение ввода" starts at traveller 6 at once
  TypeTravellers(session, 6, 14);
  ContinueWork();
  End();
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(question, HasSubstr("  Введены не все бланки. Считать турнир (Y/N) ? N"));
  EXPECT_EQ(resume_at, 6);
  EXPECT_FALSE(results_before);  // an incomplete session has no results
  ExpectMatchpointRecords(session);
  ExpectResultsFile(session);
}

// The note of the recount goes with the recount: the final results that
// follow ask for their file name without it.
TEST_F(SessionRun, TheRecountsWaitNoteGoesBeforeTheFileNameIsAsked) {
  SelectFirstSession();
  SetUpMitchell();
  TypeTravellers(MainSession(), 1, 14);
  ContinueWork();
  Choose(4);                   // "Пересчет сессии"
  ui.Press(Down, Enter, F10);  // " Подсчет от среднего"
  ContinueToFinalResults();
  std::string asking;
  Snapshot(asking);
  ui.Press(Esc);
  End();
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(asking, HasSubstr("Имя файла с результатами"));
  EXPECT_THAT(asking, Not(HasSubstr("Минуточку")));
}

TEST_F(SessionRun, RecountUnderImpsAndBackToMatchpoints) {
  const std::vector<Traveller> session = MainSession();
  Bytes matchpoints, imps, imp_results;
  SelectFirstSession();
  SetUpMitchell();
  TypeTravellers(session, 1, 14);
  ContinueWork();
  ui.Then([&] { matchpoints = archive::ReadWholeFile(dir / "boards.001"); });
  Choose(4);                   // "Пересчет сессии"
  ui.Press(Down, Enter, F10);  // " Подсчет от среднего" with the options as they are
  ContinueWork();
  ui.Then([&] { imps = archive::ReadWholeFile(dir / "boards.001"); });
  Choose(4);
  ui.Press(screen::keys::Up, Enter);  // back to " Подсчет на Мах"
  ContinueWork();
  End();
  EXPECT_EQ(Run(), 0);

  ASSERT_EQ(imps.size(), matchpoints.size());
  EXPECT_EQ(imps[8], 100);  // IMPs, own result kept, nothing trimmed
  auto record = [&](int t, int j) {
    return DecodeTravellerRecord(std::span(imps).subspan(((t - 1) * 7 + j) * kTravellerRecordSize, 19));
  };
  const TravellerRecord adjusted = record(3, 2), bye = record(8, 7);
  EXPECT_EQ(adjusted.code, 10298);  // 60 % / 40 %: +2 / -2
  EXPECT_EQ(adjusted.NsImps(), 2);
  EXPECT_EQ(adjusted.EwImps(), -2);
  EXPECT_EQ(bye.code, 10200);  // 60 % with the opponents absent: +2 / 0
  EXPECT_EQ(bye.NsImps(), 2);
  for (int t = 1; t <= 14; ++t) {
    for (int j = 1; j <= 7; ++j) {
      TravellerRecord r = record(t, j);
      if (IsAdjustedCode(r.code)) continue;
      EXPECT_NE(r.Datum(), 9999);
      EXPECT_EQ(r.NsImps(), -r.EwImps()) << t << "/" << j;
    }
  }
  // Back under matchpoints every traveller is what it was before.
  Bytes back = archive::ReadWholeFile(dir / "boards.001");
  ASSERT_EQ(back.size(), matchpoints.size());
  EXPECT_TRUE(std::equal(back.begin() + 19, back.end(), matchpoints.begin() + 19));
  EXPECT_EQ(back[8], 0);
  ExpectResultsFile(session);
}

TEST_F(SessionRun, EwOnlyScoringWithF9EntersTheTailList) {
  std::vector<Traveller> session = MainSession();
  SelectFirstSession();
  SetUpMitchell();
  // Traveller 1: its last line repeats the one above and F9 ends the entry.
  Traveller first = session[0];
  first.pop_back();
  for (std::size_t j = 0; j < first.size(); ++j) {
    const Line& l = first[j];
    if (j > 0 && first[j - 1].score == l.score) ui.Press(Enter);
    else ui.Press(std::to_string(std::abs(l.score) / 10), l.score < 0 ? screen::Char('-') : Enter);
  }
  ui.Press(F9);
  ui.Press(" ", Enter);
  TypeTravellers(session, 2, 14);
  ContinueWork();
  End();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Tail()[6], 1);
  EXPECT_EQ(Tail()[7], 0);
  std::vector<Figures> expected = ExpectedMatchpoints(session[0]);
  std::vector<TravellerRecord> records = Records();
  for (int j = 0; j < 7; ++j) {
    EXPECT_EQ(records[static_cast<std::size_t>(j)].code, expected[static_cast<std::size_t>(j)].code);
    // NS keeps the half top it was created with.
    EXPECT_NEAR(static_cast<double>(records[static_cast<std::size_t>(j)].NsResult()), 6.0, 1e-9);
    EXPECT_NEAR(static_cast<double>(records[static_cast<std::size_t>(j)].EwResult()),
                static_cast<double>(expected[static_cast<std::size_t>(j)].ew), 1e-9);
  }
}

TEST_F(SessionRun, FouledTravellerScoredInTwoGroups) {
  const std::vector<Traveller> session = MainSession();
  SelectFirstSession();
  SetUpMitchell();
  // Traveller 1: the lines typed, then lines 1-4 marked as group 1 and
  // lines 5-7 as group 2.
  Traveller lines = session[0];
  lines.pop_back();
  for (std::size_t j = 0; j < lines.size(); ++j) {
    if (j > 0 && lines[j - 1].score == lines[j].score) ui.Press(Enter);
    else ui.Press(std::to_string(std::abs(lines[j].score) / 10), lines[j].score < 0 ? screen::Char('-') : Enter);
  }
  for (int j = 1; j < 7; ++j) ui.Press(screen::keys::Up);
  for (int j = 1; j <= 4; ++j) ui.Press(screen::keys::Alt('Q'));
  ui.Press(screen::keys::Alt('N'), "2", Enter);
  for (int j = 5; j <= 7; ++j) ui.Press(screen::keys::Alt('Q'));
  ui.Press(F10, " ", Enter);
  TypeTravellers(session, 2, 14);
  ContinueWork();
  End();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Tail()[6], 1);
  // Within a group of n records the results are compared among themselves
  // and scaled to the traveller: (raw + 1) * 7 / n - 1.
  std::vector<TravellerRecord> records = Records();
  const Traveller& t = session[0];
  for (int j = 0; j < 7; ++j) {
    const int lo = j < 4 ? 0 : 4, hi = j < 4 ? 4 : 7, n = hi - lo;
    long double raw = 0;
    for (int i = lo; i < hi; ++i)
      if (i != j) raw += t[i].score < t[j].score ? 2 : t[i].score == t[j].score ? 1 : 0;
    const long double ns = (raw + 1) * 7 / n - 1;
    EXPECT_NEAR(static_cast<double>(records[static_cast<std::size_t>(j)].NsResult()), static_cast<double>(ns), 1e-9)
        << "record " << j + 1;
    EXPECT_NEAR(static_cast<double>(records[static_cast<std::size_t>(j)].EwResult()), static_cast<double>(12 - ns),
                1e-9);
  }
}

TEST_F(SessionRun, TwoMitchellSectionsOfEightPairs) {
  // Eight travellers of two sections of four records, compared over all
  // eight records on a top of 14.
  const int pool[] = {420, 450, 400, -50, 170, 620, -100};
  std::vector<Traveller> session;
  for (int t = 1; t <= 8; ++t) {
    Traveller lines;
    for (int j = 1; j <= 8; ++j) lines.push_back(Score(pool[(t * 2 + j / 3) % 7]));
    session.push_back(lines);
  }
  SelectFirstSession();
  Choose(1);
  ui.Press("2", Enter);  // sections
  ui.Press(Enter);       // matchpoints on top
  // Section 1: Mitchell, 8 pairs, 4 rounds of 2 boards, skip round 3; then section 2 the same.
  ui.Press(Enter, "8", Enter, Enter, Enter, Enter, Enter, screen::keys::PgDn);
  ui.Press(Enter, "8", Enter, Enter, Enter, Enter, Enter, F10);
  ui.Press(Enter, Enter, Enter, Enter);  // 8 travellers, 8 boards played, 8 records, top 14
  ui.Press(Enter);                       // seat the pairs now
  ui.Press(Enter);                       // round 1 of section 1 not switched; then its first round typed
  for (int p = 1; p <= 8; ++p) ui.Press(std::to_string(p), Enter);
  ui.Press(screen::keys::PgDn);
  for (int p = 9; p <= 16; ++p) ui.Press(std::to_string(p), Enter);
  ui.Press(F10);
  for (int question = 1; question <= 7; ++question) ui.Press(Enter);  // no round switched
  ui.Press(Enter);                                                    // first traveller 1
  section_lines = 4;                                                  // a new section starts without the line above
  std::string scored_view;
  Type(session[0], 1);
  Snapshot(scored_view);  // the scored traveller beside the standings
  ui.Press(" ", Enter);
  TypeTravellers(session, 2, 8);
  ContinueWork();
  End();
  EXPECT_EQ(Run(), 0);
  // Section 1 fills the first 27 columns with the points of both pairs;
  // section 2 begins in the next column.
  std::vector<std::string> rows;
  for (std::size_t from = 0, to; from < scored_view.size(); from = to + 1) {
    to = std::min(scored_view.find('\n', from), scored_view.size());
    rows.push_back(scored_view.substr(from, to - from));
  }
  ASSERT_GE(rows.size(), 7u);
  std::vector<Figures> first = ExpectedMatchpoints(session[0]);
  std::vector<TravellerRecord> stored = Records();
  for (int j = 1; j <= 4; ++j) {
    const TravellerRecord& r = stored[static_cast<std::size_t>(j - 1)];
    char expected[40];
    std::snprintf(expected, sizeof expected, "%2d%4d%4d%8d%4.0Lf%4.0Lf ", j, r.ns, r.ew,
                  session[0][static_cast<std::size_t>(j - 1)].score, first[static_cast<std::size_t>(j - 1)].ns,
                  first[static_cast<std::size_t>(j - 1)].ew);
    EXPECT_EQ(rows[static_cast<std::size_t>(j + 1)].substr(0, 27), expected) << "record " << j;
  }
  Bytes header = Header();
  EXPECT_EQ(header[3], 2);   // sections
  EXPECT_EQ(header[0], 16);  // pairs
  EXPECT_EQ(header[9], 8);   // travellers
  EXPECT_EQ(header[10], 4);  // Mitchell of 4 records in section 1
  EXPECT_EQ(header[11], 4);  // and in section 2
  ExpectMatchpointRecords(session);
  ExpectResultsFile(session);
  // Section 2 holds only the pairs of its line.
  std::vector<TravellerRecord> records = Records();
  for (int t = 0; t < 8; ++t)
    for (int j = 4; j < 8; ++j) {
      EXPECT_GE(records[static_cast<std::size_t>(t * 8 + j)].ns, 9);
      EXPECT_GE(records[static_cast<std::size_t>(t * 8 + j)].ew, 9);
    }
}

// A printer that is switched off.
class PrinterOff : public PrinterPort {
 public:
  bool Ready() override { return false; }
  bool Write(std::string_view) override { return false; }
};

TEST_F(SessionRun, SoundSwitchedOnDuringEntryPlaysThePrinterTuneInThePairHistory) {
  const std::vector<Traveller> session = MainSession();
  printer = std::make_unique<PrinterOff>();
  std::size_t before_f5 = 0, after_f5 = 0;
  std::string history;
  SelectFirstSession();
  SetUpMitchell();
  ui.Press(screen::keys::F8);  // sound on, on the first traveller's screen
  TypeTravellers(session, 1, 14);
  ui.Press(Down, Enter, "3", Enter);  // " Просмотр результатов пар" of pair 3
  ui.Then([&] { before_f5 = ui.speaker.sounds().size(); });
  ui.Press(screen::keys::F5);
  ui.Then([&] {
    after_f5 = ui.speaker.sounds().size();
    history = ui.Dump();
  });
  ui.Press(" ", Esc, "0", Enter);
  ContinueWork();
  End();
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(history, HasSubstr("Принтер не готов !"));
  screen::RecordingSpeaker tune;
  screen::PlayTune(tune, 5, 5);
  ASSERT_EQ(after_f5 - before_f5, tune.sounds().size());
  EXPECT_TRUE(std::equal(tune.sounds().begin(), tune.sounds().end(),
                         ui.speaker.sounds().begin() + static_cast<std::ptrdiff_t>(before_f5)));
  EXPECT_TRUE(std::filesystem::exists(dir / "Total  3.001"));
}

TEST_F(SessionRun, CorrectionOfATravellerRescoresItAndRunsTheCompensation) {
  std::vector<Traveller> session = MainSession();
  std::string compensation;
  SelectFirstSession();
  SetUpMitchell();
  TypeTravellers(session, 1, 14);
  ContinueWork();
  Choose(3);                    // "Корректировка бланков"
  ui.Press(Enter);              // not from the start: the results entered stay
  ui.Press(Enter, "2", Enter);  // " Исправление бланков" of traveller 2
  ui.Press("99", Enter, F10);   // its first line becomes 990
  ui.Press("0", Enter);
  Snapshot(compensation);
  ContinueWork();
  End();
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(compensation, HasSubstr(" Считается судейская компенсация..."));
  session[1][0] = Score(990);
  // The ordinary results are those of the corrected travellers; the
  // adjusted ones are the compensation's.
  std::vector<TravellerRecord> records = Records();
  for (int t = 1; t <= 14; ++t) {
    std::vector<Figures> expected = ExpectedMatchpoints(session[static_cast<std::size_t>(t - 1)]);
    for (int j = 0; j < 7; ++j) {
      const TravellerRecord& r = records[static_cast<std::size_t>((t - 1) * 7 + j)];
      if (!expected[static_cast<std::size_t>(j)].ordinary) continue;
      EXPECT_EQ(r.code, expected[static_cast<std::size_t>(j)].code);
      EXPECT_NEAR(static_cast<double>(r.NsResult()), static_cast<double>(expected[static_cast<std::size_t>(j)].ns),
                  1e-9)
          << t << "/" << j + 1;
    }
  }
  // The pair with the bye now has its own percentage on that board.
  EXPECT_NE(records[7 * 7 + 6].code, 16000);
  ExpectResultsOfTheFile(7);
}

// What the pair history of pair 1 and its F2 window showed, from a
// correction run of a session written beforehand.
struct HistoryView {
  std::vector<std::string> history, after_f5, results, after_results, question;
  std::size_t history_rows = 0, results_rows = 0, question_rows = 0;
};

class TallScreens : public SessionRun {
 protected:
  HistoryView ViewPairOne(int pairs, int boards) {
    WriteScoredMitchell(pairs, boards);
    printer = std::make_unique<PrinterOff>();
    HistoryView v;
    SelectFirstSession();
    Choose(3);                          // "Корректировка бланков"
    ui.Press(Enter);                    // not from the start
    ui.Press(Down, Enter, "1", Enter);  // " Просмотр результатов пар" of pair 1
    ui.Then([&] { v.history = ScreenRows(); });
    ui.Press(screen::keys::F5);
    ui.Then([&] { v.after_f5 = ScreenRows(); });
    ui.Press(screen::keys::F2);  // the key after F5 is a key of the history
    ui.Then([&] { v.results = ScreenRows(); });
    ui.Press(" ");
    ui.Then([&] { v.after_results = ScreenRows(); });
    ui.Press(Esc);
    ui.Then([&] { v.question = ScreenRows(); });
    ui.Press("0", Enter);
    ContinueWork();
    End();
    EXPECT_EQ(Run(), 0);
    return v;
  }

  // Every line of the results file in the window, one a row from row 2.
  void ExpectEveryResultsLine(const HistoryView& v) {
    std::vector<std::string> lines = archive::ReadTextLines(dir / "Results.001");
    ASSERT_EQ(v.results.size(), 50u);
    ASSERT_GT(lines.size(), 22u);  // more than a window of 25 rows holds
    for (std::size_t i = 0; i < lines.size(); ++i)
      EXPECT_THAT(v.results[i + 1], HasSubstr(archive::ToUtf8(lines[i]))) << "line " << i + 1;
    EXPECT_THAT(v.results[48], HasSubstr("Нажмите клавишу для возврата"));
  }
};

TEST_F(TallScreens, HistoryOfMoreRowsThanTwentyFiveAndTheResultsTakeFiftyRows) {
  const HistoryView v = ViewPairOne(26, 2);  // 13 rounds of 2 boards: 26 + 8 rows
  std::vector<std::string> total = archive::ReadTextLines(dir / "Total  1.001");
  ASSERT_EQ(total.size(), 34u);
  ASSERT_EQ(v.history.size(), 50u);
  for (std::size_t i = 0; i < total.size(); ++i) EXPECT_EQ(v.history[i], archive::ToUtf8(total[i])) << "row " << i + 1;
  EXPECT_THAT(v.history[31], HasSubstr("К о л и ч е с т в о   р е з у л ь т а т о в"));
  std::istringstream counts(v.history[33]);  // the last row: the 26 boards by class
  int sum = 0;
  for (int count = 0; counts >> count;) sum += count;
  EXPECT_EQ(sum, 26);
  EXPECT_THAT(v.history[49], HasSubstr("F1 просмотр бланков F2 итоги турнира F5 печать экрана F10/ESC выход"));
  EXPECT_THAT(v.after_f5[46], HasSubstr("Принтер не готов !"));
  ExpectEveryResultsLine(v);
  EXPECT_EQ(v.after_results, v.history);
  ASSERT_EQ(v.question.size(), 25u);
  EXPECT_THAT(v.question[24], HasSubstr("Номер пары ( 0 - конец просмотра ) "));
}

TEST_F(TallScreens, ResultsOverAHistoryOfTwentyFiveRowsGiveThatScreenBack) {
  const HistoryView v = ViewPairOne(24, 1);  // 12 rounds of 1 board: 20 rows
  ASSERT_EQ(v.history.size(), 25u);
  EXPECT_THAT(v.history[24], HasSubstr("F1 просмотр бланков F2 итоги турнира F5 печать экрана F10/ESC выход"));
  ExpectEveryResultsLine(v);
  EXPECT_EQ(v.after_results, v.history);
  EXPECT_EQ(v.question.size(), 25u);
}

TEST_F(SessionRun, EscOnTheStartOverQuestionEndsTheCorrectionWithoutResults) {
  WriteScoredMitchell(8, 1);
  const Bytes before = archive::ReadWholeFile(dir / "boards.001");
  std::string question, after;
  SelectFirstSession();
  Choose(3);  // "Корректировка бланков"
  Snapshot(question);
  ui.Press(Esc);
  Snapshot(after);
  bool results = true;
  ui.Then([&] { results = std::filesystem::exists(dir / "Results.001"); });
  End();
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(question, HasSubstr("Хотите просчитать турнир заново, начав с любой сдачи (Y/N) ? N"));
  EXPECT_THAT(after, Not(HasSubstr(" Исправление бланков")));
  EXPECT_FALSE(results);
  EXPECT_EQ(archive::ReadWholeFile(dir / "boards.001"), before);
}

TEST_F(SessionRun, EscOnTheCopyOfASeatingEndsThePairNumberWork) {
  WriteScoredMitchell(10, 2);  // board sets of 2 travellers
  std::string question, after;
  SelectFirstSession();
  Choose(5);                  // "Номера пар"
  ui.Press(" ");              // the pair-number control kept
  ui.Press("1", Enter, F10);  // traveller 1 stored as it stands
  Snapshot(question);
  ui.Press(Esc);
  Snapshot(after);
  End();
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(question, HasSubstr("Продублировать рассадку во все бланки комплекта (Y/N) ? Y"));
  EXPECT_THAT(after, Not(HasSubstr(" Номер бланка ")));
}

TEST_F(SessionRun, EscOnTheCompletenessQuestionLeavesTheSessionIncomplete) {
  WriteScoredMitchell(8, 1, 3);  // traveller 3 never entered
  std::string question;
  SelectFirstSession();
  Choose(2);                   // "Продолжение ввода"
  ui.Press(Esc, Down, Enter);  // " Выход без сохранения данных"
  Snapshot(question);
  ui.Press(Esc);
  End();
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(question, HasSubstr("  Введены не все бланки. Считать турнир (Y/N) ? N"));
  EXPECT_FALSE(std::filesystem::exists(dir / "Results.001"));
}

}  // namespace
}  // namespace scorer

namespace scorer {
namespace {

using namespace e2e;
using testing::HasSubstr;

using WriteRefusal = SessionRun;
using screen::keys::Right;

// A recount that cannot write its files changes none of them: a protected
// session file is refused with its message and the work goes on.
TEST_F(WriteRefusal, ProtectedSessionFileIsRefusedAndLeftAsItWas) {
  WriteScoredMitchell(14, 2);
  ::chmod((dir / "boards.001").c_str(), 0444);
  const Bytes before = archive::ReadWholeFile(dir / "boards.001");
  std::string refusal;
  SelectFirstSession();
  Choose(4);                   // "Пересчет сессии"
  ui.Press(Down, Enter, F10);  // to IMPs
  Snapshot(refusal);
  ui.Press(" ");
  End();
  EXPECT_EQ(Run(), 0);
  EXPECT_THAT(refusal, HasSubstr("Файл boards.001 защищен от записи")) << refusal;
  EXPECT_EQ(archive::ReadWholeFile(dir / "boards.001"), before);
  EXPECT_FALSE(std::filesystem::exists(dir / "Results.001"));
}

// The screens write the session file and its results file together: with a
// directory in the place of the results file the run ends with the run-time
// error and the session file is as it was.
TEST_F(WriteRefusal, RecountThatCannotWriteItsResultsFileChangesNoFile) {
  WriteScoredMitchell(14, 2);
  std::filesystem::create_directory(dir / "Results.001");
  const Bytes before = archive::ReadWholeFile(dir / "boards.001");
  SelectFirstSession();
  Choose(4);
  ui.Press(Down, Enter, F10);
  EXPECT_THROW(Run(), archive::RunTimeError);
  EXPECT_EQ(archive::ReadWholeFile(dir / "boards.001"), before);
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_FALSE(archive::IsRewriteTemporary(entry.path().filename().string())) << entry.path();
}

// In a directory that cannot be written the scorer says so at start and the
// director still views the session: the pair history comes up and no file
// is written or touched.
TEST_F(WriteRefusal, ReadOnlyDirectoryIsSaidAtStartAndTheResultsAreViewed) {
  WriteScoredMitchell(14, 2);
  std::string start, history;
  ui.Press(" ");  // no player archive
  Snapshot(start);
  ui.Press(" ");                  // the read-only note
  ui.Press(Enter, Enter);         // the session list and its first session
  ui.Press(Right, Right, Enter);  // "Сервис" / "Просмотр результатов пар"
  ui.Press("1", Enter);
  Snapshot(history);
  ui.Press(F10, "0", Enter);
  End();
  std::vector<std::string> before = archive::ListMatching(dir.path(), "*.*");
  ::chmod(dir.path().c_str(), 0555);
  const int status = Run();
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(status, 0);
  EXPECT_THAT(start, HasSubstr(" доступен только для чтения: результаты можно смот")) << start;
  EXPECT_THAT(start, HasSubstr("реть и печатать, но не изменять")) << start;
  EXPECT_THAT(history, HasSubstr("Результаты пары 1")) << history;
  EXPECT_EQ(archive::ListMatching(dir.path(), "*.*"), before);
}

}  // namespace
}  // namespace scorer
