#pragma once

#include "host/records.h"
#include "ui/export/node_supply.h"
#include "ui/export/text_sink.h"

#include <string>
#include <string_view>

namespace nivora {

// The self-contained page shown in the print preview and printed from it: markup and style
// sheet in one text, ending in "</html>" without a line feed.
std::string projectToHtml(const Project& project);

// The same page, handed to `sink` node by node. With a supply, each node is taken from it as the
// walk reaches it; false when the supply ended the page early.
bool writeProjectHtml(const Project& project, const TextSink& sink, const NodeSupply& supply = {});

// The page colour of a node theme; an unknown theme prints like "plain".
std::string_view themeAccentColour(std::string_view theme);

} // namespace nivora
