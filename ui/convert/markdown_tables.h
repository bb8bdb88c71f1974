#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nivora {

// Chat pages copy tables with blank lines between rows and typographic dashes in the
// separator row; this pass repairs them (outside fenced code) before Markdown parsing.
std::string normalizeMarkdownTables(std::string_view text);

// Splits at CR LF, lone CR and LF.
std::vector<std::string> splitTextLines(std::string_view text);

// True when the line at `index` starts a pipe table: it and the next non-blank line have
// equally long, non-empty cell lists and that line is a delimiter row.
bool lineStartsTable(const std::vector<std::string>& lines, std::size_t index);

} // namespace nivora
