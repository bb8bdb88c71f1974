#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace nivora {

// One entry of a file dialog's type list: a display name and extensions without the dot.
struct FileDialogFilter {
    QString name;
    QStringList extensions;
};

enum class PromptEcho { Normal, Password };

struct PromptRequest {
    QString title;
    QString text;
    QString initialText;
    // Password prompts hide what is typed.
    PromptEcho echo = PromptEcho::Normal;
};

// The window's dialogs as the interface sees them. All of them are modal and answer at once;
// "nothing" stands for a cancelled dialog.
class DialogService {
public:
    virtual ~DialogService() = default;

    // One existing file; no multiple selection, no folders.
    virtual std::optional<QString> chooseFileToOpen(const std::vector<FileDialogFilter>& filters) = 0;
    virtual std::optional<QString>
    chooseFileToSave(const std::vector<FileDialogFilter>& filters, const QString& suggestedName) = 0;
    // A simple message with an OK button.
    virtual void showMessage(const QString& text) = 0;
    // Yes answers true.
    virtual bool confirm(const QString& text) = 0;
    // A one-line text field with OK and Cancel.
    virtual std::optional<QString> prompt(const PromptRequest& request) = 0;
};

} // namespace nivora
