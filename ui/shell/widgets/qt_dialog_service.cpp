/*
 * Answers each request by running one Qt dialog that blocks until the user is done, then turning
 * the outcome into a plain value. An empty optional means no answer was given, such as after a
 * cancel. The methods share no state but the window the dialogs are parented to; the pointer to it
 * turns null once the window is destroyed.
 */
#include "ui/shell/widgets/qt_dialog_service.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace nivora {

namespace {

const QString kDialogTitle = QStringLiteral("Nivora Outline");

std::optional<QString> singlePath(const QFileDialog& dialog)
{
    const QStringList chosen = dialog.selectedFiles();
    // Anything but exactly one non-empty path counts as no choice, so callers never receive an
    // empty path.
    if (chosen.size() != 1 || chosen.front().isEmpty()) return std::nullopt;
    return chosen.front();
}

} // namespace

// A filter named "Images" with the extensions png and jpg becomes "Images (*.png *.jpg)".
// Extensions are expected without a dot, since "*." is put in front.
QStringList nameFilters(const std::vector<FileDialogFilter>& filters)
{
    QStringList out;
    for (const FileDialogFilter& filter : filters) {
        QStringList patterns;
        for (const QString& extension : filter.extensions) patterns.append(QStringLiteral("*.") + extension);
        out.append(filter.name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return out;
}

QtDialogService::QtDialogService(QWidget* window) : m_window(window) {}

std::optional<QString> QtDialogService::chooseFileToOpen(const std::vector<FileDialogFilter>& filters)
{
    QFileDialog dialog(m_window);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(nameFilters(filters));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return singlePath(dialog);
}

std::optional<QString> QtDialogService::chooseFileToSave(const std::vector<FileDialogFilter>& filters,
                                                         const QString& suggestedName)
{
    QFileDialog dialog(m_window);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Unlike ExistingFile, this mode accepts a name that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(nameFilters(filters));
    // A name typed without an extension gets the filter's, as native save dialogs do.
    if (!filters.empty() && !filters.front().extensions.isEmpty())
        dialog.setDefaultSuffix(filters.front().extensions.front());
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return singlePath(dialog);
}

void QtDialogService::showMessage(const QString& text)
{
    QMessageBox::information(m_window, kDialogTitle, text, QMessageBox::Ok);
}

bool QtDialogService::confirm(const QString& text)
{
    // Yes is the default button, so Enter confirms; dismissing the box with Escape counts as No.
    return QMessageBox::question(m_window, kDialogTitle, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}

std::optional<QString> QtDialogService::prompt(const PromptRequest& request)
{
    bool accepted = false;
    const QLineEdit::EchoMode echo = request.echo == PromptEcho::Password ? QLineEdit::Password : QLineEdit::Normal;
    const QString title = request.title.isEmpty() ? kDialogTitle : request.title;
    const QString answer = QInputDialog::getText(m_window, title, request.text, echo, request.initialText, &accepted);
    // The flag is what tells a cancel from an accepted empty line: the latter comes back as an
    // empty string, not as nullopt.
    if (!accepted) return std::nullopt;
    return answer;
}

} // namespace nivora
