/*
 * Takes the director through the questions for the board protocols, then gathers the boards and
 * writes them as one text file. Run fills the options first, because reading a board depends on
 * them: travellers come from the session image in memory, deals and contracts from the session's
 * files with the same extension. The boards are collected into rows, and the formatter turns these
 * into lines. Esc at a choice, at the boards in a row or at the file name ends the dialog before a
 * writer exists.
 */
#include "scorer/screens/reports/protocol_screen.h"

#include <algorithm>

#include "common/archive/contract_file.h"
#include "common/archive/cp866.h"
#include "common/archive/deal_file.h"
#include "common/archive/file_names.h"
#include "common/archive/pair_files.h"
#include "common/archive/text_file.h"
#include "common/screen/fields.h"
#include "common/screen/kit.h"
#include "scorer/entry/contracts.h"
#include "scorer/scoring/protocols.h"
#include "scorer/screens/reports/output_screens.h"
#include "scorer/session/session_file.h"

namespace scorer {
namespace {

using namespace archive::literals;
namespace keys = screen::keys;

using enum screen::Colour;

constexpr std::uint8_t kBarAttr = screen::MakeAttr(kBlue, kYellow);

constexpr std::string_view kAllBoards = " Напечатать все бланки"_cp;
constexpr std::string_view kSingleBoards = " Напечатать отдельные бланки"_cp;
constexpr std::string_view kFullForm = " Полные результаты ( обычная форма )"_cp;
constexpr std::string_view kFrequencyForm = " Только неповторяющиеся результаты (Frequency)"_cp;
constexpr std::string_view kBoardsPerRow = "Сколько бланков в ряду ? "_cp;
constexpr std::string_view kPrintDeals = "Напечатать расклады "_cp;
constexpr std::string_view kPrintContracts = "Напечатать контракты "_cp;
constexpr std::string_view kBoardNumber = "Введите номер бланка ( 0/ESC - конец ) "_cp;

// A choice of two lines in a list window, cyan with white text in a light
// blue double frame; 1 or 2, nothing for Esc.
std::optional<int> ChooseOneOfTwo(screen::Kit& kit, int left, int right, std::string_view first,
                                  std::string_view second) {
  screen::SetBrightBackgrounds(kit, true);
  const screen::ListChoice list{.left = left,
                                .top = 16,
                                .right = right,
                                .bottom = 19,
                                .style = screen::DoubleFrame(kCyan, kWhite, kLightBlue),
                                .highlight = kBarAttr};
  const std::string_view lines[] = {first, second};
  return screen::ChooseFromList(kit, list, lines);
}

// A whole number at an absolute place of the cleared screen; nothing for Esc.
std::optional<int> AskNumber(screen::Kit& kit, int column, int row, std::string_view prompt, int value, int min,
                             int max) {
  screen::Field field{.column = column, .row = row, .prompt = prompt, .width = 2};
  // The proposal is a copy that EditInt changes in place, so the same variable holds the answer.
  if (screen::EditInt(kit, field, value, min, max).key == keys::Esc) return std::nullopt;
  return value;
}

// The question at an absolute place of the whole-screen window.
bool AskYesNoAt(screen::Kit& kit, int column, int row, std::string_view prompt) {
  kit.screen.GotoXY(column, row);
  return screen::AskYesNo(kit, prompt, 'N');
}

// One run of the dialog. It owns the options and borrows the context, the session state and the
// image, which must all outlive it.
class ProtocolDialog {
 public:
  ProtocolDialog(ProtocolScreenContext& context, SessionState& state, std::span<const std::uint8_t> image)
      : c_(context), kit_(context.kit), state_(state), image_(image) {}

  // Keeps to a fixed order of questions, since later ones depend on earlier answers: the boards in
  // a row are asked only when all boards are printed, the contracts only for the full form.
  std::optional<std::string> Run() {
    screen::ClearScreen(kit_, kBlack);
    auto which = ChooseOneOfTwo(kit_, 25, 56, kAllBoards, kSingleBoards);
    if (!which) return std::nullopt;
    const bool single = *which == 2;
    auto form = ChooseOneOfTwo(kit_, 15, 65, kFullForm, kFrequencyForm);
    if (!form) return std::nullopt;
    options_.form = *form == 1 ? ProtocolForm::kFull : ProtocolForm::kFrequency;
    screen::ClearScreen(kit_, kBlack);
    int per_row = 1;
    if (!single) {
      auto asked = AskNumber(kit_, 22, 21, kBoardsPerRow, kDefaultBoardsPerRow, 1, kMaxBoardsPerRow);
      if (!asked) return std::nullopt;
      per_row = *asked;
    }
    // The file is looked for only after a "yes". If it is absent the option is switched off and
    // the dialog goes on.
    options_.deals = AskYesNoAt(kit_, 22, 22, kPrintDeals) && DealFileReady();
    options_.contracts = options_.form == ProtocolForm::kFull && AskYesNoAt(kit_, 22, 23, kPrintContracts);
    screen::ClearScreen(kit_, kBlack);
    auto name =
        AskOutputFileName(kit_, c_.output, OutputKind::kTravellers, ProtocolFileName(options_.form, c_.extension));
    if (!name) return std::nullopt;
    // Single boards are asked for after the file name. Esc there closes the list and does not
    // cancel, so what has been entered is still written, even if that is no board at all.
    std::vector<std::vector<ProtocolBoard>> rows = single ? SingleBoards() : AllBoards(per_row);
    // The writer is made once the boards are in memory, so the old file is not touched while the
    // director is still choosing.
    archive::TextFileWriter writer(archive::ResolveFile(c_.dir, *name));
    for (const std::string& line : ProtocolFileLines(Session(), rows, options_)) writer.Line(line);
    writer.Commit();
    return name;
  }

 private:
  // A missing deal file is reported and the protocols go without deals. The
  // file is looked for whatever the case of its name; the message names it
  // "Hands." as the dialog always has.
  bool DealFileReady() {
    archive::FileCheck check = archive::CheckFile(c_.dir, "Hands." + c_.extension, true);
    if (!check.exists) screen::MessageBox(kit_, 13, check.message, 10);
    return check.exists;
  }

  // Gathers what the formatter needs to know about the session. The sections count from 1, and
  // their record counts are added in that order.
  ProtocolSession Session() const {
    ProtocolSession s{.method = state_.method,
                      .top = state_.top,
                      .travellers = state_.travellers,
                      .section_records = {},
                      .title = c_.title,
                      .congress_numbers = c_.congress_numbers};
    for (int k = 1; k <= state_.sections; ++k) s.section_records.push_back(state_.Section(k).records);
    return s;
  }

  // Reads one traveller with the extras chosen. The number must be set before ReadContracts, which
  // looks the board up by it; options_ must be filled already.
  ProtocolBoard Board(int t) {
    ProtocolBoard board;
    board.number = t;
    board.records = ReadTravellerRecords(image_, state_, t);
    if (options_.contracts) ReadContracts(board);
    if (options_.deals) board.deal = archive::ReadDealOfBoard(c_.dir, c_.extension, t);
    return board;
  }

  // The contracts of the board's records, from a contract file made empty
  // when the session has none; true when any contract is there.
  bool ReadContracts(ProtocolBoard& board) const {
    board.contracts =
        archive::ReadContractsOfTraveller(c_.dir, c_.extension, state_.travellers, state_.records, board.number);
    // The contracts stay in the board whatever the result is; Board does not use the result.
    return HasAnyContract(board.contracts);
  }

  std::vector<std::vector<ProtocolBoard>> AllBoards(int per_row) {
    std::vector<std::vector<ProtocolBoard>> rows;
    for (const BoardRow& r : BoardRows(state_.travellers, per_row)) {
      std::vector<ProtocolBoard>& row = rows.emplace_back();
      // A row is given by its first board and its count: first 4 and count 3 read boards 4, 5 and
      // 6.
      for (int t = r.first; t < r.first + r.count; ++t) row.push_back(Board(t));
    }
    return rows;
  }

  // One board a row, asked for until 0 or Esc.
  std::vector<std::vector<ProtocolBoard>> SingleBoards() {
    std::vector<std::vector<ProtocolBoard>> rows;
    screen::ClearScreenWith(kit_, kBlue, kWhite);
    int proposed = 1;
    for (;;) {
      // The range starts at 0 because 0 is the answer that ends the list.
      auto t = AskNumber(kit_, 10, 12, kBoardNumber, proposed, 0, state_.travellers);
      if (!t || *t == 0) return rows;
      rows.push_back({Board(*t)});
      // Proposes the following board, so consecutive boards need just Enter. After the last one
      // the proposal stays there, and a board entered twice is printed twice.
      proposed = std::min(*t + 1, state_.travellers);
    }
  }

  ProtocolScreenContext& c_;
  screen::Kit& kit_;
  SessionState& state_;
  std::span<const std::uint8_t> image_;
  // Filled by Run before the first board is read.
  ProtocolOptions options_;
};

}  // namespace

// The dialog object lives for this call alone, so the borrowed image has to stay valid no longer
// than that.
std::optional<std::string> PrintProtocols(ProtocolScreenContext& context, SessionState& state,
                                          std::span<const std::uint8_t> session_image) {
  return ProtocolDialog(context, state, session_image).Run();
}

}  // namespace scorer
