/*
 * Swaps refused characters one for one, so the length stays the same and an empty name stays
 * empty.
 */
#include "ui/text/safe_file_name.h"

namespace nivora {

QString safeFileName(const QString& name)
{
    static const QString kRefused = QStringLiteral("\\/:*?\"<>|");
    QString out = name;
    for (QChar& c : out) {
        if (kRefused.contains(c)) c = QLatin1Char('_');
    }
    return out;
}

} // namespace nivora
