#pragma once

// Editor tests in one line each: a body with the selection marked, an action, the expected body.
// A body is written as Markdown (converted with markdownToBody) or, when it starts with "{", as
// JSON. In its text "‸" marks the caret, "«" and "»" the anchor and head of a selection; a
// paragraph of only "¶" is an empty paragraph.

#include "ui/editor/editor_engine.h"

#include <boost/json/value.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace nivora::testing_support {

// The body a text stands for (markers left in).
boost::json::value fixtureBody(std::string_view text);
// What the editor shows for a stored body: split lists merged, trailing paragraph, canonical
// form, adjacent texts with the same marks joined.
boost::json::value editorForm(const boost::json::value& body);
// The body text of a fixture in the editor's form, markers removed; compact JSON.
std::string expectedBody(std::string_view text);
// The same with the markers kept, to compare with EditorFixture::bodyWithSelection.
std::string expectedBodyWithMarkers(std::string_view text);

struct EditorFixture {
    explicit EditorFixture(std::string_view text, bool locked = false);
    // Runs the command after its dry run, as the program does; throws when the dry run
    // answers differently or changes the body or the selection.
    bool run(const Command& command);
    // The current body as compact JSON.
    std::string body() const;
    // The current body with the selection marked again (for checking where the caret went).
    std::string bodyWithSelection() const;

    qint64 now = 1'000'000;
    std::unique_ptr<EditorEngine> engine;
    int reports = 0;
};

} // namespace nivora::testing_support
