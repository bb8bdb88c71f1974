/*
 * Reads the emblem's bytes from the compiled-in resources and wraps them as a PNG data URL.
 */
#include "ui/starter/emblem.h"

#include "ui/starter/built_in_documents.h"
#include "ui/images/image_data_url.h"

#include <QByteArray>

namespace nivora {

std::string emblemPicture()
{
    const std::string bytes = documentFile("emblem.png");
    return makeDataUrl("image/png", QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

} // namespace nivora
