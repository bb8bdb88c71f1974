/*
 * Decodes data URLs into small images on a private thread pool and remembers the outcome per key.
 * A first request marks its key pending and queues a task; the task passes its image through the
 * hand-over to finished(), which records it and announces the key.
 */
#include "ui/images/widgets/gallery/gallery_thumbnails.h"

#include "ui/images/image_data_url.h"
#include "ui/images/image_decode.h"

#include <QCoreApplication>

#include <functional>

namespace nivora {

QImage decodeThumbnail(const QByteArray& bytes, QSize box)
{
    // Thumbnails favour speed over the finest scaling.
    return decodeToFit(bytes, box, 75);
}

// With 8 cores the pool gets 7 threads, with 2 it gets both, and it has at least one.
GalleryThumbnails::GalleryThumbnails(QSize box, QObject* parent)
    : QObject(parent),
      m_box(box),
      m_handOver(this, [this](std::pair<QString, QImage> result) { finished(std::move(result)); })
{
    // Leave one core to the interface where there are several.
    m_pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - (QThread::idealThreadCount() > 2 ? 1 : 0)));
}

GalleryThumbnails::~GalleryThumbnails()
{
    // Queued tasks are dropped first, so only those already running are waited for.
    m_pool.clear();
    m_pool.waitForDone();
}

QString GalleryThumbnails::cacheKey(std::string_view assetKey, std::string_view src)
{
    // The hash and length of the source change the key when the picture changes, so an old
    // thumbnail isn't reused.
    return QString::fromUtf8(assetKey.data(), qsizetype(assetKey.size())) + QLatin1Char('#')
        + QString::number(std::hash<std::string_view>{}(src), 16) + QLatin1Char('-')
        + QString::number(src.size());
}

QImage GalleryThumbnails::thumbnail(const QString& key, const SharedText& src)
{
    if (const auto done = m_done.find(key); done != m_done.end()) return done->second;
    // A failed key stays recorded, so it returns a null image here and is not decoded again.
    if (m_states.contains(key)) return {};
    m_states[key] = State::Pending;
    auto handOver = m_handOver;
    // The task captures copies and not the object itself.
    m_pool.start([handOver, key, src, box = m_box] {
        const std::optional<QByteArray> bytes = decodeDataUrl(src);
        handOver.deliver({key, bytes ? decodeThumbnail(*bytes, box) : QImage()});
    });
    return {};
}

GalleryThumbnails::State GalleryThumbnails::state(const QString& key) const
{
    const auto found = m_states.find(key);
    return found == m_states.end() ? State::Pending : found->second;
}

void GalleryThumbnails::waitForIdle()
{
    m_pool.waitForDone();
    QCoreApplication::sendPostedEvents(this);
}

void GalleryThumbnails::finished(std::pair<QString, QImage> result)
{
    const bool failed = result.second.isNull();
    // The state is stored before ready() so that its receivers can already query it.
    m_states[result.first] = failed ? State::Failed : State::Ready;
    if (!failed) m_done.emplace(result.first, std::move(result.second));
    emit ready(result.first);
}

} // namespace nivora
