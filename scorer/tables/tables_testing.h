#pragma once
// Sessions for the tests of the table server: Mitchell or Howell sections
// of one shape stepped by the movement, every record fresh (no result yet).
// Several sections are seated from pair 1 on, section after section.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "scorer/session/movement.h"
#include "scorer/session/session_file.h"

namespace scorer::tables::testing {

struct SectionOfTest {
  MovementKind kind = MovementKind::kMitchell;
  int pairs = 14;
  int boards_per_round = 2;
  ScoringMethod method = ScoringMethod::kMatchpoints;
  int sections = 1;  // 6 sections of 28 pairs: the largest session, 84 tables
};

// The state of a new session of one section, its movement built.
inline std::unique_ptr<SessionState> NewSessionState(const SectionOfTest& shape) {
  auto state = std::make_unique<SessionState>();
  SessionState& s = *state;
  SectionPlan plan;
  plan.kind = shape.kind;
  plan.pairs = shape.pairs;
  plan.tables = (shape.pairs + 1) / 2;
  plan.boards_per_round = shape.boards_per_round;
  plan.records = plan.tables;  // as many rounds as tables, no skip
  MovementPlan movement;
  movement.sections.assign(static_cast<std::size_t>(shape.sections), plan);
  movement.pairs = shape.pairs * shape.sections;
  movement.initial_seating = false;
  PresetAnswers answers;
  if (shape.sections > 1) {
    std::vector<Seating> seating(static_cast<std::size_t>(shape.sections));
    for (int k = 0; k < shape.sections; ++k)
      for (int table = 1; table <= plan.tables; ++table) {
        const int first = k * shape.pairs + 2 * table - 1;
        seating[static_cast<std::size_t>(k)].push_back(
            {static_cast<std::int16_t>(first), static_cast<std::int16_t>(first + 1 > (k + 1) * shape.pairs ? 0 : first + 1)});
      }
    answers.initial = seating;
  }
  BuildMovement(movement, answers, s.movement);
  const int sets = shape.kind == MovementKind::kHowell ? 2 * plan.tables - 1 : plan.tables;
  s.sections = shape.sections;
  for (int k = 1; k <= shape.sections; ++k)
    s.Section(k) = {shape.kind, static_cast<std::int16_t>(shape.boards_per_round),
                    static_cast<std::int16_t>(plan.records), static_cast<std::int16_t>(plan.tables)};
  s.current_kind = shape.kind;
  s.pairs = shape.pairs * shape.sections;
  s.rounds = shape.sections > 1 ? sets : shape.kind == MovementKind::kHowell ? plan.tables : plan.records;
  s.boards_per_round = shape.boards_per_round;
  s.tables = plan.tables;
  s.travellers = sets * shape.boards_per_round;
  s.boards_played = s.travellers;
  s.records = plan.records * shape.sections;
  s.results_expected = plan.records;
  s.top = 2 * s.records - 2;
  s.method = shape.method;
  return state;
}

inline std::vector<std::uint8_t> NewSessionImage(const SectionOfTest& shape) {
  std::unique_ptr<SessionState> state = NewSessionState(shape);
  return ComposeSessionFile(*state);
}

inline void WriteNewSession(const std::filesystem::path& path, const SectionOfTest& shape) {
  std::unique_ptr<SessionState> state = NewSessionState(shape);
  CreateSessionFile(path, *state);
}

}  // namespace scorer::tables::testing
