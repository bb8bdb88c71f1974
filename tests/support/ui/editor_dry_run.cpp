/*
 * Runs an editor command twice, first as a query and then for real, and reports any disagreement.
 * The editor's document and selection are written as text before and after the query, so a query
 * with side effects is caught as well.
 */
#include "tests/support/ui/editor_dry_run.h"

#include "ui/editor/editor_serializer.h"

#include <boost/json/serialize.hpp>

namespace nivora::testing_support {

namespace {

std::string shown(const EditorEngine& engine)
{
    const EditorSelection selection = engine.selection();
    return boost::json::serialize(serializeDocument(engine.document())) + " selection "
        + std::to_string(selection.anchor) + "," + std::to_string(selection.position);
}

} // namespace

CheckedRun runWithDryRun(EditorEngine& engine, const Command& command)
{
    CheckedRun out;
    // Taken before the query, and also used in the fault text to show where the command was tried.
    const std::string before = shown(engine);
    // On the engine's own state rather than a copy, so a selection changed by the dry run shows.
    const bool answer = engine.isEditable() && command(engine.state(), nullptr);
    const std::string afterDryRun = shown(engine);
    if (afterDryRun != before) {
        out.fault = "the dry run changed the editor:\n" + before + "\n" + afterDryRun;
        // Stops without the real run, as its result would start from an altered editor; applied
        // stays false.
        return out;
    }
    // A read-only editor made the answer false without asking the command, so the run must refuse
    // there too.
    out.applied = engine.run(command);
    if (out.applied != answer)
        out.fault = std::string("the dry run answered ") + (answer ? "true" : "false") + " but the run "
            + (out.applied ? "applied" : "did not apply") + ", on " + before;
    return out;
}

} // namespace nivora::testing_support
