/*
 * Lays out, paints and handles input for a row of project tabs inside a scroll area with hidden
 * scroll bars. Row::relayout() turns the projects in WorkspaceState into a list of rectangles;
 * painting, hit testing and scrolling all read that list, so it has to be rebuilt when a name, a
 * dirty flag, the number of projects or the viewport width changes. Input goes the other way: Row
 * asks the state to activate, rename or add projects, and the layout follows from the state's
 * signals. Closing is only announced, through TabStrip's signal.
 */
#include "ui/shell/widgets/window/tab_strip.h"

#include "ui/model/display_name.h"
#include "ui/look/widgets/fonts.h"
#include "ui/look/widgets/symbols.h"
#include "ui/look/widgets/style_sheet.h"
#include "ui/shell/workspace_state.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace nivora {

namespace {

constexpr int kStripHeight = 39;
constexpr int kTabHeight = 34;
constexpr int kMaxTabWidth = 220;
constexpr int kLeft = 12;
constexpr int kGap = 2;
constexpr int kPadLeft = 12;
constexpr int kPadRight = 10;
constexpr int kSquare = 7;
constexpr int kDot = 5;
constexpr int kClose = 14;
const QColor kDirtyDot(0xc4, 0x87, 0x56);

} // namespace

// The widget that carries the tabs, wider than the strip when they do not fit. setWidget() moves
// it under the viewport, so it keeps its own pointer to the strip for scrolling and for
// closeRequested.
class TabStrip::Row : public QWidget {
public:
    Row(WorkspaceState& state, TabStrip* strip) : QWidget(strip), m_state(state), m_strip(strip)
    {
        // Without tracking, move events arrive only while a button is held, and hover colours and
        // tooltips would not follow the pointer.
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(kStripHeight);
        m_plus = new QToolButton(this);
        m_plus->setFixedSize(28, 28);
        m_plus->setAutoRaise(true);
        m_plus->setIconSize(QSize(15, 15));
        m_plus->setObjectName(QStringLiteral("tabPlus"));
        connect(m_plus, &QToolButton::clicked, &m_state, &WorkspaceState::newProjectTab);
        relayout();
    }

    std::vector<TabGeometry> tabs;
    Palette palette = lightPalette();
    // Hands back the source text until retranslate() supplies a translation.
    Translate translate = [](const QString& s) { return s; };
    QToolButton* m_plus = nullptr;

    QString nameOf(const Project& project) const
    {
        return QString::fromStdString(displayName(project, translate(QStringLiteral("新規")).toStdString()));
    }

    // Rebuilds `tabs` from the state, then places "+" and sizes the row. Pointers obtained from
    // tabAt() before this call are invalid after it.
    void relayout()
    {
        const Workspace& workspace = m_state.workspace();
        const bool closable = workspace.projects.size() > 1;
        const QFontMetricsF metrics(interfaceFont(11));
        tabs.clear();
        int x = kLeft;
        for (const Project& project : workspace.projects) {
            // A name 60 pixels wide gives 12 + 7 + 7 + 60 + 2 + 10 = 98; the dirty dot adds 11 and
            // the close box 20, making 129. The 2 spare pixels absorb rounding, as painting
            // measures with integer metrics. Anything above 220 is cut to 220 and the name is
            // elided.
            int width = kPadLeft + kSquare + 7 + static_cast<int>(std::ceil(metrics.horizontalAdvance(nameOf(project))))
                + 2 + kPadRight;
            if (project.dirty) width += 6 + kDot;
            if (closable) width += 6 + kClose;
            width = std::min(width, kMaxTabWidth);
            TabGeometry tab{project.id, QRect(x, kStripHeight - kTabHeight, width, kTabHeight), {}};
            // QRect::right() is the last pixel inside, hence the + 1. A 129-pixel tab at x = 12
            // ends at 140, so the box covers 117 to 130 and leaves the 10 pixels of right padding.
            if (closable)
                tab.close = QRect(tab.rect.right() - kPadRight - kClose + 1, tab.rect.center().y() - kClose / 2 + 1,
                                  kClose, kClose);
            tabs.push_back(tab);
            x += width + kGap;
        }
        m_plus->move(x + 4, kStripHeight - kTabHeight + (kTabHeight - 28) / 2);
        setMinimumWidth(x + 4 + 28 + 12);
        // The scroll area does not resize the row (setWidgetResizable is false), so the row fills
        // the viewport here, or exceeds it when the tabs need more room.
        resize(std::max(minimumWidth(), m_strip->viewport()->width()), kStripHeight);
        update();
    }

    const TabGeometry* tabAt(const QPoint& point) const
    {
        for (const TabGeometry& tab : tabs)
            if (tab.rect.contains(point)) return &tab;
        return nullptr;
    }

    // The horizontal margin is half the tab plus 8, so the whole tab and a little of its
    // surroundings come into view, not just its centre. It relies on `tabs` being up to date.
    void scrollToActive()
    {
        const std::string& active = m_state.activeProject().id;
        for (const TabGeometry& tab : tabs)
            if (tab.projectId == active)
                m_strip->ensureVisible(tab.rect.center().x(), kStripHeight / 2, tab.rect.width() / 2 + 8, 0);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const std::string& active = m_state.activeProject().id;
        const QFont font = interfaceFont(11);
        painter.setFont(font);
        const QFontMetrics metrics(font);
        for (const TabGeometry& tab : tabs) {
            const Project* project = m_state.project(tab.projectId);
            // The list holds ids from the last layout; a project that is no longer in the state is
            // passed over.
            if (!project) continue;
            const bool isActive = tab.projectId == active;
            QRectF r = tab.rect;
            if (isActive) {
                r.translate(0, 1);
                // The path starts and ends below the row and has no bottom edge, which lets the
                // active tab run into the area beneath. The half-pixel offsets centre a 1-pixel
                // line on whole pixels.
                QPainterPath shape;
                shape.moveTo(r.left() + 0.5, r.bottom() + 1);
                shape.lineTo(r.left() + 0.5, r.top() + 7.5);
                shape.quadTo(r.left() + 0.5, r.top() + 0.5, r.left() + 7.5, r.top() + 0.5);
                shape.lineTo(r.right() - 7.5, r.top() + 0.5);
                shape.quadTo(r.right() - 0.5, r.top() + 0.5, r.right() - 0.5, r.top() + 7.5);
                shape.lineTo(r.right() - 0.5, r.bottom() + 1);
                painter.fillPath(shape, palette.chrome);
                painter.setPen(QPen(palette.line, 1));
                painter.drawPath(shape);
            } else if (tab.projectId == m_hoverTab) {
                QPainterPath shape;
                // The shape reaches 6 pixels below the tab, so nearly all of its lower rounding
                // falls outside the row.
                shape.addRoundedRect(r.adjusted(0, 2, 0, 6), 7, 7);
                painter.fillPath(shape, palette.lineSoft);
            }
            int x = tab.rect.left() + kPadLeft;
            const int mid = tab.rect.center().y() + (isActive ? 1 : 0);
            painter.fillRect(QRect(x, mid - kSquare / 2, kSquare, kSquare), palette.accent);
            x += kSquare + 7;
            // Works inwards from the right edge, taking off the same parts that relayout() added.
            // For the 129-pixel tab at x = 12, the close box gives 111 and the dot 100; the name
            // starts at 38, leaving 62 pixels for its 60.
            int right = tab.rect.right() - kPadRight;
            if (!tab.close.isEmpty()) right = tab.close.left() - 6;
            if (project->dirty) right -= kDot + 6;
            const QString name = metrics.elidedText(nameOf(*project), Qt::ElideRight, std::max(0, right - x));
            painter.setPen(isActive ? palette.ink : palette.muted);
            painter.drawText(QRect(x, tab.rect.top() + (isActive ? 1 : 0), right - x, kTabHeight),
                             Qt::AlignVCenter | Qt::AlignLeft, name);
            if (project->dirty) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(kDirtyDot);
                // Placed after the text as drawn, so the dot follows a short or elided name
                // instead of sitting at a fixed place.
                const int dotX = x + metrics.horizontalAdvance(name) + 6;
                painter.drawEllipse(QRect(dotX, mid - kDot / 2, kDot, kDot));
            }
            if (!tab.close.isEmpty()) {
                const bool hot = tab.projectId == m_hoverClose;
                QColor cross = palette.muted;
                cross.setAlphaF(hot ? 1.0 : 0.45);
                if (hot) {
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(palette.lineSoft);
                    painter.drawRoundedRect(tab.close.translated(0, isActive ? 1 : 0), 4, 4);
                }
                painter.drawPixmap(tab.close.translated(0, isActive ? 1 : 0).adjusted(2, 2, -2, -2),
                                   symbolPixmap(QStringLiteral("x"), cross, QSize(10, 10), devicePixelRatioF()));
            }
            // The ring marks the active tab because the keys handled below act on the active
            // project.
            if (isActive && hasFocus()) {
                painter.setPen(QPen(palette.accent, 1, Qt::DotLine));
                painter.setBrush(Qt::NoBrush);
                painter.drawRoundedRect(QRectF(tab.rect).adjusted(3, 4, -3, -2), 5, 5);
            }
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        const TabGeometry* tab = tabAt(event->position().toPoint());
        if (!tab) return QWidget::mousePressEvent(event);
        // A copy, since activating a project rebuilds `tabs` and would leave `tab` dangling.
        const std::string id = tab->projectId;
        if (event->button() == Qt::LeftButton) {
            // Tested before activation, so pressing the close box of an inactive tab does not
            // switch to it. The margin widens the 14-pixel box to 18.
            if (!tab->close.isEmpty() && tab->close.adjusted(-2, -2, 2, 2).contains(event->position().toPoint())) {
                emit m_strip->closeRequested(id);
                return;
            }
            m_state.activateProject(id);
        }
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        // Qt sends this in place of the second press, so the first press has already activated the
        // tab.
        const TabGeometry* tab = tabAt(event->position().toPoint());
        if (!tab || event->button() != Qt::LeftButton) return;
        if (!tab->close.isEmpty() && tab->close.contains(event->position().toPoint())) return;
        m_state.renameProject(tab->projectId);
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        // A menu opened by mouse belongs to the tab under the pointer. One opened from the
        // keyboard belongs to the active tab and appears at its lower left corner.
        const TabGeometry* tab = event->reason() == QContextMenuEvent::Mouse ? tabAt(event->pos()) : nullptr;
        std::string id;
        QPoint at = event->globalPos();
        if (tab) {
            id = tab->projectId;
        } else if (event->reason() != QContextMenuEvent::Mouse) {
            id = m_state.activeProject().id;
            for (const TabGeometry& t : tabs)
                if (t.projectId == id) at = mapToGlobal(t.rect.bottomLeft());
        }
        // Accepted even when the pointer is over no tab, so the request does not pass on to a
        // parent widget.
        event->accept();
        if (id.empty()) return;
        QMenu menu(this);
        prepareRoundedPopup(&menu);
        QAction* rename = menu.addAction(translate(QStringLiteral("名前の変更")));
        // exec() runs its own event loop, during which the tabs may be rebuilt; `id` is a copy and
        // stays valid. Dismissing the menu returns null, which matches no action.
        if (menu.exec(at) == rename) m_state.renameProject(id);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        const TabGeometry* tab = tabAt(event->position().toPoint());
        std::string hoverTab = tab ? tab->projectId : std::string();
        std::string hoverClose = tab && !tab->close.isEmpty() && tab->close.contains(event->position().toPoint())
            ? tab->projectId
            : std::string();
        // Repaints only when the pointer enters another tab or crosses the edge of a close box,
        // not on each move.
        if (hoverTab != m_hoverTab || hoverClose != m_hoverClose) {
            m_hoverTab = hoverTab;
            m_hoverClose = hoverClose;
            update();
        }
        if (tab) {
            const Project* project = m_state.project(tab->projectId);
            setToolTip(project ? nameOf(*project) : QString());
        }
    }

    void leaveEvent(QEvent*) override
    {
        m_hoverTab.clear();
        m_hoverClose.clear();
        update();
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const auto& projects = m_state.workspace().projects;
        const std::string& active = m_state.activeProject().id;
        const auto it = std::find_if(projects.begin(), projects.end(),
                                     [&](const Project& p) { return p.id == active; });
        const auto index = static_cast<int>(it - projects.begin());
        // Left on the first tab and Right on the last fail these tests and reach the base class
        // like unhandled keys; there is no wrapping.
        if (event->key() == Qt::Key_Left && index > 0) {
            m_state.activateProject(projects[index - 1].id);
        } else if (event->key() == Qt::Key_Right && index + 1 < static_cast<int>(projects.size())) {
            m_state.activateProject(projects[index + 1].id);
        } else if (event->key() == Qt::Key_F2) {
            m_state.renameProject(active);
        } else {
            QWidget::keyPressEvent(event);
            return;
        }
        event->accept();
    }

    void focusInEvent(QFocusEvent* event) override
    {
        QWidget::focusInEvent(event);
        // The focus ring is drawn only with focus, so gaining or losing it needs a repaint.
        update();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QWidget::focusOutEvent(event);
        update();
    }

private:
    WorkspaceState& m_state;
    TabStrip* m_strip;
    std::string m_hoverTab;
    std::string m_hoverClose;
};

TabStrip::TabStrip(WorkspaceState& state, QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("tabStrip"));
    setFixedHeight(kStripHeight);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    m_row = new Row(state, this);
    setWidget(m_row);
    const auto refresh = [this] {
        // The layout comes first, because scrollToActive() reads the rectangles it produces.
        m_row->relayout();
        m_row->scrollToActive();
    };
    connect(&state, &WorkspaceState::tabsChanged, this, refresh);
    connect(&state, &WorkspaceState::activeProjectChanged, this, refresh);
    connect(&state, &WorkspaceState::workspaceReplaced, this, refresh);
}

void TabStrip::setPalette(const Palette& palette)
{
    m_row->palette = palette;
    m_row->m_plus->setIcon(symbolIcon(QStringLiteral("plus"), palette.muted));
    // The second selector reaches the row through the viewport: strip, viewport, row.
    setStyleSheet(QStringLiteral("#tabStrip, #tabStrip > QWidget > QWidget { background: %1; border: none; }"
                                 "#tabStrip QToolButton { border: none; border-radius: 7px; background: transparent; }"
                                 "#tabStrip QToolButton:hover { background: %2; }")
                      .arg(palette.panel.name(), palette.lineSoft.name()));
    m_row->update();
}

void TabStrip::retranslate(const Translate& translate)
{
    m_row->translate = translate;
    const QString plus = translate(QStringLiteral("新しいプロジェクト"));
    m_row->m_plus->setToolTip(plus);
    m_row->m_plus->setAccessibleName(plus);
    // nameOf() passes a translated word to displayName(), so a language change can alter tab
    // widths.
    m_row->relayout();
}

void TabStrip::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // The row is at least as wide as the viewport, so it must follow each resize. The scroll
    // position is not moved to the active tab here.
    m_row->relayout();
}

void TabStrip::wheelEvent(QWheelEvent* event)
{
    // The strip scrolls only sideways; a vertical wheel moves it too.
    const QPoint delta = event->angleDelta();
    // A sideways delta wins over a vertical one. A usual notch of 120 moves the row 60 pixels, a
    // positive one towards the first tab; the hidden scroll bar keeps the value within its range.
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - step / 2);
    event->accept();
}

const std::vector<TabGeometry>& TabStrip::tabs() const
{
    return m_row->tabs;
}

QToolButton* TabStrip::plusButton() const
{
    return m_row->m_plus;
}

QPoint TabStrip::tabsOrigin() const
{
    // The rectangles in tabs() are relative to the row. Adding this point converts them to the
    // strip's coordinates; after scrolling 60 pixels to the right it is (-60, 0).
    return m_row->mapTo(this, QPoint(0, 0));
}

} // namespace nivora
