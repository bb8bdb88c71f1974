/*
 * Keeps a note's pictures under short generated names and supplies the images the document draws.
 * addPicture registers the source data and returns a name; loadResource later turns that name back
 * into data, decodes it for the display width and caches the result. The sources and the decoded
 * images are separate stores, and prunePictures trims only the latter.
 */
#include "ui/editor/note_document.h"

#include "ui/editor/editor_format.h"
#include "ui/text/allowed_addresses.h"
#include "ui/images/image_data_url.h"
#include "ui/images/image_decode.h"

#include <QImage>
#include <QTextBlock>
#include <QTextFragment>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <set>

namespace nivora {

NoteDocument::NoteDocument(QObject* parent) : QTextDocument(parent) {}

QString NoteDocument::addPicture(const SharedSrc& src)
{
    for (const Entry& entry : m_pictures)
        if (entry.src == src) return entry.name;
    // Equal data under another pointer also reuses the existing name. The cheap pointer comparison
    // runs over all entries first, and sizes are compared before bytes, so memcmp sees only equal
    // lengths.
    for (const Entry& entry : m_pictures)
        if (entry.src->size() == src->size() && std::memcmp(entry.src->data(), src->data(), src->size()) == 0)
            return entry.name;
    Entry entry{QStringLiteral("nivora-picture:%1").arg(m_nextPicture++), src};
    m_pictures.push_back(entry);
    return entry.name;
}

SharedSrc NoteDocument::picture(const QString& name) const
{
    for (const Entry& entry : m_pictures)
        if (entry.name == name) return entry.src;
    return {};
}

void NoteDocument::sharePicturesFrom(const NoteDocument& other)
{
    // A name already present keeps its own entry. With counters at 3 and 7 the next new picture
    // here gets number 7.
    for (const Entry& entry : other.m_pictures)
        if (!picture(entry.name)) m_pictures.push_back(entry);
    // Pictures added later must not take a name that came over.
    m_nextPicture = std::max(m_nextPicture, other.m_nextPicture);
}

void NoteDocument::prunePictures()
{
    std::set<QString> used;
    for (QTextBlock block = begin(); block.isValid(); block = block.next()) {
        if (blockKind(block.blockFormat()) != BlockKind::ClipboardImage) continue;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().hasProperty(prop::ImageKey))
                used.insert(it.fragment().charFormat().stringProperty(prop::ImageKey));
    }
    // Only decoded images are dropped. The sources stay, so a body in the undo history that refers
    // to a picture by name can still be resolved, and the image is decoded again when needed.
    for (auto it = m_decoded.begin(); it != m_decoded.end();)
        it = used.contains(it.key()) ? std::next(it) : m_decoded.erase(it);
}

namespace {
QImage decodeForDisplay(std::string_view src, int maxWidth)
{
    const auto bytes = decodeDataUrl(src);
    if (!bytes) return {};
    return decodeToFit(*bytes, QSize(maxWidth, 0));
}
} // namespace

SharedSrc NoteDocument::pictureForSource(std::string_view src) const
{
    static constexpr std::string_view prefix = "nivora-picture:";
    if (src.substr(0, prefix.size()) != prefix) return {};
    // The whole source is looked up, prefix included, because names are stored with it; an unknown
    // name gives an empty result, just like a foreign prefix.
    return picture(QString::fromUtf8(src.data(), qsizetype(src.size())));
}

QVariant NoteDocument::loadResource(int type, const QUrl& name)
{
    // Only our own pictures and inline data pictures are drawn: a note never makes the editor
    // read local files or the network.
    if (type != QTextDocument::ImageResource) return {};
    const QString key = name.toString();
    if (name.scheme() == QLatin1String("data")) {
        const QByteArray src = key.toUtf8();
        // The address check comes before decoding, so a refused source never reaches the decoder.
        // Inline data images aren't added to the cache.
        if (!isAllowedImageSource(src.toStdString())) return {};
        const QImage image = decodeForDisplay(std::string_view(src.data(), std::size_t(src.size())), m_maxDisplayWidth);
        return image.isNull() ? QVariant() : QVariant(image);
    }
    if (name.scheme() != QLatin1String("nivora-picture")) return {};
    if (auto cached = m_decoded.constFind(key); cached != m_decoded.cend()) return *cached;
    const SharedSrc src = picture(key);
    if (!src) return {};
    const QImage image = decodeForDisplay(std::string_view(src->data(), src->size()), m_maxDisplayWidth);
    // A failed decode isn't cached, so the next request for that name tries again.
    if (image.isNull()) return {};
    m_decoded.insert(key, image);
    return image;
}

} // namespace nivora
