/*
 * Builds the test kit and turns its screen into UTF-8 text for comparison. ScreenIs renders the
 * screen as a literal, splits the expected literal into rows and compares the two row by row, with
 * blanks at the line ends dropped on both sides. The differences and the rendered literal go into
 * the failure message.
 */
#include "common/screen/test_ui.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "common/archive/cp866.h"

namespace screen {

// backend and speaker are declared before kit in the class, so they are already constructed when
// kit receives them. Keep that order.
TestUi::TestUi(Mode mode) : kit(backend, speaker, mode) {
  InitScreens(kit);  // starts in 80 x 25
  if (mode != Mode::k80x25) SetMode(kit, mode);
}

// Cells outside the screen read as blanks through At, so the result has count characters even past
// the right edge.
std::string TestUi::Text(int column, int row, int count) const {
  std::string out;
  for (int k = 0; k < count; ++k) {
    std::uint8_t ch = kit.screen.At(column + k, row).ch;
    archive::AppendUtf8(ch == 0 ? U' ' : archive::kCp866ToUnicode[ch], out);
  }
  return out;
}

namespace {

// Returns a view into the caller's text, which must outlive it.
std::string_view WithoutTrailingBlanks(std::string_view line) {
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  return line;
}

// The literal's rows, the first empty line (after R"( ) skipped.
std::vector<std::string_view> GoldenRows(std::string_view golden) {
  if (!golden.empty() && golden.front() == '\n') golden.remove_prefix(1);
  std::vector<std::string_view> rows;
  while (!golden.empty()) {
    // A last line without a newline must leave the loop here: npos + 1 wraps to 0, so nothing
    // would be removed and the loop would not end.
    const std::size_t end = golden.find('\n');
    rows.push_back(golden.substr(0, end));
    if (end == std::string_view::npos) break;
    golden.remove_prefix(end + 1);
  }
  return rows;
}

// The screen as the literal of a test: rows without trailing blanks, the
// blank rows at the bottom left out.
std::string AsLiteral(const Screen& screen) {
  // Holds strings and not views because RowText returns a temporary.
  std::vector<std::string> rows;
  for (int row = 1; row <= screen.rows(); ++row) rows.emplace_back(WithoutTrailingBlanks(screen.RowText(row)));
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string out = "R\"(\n";
  for (const std::string& row : rows) out += row + "\n";
  return out + ")\"";
}

std::string CurrentTestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return info == nullptr ? "?" : std::string(info->test_suite_name()) + "." + info->name();
}

}  // namespace

::testing::AssertionResult TestUi::ScreenIs(std::string_view golden) const {
  const std::string literal = AsLiteral(kit.screen);
  if (const char* out = std::getenv("BRIDGE_GOLDEN_OUT"); out != nullptr && *out != 0)
    std::ofstream(out, std::ios::app) << "// " << CurrentTestName() << "\n" << literal << "\n\n";
  const std::vector<std::string_view> expected = GoldenRows(golden);
  std::string diff;
  // Extra expected lines are compared too: a 26th line on a 25-row screen fails even when it is
  // blank.
  const int rows = std::max(kit.screen.rows(), static_cast<int>(expected.size()));
  for (int row = 1; row <= rows; ++row) {
    const std::string actual_row = row <= kit.screen.rows() ? kit.screen.RowText(row) : "(no such row)";
    const std::string_view actual = WithoutTrailingBlanks(actual_row);
    const std::size_t index = static_cast<std::size_t>(row - 1);
    const std::string_view wanted = index < expected.size() ? WithoutTrailingBlanks(expected[index]) : "";
    if (actual == wanted) continue;
    const std::string number = (row < 10 ? " " : "") + std::to_string(row);
    diff += "row " + number + " expected |" + std::string(wanted) + "|\n";
    diff += "       actual   |" + std::string(actual) + "|\n";
  }
  if (diff.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the screen differs:\n" << diff << "the screen now:\n" << literal;
}

}  // namespace screen
