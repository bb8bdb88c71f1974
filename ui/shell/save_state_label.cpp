/*
 * Builds the header's save text from either the clock time of an automatic save or the general
 * save state.
 */
#include "ui/shell/save_state_label.h"

#include <QLocale>

namespace nivora {

QString autoSaveClockText(const QDateTime& time, const QString& language)
{
    // The local zone is applied first: 00:05 UTC reads 09:05 at UTC+9.
    return QLocale(language).toString(time.toLocalTime().time(), QStringLiteral("HH:mm"));
}

QString saveStateLabel(const std::string& saveStateText, const Project& active,
                       const std::optional<QDateTime>& autoSaveTime, const QString& language,
                       const Translate& translate)
{
    if (autoSaveTime && !active.dirty)
        return autoSaveClockText(*autoSaveTime, language) + translate(QString::fromUtf8(kAutoSavedSuffix));
    return translate(QString::fromStdString(saveStateText));
}

} // namespace nivora
