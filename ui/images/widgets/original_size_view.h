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

    // Decodes and shows at `size` (its natural size when empty), with the size line above;
    // false (and nothing shown) when the data cannot be decoded.
    bool showDataUrl(std::string_view src, QSize size = {});
    bool showImageBytes(const QByteArray& bytes, QSize size = {});
    void showImage(const QImage& image, QSize size = {});

    const QImage& image() const { return m_image; }
    QWidget* pictureWidget() const;
    QToolButton* closeButton() const { return m_close; }
    QLabel* sizeLine() const { return m_sizeLine; }

protected:
    QRect contentRect() const override;
    void hostResized() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutContent();

    Translate m_translate;
    QImage m_image;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_picture = nullptr;
    QLabel* m_sizeLine = nullptr;
    QToolButton* m_close = nullptr;
};

} // namespace nivora
