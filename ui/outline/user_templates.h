#pragma once

#include "host/records.h"

#include <boost/json/value.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nivora {

inline constexpr const char* kTemplatesSettingsKey = "nivora-outline-templates-v1";
inline constexpr std::size_t kMaxTemplates = 10;
inline constexpr std::size_t kMaxTemplateNodesLength = 20 * 1024; // UTF-16 code units
inline constexpr std::size_t kMaxTemplateListLength = 200 * 1024; // UTF-16 code units
inline constexpr const char* kTooManyTemplatesMessage = "ユーザーテンプレートは10個まで登録できます。";
inline constexpr const char* kTemplateTooLargeMessage = "1つのテンプレートは20KB以内で登録してください。";
inline constexpr const char* kTemplateListTooLargeMessage = "ユーザーテンプレート全体は200KB以内です。";

struct UserTemplate {
    std::string id;
    std::string name;
    std::vector<OutlineNode> nodes;
};

// Compact JSON text, non-ASCII written as itself.
std::string templatesToJsonText(const std::vector<UserTemplate>& templates);
std::string templateNodesToJsonText(const std::vector<OutlineNode>& nodes);

// The stored list; text that is missing or cannot be read as a template list gives none.
std::vector<UserTemplate> templatesFromJsonText(const std::optional<std::string>& text);

struct TemplateRegistration {
    std::optional<std::vector<UserTemplate>> templates; // the list to store
    std::string message; // a limit message, else empty
};

// Registration of node nodeId under the name the prompt returned (nullopt: cancelled). Gives the
// new list, or a limit message, or neither when there is nothing to do (cancel, empty name,
// missing node).
TemplateRegistration registerTemplate(const Project& project, const std::string& nodeId,
                                      const std::optional<std::string>& promptAnswer,
                                      const std::vector<UserTemplate>& stored);

// The template's nodes with fresh ids appended after the selected node's siblings, the first
// selected. Booking (dirty, no timestamp) is the caller's. nullopt for a template without nodes.
std::optional<Project> insertTemplate(const Project& project, const UserTemplate& userTemplate);

// The list without that template; nullopt when no template has that id.
std::optional<std::vector<UserTemplate>> deleteTemplate(const std::vector<UserTemplate>& templates,
                                                        const std::string& templateId);

} // namespace nivora
