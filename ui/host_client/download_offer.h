#pragma once

#include "host/result.h"

#include <QByteArray>
#include <QString>

namespace nivora {

enum class DownloadOutcome { Saved, Cancelled, Failed };

// A file the user downloads: a proposed name, the exact bytes and their media type. The offer
// reports a failure to the user itself; the outcome is for callers that care.
class DownloadOffer {
public:
    virtual ~DownloadOffer() = default;
    virtual DownloadOutcome offerDownload(const QString& fileName, const QByteArray& bytes, const QString& mediaType)
        = 0;
};

// Writes exactly `bytes` to `path` through a temporary file that replaces the target only when
// complete, so a failure leaves an earlier file as it was. A failure reads "<path>: <reason>".
Result<void> writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace nivora
