#pragma once

// The note pane's edits of its node, as changes the state owner books, and the small rules of
// the tags row and the theme heading. A change refuses (nullopt) when the node is gone or locked.

#include "ui/model/workspace.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nivora {

// The node's body, with its updatedAt set to now.
ProjectChange replaceNodeBody(std::string nodeId, Body body);
ProjectChange replaceNodeTags(std::string nodeId, std::vector<std::string> tags);
ProjectChange replaceNodeTheme(std::string nodeId, std::string theme);

// The node of the project with that id, or null.
const OutlineNode* findNode(const Project& project, std::string_view nodeId);

inline constexpr int kTagMaxLength = 32;

// The tag an entry adds: trimmed, then one leading "#" removed; nullopt when that leaves
// nothing or a tag already in the list.
std::optional<std::string> tagToAdd(const QString& entry, const std::vector<std::string>& tags);

// The node themes in the selector's order, with their source labels.
struct NoteTheme {
    const char* id;
    const char* label;
};
inline constexpr NoteTheme kNoteThemes[] = {
    {"plain", "プレーン"}, {"chatgpt", "ChatGPT風"}, {"claude", "Claude風"}, {"gemini", "Gemini風"}, {"grok", "Grok風"},
};

// The sheet's heading: "NOTE" for plain, else the theme in capitals and "THEME". Never translated.
QString themeHeading(std::string_view theme);

} // namespace nivora
