#include "ui/shell/widgets/prompt/prompt_mark.h"

#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSvgRenderer>

namespace nivora {

namespace {

constexpr int kMarkSize = 34;
constexpr qreal kMarkRadius = 10;
constexpr qreal kSymbolSize = 18;

// Where copies of the icon set may be: the program's resources first, then the fetched sources the
// build was configured with (tests and development runs).
QStringList iconFolders()
{
    QStringList folders{QStringLiteral(":/lucide/icons"), QStringLiteral(":/icons/lucide"), QStringLiteral(":/icons")};
#ifdef NIVORA_LUCIDE_ICON_DIR
    folders.append(QStringLiteral(NIVORA_LUCIDE_ICON_DIR));
#endif
    return folders;
}

} // namespace

QByteArray whiteLucideSvg(const QString& name)
{
    // Only bare icon names: the name becomes part of a file path.
    static const QRegularExpression plainName(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
    if (!plainName.match(name).hasMatch()) return {};
    for (const QString& folder : iconFolders()) {
        QFile file(folder + QLatin1Char('/') + name + QStringLiteral(".svg"));
        if (!file.open(QIODevice::ReadOnly)) continue;
        QByteArray svg = file.readAll();
        svg.replace("currentColor", "#ffffff");
        return svg;
    }
    return {};
}

PromptMark::PromptMark(QWidget* parent) : QWidget(parent)
{
    setFixedSize(kMarkSize, kMarkSize);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

PromptMark::~PromptMark() = default;

void PromptMark::setSymbol(const QString& name)
{
    if (name == m_symbol && (m_renderer || name.isEmpty())) return;
    m_symbol = name;
    m_renderer.reset();
    const QByteArray svg = whiteLucideSvg(name);
    if (!svg.isEmpty()) {
        auto renderer = std::make_unique<QSvgRenderer>(svg);
        if (renderer->isValid()) m_renderer = std::move(renderer);
    }
    update();
}

void PromptMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, width(), 0);
    gradient.setColorAt(0, QColor(0x76, 0x68, 0xc8));
    gradient.setColorAt(1, QColor(0xa1, 0x8e, 0xe0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(rect()), kMarkRadius, kMarkRadius);

    const QRectF symbolRect((width() - kSymbolSize) / 2, (height() - kSymbolSize) / 2, kSymbolSize, kSymbolSize);
    if (m_renderer) {
        m_renderer->render(&painter, symbolRect);
        return;
    }
    // Fallback glyph in the icon set's line style: a stroke and a dot.
    QPen pen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    const qreal x = symbolRect.center().x();
    painter.drawLine(QPointF(x, symbolRect.top() + 3), QPointF(x, symbolRect.bottom() - 6));
    painter.drawPoint(QPointF(x, symbolRect.bottom() - 2));
}

} // namespace nivora
