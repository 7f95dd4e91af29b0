#include "scorer/screens/scoring/standings_screens.h"

#include <algorithm>
#include <optional>

#include "common/archive/cp866.h"
#include "common/archive/file_names.h"
#include "common/archive/text_file.h"
#include "common/screen/fields.h"
#include "common/screen/kit.h"
#include "common/screen/sound.h"
#include "common/screen/viewport.h"
#include "scorer/entry/entry_layout.h"
#include "scorer/entry/notation.h"
#include "scorer/entry/traveller_pages.h"
#include "scorer/reports/printer.h"
#include "scorer/scoring/compensation.h"
#include "scorer/scoring/row_text.h"
#include "scorer/session/session_file.h"

namespace scorer {
namespace {

using namespace archive::literals;
namespace keys = screen::keys;

using enum screen::Colour;
constexpr int kRowsOf25 = 25;

// Texts of the screens (CP866).
constexpr std::string_view kTravellerTitle = "Бланк "_cp;
constexpr std::string_view kSectionTitle = " Секция "_cp;
constexpr std::string_view kMatchpointColumns = " #  NS  EW   Рез-т   очки  "_cp;
constexpr std::string_view kImpColumnsWide = " #  NS  EW   Рез-т  Средн.  IMP "_cp;
constexpr std::string_view kImpColumnsNarrow = " #  NS  EW  Рез-т  Ср. IMP "_cp;
constexpr std::string_view kStandingsAfter = "Положение после "_cp;
constexpr std::string_view kBoardsWord = " сдач "_cp;
constexpr std::string_view kInCongress = "-й сессии в конгрессе"_cp;
constexpr std::string_view kMatchpointStandingColumns = "          сдачи очки   % "_cp;
constexpr std::string_view kImpStandingColumns = "          сдачи  IMP     "_cp;
constexpr std::string_view kCongressPercentColumn = "  %"_cp;
constexpr std::string_view kCongressImpColumn = "  IMP"_cp;
constexpr std::string_view kEnteredTable = "Количество введенных записей в бланках"_cp;
constexpr std::string_view kStandingsOn = "Режим показа текущего положения включен"_cp;
constexpr std::string_view kStandingsOff = "Режим показа текущего положения выключен"_cp;
constexpr std::string_view kStandingsKeys = " F1 Текущее положение F2 Таблица"_cp;
constexpr std::string_view kNextTraveller = "Следующая сдача (0/<ESC> - конец ввода) "_cp;
constexpr std::string_view kPairQuestion = "Номер пары ( 0 - конец просмотра ) "_cp;
constexpr std::string_view kPairNotInSession = "Пара с таким номером в сессии не участвовала !"_cp;
constexpr std::string_view kHistoryKeys = "F1 просмотр бланков F2 итоги турнира F5 печать экрана F10/ESC выход"_cp;
constexpr std::string_view kPrinterNotReady = "Принтер не готов !"_cp;
constexpr std::string_view kBackKey = "Нажмите клавишу для возврата"_cp;
constexpr std::string_view kTravellerQuestion = "Номер бланка ( 0 - конец просмотра ) "_cp;
constexpr std::string_view kCorrectItem = " Исправление бланков"_cp;
constexpr std::string_view kViewItem = " Просмотр результатов пар"_cp;
constexpr std::string_view kContinueItem = " Продолжить работу"_cp;
constexpr std::string_view kCorrectQuestion = " Номер корректируемого бланка (0/<ESC> - конец) "_cp;
constexpr std::string_view kTravellerPage = " Бланк, стр. "_cp;
constexpr std::string_view kTravellerPageKeys = " (PgUp/PgDn) "_cp;
constexpr std::string_view kTravellerGoOn = " Другая клавиша - дальше"_cp;
constexpr std::string_view kCompensationNote = " Считается судейская компенсация..."_cp;

constexpr int kResultsShown = 48;

int LastRow(const screen::Kit& kit) { return kit.screen.rows(); }

// The text mode switched for as long as it lives, and back afterwards.
class TextModeFor {
 public:
  TextModeFor(screen::Kit& kit, screen::Mode mode) : kit_(kit), before_(kit.screen.mode()) {
    if (mode != before_) screen::SetMode(kit_, mode);
  }
  ~TextModeFor() {
    if (kit_.screen.mode() != before_) screen::SetMode(kit_, before_);
  }
  TextModeFor(const TextModeFor&) = delete;
  TextModeFor& operator=(const TextModeFor&) = delete;

 private:
  screen::Kit& kit_;
  screen::Mode before_;
};

// Asks a whole number on the last row; nullopt for Esc.
std::optional<int> AskNumber(screen::Kit& kit, std::string_view prompt, int value, int min, int max,
                             std::span<const screen::Key> exits = {}, screen::Key* exit_key = nullptr) {
  int row = LastRow(kit);
  kit.screen.FastWrite(1, row, std::string(80, ' '), screen::MakeAttr(kBlue, kWhite));
  screen::Field field{.column = 1,
                      .row = row,
                      .prompt = prompt,
                      .width = 3,
                      .exit_keys = exits,
                      .prompt_attr = screen::MakeAttr(kBlue, kYellow),
                      .field_attr = screen::MakeAttr(kBlue, kWhite)};
  screen::EditResult result = screen::EditInt(kit, field, value, min, max);
  if (exit_key) *exit_key = result.key;
  if (result.key == keys::Esc) return std::nullopt;
  return value;
}

// --- Traveller view ----------------------------------------------------------

struct TravellerLayout {
  int width = 27;   // of a section column
  int columns = 3;  // per row of blocks
  std::string_view heading;
};

TravellerLayout LayoutOf(const SessionState& state) {
  if (state.method == ScoringMethod::kImps && state.sections <= 2) return {40, 2, kImpColumnsWide};
  if (state.method == ScoringMethod::kImps) return {27, 3, kImpColumnsNarrow};
  return {27, 3, kMatchpointColumns};
}

std::string PointsText(long double value, int width, int decimals) { return Figure(value, width, decimals); }

// The scored IMP view: with the standings window at column 36, the records
// of every section stand one block under the other in columns 1-35, when the
// rows above the entered-record table hold them all; otherwise the blocks
// keep the grid of the entry screen.
bool ImpSectionsStacked(const SessionState& state, int bottom) {
  int rows = 2;  // the first block's two heading rows
  for (int s = 1; s <= state.sections; ++s) rows += state.Section(s).records + (s > 1 ? 2 : 0);
  return state.method == ScoringMethod::kImps && rows <= bottom;
}

std::string RecordLine(const SessionState& state, const TravellerRecord& r, int number, bool scored, bool wide) {
  const std::string score = ScoreDisplayText(r.code, state.method);
  std::string line = Format("%2d%4d%4d", number, r.ns, r.ew);
  if (state.method == ScoringMethod::kImps) {
    line += Format(wide ? "%8s" : "%7s", score.c_str());
    if (!scored) return line;
    const bool adjusted = r.Datum() == 9999;
    std::string datum = adjusted ? std::string() : std::to_string(r.Datum());
    if (wide) return line + Format("%8s%5d%4d", datum.c_str(), r.NsImps(), r.EwImps());
    return line + Format("%5s%4d", datum.c_str(), r.NsImps());
  }
  line += Format("%8s", score.c_str());
  if (!scored) return line;
  // A single section has the row to itself and shows tenths; beside another
  // section a line keeps to 26 of its 27 columns, so that the points of the
  // third section end at column 80 and a blank stands before the next
  // section's record number (a top is at most 166: three digits).
  if (state.sections == 1) return line + PointsText(r.NsResult(), 5, 1) + PointsText(r.EwResult(), 5, 1);
  return line + PointsText(r.NsResult(), 4, 0) + PointsText(r.EwResult(), 4, 0);
}

// The view of a traveller: its layout, its sections in blocks of a band of
// rows each, and the rows above the entered-record table.
struct TravellerView {
  TravellerLayout layout;
  bool wide = false;
  std::vector<int> block_lines;
  int bottom = 0;
  bool wider_than_window = false;  // the standings window would cover a section
};

TravellerView ViewOf(const screen::Kit& kit, const SessionState& state, bool scored = true) {
  TravellerView view;
  view.bottom = LastRow(kit) - 6;
  const bool stacked = scored && ImpSectionsStacked(state, view.bottom);
  view.layout =
      scored || state.method != ScoringMethod::kImps ? LayoutOf(state) : TravellerLayout{27, 3, kImpColumnsNarrow};
  if (stacked) view.layout = {40, 1, kImpColumnsWide};
  view.wide = stacked || state.sections <= 2;
  for (int s = 1; s <= state.sections; ++s) {
    if ((s - 1) % view.layout.columns == 0) view.block_lines.push_back(0);
    view.block_lines.back() = std::max<int>(view.block_lines.back(), state.Section(s).records);
  }
  view.wider_than_window = std::min(state.sections, view.layout.columns) > 1;
  return view;
}

// Scored, the pages of the view; before entry one page of every block
// whole, cut at the bottom row as the entry screen's grid is.
std::vector<TravellerPage> PagesOf(const screen::Kit& kit, const SessionState& state, bool scored) {
  const TravellerView view = ViewOf(kit, state, scored);
  if (scored) return TravellerPages(view.block_lines, view.bottom);
  TravellerPage all;
  for (int b = 0; b < static_cast<int>(view.block_lines.size()); ++b)
    all.push_back({b, 1, view.block_lines[static_cast<std::size_t>(b)]});
  return {all};
}

void DrawTravellerPage(screen::Kit& kit, const SessionState& state, int traveller, bool scored, int page) {
  screen::OpenWindow(kit, 1, 1, 80, LastRow(kit), screen::Plain(kBlue, kWhite));
  screen::ClearScreenWith(kit, kBlue, kWhite);
  const TravellerView view = ViewOf(kit, state, scored);
  const std::vector<TravellerPage> pages = PagesOf(kit, state, scored);
  const TravellerLayout& layout = view.layout;
  const std::uint8_t normal = screen::MakeAttr(kBlue, kWhite);
  const std::uint8_t heading = screen::MakeAttr(kBlue, kYellow);
  const std::string title = std::string(kTravellerTitle) + std::to_string(traveller) + " ";
  kit.screen.FastWrite(1, 1, title, heading);
  int block_top = 3;
  bool first_piece = true;
  for (const TravellerPiece& piece : pages[static_cast<std::size_t>(std::clamp<int>(page, 0, pages.size() - 1))]) {
    if (block_top - 1 > view.bottom) break;
    for (int column = 0; column < layout.columns; ++column) {
      const int s = piece.block * layout.columns + column + 1;
      if (s > state.sections) break;
      const int left = 1 + column * layout.width;
      const int title_column = first_piece && column == 0 ? left + static_cast<int>(title.size()) : left;
      kit.screen.FastWrite(title_column, block_top - 2, std::string(kSectionTitle) + std::to_string(s), heading);
      kit.screen.FastWrite(left, block_top - 1, layout.heading, screen::MakeAttr(kBlue, kLightCyan));
      const int offset = state.SectionOffset(s);
      const int lines = state.Section(s).records;
      for (int j = piece.first_line; j < piece.first_line + piece.lines && j <= lines; ++j) {
        const int row = block_top + j - piece.first_line;
        if (row > view.bottom) break;
        const TravellerRecord& r = state.buffer[static_cast<std::size_t>(offset + j - 1)];
        kit.screen.FastWrite(left, row, RecordLine(state, r, j, scored, view.wide), normal);
      }
    }
    block_top += piece.lines + 2;
    first_piece = false;
  }
}

std::string PageText(int page, int pages) {
  return std::string(kTravellerPage) + Format("%d/%d", page + 1, pages) + std::string(kTravellerPageKeys);
}

// The key bar of a scored traveller of several pages read before a
// question that takes no paging keys.
void DrawTravellerKeys(screen::Kit& kit, int page, int pages) {
  const int row = LastRow(kit);
  const std::uint8_t attr = screen::MakeAttr(kRed, kYellow);
  kit.screen.FastWrite(1, row, std::string(80, ' '), attr);
  kit.screen.FastWrite(2, row, PageText(page, pages) + std::string(kTravellerGoOn), attr);
}

// Beside the entered-record table: the page of the traveller shown and the
// keys that turn it.
void DrawPageNote(screen::Kit& kit, int page, int pages) {
  if (pages > 1) kit.screen.FastWrite(42, LastRow(kit) - 5, PageText(page, pages), screen::MakeAttr(kBlue, kLightCyan));
}

// --- Standings ---------------------------------------------------------------

constexpr int kWindowRight = 80, kWindowTop = 1;
// Under IMPs the window is narrower, its lines being shorter, so that the
// datum and the IMPs of the traveller beside it stay in sight.
int WindowLeft(const SessionState& state) { return state.method == ScoringMethod::kImps ? 36 : 29; }

int WindowBottom(const screen::Kit& kit) { return LastRow(kit) - 6; }
int PairsPerPage(const screen::Kit& kit) { return std::max(1, WindowBottom(kit) - kWindowTop - 3); }

std::string StandingsHeading(const StandingsContext& c, int processed) {
  std::string heading = std::string(kStandingsAfter) + std::to_string(processed) + std::string(kBoardsWord);
  if (c.congress.session >= 2) heading += std::to_string(c.congress.session) + std::string(kInCongress);
  return heading;
}

void DrawStandingsPage(StandingsContext& c, const SessionStandings& standings, int page) {
  auto& kit = c.kit;
  const bool imps = c.state.method == ScoringMethod::kImps;
  const bool congress = c.congress_standings && c.congress.available();
  // Drawn without opening a window: the traveller's window stays current.
  const std::uint8_t frame = screen::MakeAttr(kLightBlue, kYellow);
  const int window_left = WindowLeft(c.state);
  kit.screen.Fill({window_left, kWindowTop, kWindowRight, WindowBottom(kit)},
                  {' ', screen::MakeAttr(kLightBlue, kWhite)});
  std::uint8_t attr = kit.screen.text_attr();
  kit.screen.SetTextAttr(frame);
  screen::DrawFrame(kit, window_left, kWindowTop, kWindowRight, WindowBottom(kit), screen::FrameStyle::kDouble);
  kit.screen.SetTextAttr(attr);
  const std::uint8_t normal = screen::MakeAttr(kLightBlue, kWhite);
  const int left = window_left + 1, top = kWindowTop + 1;
  const int inner = kWindowRight - window_left - 1;
  kit.screen.FastWrite(left, top, StandingsHeading(c, standings.totals.processed),
                       screen::MakeAttr(kLightBlue, kYellow));
  std::string columns(congress ? std::string(27, ' ') + std::string(imps ? kCongressImpColumn : kCongressPercentColumn)
                               : std::string(imps ? kImpStandingColumns : kMatchpointStandingColumns));
  kit.screen.FastWrite(left + inner - 2 - static_cast<int>(columns.size()), top + 1, columns,
                       screen::MakeAttr(kLightBlue, kLightCyan));
  std::vector<StandingLine> lines = StandingLines(standings, congress ? &c.congress : nullptr);
  const int per_page = PairsPerPage(kit);
  const int first = (page - 1) * per_page;
  for (int i = 0; i < per_page && first + i < static_cast<int>(lines.size()); ++i) {
    const StandingLine& l = lines[static_cast<std::size_t>(first + i)];
    PairLabel label = LabelOf(c.labels, l.pair);
    std::string text = Format("%3d.<%4d>", first + i + 1, label.number) + Fitted(label.name, 20);
    if (congress) text += Format(imps ? "%13.0Lf" : "%19.2Lf", l.result);
    else if (imps) text += Format("%5d%8.0Lf", l.boards, l.total);
    else text += Format("%5d%8.1Lf%6.1Lf", l.boards, l.total, l.result);
    kit.screen.FastWrite(left, top + 2 + i, text, normal);
  }
}

int PageCountOf(StandingsContext& c, const SessionStandings& standings) {
  int lines = static_cast<int>(StandingLines(standings).size());
  int per_page = PairsPerPage(c.kit);
  return std::max(1, (lines + per_page - 1) / per_page);
}

// PgUp and PgDn page, F1 switches to the congress standings and back, any
// other key leaves the window.
void StandingsWindow(StandingsContext& c, const SessionStandings& standings) {
  int page = 1;
  for (;;) {
    DrawStandingsPage(c, standings, page);
    screen::Key key = screen::ReadKey(c.kit);
    if (key == keys::PgDn) page = std::min(page + 1, PageCountOf(c, standings));
    else if (key == keys::PgUp) page = std::max(page - 1, 1);
    else if (key == keys::F1 && c.congress.available()) c.congress_standings = !c.congress_standings;
    else return;
  }
}

void DrawEnteredTable(StandingsContext& c) {
  auto& kit = c.kit;
  const int first_row = LastRow(kit) - 5;
  const std::uint8_t attr = screen::MakeAttr(kBlue, kWhite);
  for (int row = first_row; row <= LastRow(kit) - 2; ++row) kit.screen.FastWrite(1, row, std::string(80, ' '), attr);
  if (!c.table_on) return;
  kit.screen.FastWrite(2, first_row, kEnteredTable, screen::MakeAttr(kBlue, kYellow));
  constexpr int kPerLine = 13;
  for (int t = 1; t <= c.state.travellers; ++t) {
    int row = first_row + 1 + (t - 1) / kPerLine;
    int column = 2 + ((t - 1) % kPerLine) * 6;
    kit.screen.FastWrite(column, row, Format("%2d:%-3d", t, c.state.entered[static_cast<std::size_t>(t)]), attr);
  }
}

void DrawModeLine(StandingsContext& c) {
  auto& kit = c.kit;
  const int row = LastRow(kit) - 1;
  kit.screen.FastWrite(1, row, std::string(80, ' '), screen::MakeAttr(kBlue, kWhite));
  kit.screen.FastWrite(2, row, c.standings_on ? kStandingsOn : kStandingsOff,
                       screen::MakeAttr(kBlue, c.standings_on ? kLightGreen : kLightRed));
  kit.screen.FastWrite(44, row, kStandingsKeys, screen::MakeAttr(kBlue, kLightCyan));
}

// --- Pair history ------------------------------------------------------------

// The pair of the session that a typed congress number stands for.
int SessionPairOf(PairLabels labels, int typed) {
  for (std::size_t p = 1; p < labels.size(); ++p)
    if (labels[p].number == typed) return static_cast<int>(p);
  return typed;
}

void PrintOrSaveHistory(StandingsContext& c, int number, const std::vector<std::string>& rows) {
  auto& kit = c.kit;
  std::vector<std::string> lines;
  // The rows a screen of the mode in use holds go out as that screen shows
  // them, 80 characters each, wherever it is scrolled.
  for (int row = 1; row <= static_cast<int>(rows.size()); ++row) {
    std::string line = rows[static_cast<std::size_t>(row - 1)];
    if (row <= LastRow(kit) - 1) line.resize(80, ' ');
    lines.push_back(line);
  }
  // A directory that cannot be written keeps no "Total" file, but the
  // history is printed all the same.
  if (archive::DirectoryWritable(c.dir)) WritePairHistoryFile(c.dir, c.extension, number, lines);
  if (c.printer && c.printer->Ready()) {
    for (const std::string& line : lines) c.printer->Send(line + "\r\n");
    c.printer->EndJob();
    return;
  }
  kit.screen.FastWrite(28, LastRow(kit) - 3, kPrinterNotReady, screen::MakeAttr(kRed, kYellow));
  if (kit.sound_on) screen::PlayTune(kit.speaker, 5, 5);
}

// A screen to read, not to type on: the cursor is hidden while it waits, so
// that on a terminal of fewer lines than its 50 rows the arrows and PgUp/PgDn
// scroll it (the terminal back end) instead of reaching it.
class ReadingScreen {
 public:
  explicit ReadingScreen(screen::Kit& kit) : kit_(kit), shape_(kit.screen.cursor_shape()) {
    screen::SetCursor(kit, screen::CursorShape::kHidden);
  }
  ~ReadingScreen() { screen::SetCursor(kit_, shape_); }
  ReadingScreen(const ReadingScreen&) = delete;
  ReadingScreen& operator=(const ReadingScreen&) = delete;

 private:
  screen::Kit& kit_;
  screen::CursorShape shape_;
};

// Up to 48 lines of the results file: the window takes the 50 rows of the
// 80x50 mode, and the screen under it comes back in the mode it was in.
void ShowResultsFile(StandingsContext& c) {
  auto& kit = c.kit;
  auto found = archive::FindFile(c.dir, "Results." + c.extension);
  std::vector<std::string> lines;
  if (found) lines = archive::ReadTextLines(*found, 80);
  const screen::ScreenLayer layer(kit);
  {
    TextModeFor fifty(kit, screen::Mode::k80x50);
    // Rows 2 .. 49 inside the frame; the key note takes the last of them
    // only when the file leaves it free.
    const int shown = std::min(static_cast<int>(lines.size()), std::min(kResultsShown, LastRow(kit) - 2));
    screen::OpenWindow(kit, 1, 1, 80, LastRow(kit), screen::DoubleFrame(kBlue, kWhite, kYellow));
    kit.screen.ClearWindow();
    for (int i = 0; i < shown; ++i)
      kit.screen.FastWrite(2, 2 + i, lines[static_cast<std::size_t>(i)], screen::MakeAttr(kBlue, kWhite));
    const int note_row = shown < LastRow(kit) - 2 ? LastRow(kit) - 1 : LastRow(kit);
    kit.screen.FastWrite(26, note_row, kBackKey, screen::MakeAttr(kBlue, kYellow));
    const ReadingScreen reading(kit);
    screen::ReadKey(kit);
  }
}

void ViewTravellers(StandingsContext& c, const SessionTravellers& session) {
  auto& kit = c.kit;
  const screen::ScreenLayer layer(kit);
  for (;;) {
    auto t = AskNumber(kit, kTravellerQuestion, 0, 0, c.state.travellers);
    if (!t || *t == 0) break;
    std::span<const TravellerRecord> records = session.Traveller(*t);
    std::copy(records.begin(), records.end(), c.state.buffer.begin());
    ReadScoredTraveller(kit, c.state, *t, c.labels);
  }
}

// The rows from `top` on above the key line.
void DrawPairHistory(screen::Kit& kit, const std::vector<std::string>& rows, int top) {
  screen::ClearScreenWith(kit, kBlue, kWhite);
  for (int i = 0; top - 1 + i < static_cast<int>(rows.size()) && i < LastRow(kit) - 1; ++i)
    kit.screen.FastWrite(1, 1 + i, rows[static_cast<std::size_t>(top - 1 + i)], screen::MakeAttr(kBlue, kWhite));
  kit.screen.FastWrite(1, LastRow(kit), kHistoryKeys, screen::MakeAttr(kRed, kYellow));
}

// The history of one pair until F10 or Esc. Its h + 8 rows and the key line
// take the 80x50 mode when they do not fit in 25 rows and the display has
// 50; rows that the mode cannot hold scroll above the key line with the
// arrows, PgUp/PgDn, Home and End. After F5 the next key is read over the
// screen as it stands, so that "Принтер не готов !" stays in sight without a
// key of its own.
void ShowPairHistory(StandingsContext& c, const SessionValue& session, int pair, int number, long double result) {
  auto& kit = c.kit;
  std::vector<std::string> rows =
      PairHistoryRows(session.travellers, HistoryFiguresOf(session, pair), pair, result, c.labels);
  const bool tall = static_cast<int>(rows.size()) > kRowsOf25 - 1;
  TextModeFor mode(kit, tall ? screen::TallModeFor(kit.backend.DisplayRows()) : kit.screen.mode());
  const int count = static_cast<int>(rows.size());
  int top = 1;
  bool redraw = true;
  for (;;) {
    if (redraw) DrawPairHistory(kit, rows, top);
    redraw = true;
    screen::Key key;
    {
      const ReadingScreen reading(kit);
      key = screen::ReadKey(kit);
    }
    if (std::optional<int> scrolled = screen::ViewTopAfterKey(top, count, LastRow(kit) - 1, key)) {
      top = *scrolled;
    } else if (key == keys::F5) {
      DrawPairHistory(kit, rows, top);  // the file takes no message of an earlier F5
      PrintOrSaveHistory(c, number, rows);
      redraw = false;
    } else if (key == keys::F2) {
      ShowResultsFile(c);
    } else if (key == keys::F1) {
      ViewTravellers(c, session.travellers);
    } else if (key == keys::F10 || key == keys::Esc) {
      return;
    }
  }
}

int ChooseResultsItem(screen::Kit& kit) {
  const screen::ScreenLayer layer(kit);
  const screen::ListChoice list{.left = 26,
                                .top = 9,
                                .right = 54,
                                .bottom = 13,
                                .style = screen::DoubleFrame(kLightBlue, kWhite, kYellow).Shadowed(),
                                .highlight = screen::MakeAttr(kRed, kYellow),
                                .other_key = screen::ListChoice::OtherKey::kRestarts};
  const std::string_view lines[] = {kCorrectItem, kViewItem, kContinueItem};
  int chosen = screen::ChooseFromList(kit, list, lines).value_or(3);
  return chosen;
}

// The session as it stands: the header values of the state and every
// traveller of the image held.
SessionValue ValueOf(const StandingsContext& c) { return SessionValueOf(c.state, c.session.image()); }

void WriteResults(StandingsContext& c) {
  const SessionStandings standings = FinalStandings(ValueOf(c));
  WriteResultsFile(c.dir, c.extension, standings.totals, standings.results, c.labels);
}

}  // namespace

// --- The session held ----------------------------------------------------------

void PutSessionTraveller(std::vector<std::uint8_t>& image, const SessionState& state, const SessionTravellers& session,
                         int t) {
  std::span<const TravellerRecord> records = session.Traveller(t);
  const std::size_t first = TravellerRecordRange(t, state.records).first;
  if ((first + records.size()) * kTravellerRecordSize > image.size())
    throw std::out_of_range("traveller outside the session file");
  for (std::size_t j = 0; j < records.size(); ++j) {
    TravellerRecordBytes bytes = EncodeTravellerRecord(records[j]);
    std::copy(bytes.begin(), bytes.end(),
              image.begin() + static_cast<std::ptrdiff_t>((first + j) * kTravellerRecordSize));
  }
}

void MarkAllTravellersComplete(SessionState& state) {
  for (int t = 1; t <= state.travellers; ++t)
    state.entered[static_cast<std::size_t>(t)] = static_cast<std::uint8_t>(std::max(state.records, 1));
}

// --- Screens ----------------------------------------------------------------

// Before entry the traveller is laid out on the grid of the entry screen
// (three columns of 27, records of sections 1-3 from row 3, each further
// block two rows below the longest section above it), so that the entry
// screen writes its lines exactly over the records shown here. Scored, the
// same blocks stand on pages of the rows above the entered-record table.
void ShowTraveller(screen::Kit& kit, const SessionState& state, int traveller, PairLabels, bool scored) {
  DrawTravellerPage(kit, state, traveller, scored, 0);
}

int ScoredTravellerPages(const screen::Kit& kit, const SessionState& state) {
  return static_cast<int>(PagesOf(kit, state, true).size());
}

void ReadScoredTraveller(screen::Kit& kit, const SessionState& state, int traveller, PairLabels) {
  const int pages = ScoredTravellerPages(kit, state);
  int page = 0;
  DrawTravellerPage(kit, state, traveller, true, page);
  if (pages == 1) return;
  for (;;) {
    DrawTravellerKeys(kit, page, pages);
    const screen::Key key = screen::ReadKey(kit);
    int next = page;
    if (key == keys::PgDn || key == keys::Down) next = std::min(page + 1, pages - 1);
    else if (key == keys::PgUp || key == keys::Up) next = std::max(page - 1, 0);
    else if (key == keys::Home) next = 0;
    else if (key == keys::End) next = pages - 1;
    else return;
    if (next != page) DrawTravellerPage(kit, state, traveller, true, next);
    page = next;
  }
}

void ShowTravellerBeforeEntry(screen::Kit& kit, const SessionState& state, int traveller, PairLabels labels) {
  const bool entered =
      traveller >= 1 && traveller <= kMaxTravellers && state.entered[static_cast<std::size_t>(traveller)] > 0;
  ShowTraveller(kit, state, traveller, labels, entered && state.method == ScoringMethod::kMatchpoints);
}

void UseEntryMode(screen::Kit& kit, const SessionState& state) {
  const screen::Mode mode =
      EntryNeedsFiftyRows(state.records) ? screen::TallModeFor(kit.backend.DisplayRows()) : screen::Mode::k80x25;
  if (kit.screen.mode() != mode) screen::SetMode(kit, mode);
}

int NextTravellerToEnter(const SessionState& state, int t) {
  for (int step = 1; step <= state.travellers; ++step) {
    int next = (t - 1 + step) % state.travellers + 1;
    if (state.entered[static_cast<std::size_t>(next)] == 0) return next;
  }
  return 0;
}

int ShowStandings(StandingsContext& c, const SessionStandings& standings, int proposed) {
  auto& kit = c.kit;
  // A window that covers sections of the traveller goes when a key leaves
  // it, so that the whole traveller stands beside the question; one beside
  // the traveller stays. F1 takes the window away and brings it back.
  const bool covers = ViewOf(kit, c.state).wider_than_window;
  const int pages = ScoredTravellerPages(kit, c.state);
  int page = 0;
  screen::ScreenCopy under_standings(kit);
  auto window = [&](bool read) {
    if (!c.standings_on) return;
    if (read) StandingsWindow(c, standings);
    else DrawStandingsPage(c, standings, 1);
    if (covers) under_standings.Restore(kit);
  };
  window(true);
  static constexpr screen::Key kExits[] = {keys::Enter, keys::Esc, keys::F1, keys::F2, keys::PgUp, keys::PgDn};
  for (;;) {
    DrawEnteredTable(c);
    DrawModeLine(c);
    DrawPageNote(kit, page, pages);
    screen::Key key;
    auto next = AskNumber(kit, kNextTraveller, std::clamp(proposed, 0, c.state.travellers), 0, c.state.travellers,
                          kExits, &key);
    if (!next) return 0;
    if (key == keys::F1) {
      c.standings_on = !c.standings_on;
      under_standings.Restore(kit);
      window(true);
      continue;
    }
    if (key == keys::F2) {
      c.table_on = !c.table_on;
      continue;
    }
    if (key == keys::PgUp || key == keys::PgDn) {
      page = std::clamp(page + (key == keys::PgDn ? 1 : -1), 0, pages - 1);
      DrawTravellerPage(kit, c.state, c.state.current_traveller, true, page);
      under_standings = screen::ScreenCopy(kit);
      window(false);
      continue;
    }
    return *next;
  }
}

void PairHistory(StandingsContext& c) {
  auto& kit = c.kit;
  const SessionValue session = ValueOf(c);
  const PairResults results = FinalStandings(session).results;
  for (;;) {
    screen::ClearScreenWith(kit, kBlue, kWhite);
    auto typed = AskNumber(kit, kPairQuestion, 0, 0, 999);
    if (!typed || *typed == 0) return;
    int pair = SessionPairOf(c.labels, *typed);
    if (!PairPlayedInSession(session.travellers, pair)) {
      screen::MessageBox(kit, 13, kPairNotInSession, 0);
      continue;
    }
    long double result = pair <= kMaxPairs ? results.result[static_cast<std::size_t>(pair)] : 0;
    ShowPairHistory(c, session, pair, *typed, result);
  }
}

void RunCompensation(StandingsContext& c) {
  auto& kit = c.kit;
  kit.screen.FastWrite(2, LastRow(kit) - 2, kCompensationNote, screen::MakeAttr(kBlue, kYellow));
  if (c.state.method != ScoringMethod::kMatchpoints) return;
  SessionValue value = ValueOf(c);
  SessionTravellers& session = value.travellers;
  PairTotals totals = RunningStandings(value, c.state.entered).totals;
  CompensationFigures figures{c.state.top, c.state.boards_played};
  std::span<const bool> flagged(c.flagged);
  std::vector<bool> changed(static_cast<std::size_t>(c.state.travellers) + 1, false);
  for (int pair : PairsNeedingCompensation(totals, kMaxPairs, figures, flagged)) {
    kit.screen.FastWrite(40, LastRow(kit) - 2, Format("%4d", LabelOf(c.labels, pair).number),
                         screen::MakeAttr(kBlue, kWhite));
    kit.Flush();
    for (int t : ApplyCompensation(pair, session, totals, figures, c.flagged[static_cast<std::size_t>(pair)]))
      if (t >= 1 && t <= c.state.travellers) changed[static_cast<std::size_t>(t)] = true;
  }
  std::vector<std::uint8_t> image = c.session.Copy();
  for (int t = 1; t <= c.state.travellers; ++t)
    if (changed[static_cast<std::size_t>(t)]) PutSessionTraveller(image, c.state, session, t);
  // All the travellers of the compensation are one change of the file.
  c.session.Commit(std::move(image), {JournalOperation::kCompensation});
}

void SessionResults(StandingsContext& c, const CorrectTraveller& correct, bool viewing) {
  auto& kit = c.kit;
  // Viewing in a directory that cannot be written shows the results file as
  // it stands.
  if (!viewing || archive::DirectoryWritable(c.dir)) WriteResults(c);
  if (viewing) {
    PairHistory(c);
    return;
  }
  bool compensate = c.state.work_mode == WorkMode::kCorrect;
  for (;;) {
    int item = ChooseResultsItem(kit);
    if (item == 1) {
      for (;;) {
        auto t = AskNumber(kit, kCorrectQuestion, 0, 0, c.state.travellers);
        if (!t || *t == 0) break;
        correct(*t);
        compensate = true;
      }
    } else if (item == 2) {
      PairHistory(c);
    }
    if (compensate) {
      StoreHeader(c.session, c.state, {JournalOperation::kCorrection});
      MarkAllTravellersComplete(c.state);
      RunCompensation(c);
      WriteResults(c);
      compensate = false;
    }
    if (item == 3) return;
  }
}

}  // namespace scorer
