#pragma once

// A command run as the program runs it: the toolbar first asks the dry run whether it applies
// here, then a key press or a click runs it.

#include "ui/editor/editor_engine.h"

#include <string>

namespace nivora::testing_support {

struct CheckedRun {
    bool applied = false;
    // Empty, or how the dry run disagreed with the run or changed the document or selection.
    std::string fault;
};

CheckedRun runWithDryRun(EditorEngine& engine, const Command& command);

} // namespace nivora::testing_support
