#pragma once
// The state of one run of the registry: what survives between two actions
// of the menu. Everything else is read from the files by each action.

#include <array>
#include <cstdint>
#include <filesystem>

#include "common/archive/city_record.h"
#include "common/archive/printer_utility.h"

namespace registry {

struct Date {
  int year = 2000, month = 1, day = 1;
};

// The columns of the alphabetical list ("Настройка алфавитного списка").
struct AlphaListColumns {
  bool names = false;  // surname, first name and patronymic instead of the initials
  bool birth_date = true;
  bool rank = true;
  bool master_points = true;
  bool prize_points = true;
  bool ebl_points = true;
  bool rating = true;
  bool home_phone = true;
  bool work_phone = true;
  bool address = true;
};

// The selection of the classification lists (its form comes with them).
struct ClassSelection {
  int city = 0;        // 0 = the whole country; else only its players, with a city column
  bool names = false;  // surname, first name and patronymic instead of the initials
  int sex = 3;         // 1 men, 2 women, 3 all
  int sort_kind = 1;
  int age_from = 0, age_to = 99;
  int years_of_play_from = 0, years_of_play_to = 99;
  int status_limit = 0;  // 0: no limit
  bool ten_tournaments = false;
};

struct ProgramState {
  ProgramState(std::filesystem::path dir, Date today) : dir(std::move(dir)), today(today) {}

  std::filesystem::path dir;  // the working directory
  Date today;                 // the computer's date at start-up; its year is the current year

  bool player_archive = false;  // kvam.arx is there
  int players = 0;              // records of kvam.arx minus one
  int index_count = 0;          // records of abc.arx

  int alpha_list_line = 1;   // the line on which the alphabetical pick list reopens
  int chosen_city = 0;       // 0 = the whole country
  int city_index_city = -1;  // the city City.tmp was last written for; -1: none yet
  bool city_edit_mode = false;
  bool list_shown_empty = false;  // the last list shown in the browser was empty
  int pair_screen_number = 0;     // the pair edited last on the pair screen; the next call proposes the one after

  AlphaListColumns columns;
  ClassSelection classification;
  std::array<std::uint8_t, 8> browser_colours{31, 139, 14, 30, 7, 47, 4, 176};
  int menu_delay = 50;
  archive::PrinterUtilityState printer;  // the printer utility's settings
  archive::CityDirectory cities;

  bool whole_country() const { return chosen_city == 0; }
};

}  // namespace registry
