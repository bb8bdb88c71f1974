#include "ui/look/widgets/symbols.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <memory>

static void initThemeSymbolResources()
{
    // nivora_widgets is a static library: its resources register only when asked.
    Q_INIT_RESOURCE(theme_symbols);
}

namespace nivora {

namespace {

// The symbol's SVG text, empty for an unknown name.
QByteArray symbolSvg(const QString& name)
{
    [[maybe_unused]] static const bool registered = (initThemeSymbolResources(), true);
    static QHash<QString, QByteArray> cache;
    const auto cached = cache.constFind(name);
    if (cached != cache.cend()) return *cached;
    QByteArray svg;
    // Only plain names: no path may lead outside the bundled folder.
    static const QRegularExpression plainName(QStringLiteral("^[a-z0-9-]+$"));
    if (plainName.match(name).hasMatch()) {
        QFile file(QStringLiteral(":/theme/symbols/%1.svg").arg(name));
        if (file.open(QIODevice::ReadOnly)) svg = file.readAll();
    }
    if (!svg.isEmpty()) cache.insert(name, svg); // only known names, so the cache stays small
    return svg;
}

// Lucide draws with "currentColor"; the symbol takes the asked colour instead (its alpha is
// applied when painting).
QByteArray coloured(QByteArray svg, const QColor& color)
{
    return svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
}

// Disabled symbols are drawn faint rather than grey, so they keep the palette's hue.
constexpr qreal kDisabledOpacity = 0.4;

class SymbolIconEngine : public QIconEngine {
public:
    SymbolIconEngine(const QByteArray& svg, qreal opacity)
        : m_renderer(std::make_shared<QSvgRenderer>(svg)), m_opacity(opacity)
    {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        // The painter's device decides the resolution, so the vector drawing stays sharp.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setOpacity(painter->opacity() * m_opacity * (mode == QIcon::Disabled ? kDisabledOpacity : 1.0));
        m_renderer->render(painter, QRectF(rect));
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // QIcon asks with the size already in device pixels; the scale only tags the result.
    QPixmap scaledPixmap(const QSize& deviceSize, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap result(deviceSize.expandedTo(QSize(1, 1)));
        result.fill(Qt::transparent);
        {
            QPainter painter(&result);
            paint(&painter, result.rect(), mode, state);
        }
        result.setDevicePixelRatio(scale);
        return result;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new SymbolIconEngine(*this); }
    QString key() const override { return QStringLiteral("nivora-symbol"); }
    bool isNull() override { return !m_renderer->isValid(); }

private:
    std::shared_ptr<QSvgRenderer> m_renderer; // shared by clones; rendering does not change it
    qreal m_opacity = 1.0;
};

} // namespace

QIcon symbolIcon(const QString& lucideName, const QColor& color)
{
    // A window asks for the same few symbols in the same few colours again and again; parsing
    // each drawing once keeps start-up and palette changes quick.
    static QHash<QString, QIcon> made;
    const QString key = lucideName + QLatin1Char('/') + color.name(QColor::HexArgb);
    if (const auto found = made.constFind(key); found != made.cend()) return *found;
    const QByteArray svg = symbolSvg(lucideName);
    if (svg.isEmpty()) return {};
    auto engine = std::make_unique<SymbolIconEngine>(coloured(svg, color), color.alphaF());
    if (engine->isNull()) return {};
    QIcon icon(engine.release());
    made.insert(key, icon);
    return icon;
}

QPixmap symbolPixmap(const QString& lucideName, const QColor& color, QSize logical, qreal devicePixelRatio)
{
    const QByteArray svg = symbolSvg(lucideName);
    if (svg.isEmpty() || logical.isEmpty() || devicePixelRatio <= 0) return {};
    SymbolIconEngine engine(coloured(svg, color), color.alphaF());
    if (engine.isNull()) return {};
    const QSize device(qRound(logical.width() * devicePixelRatio), qRound(logical.height() * devicePixelRatio));
    return engine.scaledPixmap(device, QIcon::Normal, QIcon::Off, devicePixelRatio);
}

} // namespace nivora
