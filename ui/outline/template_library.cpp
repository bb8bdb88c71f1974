/*
 * Keeps the user's templates in memory and writes each change through to the settings store.
 * Registering and removing both obtain a complete new list and pass it to the private store
 * method, which replaces the list in memory only after the write succeeded.
 */
#include "ui/outline/template_library.h"

namespace nivora {

// The settings store is held by reference and must outlive the library.
TemplateLibrary::TemplateLibrary(SettingsStore& store)
    : m_store(store), m_templates(templatesFromJsonText(store.read(kTemplatesSettingsKey)))
{}

Result<void> TemplateLibrary::registerNode(const Project& project, const std::string& nodeId,
                                           const std::optional<std::string>& promptAnswer)
{
    TemplateRegistration outcome = registerTemplate(project, nodeId, promptAnswer, m_templates);
    // A message means failure; neither message nor list means there is nothing to save, which
    // counts as success.
    if (!outcome.message.empty()) return fail(outcome.message);
    if (!outcome.templates) return {};
    return store(std::move(*outcome.templates));
}

Result<void> TemplateLibrary::remove(const std::string& templateId)
{
    std::optional<std::vector<UserTemplate>> next = deleteTemplate(m_templates, templateId);
    // Without a new list nothing is written, and the caller sees success.
    if (!next) return {};
    return store(std::move(*next));
}

Result<void> TemplateLibrary::store(std::vector<UserTemplate> next)
{
    Result<void> written = m_store.write(kTemplatesSettingsKey, templatesToJsonText(next));
    if (!written) return written; // the list in memory stays what the store holds
    m_templates = std::move(next);
    return {};
}

bool insertTemplateIntoWorkspace(Workspace& workspace, const UserTemplate& userTemplate)
{
    return updateActiveProject(
               workspace, [&](const Project& project) { return insertTemplate(project, userTemplate); },
               Booking::dirtyOnly())
        .has_value();
}

} // namespace nivora
