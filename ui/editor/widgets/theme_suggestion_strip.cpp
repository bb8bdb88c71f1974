/*
 * Shows a small row of buttons that asks for a theme and reports the choice by a signal. Showing
 * the strip starts a one-shot timer and puts a filter on the whole application; the timer, a press
 * elsewhere in the watched area and a choice all end in dismiss(). Hiding then undoes both in
 * hideEvent(), so the filter is in place only between suggest() and the next hide.
 */
#include "ui/editor/widgets/theme_suggestion_strip.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>

#include <array>
#include <cmath>

namespace nivora {

namespace {

enum class Mark { Hexagon, Diamond, RoundedSquare, Star, None };

struct Choice {
    const char* theme;
    const char* caption; // the chat services' names stay as they are
    Mark shape;
    QColor colour;
};

// Angles run clockwise because y grows downwards on screen. With four corners, radius 7 and a
// start of 90 degrees around (8, 8), the corners are (8, 15), (1, 8), (8, 1) and (15, 8): a square
// standing on its tip.
QPolygonF regularPolygon(QPointF centre, qreal radius, int corners, qreal startDegrees)
{
    QPolygonF polygon;
    for (int i = 0; i < corners; ++i) {
        const qreal angle = (startDegrees + 360.0 * i / corners) * M_PI / 180.0;
        polygon << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    return polygon;
}

QIcon shapeIcon(Mark shape, const QColor& colour, qreal ratio)
{
    const QSize size(16, 16);
    // The pixmap has device pixels but is drawn in 16 by 16 logical units: at a ratio of 1.5 it is
    // 24 pixels wide, and the shapes below keep their coordinates.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const QPointF centre(8, 8);
    switch (shape) {
        case Mark::Hexagon: painter.drawPolygon(regularPolygon(centre, 7, 6, 30)); break;
        case Mark::Diamond: painter.drawPolygon(regularPolygon(centre, 7, 4, 90)); break;
        case Mark::RoundedSquare: painter.drawRoundedRect(QRectF(2, 2, 12, 12), 3.5, 3.5); break;
        case Mark::Star: {
            QPolygonF star;
            // Ten points 36 degrees apart, starting at the top, alternate between the outer radius
            // 7.5 and the inner 3.2, which gives five tips.
            for (int i = 0; i < 10; ++i) {
                const qreal angle = (-90 + 36.0 * i) * M_PI / 180.0;
                const qreal radius = i % 2 ? 3.2 : 7.5;
                star << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
            }
            painter.drawPolygon(star);
            break;
        }
        case Mark::None: break;
    }
    return QIcon(pixmap);
}

} // namespace

ThemeSuggestionStrip::ThemeSuggestionStrip(const Translate& translate, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("themeSuggestionStrip"));
    setAccessibleName(translate(QStringLiteral("貼り付けテーマを選択")));
    setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(4);
    row->addWidget(new QLabel(translate(QStringLiteral("貼り付け元は？")), this));
    const std::array<Choice, 5> choices{{
        {"chatgpt", "ChatGPT", Mark::Hexagon, QColor(0x10, 0xa3, 0x7f)},
        {"claude", "Claude", Mark::Diamond, QColor(0xd9, 0x77, 0x57)},
        {"gemini", "Gemini", Mark::RoundedSquare, QColor(0x42, 0x85, 0xf4)},
        {"grok", "Grok", Mark::Star, QColor(0x80, 0x80, 0x80)},
        {"plain", nullptr, Mark::None, QColor()},
    }};
    for (const Choice& choice : choices) {
        auto* button = new QToolButton(this);
        const QString caption =
            choice.caption ? QString::fromLatin1(choice.caption) : translate(QStringLiteral("プレーン"));
        button->setText(caption);
        button->setToolTip(caption);
        button->setAccessibleName(caption);
        button->setObjectName(QStringLiteral("themeSuggestion_") + QString::fromLatin1(choice.theme));
        button->setAutoRaise(true);
        if (choice.shape != Mark::None) {
            button->setIcon(shapeIcon(choice.shape, choice.colour, devicePixelRatioF()));
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        }
        connect(button, &QToolButton::clicked, this, [this, theme = QString::fromLatin1(choice.theme)] {
            // The strip is hidden before the signal goes out, so a listener finds it already gone
            // with its timer stopped.
            dismiss();
            emit themeChosen(theme);
        });
        row->addWidget(button);
    }
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(6500);
    // A coarse timer may fire 5 % early; the strip stays its full time.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &ThemeSuggestionStrip::dismiss);
    // An explicit hide keeps the strip from appearing along with its parent; only suggest() brings
    // it up.
    hide();
}

void ThemeSuggestionStrip::suggest()
{
    // The filter sits on the application because a press goes to the innermost widget, and one on
    // the area alone would miss presses on its children.
    if (!isVisible()) qApp->installEventFilter(this);
    show();
    raise();
    m_timer->start();
}

void ThemeSuggestionStrip::dismiss()
{
    hide();
}

void ThemeSuggestionStrip::hideEvent(QHideEvent* event)
{
    m_timer->stop();
    // Done here rather than in dismiss(), so that hiding by another route, such as the parent
    // being hidden, also removes the filter and stops the timer.
    qApp->removeEventFilter(this);
    QFrame::hideEvent(event);
}

bool ThemeSuggestionStrip::eventFilter(QObject* watched, QEvent* event)
{
    // Without a watched area no press closes the strip. The press is only observed and still
    // reaches its widget.
    if (event->type() == QEvent::MouseButtonPress && m_area) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget != this && !isAncestorOf(widget) && (widget == m_area || m_area->isAncestorOf(widget)))
            dismiss();
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace nivora
