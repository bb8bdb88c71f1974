#include "ui/host_client/download_offer.h"

#include <QSaveFile>

namespace nivora {

namespace {

Error writeFailure(const QString& path, const QSaveFile& file)
{
    return fail((path + QStringLiteral(": ") + file.errorString()).toStdString());
}

} // namespace

Result<void> writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Never fall back to writing over the target in place: the earlier file must survive a failure.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) return writeFailure(path, file);
    if (file.write(bytes) != bytes.size()) {
        const Error failure = writeFailure(path, file);
        file.cancelWriting();
        return failure;
    }
    if (!file.commit()) return writeFailure(path, file);
    return {};
}

} // namespace nivora
