#pragma once

#include "ui/images/gallery/shared_text.h"
#include "ui/images/image_async.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace nivora {

// The gallery's small pictures: each asset's picture decoded at thumbnail size on worker
// threads (the reader scales while it decodes, so a large photograph never lands whole in
// memory) and kept per asset and picture, so a list of hundreds opens at once.
class GalleryThumbnails : public QObject {
    Q_OBJECT
public:
    // `box` in device pixels: the largest size a thumbnail is drawn at.
    explicit GalleryThumbnails(QSize box, QObject* parent = nullptr);
    ~GalleryThumbnails() override;

    // The key of an asset's picture: its asset key and a hash of its data URL.
    static QString cacheKey(std::string_view assetKey, std::string_view src);

    enum class State { Pending, Ready, Failed };
    // The decoded picture, or a null image while it is being decoded (then ready() follows) or
    // when it cannot be decoded. The first call for a key starts the decoding, which reads `src`
    // in place, keeping alive what holds it.
    QImage thumbnail(const QString& key, const SharedText& src);
    State state(const QString& key) const;

    // Waits for every decoding in flight; for tests and benchmarks.
    void waitForIdle();

signals:
    void ready(const QString& key);

private:
    void finished(std::pair<QString, QImage> result);

    QSize m_box;
    QThreadPool m_pool;
    ResultHandOver<std::pair<QString, QImage>> m_handOver;
    std::unordered_map<QString, QImage> m_done;
    std::unordered_map<QString, State> m_states;
};

// The picture in `bytes` decoded no larger than needed to fill `box` when fitted inside it
// (never larger than its natural size); null when it cannot be decoded.
QImage decodeThumbnail(const QByteArray& bytes, QSize box);

} // namespace nivora
