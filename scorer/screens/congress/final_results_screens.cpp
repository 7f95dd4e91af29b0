/*
 * Leads the director through the two result dialogues and writes a table at the end of each. For a
 * finished session, penalties are entered on ranked pages, the table is worked out from them, and
 * results and table are stored together. For the congress, the marked sessions, board count and
 * weights are gathered in a CongressChoice, the pairs are read against it and the totals finished.
 * Settings and figures are changed through references in the context, so they stay changed in the
 * caller's state. The steps depend on their order, since later ones read what earlier screens
 * changed.
 */
#include "scorer/screens/congress/final_results_screens.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/archive/cp866.h"
#include "common/archive/fields.h"
#include "common/archive/file_names.h"
#include "common/archive/pair_table.h"
#include "common/archive/penalty_file.h"
#include "common/archive/text_file.h"
#include "common/archive/typed_file.h"
#include "common/screen/fields.h"
#include "common/screen/kit.h"
#include "common/screen/pick.h"
#include "common/screen/viewport.h"
#include "scorer/congress/congress_totals.h"
#include "scorer/figures/session_figures.h"
#include "scorer/screens/congress/congress_screens.h"
#include "scorer/screens/reports/output_screens.h"

namespace scorer {
namespace {

using namespace archive::literals;
namespace keys = screen::keys;

using enum screen::Colour;
// A column of the listing: number, name and total in 39 positions and a
// blank, so that a 3-digit number of the second column stands apart from
// the first column's total; the penalty count and the sum take the place of
// the total (positions 31-34 and 35-39).
constexpr int kColumnWidth = 40;
// With 3 positions for the number, 1 for the point and 9 for the total, these 26 make up the 39
// positions of a column.
constexpr int kNameWidth = 26;
// Added to the left edge of a column: 1 + 30 puts the first count at position 31, 41 + 30 the
// second at 71.
constexpr int kPenaltyOffset = 30;

// --- A few calls of the screen kit, kept in one place -----------------------

std::uint8_t Attr(screen::Colour background, screen::Colour foreground) {
  return screen::MakeAttr(background, foreground);
}

void Text(screen::Kit& kit, int column, int row, std::string_view text, std::uint8_t attr) {
  kit.screen.FastWrite(column, row, text, attr);
}

void FramedBox(screen::Kit& kit, int left, int top, int right, int bottom, screen::Colour background,
               screen::Colour foreground) {
  screen::SetBrightBackgrounds(kit, true);
  screen::OpenWindow(kit, left, top, right, bottom, screen::DoubleFrame(background, foreground, foreground));
}

void UseRows(screen::Kit& kit, int rows) {
  // The mode is set only when the row count differs. Any count other than 50 asks for the 25-row
  // mode.
  if (kit.screen.rows() != rows) screen::SetMode(kit, rows == 50 ? screen::Mode::k80x50 : screen::Mode::k80x25);
}

// A framed list of rows with the bar first on row `initial`; the row chosen
// with Enter, 0 for Esc.
int ChooseRow(screen::Kit& kit, int left, int top, int right, int bottom, screen::Colour background,
              std::initializer_list<std::string_view> rows, int initial = 1, std::string_view question = {}) {
  screen::SetBrightBackgrounds(kit, true);
  const std::vector<std::string_view> lines(rows);
  const screen::ListChoice list{.left = left,
                                .top = top,
                                .right = right,
                                .bottom = bottom,
                                .style = screen::DoubleFrame(background, kYellow, kYellow),
                                .title = question,
                                .highlight = Attr(kBlack, kYellow),
                                .initial_row = initial};
  // Rows count from 1, so 0 is free to stand for no choice.
  return screen::ChooseFromList(kit, list, lines).value_or(0);
}

// NaN and infinity print as 0, so a failed division cannot put "nan" in a column. The width is a
// minimum: a longer number pushes the text after it to the right.
std::string Fixed(long double x, int width, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%*.*Lf", width, decimals, std::isfinite(x) ? x : 0.0L);
  return buffer;
}

std::string Whole(long long x, int width) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%*lld", width, x);
  return buffer;
}

// --- The pairs of the session -----------------------------------------------

// The names the session work gave the printouts.
std::vector<PairLabel> NamesOf(const OutputSettings& output) {
  // One element more than there are pairs, so that a pair's number is its index; element 0 is
  // filled as well.
  std::vector<PairLabel> names(archive::kMaxCongressPairs + 1);
  for (int k = 0; k <= archive::kMaxCongressPairs; ++k) names[static_cast<std::size_t>(k)] = {k, output.pair_names[k]};
  return names;
}

// --- The ranked pages and the penalties -------------------------------------

struct Listing {
  const CompletedSession& session;
  const std::vector<FinalPair>& pairs;
  // Shared with the caller: a penalty edited on a page changes the totals drawn here, the penalty
  // file and the final table alike.
  std::vector<long double>& penalties;
  // Only a starting value; ListAndEnterPenalties replaces it once the screen mode is settled.
  int rows_per_column = 21;

  // A pair beyond the end of either vector counts as 0 there. A score of 106 with a penalty of 1.2
  // gives 104.8; a negative penalty is a bonus and raises the total.
  long double Total(int pair) const {
    const auto k = static_cast<std::size_t>(pair);
    long double total = k < session.totals.size() ? session.totals[k] : 0;
    return total - (k < penalties.size() ? penalties[k] : 0);
  }
  // The index is the place on the page, not the pair number. There are just two columns, so a page
  // must not hold more than twice rows_per_column.
  int Column(std::size_t index) const {
    return index < static_cast<std::size_t>(rows_per_column) ? 1 : 1 + kColumnWidth;
  }
  // Row 1 is left for the headings. With 20 rows per column, index 19 stands on row 21 of the
  // first column and index 20 on row 2 of the second.
  int Row(std::size_t index) const { return 2 + static_cast<int>(index % static_cast<std::size_t>(rows_per_column)); }
};

void DrawPair(screen::Kit& kit, const Listing& l, std::size_t index, int pair) {
  const FinalPair& p = l.pairs[static_cast<std::size_t>(std::clamp(pair, 0, archive::kMaxCongressPairs))];
  std::string name = p.name.substr(0, kNameWidth);
  // Short names are padded and long ones cut to the same width, so that the totals line up.
  name.resize(kNameWidth, ' ');
  Text(kit, l.Column(index), l.Row(index), Whole(p.number, 3) + "." + name + Fixed(l.Total(pair), 9, 2),
       Attr(kBlue, kYellow));
}

void DrawPenalty(screen::Kit& kit, const Listing& l, std::size_t index, int pair) {
  // Penalties are kept in the units of the score and shown as counts: at a top of 24 a stored 1.2
  // shows as 1.0. The count (4 wide) and the sum (5 wide) together cover exactly the 9 positions
  // of the total DrawPair put there.
  const long double entry =
      EntryOfPenalty(l.penalties[static_cast<std::size_t>(pair)], l.session.matchpoints, l.session.top);
  Text(kit, l.Column(index) + kPenaltyOffset, l.Row(index), Fixed(entry, 4, 1) + Fixed(l.Total(pair), 5, 0),
       Attr(kBlue, kWhite));
}

// The penalty field of one pair; the key that left it.
screen::Key EditPenalty(screen::Kit& kit, Listing& l, std::size_t index, int pair) {
  static const screen::Key kExits[] = {keys::Enter, keys::Down, keys::Up, keys::PgUp, keys::PgDn, keys::F10, keys::Esc};
  // A reference into the shared vector, so that the next DrawPenalty already shows the new sum.
  long double& penalty = l.penalties[static_cast<std::size_t>(pair)];
  double entry = static_cast<double>(EntryOfPenalty(penalty, l.session.matchpoints, l.session.top));
  screen::Field field = screen::Field{l.Column(index) + kPenaltyOffset, l.Row(index), "", 4};
  field.exit_keys = kExits;
  field.field_attr = Attr(kRed, kWhite);
  field.right_aligned = true;  // where the count is drawn
  screen::EditResult result = screen::EditReal(kit, field, entry, 1, -kPenaltyEntryLimit, kPenaltyEntryLimit);
  // Only a count the director typed is worked out again: the one-decimal
  // count of a penalty left alone would change it (1.3 at a top of 24 shows
  // 1.1, which is 1.32).
  if (result.key != keys::Esc && result.typed) penalty = PenaltyOfEntry(entry, l.session.matchpoints, l.session.top);
  // Drawn again after every exit, Esc included, so that the field's colours and any text not
  // accepted give way to the stored penalty.
  DrawPenalty(kit, l, index, pair);
  return result.key;
}

void EnterPenalties(screen::Kit& kit, Listing& l, const std::vector<int>& page) {
  // The headings over the counts on the title row; the note and the keys
  // below the columns, where the question stood.
  const int rows = kit.screen.rows();
  Text(kit, 1, rows - 2,
       l.session.matchpoints ? "   Введите количество штрафов. Каждый штраф - 5% max"_cp
                             : "   Введите количество штрафов в IMP"_cp,
       Attr(kBlue, kYellow));
  Text(kit, 1, rows,
       std::string("\x18 \x19 ") + std::string("PgUp,PgDn - выбор."_cp) + std::string(" <F10> - окончание ввода"_cp),
       Attr(kBlue, kWhite));
  const bool two_columns = page.size() > static_cast<std::size_t>(l.rows_per_column);
  // This heading starts one position before the count, with a blank, and the one for the second
  // column starts right on it without the blank. Both therefore have their text over the counts,
  // at 31 and 71.
  Text(kit, kPenaltyOffset, 1, " Штр. Sum"_cp, Attr(kBlue, kLightCyan));
  if (two_columns) Text(kit, kColumnWidth + kPenaltyOffset + 1, 1, "Штр. Sum"_cp, Attr(kBlue, kLightCyan));
  // The test comes before the decrement, so the unsigned index stops at 0 instead of wrapping
  // round.
  for (std::size_t i = page.size(); i-- > 0;) DrawPenalty(kit, l, i, page[i]);

  // The page must hold at least one pair: page[0] is read at once, and page.size() - 1 would wrap
  // on an empty page. ListAndEnterPenalties skips empty pages before it gets here.
  std::size_t at = 0;
  for (;;) {
    // F10 alone ends the entry. Esc drops what was typed in the field and opens it again on the
    // same pair; PgDn without a second column also stays where it is.
    const screen::Key key = EditPenalty(kit, l, at, page[at]);
    if (key == keys::F10) return;
    // Enter on the last pair stays there, so the director cannot run off the page or finish by
    // accident.
    if (key == keys::Enter || key == keys::Down) at = std::min(at + 1, page.size() - 1);
    else if (key == keys::Up) at = at > 0 ? at - 1 : 0;
    else if (key == keys::PgUp) at = 0;
    else if (key == keys::PgDn && two_columns) at = static_cast<std::size_t>(l.rows_per_column);
  }
}

// The question after a page; true when penalties were entered.
bool PenaltyQuestion(screen::Kit& kit, Listing& l, const std::vector<int>& page) {
  const int rows = kit.screen.rows();
  const int chosen = screen::InLayer(kit, [&] {
    return ChooseRow(kit, 26, rows - 3, 54, rows, kRed, {" Пропустить ввод штрафов"_cp, " Ввести штрафы"_cp});
  });
  // Esc gives 0 and counts as skipping, the same as the first row.
  if (chosen != 2) return false;
  EnterPenalties(kit, l, page);
  return true;
}

void ListAndEnterPenalties(screen::Kit& kit, Listing& l, const std::filesystem::path& dir, int pair_count) {
  const std::vector<int> listed = ListedPairs(l.session);
  const bool tall = ListingNeedsFiftyLines(static_cast<int>(listed.size()));
  UseRows(kit, tall ? screen::RowsOf(screen::TallModeFor(kit.backend.DisplayRows())) : 25);
  // Taken from the mode the screen is now in, so it has to follow UseRows. A display of 25 rows
  // gives 20 per column, and 168 pairs then take 5 pages; one of 50 rows gives 45 per column and 2
  // pages.
  l.rows_per_column = RowsPerColumn(kit.screen.rows());
  std::vector<std::vector<int>> pages = ListingPages(listed, l.rows_per_column);
  // With nobody listed, one blank page still clears the screen, and no question is asked on it.
  if (pages.empty()) pages.emplace_back();
  for (const std::vector<int>& page : pages) {
    screen::ClearScreenWith(kit, kBlue, kYellow);
    for (std::size_t i = 0; i < page.size(); ++i) DrawPair(kit, l, i, page[i]);
    if (page.empty() || !PenaltyQuestion(kit, l, page)) continue;
    // The whole vector is written after each page with an entry, so penalties of earlier pages go
    // along with it. This happens before the result table is made and does not wait for its
    // commit.
    archive::WritePenalties(dir, l.session.extension, l.penalties, pair_count);
    screen::MessageBox(kit, 12, "Штрафы введены ! "_cp, 0);
  }
}

void ShowTrace(screen::Kit& kit, const std::vector<std::string>& trace) {
  screen::ClearScreenWith(kit, kBlue, kWhite);
  int row = 1;
  // Each line is cut to the 80 positions of the screen.
  for (const std::string& line : trace) Text(kit, 1, row++, line.substr(0, 80), Attr(kBlue, kWhite));
  kit.Flush();
}

void WriteLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  archive::TextFileWriter writer(path);
  for (const std::string& line : lines) writer.Line(line);
  writer.Commit();
}

// Unlike WriteLines, this commits nothing itself: the lines join the set and reach the disk with
// the others when the caller commits it.
void AddLines(archive::FileSetRewrite& files, const std::filesystem::path& path,
              const std::vector<std::string>& lines) {
  archive::TextFileWriter writer(path);
  for (const std::string& line : lines) writer.Line(line);
  writer.AddTo(files);
}

// The places are kept in one byte each, so they are held to 0-255 before the cast; 300 becomes 255
// instead of wrapping to 44. The writes go through the references to the caller's state.
void KeepFigures(CongressFigures& state, const RankFigures& figures) {
  state.prize_places = static_cast<std::uint8_t>(std::clamp(figures.prize_places, 0, 255));
  state.rating_places = static_cast<std::uint8_t>(std::clamp(figures.rating_places, 0, 255));
}

}  // namespace

std::optional<std::string> FinalSessionResults(screen::Kit& kit, FinalResultsContext& c, const CompletedSession& s) {
  // Asked before the penalties are read or a page is shown, so that Esc leaves the penalty file,
  // the pair archive and the table untouched.
  auto name = AskOutputFileName(kit, c.output, OutputKind::kResults, SessionTableName(s.extension));
  if (!name) return std::nullopt;
  // The same count serves for reading the penalties and for writing them back, so both agree on
  // how many pairs the file covers.
  const int pair_count = PenaltyPairs(s);
  std::vector<long double> penalties = archive::ReadPenalties(c.dir, s.extension, pair_count);
  const std::vector<FinalPair> pairs = FinalPairsOf(c.pairs, NamesOf(c.output));

  // Holds references to the locals above. Edits made on the pages are in `penalties` by the time
  // FinalResultsOf takes it.
  Listing listing{s, pairs, penalties};
  ListAndEnterPenalties(kit, listing, c.dir, pair_count);
  // The listing may have switched to the tall mode; the trace and the settings screen after it use
  // 25 rows.
  UseRows(kit, 25);

  const FinalTable table = FinalResultsOf(s, penalties, pairs, {c.figures.boards_in_congress, c.figures.kind});
  ShowTrace(kit, table.figures.trace);
  KeepFigures(c.figures, table.figures);
  OutputSettingsScreen(kit, c.output, 1, c.now);
  // Built only after the settings screen, which can change the output settings; taken earlier, the
  // table would be printed with the old ones.
  const TableOptions options{c.output.date_line, c.output.current_title, c.output.print_cities, c.output.print_ranks,
                             c.output.print_penalties};
  // The pair archive and the session table are written together: a failure
  // leaves both as they were.
  StoreSessionResults(c.pairs, c.session, table);
  archive::FileSetRewrite files;
  // The archive content is made from c.pairs, so StoreSessionResults has to have put the new
  // results in before this line.
  files.Add(archive::ResolveFile(c.dir, archive::kPairArchiveFile), archive::PairTableFileContent(c.dir, c.pairs));
  AddLines(files, archive::ResolveFile(c.dir, *name), SessionTableLines(table, pairs, options));
  files.Commit();
  return name;
}

void ChooseTournamentKind(screen::Kit& kit, TournamentKind& kind, bool interactive) {
  if (!interactive) {
    kind = TournamentKind::kOrdinary;
    return;
  }
  const screen::ScreenLayer layer(kit);
  // The bar opens on the current kind: its number plus one, as rows count from 1.
  const int chosen = ChooseRow(kit, 30, 7, 49, 10, kLightBlue, {" Обычный турнир"_cp, " Локальный турнир"_cp},
                               static_cast<int>(kind) + 1, " Вид турнира ? "_cp);
  if (chosen != 0) kind = chosen == 2 ? TournamentKind::kLocal : TournamentKind::kOrdinary;
}

// --- The congress totals ------------------------------------------------------

namespace {

constexpr std::uint8_t kMarked = 251;  // √

// The session list with its marks; false for Esc.
bool ChooseCongressSessions(screen::Kit& kit, const std::vector<std::string>& rows, CongressChoice& choice) {
  const int count = static_cast<int>(rows.size());
  const std::uint8_t title = Attr(kLightBlue, kYellow);
  Text(kit, 23, 11, "Выберите сессии, входящие в конгресс"_cp, title);
  Text(kit, 23, 12, "Клавишa         - выбор             "_cp, title);
  Text(kit, 32, 12, "<INS>", Attr(kLightBlue, kWhite));
  // For 5 sessions the list takes rows 14-18, the line of keys row 19 and the lower frame row 20.
  const int bottom = 15 + count;
  screen::SetBrightBackgrounds(kit, true);
  kit.screen.SetTextAttr(title);
  screen::DrawFrame(kit, 21, 13, 60, bottom, screen::FrameStyle::kDouble);
  kit.screen.Put(21, 13, {0xCC, title});  // ╠: the window hangs from the title
  kit.screen.Put(60, 13, {0xB9, title});  // ╣
  kit.screen.Fill({22, 14, 59, bottom - 1}, {' ', title});
  Text(kit, 23, bottom - 1, " <F10>", Attr(kLightBlue, kWhite));
  Text(kit, 30, bottom - 1, "выход       отказ"_cp, title);
  Text(kit, 36, bottom - 1, "<ESC>", Attr(kLightBlue, kWhite));

  static const screen::Key kExits[] = {keys::Ins, keys::F10};
  screen::PickList list;
  list.left = 22;
  list.top = 14;
  list.right = 59;
  list.bottom = 13 + count;
  // The frame is already drawn by hand above, joined to the title, so the list fills only the
  // inside of it.
  list.framed = false;
  list.colours.text = title;
  list.colours.bar = Attr(kBlack, kYellow);
  list.exit_keys = kExits;
  int at = 0;
  for (;;) {
    // Built anew on each pass, because the mark is part of the row's text and Ins may just have
    // changed it.
    std::vector<std::string> items;
    for (int s = 0; s < count; ++s) {
      const bool marked = choice.marked[static_cast<std::size_t>(s)];
      items.push_back(std::string(1, static_cast<char>(marked ? kMarked : '-')) + rows[static_cast<std::size_t>(s)]);
    }
    screen::PickResult result = screen::Pick(kit, list, items, at);
    if (result.key == keys::Esc) return false;
    if (result.key == keys::F10) return true;
    // A negative index, when no row is given, falls back to the first row.
    at = std::max(result.index, 0);
    // Only Ins changes a mark; other keys that end the list just open it again on the same row.
    // The bound keeps a row beyond the archive's sessions from reaching past the marks.
    if (result.key == keys::Ins && at < archive::kPairSessions) {
      choice.marked[static_cast<std::size_t>(at)] = !choice.marked[static_cast<std::size_t>(at)];
      // Moving on to the next row lets a run of sessions be marked by pressing Ins repeatedly; the
      // last row stays put.
      at = std::min(at + 1, count - 1);
    }
  }
}

// Esc gives nothing rather than the proposed value, so that each caller decides what it means: the
// board question abandons the totals, the rating question falls back to all pairs.
std::optional<int> AskNumber(screen::Kit& kit, int left, int top, int right, screen::Colour background,
                             std::string_view prompt, int value, int max) {
  const screen::ScreenLayer layer(kit);
  FramedBox(kit, left, top, right, top + 2, background, kWhite);
  // The number stands apart from the text and in its own colour, so that a
  // prompt ending in a number ("на  16  пар") does not run into it.
  const std::string spaced = std::string(prompt) + " ";
  screen::Field field{left + 1, top + 1, spaced, 3};
  field.field_attr = Attr(background, kYellow);
  screen::EditResult result = screen::EditInt(kit, field, value, 0, max);
  if (result.key == keys::Esc) return std::nullopt;
  return value;
}

std::vector<archive::ParticipantEntry> ReadParticipants(const std::filesystem::path& dir) {
  std::vector<archive::ParticipantEntry> entries;
  auto found = archive::FindFile(dir, archive::kParticipantsFile);
  // A missing file reads as an empty list, which the caller meets as too few participants or no
  // entries.
  if (!found) return entries;
  const std::vector<std::uint8_t> bytes = archive::ReadWholeFile(*found);
  // Only whole records are decoded; a piece left at the end of the file is ignored, so two and a
  // half records give two entries.
  for (std::size_t at = 0; at + archive::kParticipantEntrySize <= bytes.size(); at += archive::kParticipantEntrySize)
    entries.push_back(archive::DecodeParticipantEntry(std::span(bytes).subspan(at, archive::kParticipantEntrySize)));
  return entries;
}

// The places as they are written, with the trace of the figures below.
void ShowRanking(screen::Kit& kit, const CongressRanking& ranking, const std::vector<std::string>& trace,
                 bool matchpoints) {
  screen::ClearScreenWith(kit, kBlue, kWhite);
  Text(kit, 70, 1, matchpoints ? "Max !" : "IMP !", Attr(kBlue, kYellow));
  // The trace ends on the last row of the screen: 4 lines on 25 rows take rows 22-25. The ranking
  // above stops before that row, so a long one is cut on screen while the file gets every line.
  const int trace_top = kit.screen.rows() - static_cast<int>(trace.size()) + 1;
  int row = 2;
  for (const std::string& line : ranking.screen) {
    if (row >= trace_top) break;
    Text(kit, 1, row++, line.substr(0, 80), Attr(kBlue, kWhite));
  }
  row = trace_top;
  for (const std::string& line : trace) Text(kit, 1, row++, line.substr(0, 80), Attr(kBlue, kLightCyan));
  kit.Flush();
}

}  // namespace

std::optional<std::string> CongressTotals(screen::Kit& kit, CongressTotalsContext& c, bool full_table) {
  // The totals' screens go on every way out, the 50-row mode with them.
  const screen::ScreenLayer layer(kit);

  const std::vector<std::string> rows = BuildSessionList(c.setup.counts);
  CongressChoice choice;
  // Sessions count from 1 and marks from 0: a last session of 3 marks elements 0, 1 and 2. Both
  // limits apply, so a larger number cannot write past the marks.
  for (int s = 1; s <= c.last_session && s <= archive::kPairSessions; ++s)
    choice.marked[static_cast<std::size_t>(s - 1)] = true;
  if (!ChooseCongressSessions(kit, rows, choice)) return std::nullopt;
  const int proposed = ProposedCongressBoards(c.dir, choice.marked, c.figures.boards_in_congress);
  auto boards =
      AskNumber(kit, 20, 19, 60, kLightBlue, " Общее число сдач в конгрессе "_cp, proposed, kMaxCongressBoards);
  if (!boards) return std::nullopt;
  // Kept in the caller's state at once, so the number remains even if the file question below is
  // left with Esc.
  c.figures.boards_in_congress = static_cast<std::int16_t>(*boards);

  OutputSettingsScreen(kit, c.output, 2, c.now);
  // Weights are worked out for marked sessions only; the others keep the value CongressChoice gave
  // them.
  for (int s = 1; s <= archive::kPairSessions; ++s)
    if (choice.marked[static_cast<std::size_t>(s - 1)])
      choice.weights[static_cast<std::size_t>(s - 1)] = SessionWeight(kit, c.dir, c.setup, s, c.work_mode);
  choice.matchpoints = c.setup.matchpoints;
  // These are read after OutputSettingsScreen, so that changes the director made there reach the
  // table.
  choice.cities = c.output.print_cities;
  choice.date_line = c.output.date_line;
  choice.title = "  И т о г и   к о н г р е с с а "_cp;

  auto name = AskOutputFileName(kit, c.output, OutputKind::kResults, kCongressTableName);
  if (!name) return std::nullopt;
  const std::filesystem::path path = archive::ResolveFile(c.dir, *name);
  Text(kit, 1, 11, "                     Ждите, идет сортировка...             "_cp, Attr(kBlue, kYellow));
  kit.Flush();

  const auto lookup = [&c](int index) -> const archive::PairRecord* {
    // Pairs are numbered from 1. A number of 0 or above the count gives null instead of reading
    // outside the table; a valid one gives a pointer into c.pairs, not a copy.
    if (index < 1 || index > c.pairs.count) return nullptr;
    return &c.pairs.entries[static_cast<std::size_t>(index)];
  };
  CongressRead read = ReadCongressEntries(ReadParticipants(c.dir), c.pairs.count, lookup, choice, full_table);
  // The lines gathered so far are written before the warning. In a full table of three pairs with
  // one participant entry missing, the file keeps the heading and two pairs. Returning nothing
  // still tells the caller there is no finished table.
  if (read.participants_short) {
    WriteLines(path, read.full_table);
    screen::MessageBox(kit, 19, "Внимание ! Проверьте, правильно ли сделано рассеивание !"_cp, 0);
    return std::nullopt;
  }
  // Nothing is written here, so a table already in the file stays.
  if (read.entries.empty()) {
    screen::MessageBox(kit, 12, "Рассеивание пар не произведено, либо число пар недостаточно !"_cp, 0);
    return std::nullopt;
  }

  ChooseTournamentKind(kit, c.figures.kind, true);
  // Taken before `read` is moved from below; its entries cannot be relied on after that.
  const int ranked = static_cast<int>(read.entries.size());
  const std::string prompt =
      std::string(" Рассчитать рейтинг и бaллы на  "_cp) + std::to_string(ranked) + std::string("  пар"_cp);
  // Esc counts as accepting the proposal, all ranked pairs. The answer lies between 0 and that
  // number.
  const int leading = AskNumber(kit, 15, 11, 65, kBrown, prompt, ranked, ranked).value_or(ranked);

  const CongressTotalsTable table =
      FinishCongressTotals(std::move(read), leading, c.figures.boards_in_congress, c.figures.kind, choice);
  KeepFigures(c.figures, table.figures);
  // The number of all pairs ranked is kept, not the smaller number the director may have chosen
  // for the rating.
  c.figures.pairs_ranked = static_cast<std::int16_t>(ranked);
  ShowRanking(kit, table.ranking, table.figures.trace, choice.matchpoints);
  WriteLines(path, table.lines);
  return name;
}

}  // namespace scorer
