#pragma once

#include "ui/i18n/translate.h"
#include "ui/images/widgets/modal_layer.h"

#include <QByteArray>
#include <QImage>

#include <string_view>

class QLabel;
class QScrollArea;
class QToolButton;

namespace nivora {

// A picture at its natural size (one picture pixel per screen pixel) on a dark layer over
// everything of the host, scrolling when it is larger; a round close button ("閉じる") and a
// press on the layer outside the picture close it.
class OriginalSizeView : public ModalLayer {
    Q_OBJECT
public:
    OriginalSizeView(QWidget* host, Translate translate);

    // Decodes and shows; false (and nothing shown) when the data cannot be decoded.
    bool showDataUrl(std::string_view src);
    bool showImageBytes(const QByteArray& bytes);
    void showImage(const QImage& image);

    const QImage& image() const { return m_image; }
    QWidget* pictureWidget() const;
    QToolButton* closeButton() const { return m_close; }

protected:
    QRect contentRect() const override;
    void hostResized() override;

private:
    void layoutContent();

    Translate m_translate;
    QImage m_image;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_picture = nullptr;
    QToolButton* m_close = nullptr;
};

} // namespace nivora
