#pragma once
// The movement builder on the screen: its questions asked with AskYesNo in
// red windows, its seatings typed on the number screens, and the step of a
// new session that builds the movement and creates the session file.

#include <filesystem>
#include <optional>
#include <vector>

#include "common/screen/kit.h"
#include "scorer/session/held_session.h"
#include "scorer/session/movement.h"
#include "scorer/session/pair_numbers.h"
#include "scorer/session/session_state.h"
#include "scorer/session/setup.h"

namespace scorer {

class ScreenMovementAnswers : public MovementAnswers {
 public:
  // `control` checks the typed numbers against the congress list; it stays
  // the caller's, so Esc at an unknown number keeps its effect afterwards.
  // `sections` of the session: the round-by-round line names the section
  // only when there are several.
  ScreenMovementAnswers(screen::Kit& kit, PairNumberControl& control, int sections)
      : kit_(kit), control_(control), sections_(sections) {}

  std::optional<std::vector<Seating>> InitialSeating(const MovementPlan& plan) override;
  bool WantHowellSeating() override;
  std::optional<Seating> HowellSeating(const MovementPlan& plan) override;
  std::optional<Seating> OtherSeating(const MovementPlan& plan, int section, int first_traveller) override;
  bool SwitchThisRound(int section, int round) override;
  bool ContinueAfterBreakOff() override;

 private:
  screen::Kit& kit_;
  PairNumberControl& control_;
  int sections_;
};

// The movement and the session file of a new session, once its setup is
// accepted: asks " Вводить рассадку сейчас " (N leaves every pair 0, to be
// typed later through the pair numbers of the travellers), builds the
// movement of `setup` into state.movement with the answers on the screen,
// and writes the new session file (boards.<ext>) as one commit of the
// session held.
// Returns true when the file was created; false when the director broke off
// a seating and chose not to go on, or the movement does not fit the session
// tables (the reason is shown) — the file is then neither created nor
// touched. The screen is restored before it returns.
bool BuildAndCreateSession(screen::Kit& kit, SessionState& state, const SessionSetup& setup, PairNumberControl& control,
                           HeldSession& session);

}  // namespace scorer
