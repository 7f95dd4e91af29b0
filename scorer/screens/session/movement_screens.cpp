/*
 * Asks the movement builder's questions on the screen and creates the session file from the
 * outcome. BuildAndCreateSession checks the plan, empties the movement, and either leaves it empty
 * or hands a ScreenMovementAnswers to BuildMovement, which calls back for seatings and yes/no
 * answers. The seating methods fill a NumberScreen with blank rows and run it through Typed, where
 * nullopt stands for a broken-off entry. The file is started only after the building has succeeded
 * or was put off.
 */
#include "scorer/screens/session/movement_screens.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/archive/cp866.h"
#include "scorer/screens/session/number_screen.h"
#include "scorer/session/session_file.h"

namespace scorer {
namespace {

using namespace archive::literals;
constexpr std::string_view kSeatingLater = "  Начальную рассадку можно ввести позже "_cp;
constexpr std::string_view kSeatNow = " Вводить рассадку сейчас "_cp;
constexpr std::string_view kNotAllSeated = "  Не во все бланки введена рассадка..."_cp;
constexpr std::string_view kGoOn = "    Продолжить работу "_cp;
constexpr std::string_view kTypeHowellSeating = "Ввести рассадку "_cp;
constexpr std::string_view kRoundWord = "Тур "_cp;
constexpr std::string_view kSectionWord = " Секция "_cp;
constexpr std::string_view kSwitchArrows = ". Повернуть оси "_cp;

using enum screen::Colour;

// Pads to two places, so 7 gives " 7" and 12 gives "12", and the round lines stay aligned.
std::string TwoDigits(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%2d", n);
  return text;
}

// A red window with a note above a yes/no question.
bool AskInWindow(screen::Kit& kit, std::string_view note, std::string_view question, char default_answer) {
  // Saved before the window opens; the layer ends with the function, after the answer has been
  // taken.
  const screen::ScreenLayer layer(kit);
  screen::SetBrightBackgrounds(kit, true);
  screen::OpenWindow(kit, 18, 10, 62, 13, screen::kMessageWindow.Shadowed());
  kit.screen.GotoXY(1, 1);
  kit.screen.Write(note);
  kit.screen.GotoXY(1, 2);
  bool yes = screen::AskYesNo(kit, question, default_answer);
  return yes;
}

// The number screen edits data in place. Unless it was broken off, its sections are the result,
// including rows left blank.
std::optional<std::vector<Seating>> Typed(screen::Kit& kit, PairNumberControl& control, NumberScreen& data) {
  if (RunNumberScreen(kit, data, control) == NumberScreenEnd::kBrokenOff) return std::nullopt;
  return data.sections;
}

// A negative count becomes 0, since converting it to size_t would ask for an enormous vector.
Seating Rows(int count) { return Seating(static_cast<std::size_t>(std::max(count, 0))); }

}  // namespace

std::optional<std::vector<Seating>> ScreenMovementAnswers::InitialSeating(const MovementPlan& plan) {
  NumberScreen data;
  data.mode = NumberScreenMode::kInitialSeating;
  data.pairs = plan.pairs;
  // Sections of kind other get rows too, so that paging through them works;
  // the builder takes the first round of the moving sections only.
  for (const SectionPlan& section : plan.sections) data.sections.push_back(Rows(section.tables));
  return Typed(kit_, control_, data);
}

bool ScreenMovementAnswers::WantHowellSeating() {
  const screen::ScreenLayer layer(kit_);
  screen::SetBrightBackgrounds(kit_, true);
  screen::OpenWindow(kit_, 25, 10, 55, 12, screen::kMessageWindow.Shadowed());
  kit_.screen.GotoXY(2, 1);
  bool yes = screen::AskYesNo(kit_, kTypeHowellSeating, 'N');
  return yes;
}

std::optional<Seating> ScreenMovementAnswers::HowellSeating(const MovementPlan& plan) {
  NumberScreen data;
  data.mode = NumberScreenMode::kHowellSeating;
  data.pairs = plan.pairs;
  // Only the first section is seated, so the plan must have at least one.
  data.sections = {Rows(plan.sections.front().tables)};
  std::optional<std::vector<Seating>> typed = Typed(kit_, control_, data);
  if (!typed) return std::nullopt;
  return typed->front();
}

std::optional<Seating> ScreenMovementAnswers::OtherSeating(const MovementPlan& plan, int section, int first_traveller) {
  // Sections count from 1. at() throws on a number outside the plan, which also covers the
  // unchecked indexing with the same number below.
  const SectionPlan& seated = plan.sections.at(static_cast<std::size_t>(section - 1));
  NumberScreen data;
  data.mode = NumberScreenMode::kOtherSeating;
  data.pairs = plan.pairs;
  data.seated_section = section;
  // The other sections stay in the list without rows, so that the position still matches the
  // section number.
  data.sections.assign(plan.sections.size(), Seating{});
  data.sections[static_cast<std::size_t>(section - 1)] = Rows(seated.records);
  // The set is cut off at the last traveller. With 2 boards a round and 5 travellers, a set from 3
  // holds 3 and 4, and one from 5 holds only 5.
  int last = std::min(first_traveller + seated.boards_per_round - 1, plan.travellers);
  for (int t = first_traveller; t <= last; ++t) data.travellers.push_back(t);
  std::optional<std::vector<Seating>> typed = Typed(kit_, control_, data);
  if (!typed) return std::nullopt;
  return (*typed)[static_cast<std::size_t>(section - 1)];
}

// One line per round on a cleared screen: "Тур  r Секция s. Повернуть оси (Y/N) ? N".
bool ScreenMovementAnswers::SwitchThisRound(int section, int round) {
  // Only round 1 clears; later rounds add their line below. No layer is kept here, so restoring
  // the screen is left to the caller.
  if (round == 1) screen::ClearScreenWith(kit_, kBlue, kYellow);
  std::string line = std::string(kRoundWord) + TwoDigits(round);
  if (sections_ > 1) line += std::string(kSectionWord) + std::to_string(section);
  kit_.screen.Write(line);
  bool yes = screen::AskYesNo(kit_, kSwitchArrows, 'N');
  kit_.screen.NewLine();
  return yes;
}

bool ScreenMovementAnswers::ContinueAfterBreakOff() { return AskInWindow(kit_, kNotAllSeated, kGoOn, 'Y'); }

bool BuildAndCreateSession(screen::Kit& kit, SessionState& state, const SessionSetup& setup, PairNumberControl& control,
                           HeldSession& session) {
  MovementPlan plan = PlanOf(state, setup);
  // The panel refuses such a setup already; a plan that still does not fit
  // must not reach the builder, which would throw.
  if (std::string why = CheckMovementFits(plan); !why.empty()) {
    screen::MessageBox(kit, 19, why, 10);
    return false;
  }
  bool created = false;
  // Cleared after the fit check, so a refused plan leaves the old movement alone, and before the
  // question, so that N yields a file without pairs.
  state.movement.Clear();
  {
    const screen::ScreenLayer layer(kit);  // the dispatcher's screen while the movement is built
    if (!AskInWindow(kit, kSeatingLater, kSeatNow, 'Y')) {
      // Putting the seating off counts as success: the builder is skipped and the file is still
      // created.
      created = true;
    } else {
      ScreenMovementAnswers answers(kit, control, static_cast<int>(plan.sections.size()));
      // Any outcome other than kBuilt leaves created false, and the session file is not started.
      created = BuildMovement(plan, answers, state.movement) == BuildOutcome::kBuilt;
    }
  }
  if (created) StartSessionFile(session, state);
  return created;
}

}  // namespace scorer
