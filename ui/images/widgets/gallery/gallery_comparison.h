#pragma once

#include "ui/i18n/translate.h"
#include "ui/images/gallery/gallery_resize.h"
#include "ui/images/widgets/modal_layer.h"
#include "ui/look/palette.h"

#include <QPointF>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace nivora {

class ComparisonPane;

inline constexpr std::array<double, 3> kAreaFactors{0.5, 0.25, 0.125};
inline constexpr std::array<const char*, 3> kAreaFactorLabels{"面積1/2", "面積1/4", "面積1/8"};

// The before/after comparison of a shrink, a second modal layer over the gallery. Each result
// gets two panes that pan together; the offset is kept per asset, in pixels of the before picture.
class GalleryComparison : public ModalLayer {
    Q_OBJECT
public:
    GalleryComparison(QWidget* host, Translate translate);

    // Shows (or refills) the comparison; every pan offset starts at (0, 0).
    void showResults(double factor, std::vector<ResizedImage> results, int jpegQuality,
                     const std::function<QString(const ImageAsset&)>& displayName);
    // While a shrink runs the factor buttons are disabled.
    void setRunning(bool running);

    double factor() const { return m_factor; }
    const std::vector<ResizedImage>& results() const { return m_results; }
    QPointF offset(const std::string& assetKey) const;
    void setOffset(const std::string& assetKey, QPointF offset);

    ComparisonPane* pane(int index, bool after) const;
    QLabel* infoLabel(int index, bool after) const;
    QLabel* titleLabel() const { return m_title; }
    QLabel* qualityLabel() const { return m_qualityLine; }
    QPushButton* factorButton(int index) const { return m_factorButtons[index]; }
    QPushButton* applyButton() const { return m_apply; }
    QPushButton* cancelButton() const { return m_cancel; }
    QToolButton* closeButton() const { return m_close; }

    // The height of a pane for a window of that height: 42 %, at least 220, at most 420.
    static int paneHeight(int windowHeight);

signals:
    void factorChosen(double factor);
    void applyRequested();

protected:
    QRect contentRect() const override;
    void hostResized() override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Entry {
        ComparisonPane* before = nullptr;
        ComparisonPane* after = nullptr;
        QLabel* beforeInfo = nullptr;
        QLabel* afterInfo = nullptr;
    };
    QString translate(const char* source) const { return m_translate(QString::fromUtf8(source)); }
    void rebuildEntries(const std::function<QString(const ImageAsset&)>& displayName);
    void applyColors();
    void layoutCard();
    QRect cardRect() const;

    Translate m_translate;
    double m_factor = 0.5;
    int m_jpegQuality = 80;
    bool m_running = false;
    std::vector<ResizedImage> m_results;
    std::map<std::string, QPointF> m_offsets;
    std::vector<Entry> m_entries;
    QWidget* m_card = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_qualityLine = nullptr;
    std::array<QPushButton*, 3> m_factorButtons{};
    QToolButton* m_close = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_entriesWidget = nullptr;
    QVBoxLayout* m_entriesLayout = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_apply = nullptr;
    const Palette* m_palette = &lightPalette();
};

// "変更前 · 1000×600 · 12.3 KB": a caption, a pixel size and a byte count in KB to one decimal.
QString comparisonInfo(const QString& caption, int width, int height, qint64 bytes);

} // namespace nivora
