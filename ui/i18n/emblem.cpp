/*
 * Turns the bundled emblem image into a PNG data URL, so the picture travels inside the text
 * itself.
 */
#include "ui/i18n/emblem.h"

#include "ui/i18n/built_in_documents.h"
#include "ui/notes/image_data_url.h"

#include <QByteArray>

namespace nivora {

std::string emblemPicture()
{
    const std::string bytes = documentFile("emblem.png");
    return makeDataUrl("image/png", QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

} // namespace nivora
