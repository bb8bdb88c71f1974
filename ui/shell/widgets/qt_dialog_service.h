#pragma once

#include "ui/shell/dialog_service.h"

#include <QPointer>
#include <QWidget>

namespace nivora {

// The dialog service of the real window: native file dialogs, message boxes and the one-line
// input dialog, all modal to the window.
class QtDialogService : public DialogService {
public:
    explicit QtDialogService(QWidget* window);

    std::optional<QString> chooseFileToOpen(const std::vector<FileDialogFilter>& filters) override;
    std::optional<QString> chooseFileToSave(const std::vector<FileDialogFilter>& filters,
                                            const QString& suggestedName) override;
    void showMessage(const QString& text) override;
    bool confirm(const QString& text) override;
    std::optional<QString> prompt(const PromptRequest& request) override;

private:
    QPointer<QWidget> m_window;
};

// "Name (*.a *.b)" entries for a file dialog.
QStringList nameFilters(const std::vector<FileDialogFilter>& filters);

} // namespace nivora
