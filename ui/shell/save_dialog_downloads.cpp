/*
 * Carries a download from an offer to a file on disk: the name and media type become at most one
 * dialog filter, the user picks a path, the bytes are written there, and the caller learns whether
 * that was cancelled, failed or saved.
 */
#include "ui/shell/save_dialog_downloads.h"

#include "ui/text/safe_file_name.h"

#include <QFileInfo>

namespace nivora {

FileDialogFilter downloadFilter(const QString& fileName, const QString& mediaType)
{
    static const std::pair<const char*, const char*> kLabels[] = {
        {"application/json", "JSON"}, {"application/zip", "ZIP"}, {"image/png", "PNG"}, {"image/jpeg", "JPEG"}};
    // suffix() takes what follows the last dot, so "a.tar.gz" filters on "gz" and is labelled "GZ"
    // unless the table knows its media type.
    const QString extension = QFileInfo(fileName).suffix();
    QString label = extension.toUpper();
    for (const auto& [type, name] : kLabels)
        if (mediaType == QLatin1String(type)) label = QLatin1String(name);
    if (extension.isEmpty()) return {label, {}};
    return {label, {extension}};
}

DownloadOutcome SaveDialogDownloads::offerDownload(const QString& fileName, const QByteArray& bytes,
                                                   const QString& mediaType)
{
    const FileDialogFilter filter = downloadFilter(fileName, mediaType);
    std::vector<FileDialogFilter> filters;
    if (!filter.extensions.isEmpty()) filters.push_back(filter);
    const std::optional<QString> path = m_dialogs.chooseFileToSave(filters, safeFileName(fileName));
    // An empty path counts as a cancel too, so nothing is written.
    if (!path || path->isEmpty()) return DownloadOutcome::Cancelled;
    const Result<void> written = writeFileAtomically(*path, bytes);
    if (!written) {
        m_dialogs.showMessage(QString::fromStdString(written.error()));
        return DownloadOutcome::Failed;
    }
    return DownloadOutcome::Saved;
}

} // namespace nivora
