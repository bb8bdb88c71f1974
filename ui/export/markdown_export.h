#pragma once

#include "host/records.h"
#include "ui/export/node_supply.h"
#include "ui/export/text_sink.h"

#include <boost/json/value.hpp>

#include <string>
#include <string_view>

namespace nivora {

// The whole Markdown document of a project: node headings by depth, tags, bodies; trimmed,
// ending in exactly one line feed.
std::string projectToMarkdown(const Project& project);

// The same document, handed to `sink` node by node. With a supply, each node is taken from it as
// the walk reaches it; false when the supply ended the export early.
bool writeProjectMarkdown(const Project& project, const TextSink& sink, const NodeSupply& supply = {});

// One node body as Markdown, trimmed of leading and trailing white space. Never fails:
// missing members read as empty and unknown types pass their children through.
std::string bodyToMarkdown(const boost::json::value& body);

// A link or image destination: ASCII white space, "(", ")", "<", ">" and backslashes become
// "%" and their lower-case hex code.
std::string escapeMarkdownDestination(std::string_view destination);

} // namespace nivora
