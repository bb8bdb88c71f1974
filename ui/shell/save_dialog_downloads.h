#pragma once

#include "ui/host_client/download_offer.h"
#include "ui/shell/dialog_service.h"

namespace nivora {

// The save dialog's one filter for a download: a label from the media type (else the
// extension) and the file name's extension.
FileDialogFilter downloadFilter(const QString& fileName, const QString& mediaType);

// The desktop form of a download: the native save dialog proposes the file name (made safe for
// a file system), then the exact bytes are written atomically. A failure is shown as its text.
class SaveDialogDownloads : public DownloadOffer {
public:
    explicit SaveDialogDownloads(DialogService& dialogs) : m_dialogs(dialogs) {}

    DownloadOutcome offerDownload(const QString& fileName, const QByteArray& bytes, const QString& mediaType) override;

private:
    DialogService& m_dialogs;
};

} // namespace nivora
