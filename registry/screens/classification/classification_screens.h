#pragma once
// The classification items of the menu: the full sort (code 15), the
// update (code 1) and the view of a list (code 5).

#include <filesystem>

#include "registry/classification/classification.h"
#include "registry/screens/common/screen_context.h"

namespace registry {

enum class ClassifyOutcome { kWritten, kEmpty, kEscaped };

// Classify: the settings, the table and, in modes full and update, the
// classification file written anew; then the list written to its file
// (chosen with the file chooser, or list_path in mode view). kEmpty: the
// selection had nobody (the message was shown); kEscaped: the run was left
// before a list was written.
ClassifyOutcome Classify(ScreenContext& ctx, ClassifyMode mode, const std::filesystem::path& list_path = {});

// ViewClassification: a list file chosen and shown in the browser; a new
// or empty one is built first, and again while it comes out empty.
void ViewClassification(ScreenContext& ctx);

// The setting form of the view; false when it was left with Esc.
bool ClassificationForm(ScreenContext& ctx);

}  // namespace registry
