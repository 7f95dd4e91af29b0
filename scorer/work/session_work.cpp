#include "scorer/work/session_work.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/archive/contract_file.h"
#include "common/archive/cp866.h"
#include "common/archive/deal_file.h"
#include "common/archive/fields.h"
#include "common/archive/file_names.h"
#include "common/archive/penalty_file.h"
#include "common/archive/typed_file.h"
#include "common/screen/fields.h"
#include "common/screen/kit.h"
#include "scorer/congress/final_results.h"
#include "scorer/entry/notation.h"
#include "scorer/figures/session_figures.h"
#include "scorer/scoring/compensation.h"
#include "scorer/scoring/imps.h"
#include "scorer/scoring/matchpoints.h"
#include "scorer/scoring/recount.h"
#include "scorer/scoring/scoring_choice.h"
#include "scorer/screens/congress/congress_screens.h"
#include "scorer/screens/entry/contract_entry.h"
#include "scorer/screens/entry/traveller_entry.h"
#include "scorer/screens/reports/output_screens.h"
#include "scorer/screens/reports/protocol_screen.h"
#include "scorer/screens/scoring/standings_screens.h"
#include "scorer/screens/session/import_screen.h"
#include "scorer/screens/session/movement_screens.h"
#include "scorer/screens/session/number_screen.h"
#include "scorer/screens/session/setup_dialogs.h"
#include "scorer/session/held_session.h"
#include "scorer/session/journal_file.h"
#include "scorer/session/session_file.h"
#include "scorer/session/session_lock.h"
#include "scorer/session/setup.h"
#include "scorer/state/menu_codes.h"
#include "scorer/state/program_state.h"

namespace scorer {
namespace {

using namespace archive::literals;
namespace keys = screen::keys;

using enum screen::Colour;

// Texts of the dispatcher (CP866).
constexpr std::string_view kStopQuestion = "STOP! Bы формируете новый файл вместо уже введенного. Продолжить "_cp;
constexpr std::string_view kFirstTraveller = " Номер первого вводимого бланка "_cp;
constexpr std::string_view kKeptResults = "При этом введенные ранее результаты будут сохранены"_cp;
constexpr std::string_view kStartOver = "Хотите просчитать турнир заново, начав с любой сдачи "_cp;
constexpr std::string_view kRecommendMode = " Рекомендуется войти в режим \"Kорректировка бланков\""_cp;
constexpr std::string_view kIgnoreQuestion = " Если хотите, можно и проигнорировать этот факт "_cp;
constexpr std::string_view kWait = "Минуточку..."_cp;
constexpr std::string_view kControlLine1 = " Для снятия контроля соответствия номеров пар номерам в конгрессе"_cp;
constexpr std::string_view kControlLine2 = " нажмите <ESC>. Любая другая клавиша контроль сохраняет..."_cp;
constexpr std::string_view kTravellerNumber = " Номер бланка "_cp;
constexpr std::string_view kCopySeating = "Продублировать рассадку во все бланки комплекта "_cp;
constexpr std::string_view kNotAllEntered = "  Введены не все бланки. Считать турнир "_cp;
constexpr std::string_view kNameNotGiven = "Имя не введено"_cp;

// A red question window of one or two lines and the question below them.
screen::YesNo AskInWindowOrEsc(screen::Kit& kit, std::initializer_list<std::string_view> lines,
                               std::string_view question, char answer) {
  const screen::ScreenLayer layer(kit);
  const int top = 17 - static_cast<int>(lines.size());
  screen::OpenWindow(kit, 5, top, 76, 21, screen::kMessageWindow);
  int row = 1;
  for (std::string_view line : lines) {
    kit.screen.GotoXY(1, row++);
    kit.screen.Write(line);
  }
  kit.screen.GotoXY(1, row);
  screen::YesNo yes = screen::AskYesNoOrEsc(kit, question, answer);
  return yes;
}

bool AskInWindow(screen::Kit& kit, std::initializer_list<std::string_view> lines, std::string_view question,
                 char answer) {
  return AskInWindowOrEsc(kit, lines, question, answer) == screen::YesNo::kYes;
}

// A number on a window row; nothing for Esc.
std::optional<int> AskNumberInWindow(screen::Kit& kit, std::string_view prompt, int value, int min, int max) {
  const screen::ScreenLayer layer(kit);
  const int width = static_cast<int>(prompt.size()) + 8;
  const int left = std::max(1, (80 - width) / 2);
  screen::OpenWindow(kit, left, 11, left + width, 13, screen::DoubleFrame(kLightBlue, kWhite, kYellow));
  screen::Field field{.column = left + 2, .row = 12, .prompt = prompt, .width = 3};
  screen::EditResult result = screen::EditInt(kit, field, value, min, max);
  if (result.key == keys::Esc) return std::nullopt;
  return value;
}

// --- The dispatcher ----------------------------------------------------------

enum class Entered { kScored, kBrokenOff };

// How the work of a mode ended, and so what follows it: nothing (the work
// was left with Esc, or leaves the session as it is), the results of the
// session, or, after an entry, the results once every traveller is entered
// or the director counts the session as it stands.
enum class WorkEnd { kNoResults, kResults, kEntryEnded, kEntryBrokenOff };

class SessionWork {
 public:
  // The mode of the work is kept in one place, the session state.
  SessionWork(screen::Kit& kit, ProgramState& program, WorkMode mode) : kit_(kit), program_(program) {
    state_.work_mode = mode;
    state_.imp_cap = 14;
    for (int k = 1; k <= program.pairs.count && k <= kMaxPairs; ++k)
      control_.congress_numbers.push_back(program.pairs.entries[static_cast<std::size_t>(k)].congress_number);
  }

  bool Run() {
    screen::ClearScreenWith(kit_, kBlue, kWhite);
    if (program_.session.selected == 0 && !ChooseCongressSession()) return false;
    if (!OpenSessionFiles()) return false;
    std::optional<int> sections;
    if (Mode() == WorkMode::kNewSession && !(sections = AskSectionCount(kit_))) return false;
    if (!PrepareState(sections.value_or(1))) return false;
    ClearCounters();
    MakeStandings();
    return Finish(DoWork());
  }

 private:
  WorkMode Mode() const { return state_.work_mode; }

  bool ChooseCongressSession() {
    auto& p = program_;
    // The list hangs from its title line, which stands in a window of its own
    // here as the title screen holds it under the main menu; the work's
    // screen comes back once a session is picked.
    const screen::ScreenLayer layer(kit_);
    screen::OpenWindow(kit_, 21, 11, 60, 13, screen::DoubleFrame(kLightBlue, kYellow, kYellow));
    SelectSession(kit_, p.congress, p.session, kLightBlue, kYellow, p.output.edited_title);
    return p.session.selected != 0;
  }

  // The session file "boards." + extension and the penalty file, created
  // empty when missing for a new session; a new session over an entered one
  // asks first. Any other command of a session never set up is refused with
  // the session's message and creates nothing.
  bool OpenSessionFiles() {
    ChooserContext context{program_.dir, program_.output, program_.congress.counts, program_.session,
                           Mode() == WorkMode::kNewSession};
    FileChoice choice = ChooseSessionOrFile(kit_, context, "congress.*");
    if (choice.cancelled()) return false;
    extension_ = choice.extension;
    path_ = archive::ResolveFile(program_.dir, choice.name);
    if (!TakeSessionLock()) return false;
    const bool new_session = Mode() == WorkMode::kNewSession;
    if (!new_session && (!std::filesystem::exists(path_) || std::filesystem::file_size(path_) == 0)) {
      screen::MessageBox(kit_, 13, CheckSessionFile({}, 0).message, 0);
      return false;
    }
    if (!std::filesystem::exists(path_)) archive::TypedFile::Create(path_, kTravellerRecordSize).Close();
    // The one read of the session file: from here on the work reads the
    // image it holds and commits its changes from it. A new session replaces
    // whatever the file holds, so no size is refused there.
    session_ = HeldSession::Read(path_, new_session ? archive::kNoSizeLimit : kMaxSessionFileBytes);
    if (!new_session) ShowJournalNotes();
    if (new_session && !session_.image().empty()) {
      // The question goes with its answer: the row comes back as it was,
      // not under the dialogs of the setup.
      const int row = kit_.screen.rows() - 1;
      const screen::RowCopy under_question(kit_, row);
      kit_.screen.GotoXY(1, row);
      const bool go_on = screen::AskYesNo(kit_, kStopQuestion, 'N');
      under_question.Restore(kit_);
      if (!go_on) return false;
    }
    // In a directory that cannot be written the session is still viewed.
    auto penalty = archive::ResolveFile(program_.dir, archive::PenaltyFileName(extension_));
    if (!std::filesystem::exists(penalty) && archive::DirectoryWritable(program_.dir))
      archive::TypedFile::Create(penalty, archive::kPenaltyRecordSize).Close();
    PreparePairNames();
    return true;
  }

  // One writer of a session at a time: the lock is held while the session
  // is open here; a session another program writes is not opened.
  bool TakeSessionLock() {
    try {
      lock_.emplace(path_);
    } catch (const SessionBusy& busy) {
      screen::MessageBox(kit_, 13, busy.Cp866Message(), 0);
      return false;
    }
    return true;
  }

  // What opening the journal found and did (a damaged journal set aside, a
  // results file left older than the session), each in a message.
  void ShowJournalNotes() {
    const JournalOpening opening = OpenJournalOf(path_, session_.image());
    for (const std::string& note : opening.notes) screen::MessageBox(kit_, 13, archive::ToCp866(note), 0);
  }

  // The names of the printouts: from the pair archive when it holds the
  // pairs, else "Имя не введено". Done for every session opened, so that a
  // session continued after a restart shows its names too.
  void PreparePairNames() {
    auto& out = program_.output;
    out.names_from_archive = program_.pairs.count > 0;
    for (int k = 1; k <= kMaxPairs; ++k) {
      if (k <= program_.pairs.count) {
        const archive::PairRecord& r = program_.pairs.entries[static_cast<std::size_t>(k)];
        out.pair_names.Set(k, r.name1 + " - " + r.name2);
      } else {
        out.pair_names.Set(k, kNameNotGiven);
      }
    }
  }

  bool PrepareState(int sections) {
    if (Mode() == WorkMode::kNewSession) {
      state_.movement.Clear();
      if (!RunSessionSetup(kit_, state_, setup_, sections)) return false;
      return true;
    }
    SessionFileCheck check = ReadHeader(session_.image(), state_);
    if (check.status != SessionFileStatus::kReady) {
      screen::MessageBox(kit_, 13, check.message, 0);
      return false;
    }
    state_.maximum_total = state_.top * state_.boards_played;
    if (Mode() == WorkMode::kCorrect || Mode() == WorkMode::kRecount || Mode() == WorkMode::kContinueEntry ||
        Mode() == WorkMode::kPairNumbers)
      ReadTail(session_.image(), state_);
    if (Mode() == WorkMode::kRecount) {
      if (!ChooseScoringMethod(kit_, state_)) return false;
      if (state_.method == ScoringMethod::kImps && !EditImpOptions(kit_, state_)) return false;
    }
    return true;
  }

  void ClearCounters() {
    state_.entered = {};
    state_.adjusted = {};
    if (Mode() == WorkMode::kNewSession) return;
    for (int t = 1; t <= state_.travellers; ++t) CountEnteredRecords(session_.image(), state_, t);
  }

  void MakeStandings() {
    standings_ = std::make_unique<StandingsContext>(StandingsContext{.kit = kit_,
                                                                     .state = state_,
                                                                     .session = session_,
                                                                     .dir = program_.dir,
                                                                     .extension = extension_,
                                                                     .labels = Labels(),
                                                                     .printer = &program_.printer,
                                                                     .congress = CongressViewOf()});
  }

  std::vector<PairLabel> Labels() const {
    std::vector<PairLabel> labels(kMaxPairs + 1);
    labels[0] = {0, program_.output.pair_names[0]};
    for (int k = 1; k <= kMaxPairs; ++k) {
      int number = k <= program_.pairs.count ? program_.pairs.entries[static_cast<std::size_t>(k)].congress_number : k;
      labels[static_cast<std::size_t>(k)] = {number, program_.output.pair_names[k]};
    }
    return labels;
  }

  // From the second session on: the weighted results of the earlier sessions.
  CongressWeighting CongressViewOf() const {
    const int session = CongressSessionOf(extension_);
    std::vector<long double> weights;
    for (int s = 1; session >= 2 && s <= session && s <= kMaxCongressSessions; ++s)
      weights.push_back(ReadSessionWeight(program_.dir, s).value_or(1));
    return CongressWeightingOf(program_.pairs, session, weights);
  }

  WorkEnd DoWork() {
    switch (Mode()) {
      case WorkMode::kNewSession: return NewSession() ? EntryLoop() : WorkEnd::kNoResults;
      case WorkMode::kContinueEntry: return EntryLoop();
      case WorkMode::kViewResults: return ViewResults();
      case WorkMode::kCorrect: return PrepareCorrection();
      case WorkMode::kRecount: return Recount();
      case WorkMode::kPairNumbers: return PairNumbers();
      case WorkMode::kProtocols: return Protocols();
      case WorkMode::kContracts: return Contracts();
      case WorkMode::kImport: return Import();
      case WorkMode::kNone: break;
    }
    return WorkEnd::kNoResults;
  }

  // The results file is shown as it stands and written again; the session
  // is not completed by viewing it.
  WorkEnd ViewResults() {
    SessionResults(
        *standings_, [](int) {}, true);
    return WorkEnd::kNoResults;
  }

  // Builds the movement and creates the file; then the first traveller.
  bool NewSession() {
    if (!BuildAndCreateSession(kit_, state_, setup_, control_, session_)) return false;
    // A new session starts without the penalties of the one before.
    archive::ClearPenalties(program_.dir, extension_, std::max(state_.pairs, program_.pairs.count));
    auto first = AskNumberInWindow(kit_, kFirstTraveller, 1, 1, state_.travellers);
    if (!first) return false;
    first_traveller_ = *first;
    return true;
  }

  WorkEnd EntryLoop() {
    if (Mode() == WorkMode::kNewSession) {
      state_.entry_passes = 1;
    } else {
      state_.entry_passes = state_.results_expected;
      first_traveller_ = state_.next_traveller == state_.travellers ? 1 : std::max(state_.next_traveller, 1);
    }
    // The session as one value in memory: each traveller goes into it as it
    // is stored, and the running standings come from it, not from the file.
    SessionValue session = SessionValueOf(state_, session_.image());
    int t = first_traveller_;
    WorkEnd end = WorkEnd::kEntryEnded;
    while (t > 0) {
      // Every traveller starts in initial entry; the screen itself turns to
      // correction when the traveller has no line left to enter.
      correction_mode_ = false;
      Entered entered = EnterTraveller(t);
      if (t == state_.travellers && Mode() == WorkMode::kContinueEntry) ++state_.entry_passes;
      if (entered == Entered::kBrokenOff) {
        end = WorkEnd::kEntryBrokenOff;
        break;
      }
      std::copy_n(state_.buffer.begin(), state_.records, session.travellers.Traveller(t).begin());
      const SessionStandings running = RunningStandings(session, state_.entered);
      t = ShowStandings(*standings_, running, NextTravellerToEnter(state_, t));
    }
    StoreHeader(session_, state_, {EntryOperation(Entry::kOfTheWork)});
    return end;
  }

  // Reads traveller t, runs the entry screen on it, and scores and writes it.
  // The entry of the work's own mode, or the correction of one traveller
  // from the session results, which reads the traveller as it is stored and
  // opens the screen in correction.
  enum class Entry { kOfTheWork, kCorrection };

  Entered EnterTraveller(int t, Entry entry = Entry::kOfTheWork) {
    const bool correction = entry == Entry::kCorrection;
    state_.current_traveller = t;
    ReadTraveller(session_.image(), state_, t, !correction && ConvertsOnRead(state_));
    UseEntryMode(kit_, state_);
    ShowTravellerBeforeEntry(kit_, state_, t, standings_->labels);
    EntryTraveller traveller = EntryTravellerOf(state_, t);
    EntrySetup setup;
    setup.method = state_.method;
    setup.correction_work = correction || Mode() == WorkMode::kCorrect;
    setup.pairs = state_.pairs;
    setup.pair_names = EntryPairNames(program_.pairs);
    setup.deal = DealOfBoard(t);
    TravellerEntryResult result = TravellerEntry(kit_, traveller, setup, correction_mode_, control_);
    if (result.exit_key == kEntryBrokenOff) return Entered::kBrokenOff;
    TakeEnteredTraveller(t, traveller);
    ScoreTraveller(t, result, EntryOperation(entry));
    // The standings turn the pages of a traveller of the work's entry; a
    // correction's question does not, so its pages are read here.
    if (correction) ReadScoredTraveller(kit_, state_, t, standings_->labels);
    else ShowTraveller(kit_, state_, t, standings_->labels, true);
    return Entered::kScored;
  }

  // The deal of board t when the session has a deal file; a board the file
  // does not hold shows empty.
  std::optional<archive::DealLines> DealOfBoard(int t) const {
    if (!archive::FindFile(program_.dir, archive::DealFileName(extension_))) return std::nullopt;
    return archive::ReadDealOfBoard(program_.dir, extension_, t);
  }

  // The texts of the screen become score codes again.
  void TakeEnteredTraveller(int t, const EntryTraveller& traveller) {
    StoreEntryPairs(traveller, state_);
    std::span<TravellerRecord> records(state_.buffer.data(), static_cast<std::size_t>(state_.records));
    TakenTexts taken = TakeTexts(records, traveller.texts, state_.method, state_.top);
    state_.entered[static_cast<std::size_t>(t)] = static_cast<std::uint8_t>(taken.ordinary);
    state_.adjusted[static_cast<std::size_t>(t)] = static_cast<std::uint8_t>(taken.adjusted);
  }

  // What the journal calls the storing of an entered traveller.
  JournalOperation EntryOperation(Entry entry) const {
    return entry == Entry::kCorrection || Mode() == WorkMode::kCorrect ? JournalOperation::kCorrection
                                                                       : JournalOperation::kEntry;
  }

  void ScoreTraveller(int t, const TravellerEntryResult& result, JournalOperation operation) {
    std::span<TravellerRecord> records(state_.buffer.data(), static_cast<std::size_t>(state_.records));
    const TravellerScoring scoring =
        ChooseTravellerScoring(state_.method, result.groups_used, result.exit_key == kEntryStandard);
    const ScoredTraveller scored = ScoreTravellerAs(records, scoring, {state_.discard_own, state_.trimmed}, state_.top,
                                                    {result.groups, result.group_count});
    if (scored.top_warning) screen::MessageBox(kit_, 19, *scored.top_warning, 0);
    if (scored.results_expected) state_.results_expected = *scored.results_expected;
    StoreTraveller(session_, state_, t, {operation, static_cast<std::uint32_t>(t)}, IsNonStandard(scoring));
  }

  // Esc on the question abandons the correction: nothing is rebuilt and the
  // results step does not run.
  WorkEnd PrepareCorrection() {
    const screen::YesNo answer = AskInWindowOrEsc(kit_, {kKeptResults}, kStartOver, 'N');
    if (answer == screen::YesNo::kEscaped) return WorkEnd::kNoResults;
    const bool start_over = answer == screen::YesNo::kYes;
    for (int t = 1; t <= state_.travellers; ++t) {
      if (start_over) state_.entered[static_cast<std::size_t>(t)] = 0;
    }
    const SessionStandings standings = FinalStandings(SessionValueOf(state_, session_.image()));
    standings_->flagged = PairsAboveSixtyPercent(standings.totals, state_.maximum_total);
    return WorkEnd::kResults;
  }

  // The recount itself works on the session's bytes (recount.h); here are
  // its question, its note and its message, and the file is written once.
  WorkEnd Recount() {
    const bool listed = HasNonStandardTravellers(state_);
    if (listed && !AskInWindow(kit_, {NonStandardLine(state_), kRecommendMode}, kIgnoreQuestion, 'N'))
      return WorkEnd::kNoResults;
    const RecountRequest request{state_.method, {state_.discard_own, state_.trimmed}, state_.imp_cap, listed};
    const bool from_matchpoints = state_.file_method == ScoringMethod::kMatchpoints;
    const bool converts = state_.method != state_.file_method;
    // The note stands while the recount works and goes with it.
    RecountOutcome outcome = screen::InLayer(kit_, [&] {
      kit_.screen.FastWrite(2, kit_.screen.rows(), kWait, screen::MakeAttr(kBlue, kYellow));
      kit_.Flush();
      return RecountSession(session_.image(), state_, request);
    });
    if (outcome.status != RecountStatus::kDone) {
      screen::MessageBox(kit_, 13, outcome.message, 0);
      return WorkEnd::kNoResults;
    }
    // The session file, its journal entry and its results file are written
    // together, so a failure leaves all as they were.
    const SessionStandings standings = FinalStandings(SessionValueOf(state_, outcome.content));
    session_.Commit(std::move(outcome.content), {JournalOperation::kRecount}, [&](archive::FileSetRewrite& files) {
      ResultsFileWriter(program_.dir, extension_, standings.totals, standings.results, standings_->labels).AddTo(files);
      // A change of method takes the penalties along in the same step.
      if (converts) AddConvertedPenaltyFile(program_.dir, extension_, from_matchpoints, state_.top, files);
    });
    return WorkEnd::kResults;
  }

  // Esc in the window takes the control off.
  bool KeepControlAsked() {
    const screen::ScreenLayer layer(kit_);
    screen::OpenWindow(kit_, 5, 17, 76, 20, screen::kMessageWindow);
    kit_.screen.GotoXY(1, 1);
    kit_.screen.Write(kControlLine1);
    kit_.screen.GotoXY(1, 2);
    kit_.screen.Write(kControlLine2);
    return screen::ReadKey(kit_) != keys::Esc;
  }

  // Pair numbers of one traveller after another, and of its board set.
  WorkEnd PairNumbers() {
    if (!KeepControlAsked()) control_.on = false;
    int proposed = 1;
    for (;;) {
      auto t = AskNumberInWindow(kit_, kTravellerNumber, proposed, 0, state_.travellers);
      if (!t || *t == 0) return WorkEnd::kNoResults;
      if (NumbersOfTraveller(*t) && *t % std::max(state_.boards_per_round, 1) == 1 && state_.boards_per_round > 1) {
        // Esc ends the pair-number work; the traveller just stored stays.
        const screen::YesNo copy = AskInWindowOrEsc(kit_, {}, kCopySeating, 'Y');
        if (copy == screen::YesNo::kEscaped) return WorkEnd::kNoResults;
        if (copy == screen::YesNo::kYes) CopySeating(*t);
      }
      proposed = std::min(*t + 1, state_.travellers);
    }
  }

  // The number screen for traveller t; true when the numbers were stored.
  bool NumbersOfTraveller(int t) {
    CountEnteredRecords(session_.image(), state_, t);
    NumberScreen screen{NumberScreenMode::kTraveller, {}, 1, {t}, state_.pairs};
    for (int s = 1; s <= state_.sections; ++s) {
      Seating rows;
      for (int j = 1; j <= state_.Section(s).records; ++j) {
        const TravellerRecord& r = state_.buffer[static_cast<std::size_t>(state_.SectionOffset(s) + j - 1)];
        rows.push_back({CongressNumberOf(r.ns), CongressNumberOf(r.ew)});
      }
      screen.sections.push_back(rows);
    }
    if (RunNumberScreen(kit_, screen, control_) != NumberScreenEnd::kStored) return false;
    for (int s = 1; s <= state_.sections; ++s) {
      const Seating& rows = screen.sections[static_cast<std::size_t>(s - 1)];
      for (int j = 1; j <= state_.Section(s).records && j <= static_cast<int>(rows.size()); ++j)
        seats_[static_cast<std::size_t>(state_.SectionOffset(s) + j - 1)] = rows[static_cast<std::size_t>(j - 1)];
    }
    std::vector<std::uint8_t> image = session_.Copy();
    PutSeats(t, image);
    session_.Commit(std::move(image), {JournalOperation::kPairNumbers, static_cast<std::uint32_t>(t)});
    return true;
  }

  // The pair numbers just typed into traveller t, with the defaults of its
  // records when none is entered yet.
  void PutSeats(int t, std::vector<std::uint8_t>& image) {
    for (int j = 0; j < state_.records; ++j) {
      state_.movement.at(t, j + 1) = seats_[static_cast<std::size_t>(j)];
      TravellerRecord& r = state_.buffer[static_cast<std::size_t>(j)];
      r.ns = seats_[static_cast<std::size_t>(j)].ns;
      r.ew = seats_[static_cast<std::size_t>(j)].ew;
      if (state_.entered[static_cast<std::size_t>(t)] == 0) GiveDefaults(r, state_.method, state_.records);
    }
    PutTraveller(image, state_, t);
  }

  void CopySeating(int t) {
    const int last = std::min(t + state_.boards_per_round - 1, state_.travellers);
    std::vector<std::uint8_t> image = session_.Copy();
    for (int other = t + 1; other <= last; ++other) {
      CountEnteredRecords(session_.image(), state_, other);
      PutSeats(other, image);
    }
    // The whole board set is one change.
    session_.Commit(std::move(image), {JournalOperation::kSeatingCopy, static_cast<std::uint32_t>(t)});
  }

  WorkEnd Protocols() {
    std::vector<int> congress_numbers;
    for (const PairLabel& label : Labels()) congress_numbers.push_back(label.number);
    const std::string& name = program_.session.name;
    ProtocolScreenContext context{kit_,
                                  program_.output,
                                  program_.dir,
                                  extension_,
                                  name.empty() ? program_.output.session_title : name,
                                  congress_numbers};
    PrintProtocols(context, state_, session_.image());
    return WorkEnd::kNoResults;
  }

  // Contracts of one traveller after another; the contract file is made
  // when the session has none.
  WorkEnd Contracts() {
    int proposed = 1;
    for (;;) {
      auto t = AskNumberInWindow(kit_, kTravellerNumber, proposed, 0, state_.travellers);
      if (!t || *t == 0) return WorkEnd::kNoResults;
      ReadTraveller(session_.image(), state_, *t);
      EntryTraveller shown = EntryTravellerOf(state_, *t);
      ContractTraveller traveller{
          *t, archive::ReadContractsOfTraveller(program_.dir, extension_, state_.travellers, state_.records, *t),
          shown.texts, shown.pairs, shown.section_lines};
      const ContractSetup setup{DealOfBoard(*t), kit_.sound_on};
      if (ContractEntry(kit_, traveller, setup) == ContractEnd::kSave)
        archive::WriteContractsOfTraveller(program_.dir, extension_, state_.travellers, *t, traveller.contracts);
      if (kit_.screen.rows() != 25) screen::SetMode(kit_, screen::Mode::k80x25);
      screen::ClearScreenWith(kit_, kBlue, kWhite);
      proposed = std::min(*t + 1, state_.travellers);
    }
  }

  // An import run to its end works the results out from the travellers it
  // brought.
  WorkEnd Import() {
    ImportContext context{kit_, program_.output.import_directory, program_.dir, path_.filename().string()};
    return ImportTravellers(context, state_, session_) ? WorkEnd::kResults : WorkEnd::kNoResults;
  }

  // The number shown for a pair of the session: its congress number while
  // the control is on.
  std::int16_t CongressNumberOf(std::int16_t pair) const {
    if (!control_.on || pair < 1 || pair > kMaxPairs) return pair;
    if (pair <= static_cast<int>(control_.congress_numbers.size()))
      return static_cast<std::int16_t>(control_.congress_numbers[static_cast<std::size_t>(pair - 1)]);
    return pair;
  }

  // The correction of one traveller from the session results menu.
  void Correct(int t) {
    correction_mode_ = true;
    EnterTraveller(t, Entry::kCorrection);
  }

  // True when the session's results were worked out.
  bool Finish(WorkEnd end) {
    if (!Complete(end)) return false;
    SessionResults(
        *standings_, [this](int t) { Correct(t); }, false);
    program_.completed_session = Completed();
    return true;
  }

  // An entry ended with every traveller entered completes the session; any
  // other entry asks, and Esc answers as N does: the session stays
  // incomplete.
  bool Complete(WorkEnd end) {
    if (end == WorkEnd::kResults) return true;
    if (end == WorkEnd::kNoResults) return false;
    if (end == WorkEnd::kEntryEnded && AllTravellersEntered()) return true;
    if (AskInWindowOrEsc(kit_, {}, kNotAllEntered, 'N') != screen::YesNo::kYes) return false;
    MarkAllTravellersComplete(state_);
    return true;
  }

  bool AllTravellersEntered() const {
    for (int t = 1; t <= state_.travellers; ++t)
      if (state_.entered[static_cast<std::size_t>(t)] == 0) return false;
    return true;
  }

  // The session as its final results take it: the totals after the
  // director's compensation and the ranking of the standings.
  CompletedSession Completed() {
    const SessionValue session = SessionValueOf(state_, session_.image());
    return CompletedSessionOf(session, FinalStandings(session), extension_);
  }

  screen::Kit& kit_;
  ProgramState& program_;
  SessionState state_;
  SessionSetup setup_;
  PairNumberControl control_;
  std::optional<SessionLock> lock_;  // held for as long as the session is
  HeldSession session_;
  std::filesystem::path path_;
  std::string extension_;
  std::unique_ptr<StandingsContext> standings_;
  std::array<SeatPair, kMaxRecordsPerTraveller> seats_{};
  bool correction_mode_ = false;
  int first_traveller_ = 1;
};

}  // namespace

std::optional<WorkMode> WorkModeOfCode(int menu_code) {
  switch (menu_code) {
    case menu_code::kNewSession: return WorkMode::kNewSession;
    case menu_code::kContinueEntry: return WorkMode::kContinueEntry;
    case menu_code::kCorrectTravellers: return WorkMode::kCorrect;
    case menu_code::kPairHistory: return WorkMode::kViewResults;
    case menu_code::kRecount: return WorkMode::kRecount;
    case menu_code::kProtocols: return WorkMode::kProtocols;
    case menu_code::kContracts: return WorkMode::kContracts;
    case menu_code::kPairNumbers: return WorkMode::kPairNumbers;
    case menu_code::kImport: return WorkMode::kImport;
    default: return std::nullopt;
  }
}

bool RunSessionWork(screen::Kit& kit, ProgramState& program, int menu_code) {
  auto mode = WorkModeOfCode(menu_code);
  if (!mode) return false;
  program.completed_session.reset();
  SessionWork work(kit, program, *mode);
  const bool done = work.Run();
  // F8 on the screens of the work switches the kit's sound; the setting
  // follows it.
  program.output.sound_on = kit.sound_on;
  return done;
}

}  // namespace scorer
