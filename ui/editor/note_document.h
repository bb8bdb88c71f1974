#pragma once

// The editor's QTextDocument. It keeps the encoded pictures of image blocks shared with the
// bodies they came from and decodes them only when the layout asks, at display size, so that a
// note with many large pictures does not hold their full pixels.

#include <QHash>
#include <QImage>
#include <QTextDocument>

#include <boost/json/string.hpp>

#include <memory>
#include <string_view>
#include <vector>

namespace nivora {

using SharedSrc = std::shared_ptr<const boost::json::string>;

class NoteDocument : public QTextDocument {
    Q_OBJECT
public:
    explicit NoteDocument(QObject* parent = nullptr);

    // The resource name under which the picture is drawn. The same data (by identity or by
    // content) gets the same name, so reloading a body decodes nothing again.
    QString addPicture(const SharedSrc& src);
    SharedSrc picture(const QString& name) const;
    // Pictures stay for the document's lifetime (undo can bring any of them back); this drops
    // the decoded pixels of pictures no image block shows any more (after a load).
    void prunePictures();
    // The picture a stored `src` names when it is one of this document's picture names (the
    // editor's history keeps bodies with names in place of the data).
    SharedSrc pictureForSource(std::string_view src) const;
    bool hasPictures() const { return !m_pictures.empty(); }
    // Takes over the other document's pictures under their names, so that image blocks copied
    // from it (a selection copied out) still find their data. Names this document already
    // uses are left as they are.
    void sharePicturesFrom(const NoteDocument& other);

    // Pictures wider than this are decoded scaled down to it.
    void setMaxDisplayWidth(int pixels) { m_maxDisplayWidth = pixels; }
    int maxDisplayWidth() const { return m_maxDisplayWidth; }

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    struct Entry {
        QString name;
        SharedSrc src;
    };
    std::vector<Entry> m_pictures;
    // Decoded pictures survive a reload of the same body (undo, content refresh).
    QHash<QString, QImage> m_decoded;
    quint64 m_nextPicture = 1;
    int m_maxDisplayWidth = 1600;
};

} // namespace nivora
