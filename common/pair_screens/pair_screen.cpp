/*
 * Lets pairs of the congress archive be added and corrected one at a time. EditPairs asks for a
 * number, loads that record or makes a fresh one, and runs a PairEditor on it, which loops over
 * the fields until a key saves or drops the pair. The editor changes its own copy of the record,
 * which goes to StorePair only after Run returns true. PairScreenMemory carries the last number
 * and the city filter between rounds. Leaving the prompt with F10 rebuilds the alphabetical index
 * and reloads the pair table.
 */
#include "common/pair_screens/pair_screen.h"

#include <cstdio>
#include <string>
#include <vector>

#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/archive/pair_archive_io.h"
#include "common/archive/pair_lists.h"
#include "common/archive/player_archive.h"
#include "common/archive/text.h"
#include "common/pair_screens/pair_kit.h"
#include "common/pair_screens/pair_lists.h"
#include "common/pair_screens/progress.h"

namespace pairs {

using namespace archive::literals;
using namespace pair_kit;
namespace keys = screen::keys;

namespace {

constexpr std::uint8_t kLabelAttr = Attr(kBlue, kYellow);
constexpr std::uint8_t kValueAttr = Attr(kBlack, kLightGreen);
// The pair window (1, 9)-(80, 24) is framed: its cell (1, 1) is the screen's (2, 10).
constexpr int kInnerColumn = 1, kInnerRow = 9;
// These are absolute screen places for the input fields, while Label and Value take places inside
// the window. The two must agree: the players stand on inner row 2, and 2 + kInnerRow is
// kPlayerRow, 11.
constexpr int kPlayerRow = 11, kCityRow = 13, kRankRow = 15, kResultRow = 19, kPlaceRow = 21, kSessionsRow = 22;
constexpr int kRankColumn = 72, kCityColumn = 29, kNumberColumn = 73, kSessionsColumn = 23;
constexpr int kPromptColumn = 25, kPromptRow = 22;

// Each array lists the keys handed to the field editor as exits, so a new key branch in Move or
// EditPlayer needs its key added here too.
const screen::Key kFieldKeys[] = {keys::Enter, keys::Esc, keys::Up, keys::Down, keys::PgUp,
                                  keys::PgDn,  keys::F4,  keys::F8, keys::F9,   keys::F10};
const screen::Key kPlayerKeys[] = {keys::Enter, keys::Esc, keys::Up, keys::Down, keys::PgUp, keys::PgDn, keys::F1,
                                   keys::F2,    keys::F4,  keys::F6, keys::F7,   keys::F8,   keys::F9,   keys::F10};
const screen::Key kPromptKeys[] = {keys::Enter, keys::Esc, keys::F10, keys::F2};

using archive::PaddedTo;
using archive::RightAligned;

void Label(screen::Kit& kit, int column, int row, std::string_view text) {
  Put(kit, column + kInnerColumn, row + kInnerRow, text, kLabelAttr);
}

void Value(screen::Kit& kit, int column, int row, std::string_view text) {
  Put(kit, column + kInnerColumn, row + kInnerRow, text, kValueAttr);
}

enum class PairEnd { kNone, kSave, kDrop };

// One pair on the screen, from its record to the key that ends it.
class PairEditor {
 public:
  PairEditor(screen::Kit& kit, PairScreenWork& work, archive::PairRecord pair, int index)
      : kit_(kit), work_(work), pair_(std::move(pair)), index_(index), players_(work.dir) {}

  // True when the pair is to be saved.
  bool Run() {
    ShowHelpLine(kit_, HelpLine::kPairFields, work_.variant);
    DrawAll();
    int field = 1;
    for (;;) {
      PairEnd end = PairEnd::kNone;
      screen::Key key = EditField(field, end);
      // The end mark is tested before the key, because a player number left at 0 can close the
      // pair with a key that elsewhere only moves, such as PgDn in player 2's field.
      if (end != PairEnd::kNone) return end == PairEnd::kSave;
      if (key == keys::Esc || key == keys::F9) return false;
      if (key == keys::F10) return true;
      Move(field, key);
    }
  }

  const archive::PairRecord& pair() const { return pair_; }

 private:
  // Keys without a branch here leave the field number unchanged, so Run opens the same field
  // again, as it also does after the help and the sound switch.
  void Move(int& field, screen::Key key) {
    const bool sound = kit_.sound_on;
    if (key == keys::Enter || key == keys::Down) {
      field = MovePairField(field, PairFieldMove::kNext);
      if (sound) screen::FallingSweep(kit_.speaker);
    } else if (key == keys::Up) {
      field = MovePairField(field, PairFieldMove::kPrevious);
      if (sound) screen::RisingSweep(kit_.speaker);
    } else if (key == keys::PgUp || key == keys::PgDn) {
      field = MovePairField(field, key == keys::PgUp ? PairFieldMove::kPageUp : PairFieldMove::kPageDown);
      if (sound) screen::TripleSweep(kit_.speaker);
    } else if (key == keys::F4) {
      ShowKeyHelp(kit_, KeyHelp::kPairScreen, work_.variant);
    } else if (key == keys::F8) {
      kit_.sound_on = !kit_.sound_on;
      if (work_.sound_setting != nullptr) *work_.sound_setting = kit_.sound_on;
    }
  }

  void DrawAll() {
    screen::Screen& s = kit_.screen;
    s.ClearWindow();
    Label(kit_, 4, 1, "Номер пары в архиве "_cp);
    Value(kit_, 24, 1, std::to_string(index_));
    Label(kit_, 2, 2, "1-й игрок"_cp);
    Label(kit_, 40, 2, "2-й игрок"_cp);
    Label(kit_, 5, 6, "Пара "_cp);
    Label(kit_, 62, 6, "Разряд "_cp);
    Label(kit_, 8, 4, "Город"_cp);
    for (int session = 1; session <= archive::kPairSessions; ++session)
      Label(kit_, 5 + 8 * (session - 1), 8, std::string("  Сес. "_cp) + std::to_string(session));
    Label(kit_, 2, 10, "Рез."_cp);
    Label(kit_, 2, 12, "М"_cp);
    Label(kit_, 55, 1, "Номер в конгрессе"_cp);
    Label(kit_, 7, 13, "Сыграно сессий "_cp);
    DrawPlayers();
    Value(kit_, 22, 13, std::to_string(pair_.sessions_played));
    for (int session = 1; session <= archive::kPairSessions; ++session) {
      auto s_index = static_cast<std::size_t>(session - 1);
      Value(kit_, 8 * session - 2, 10, archive::FixedField(pair_.results[s_index], 6, 3));
      Value(kit_, 8 * session, 12, RightAligned(pair_.places[s_index], 3));
    }
    Value(kit_, 72, 1, RightAligned(pair_.congress_number, 5));
    DrawFilterLine();
  }

  void DrawPlayers() {
    Value(kit_, 12, 2, RightAligned(pair_.archive_number1, 4));
    // Names are written without padding, so the space is blanked first or the tail of a longer
    // name would stay. The second name is shown from column 59 but typed from 57, hence its blanks
    // start at 57.
    Put(kit_, 19, kPlayerRow, std::string(20, ' '), kValueAttr);
    Value(kit_, 18, 2, pair_.name1);
    Value(kit_, 49, 2, RightAligned(pair_.archive_number2, 4));
    Put(kit_, 57, kPlayerRow, std::string(22, ' '), kValueAttr);
    Value(kit_, 58, 2, pair_.name2);
    Value(kit_, 28, 4, PaddedTo(pair_.city, 20));
    Value(kit_, 11, 6, PairLine(pair_));
    Put(kit_, kRankColumn, kRankRow, archive::FixedField(pair_.PairRank(), 5, 2), kValueAttr);
  }

  void DrawFilterLine() {
    const std::string& city = work_.files.cities.names[work_.memory.city_filter];
    std::string line = std::string("Город, по которому ведется алфавитный выбор (<F1>) : "_cp) + city;
    // The padding wipes the tail of a longer city name and, from column 5, ends at column 79, just
    // inside the frame.
    Put(kit_, 5, 23, PaddedTo(line, 75), kLabelAttr);
  }

  screen::Key EditField(int field, PairEnd& end) {
    if (field <= 2) return EditPlayer(field, end);
    if (field < kFirstPlaceField) {
      auto s = static_cast<std::size_t>(field - kFirstResultField);
      double value = static_cast<double>(pair_.results[s]);
      // Field 3 is the first result and starts in column 7, where DrawAll shows session 1: 8 * 1 -
      // 2 plus kInnerColumn. A change to one formula needs the other changed too. Esc leaves the
      // stored result as it was.
      auto r = screen::EditReal(kit_, FieldAt(8 * field - 17, kResultRow, "", 6, kFieldKeys), value, 3, -200.0, 200.0);
      if (r.key != keys::Esc) pair_.results[s] = value;
      return r.key;
    }
    if (field < kSessionsField) {
      auto s = static_cast<std::size_t>(field - kFirstPlaceField);
      int value = pair_.places[s];
      // Field 12 starts in column 9, where DrawAll puts the place of session 1.
      auto r = screen::EditInt(kit_, FieldAt(8 * field - 87, kPlaceRow, "", 4, kFieldKeys), value, 0, 500);
      if (r.key != keys::Esc) pair_.places[s] = static_cast<std::int16_t>(value);
      return r.key;
    }
    if (field == kSessionsField) {
      int value = pair_.sessions_played;
      auto r = screen::EditInt(kit_, FieldAt(kSessionsColumn, kSessionsRow, "", 1, kFieldKeys), value, 0, 9);
      if (r.key != keys::Esc) pair_.sessions_played = static_cast<std::uint8_t>(value);
      return r.key;
    }
    int value = pair_.congress_number;
    auto r = screen::EditInt(kit_, FieldAt(kNumberColumn, 10, "", 5, kFieldKeys), value, 0, 30000);
    if (r.key != keys::Esc) pair_.congress_number = static_cast<std::int16_t>(value);
    return r.key;
  }

  // Leaving a player's number at 0 with any key but these ends the pair.
  static bool KeepsPairOpen(int which, screen::Key key) {
    if (key == keys::Enter || key == keys::F2 || key == keys::F6 || key == keys::F7 || key == keys::Up ||
        key == keys::Down)
      return true;
    return which == 1 && (key == keys::F4 || key == keys::PgUp || key == keys::PgDn);
  }

  screen::Key EditPlayer(int which, PairEnd& end) {
    if (!work_.files.player_archive) return TypeName(which);
    std::int16_t& stored = which == 1 ? pair_.archive_number1 : pair_.archive_number2;
    int value = stored;
    bool chosen = false;
    screen::Key key;
    for (;;) {
      auto r = screen::EditInt(kit_, FieldAt(which == 1 ? 14 : 51, kPlayerRow, "", 4, kPlayerKeys), value, 0,
                               std::max(players_.players(), 0));
      key = r.key;
      if (key == keys::F1) {
        // A player picked from the list counts as Enter, so the editor moves on to the next field.
        // Leaving the list with 0 goes back to the number field.
        if (int number = LookupPlayer(kit_, work_); number > 0) {
          value = number;
          chosen = true;
          key = keys::Enter;
          break;
        }
        continue;
      }
      if (key == keys::F2) {
        work_.memory.city_filter = ChooseCity(kit_, work_);
        DrawFilterLine();
        continue;
      }
      break;
    }
    // These keys are handled before the number is looked at: a typed number is discarded, and a
    // zero does not end the pair when the rank or the name is to be typed by hand.
    if (key == keys::Esc) return key;
    if (key == keys::F6) return EditRank();
    if (key == keys::F7) return TypeName(which);
    if (value == 0) {
      stored = 0;
      DrawPlayers();
      if (!KeepsPairOpen(which, key)) end = key == keys::F10 ? PairEnd::kSave : PairEnd::kDrop;
      return key;
    }
    // An unchanged number is not looked up again, so a name or rank corrected by hand survives a
    // pass through the field, while a pick from the list takes the player afresh even under the
    // same number. A number that is not found changes nothing, and DrawPlayers shows the stored
    // one again.
    if (chosen || value != stored) {
      if (std::optional<archive::PlayerRecord> player = players_.Find(value))
        TakePlayer(pair_, which, *player, work_.files.cities);
    }
    DrawPlayers();
    return key;
  }

  screen::Key TypeName(int which) {
    std::string& name = which == 1 ? pair_.name1 : pair_.name2;
    const screen::Key name_keys[] = {keys::Enter, keys::Esc, keys::Up, keys::Down, keys::PgUp,
                                     keys::PgDn,  keys::F4,  keys::F6, keys::F9,   keys::F10};
    auto r = screen::EditText(kit_, FieldAt(which == 1 ? 19 : 57, kPlayerRow, "", 20, name_keys), name,
                              static_cast<int>(archive::kPairNameLength));
    // Without the player archive the name field is the player field: F6 types the rank there.
    if (r.key == keys::F6) return EditRank();
    if (r.key == keys::F9 || r.key == keys::F10 || r.key == keys::Esc) {
      DrawPlayers();
      return r.key;
    }
    // The city is kept padded to a fixed width, so the blanks are taken off for typing and put
    // back afterwards.
    std::string city = pair_.city;
    while (!city.empty() && city.back() == ' ') city.pop_back();
    auto c = screen::EditText(kit_, FieldAt(kCityColumn, kCityRow, "", 20, name_keys), city,
                              static_cast<int>(archive::kPairNameLength));
    if (c.key != keys::Esc) pair_.city = PaddedTo(city, archive::kPairNameLength);
    // An index outside the table, such as that of a pair just being added, has no entry to update.
    if (index_ >= 1 && index_ <= work_.pairs.count)
      work_.pairs.entries[static_cast<std::size_t>(index_)].city = pair_.city;
    DrawPlayers();
    return c.key;
  }

  // The closing key goes back to Run as if the player field had ended with it, so Down after the
  // rank moves on from that player's field and F10 saves the pair.
  screen::Key EditRank() {
    double rank = static_cast<double>(pair_.PairRank());
    auto r = screen::EditReal(kit_, FieldAt(kRankColumn, kRankRow, "", 6, kFieldKeys), rank, 2, -9.0, 5.0);
    if (r.key != keys::Esc) SetPairRank(pair_, rank);
    DrawPlayers();
    return r.key;
  }

  screen::Kit& kit_;
  PairScreenWork& work_;
  archive::PairRecord pair_;
  int index_;
  archive::PlayerArchiveReader players_;
};

// The pair-number prompt: the number chosen, or nothing when it is left
// with the key given back in left_with.
std::optional<int> AskPairNumber(screen::Kit& kit, PairScreenWork& work, int proposed, int pairs,
                                 screen::Key& left_with) {
  ShowHelpLine(kit, HelpLine::kPairPrompt, work.variant);
  screen::Screen& s = kit.screen;
  s.ClearWindow();
  // The proposal is the remembered number plus 1 and may lie past the range: with 5 pairs, 9
  // becomes 6. Both 0 and pairs + 1 stand for a new pair.
  int value = std::clamp(proposed, 0, pairs + 1);
  for (;;) {
    auto r = screen::EditInt(kit, FieldAt(kPromptColumn, kPromptRow, "Номер пары (0 - новая) "_cp, 4, kPromptKeys),
                             value, 0, pairs + 1);
    if (r.key == keys::F2) {
      if (archive::FindFile(work.dir, archive::kPairAlphaIndexFile)) {
        // A picked pair only fills in the number; Enter is still needed to open it.
        if (int picked = PickPair(kit, work); picked > 0) value = picked;
      }
      continue;
    }
    if (r.key == keys::Enter) return value;
    left_with = r.key;
    return std::nullopt;
  }
}

}  // namespace

void EditPairs(screen::Kit& kit, PairScreenWork& work) {
  if (kit.screen.rows() != 25) screen::SetMode(kit, screen::Mode::k80x25);
  screen::OpenWindow(kit, 1, 9, 80, 24, screen::DoubleFrame(kBlue, kYellow, kLightCyan));
  // Esc is the value that counts when an empty archive ends the loop without the prompt, so no
  // index is rebuilt then.
  screen::Key left_with = keys::Esc;
  for (;;) {
    const int pairs = archive::CountPairsInArchive(work.dir);
    int number = work.memory.number + 1;
    if (pairs > 0) {
      std::optional<int> asked = AskPairNumber(kit, work, number, pairs, left_with);
      if (!asked) break;
      number = *asked;
    } else {
      number = 1;
    }
    const bool fresh = number == 0 || number > pairs;
    if (fresh && !RoomForAnotherPair(pairs)) {
      screen::MessageBox(kit, 12, " В конгрессе не может быть больше 168 пар !"_cp, 10);
      // One below the number asked for is stored, so that the prompt proposes the same number
      // again: 169 is kept as 168 and comes back as 169.
      work.memory.number = number - 1;
      continue;
    }
    // A new pair always goes after the last one: record 0 is the header.
    const int index = fresh ? pairs + 1 : number;
    archive::PairRecord record = fresh ? archive::FreshPairRecord(static_cast<std::int16_t>(index))
                                       : archive::ReadPairRecords(work.dir)[static_cast<std::size_t>(index)];
    PairEditor editor(kit, work, record, index);
    if (editor.Run()) {
      StorePair(work.dir, index, editor.pair());
      // After a saved pair the prompt proposes the next one, and a dropped pair is proposed again:
      // 7 saved leads to 8, 7 dropped leads to 7.
      work.memory.number = index;
    } else {
      work.memory.number = number - 1;
      // An empty archive has no prompt to leave by: an unsaved first pair ends the screen.
      if (pairs == 0) break;
    }
  }
  // Saved pairs have already gone through StorePair by now, whichever key ends the prompt; Esc
  // only skips the rebuilding and reloading.
  if (left_with == keys::F10) {
    archive::RebuildAlphaIndex(work.dir, AlphaIndexProgress(kit));
    archive::LoadPairTable(work.dir, work.pairs);
  }
  if (kit.sound_on) screen::EndOfWorkSound(kit.speaker);
}

}  // namespace pairs
