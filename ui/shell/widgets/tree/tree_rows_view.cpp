/*
 * Turns pointer and key events on the rows into selections and edits of the workspace state, and
 * draws only the drop mark itself; the delegate paints the rows. Edits go out as functions over
 * the project, and the view follows the result when showSelection and rowsRefreshed are called.
 * The pointer path runs from press through move to release, sharing the pressed row and part and
 * an optional drag, and a plain click ends in activatePart, which assistive tools reach through
 * pressPart. Hover, dragged node and renamed node are kept in m_paint, and each change of them is
 * followed by a viewport update.
 */
#include "ui/shell/widgets/tree/tree_rows_view.h"

#include "ui/look/widgets/fonts.h"
#include "ui/look/widgets/style_sheet.h"
#include "ui/outline/tree_gestures.h"
#include "ui/shell/widgets/tree/rename_field.h"
#include "ui/shell/widgets/tree/tree_accessibility.h"
#include "ui/shell/widgets/tree/tree_rows_model.h"
#include "ui/shell/workspace_state.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolTip>

namespace nivora {

TreeRowsView::TreeRowsView(WorkspaceState& state, TreeRowsModel& model, QWidget* parent)
    : QListView(parent), m_state(state), m_model(model)
{
    installTreeAccessibility();
    setObjectName(QStringLiteral("treeRows"));
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    // User input cannot change the item selection in this mode; it only moves the current index.
    // showSelection still selects through the selection model directly, which the mode does not
    // block.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Moves must arrive with no button held too, or the hover would change only during a press.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_delegate = new TreeRowDelegate(m_paint, this);
    setItemDelegate(m_delegate);
    setModel(&m_model);

    // A child of the viewport, so its geometry is in the same coordinates as visualRect and the
    // row geometry.
    auto* field = new RenameField(viewport());
    field->setFont(interfaceFont(11));
    field->hide();
    m_renameField = field;
    connect(field, &RenameField::commitRequested, this, [this] { finishRenaming(true); });
    connect(field, &RenameField::cancelRequested, this, [this] { finishRenaming(false); });
}

void TreeRowsView::setColors(const Palette& palette)
{
    m_delegate->setColors(palette);
    m_renameField->setStyleSheet(QStringLiteral("#treeRenameField { border: 1px solid %1; border-radius: 5px;"
                                                " background: %2; color: %3; padding: 0 4px; }")
                                     .arg(palette.accent.name(), palette.sheet.name(), palette.ink.name()));
    viewport()->update();
}

const OutlineNode* TreeRowsView::nodeAtRow(int row) const
{
    return m_model.nodeAt(row);
}

RowGeometry TreeRowsView::geometryOf(int row) const
{
    // A row the model does not know is laid out with depth 0 instead of failing.
    const TreeRow* found = m_model.rowAt(row);
    return rowGeometry(visualRect(m_model.index(row)), found ? found->depth : 0);
}

QRect TreeRowsView::rowRect(const std::string& nodeId) const
{
    // A node that is folded away or filtered out has no row and gives an empty rectangle.
    const int row = m_model.rowOf(nodeId);
    return row < 0 ? QRect() : visualRect(m_model.index(row));
}

void TreeRowsView::showSelection()
{
    // The model's selected id is updated first, so the repaint requested below reads the new
    // selection.
    m_model.followSelection();
    const OutlineNode* selected = m_state.selectedNode();
    const int row = selected ? m_model.rowOf(selected->id) : -1;
    if (row >= 0) {
        const QModelIndex index = m_model.index(row);
        if (currentIndex() != index) setCurrentIndex(index);
        // The item selection is drawn by the delegate from the state; it is kept only so that
        // assistive tools read the selected row.
        selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index, QAbstractItemView::EnsureVisible);
    } else {
        // Only the item selection is cleared. The current index stays, so the keys still have a
        // row to act on.
        selectionModel()->clearSelection();
    }
    viewport()->update();
}

void TreeRowsView::rowsRefreshed()
{
    if (!m_paint.renamingId.empty() && m_model.rowOf(m_paint.renamingId) < 0) {
        // The node left the view (deleted, folded away, another tab): the rename ends unsaid.
        m_paint.renamingId.clear();
        // The id is already cleared here, so a commit request raised while the field goes away
        // finds no rename in finishRenaming and does nothing.
        m_renameField->hide();
    }
    // A drag whose own row is gone is dropped without an edit. A vanished target row is handled in
    // paintEvent, which then draws no mark.
    if (m_drag && m_model.rowOf(m_drag->nodeId) < 0) endDrag(false);
    placeRenameField();
    viewport()->update();
}

// --- pointer ---------------------------------------------------------------------------------

void TreeRowsView::setHover(int row, RowPart part)
{
    // Moves within one part of a row end here, so they cost no repaint.
    if (row == m_paint.hoverRow && part == m_paint.hoverPart) return;
    m_paint.hoverRow = row;
    m_paint.hoverPart = part;
    viewport()->update();
}

void TreeRowsView::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int row = indexAt(at).row();
    // Row and part are remembered for the release, which acts only if it lands on the same two.
    m_pressRow = row;
    m_pressPart = row < 0 ? RowPart::None : rowPartAt(geometryOf(row), at);
    setFocus(Qt::MouseFocusReason);
    const OutlineNode* node = nodeAtRow(row);
    if (!node) return event->accept();
    // The focused row moves for every button and also on locked rows, so the keys act on the row
    // last pressed even where the selection waits for the release.
    if (row >= 0) setCurrentIndex(m_model.index(row));
    if (event->button() == Qt::RightButton) {
        // Only the selection happens here; the menu is opened by contextMenuEvent.
        m_state.selectNode(node->id);
        return event->accept();
    }
    if (event->button() != Qt::LeftButton) return event->accept();
    // A press selects at once and may become a drag, unless something else owns the press.
    if (m_pressPart != RowPart::Icon && !node->locked && !m_model.filtering() && m_paint.renamingId != node->id) {
        // Presses that skip this branch, such as on the icon or a locked row, leave the selection
        // to activatePart on release. The drag made here is still inactive and stays so until
        // followDrag sees enough movement, so a still click drops nothing.
        m_state.selectNode(node->id);
        m_drag = Drag{node->id, at};
    }
    event->accept();
}

void TreeRowsView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int row = indexAt(at).row();
    setHover(row, row < 0 ? RowPart::None : rowPartAt(geometryOf(row), at));
    if (m_drag) followDrag(at);
    event->accept();
}

void TreeRowsView::followDrag(const QPoint& position)
{
    Drag& drag = *m_drag;
    if (!drag.active) {
        const QPoint moved = position - drag.press;
        // The distance is measured from the press point, not from the last move, so slow movement
        // adds up to a drag as well.
        if (!dragThresholdReached(moved.x(), moved.y())) return;
        drag.active = true;
        m_paint.draggedId = drag.nodeId;
    }
    // Near the top or bottom edge the rows scroll under the pointer.
    if (position.y() < 8) verticalScrollBar()->setValue(verticalScrollBar()->value() - kRowHeight / 2);
    // Scrolling happens once per move event, by half a row. In a viewport 400 pixels high, y below
    // 8 scrolls up and y above 392 scrolls down.
    if (position.y() > viewport()->height() - 8)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + kRowHeight / 2);
    // The target is worked out anew after the scrolling, because another row may now lie under the
    // pointer.
    drag.target.reset();
    const QModelIndex index = indexAt(position);
    // A held button keeps sending moves from outside the viewport; those leave the drag without a
    // target, so releasing there changes nothing.
    const OutlineNode* target = viewport()->rect().contains(position) ? nodeAtRow(index.row()) : nullptr;
    if (target && target->id != drag.nodeId) {
        const QRect rect = visualRect(index);
        drag.target = DropTarget{target->id, dropModeAt(position.y(), rect.top(), rect.height())};
    }
    viewport()->update();
}

void TreeRowsView::endDrag(bool drop)
{
    if (!m_drag) return;
    // The drag is copied and cleared before the edit. A rowsRefreshed call set off by the edit
    // then finds no drag and cannot end it a second time.
    const Drag drag = *m_drag;
    m_drag.reset();
    m_paint.draggedId.clear();
    viewport()->update();
    if (drop && drag.active && drag.target) {
        const DropTarget target = *drag.target;
        // The function captures locals by reference, as the other edits here do, so it must be run
        // before commitTreeEdit returns and must not be stored.
        m_state.commitTreeEdit([&](const Project& p) { return dropNode(p, drag.nodeId, target.nodeId, target.mode); });
    }
}

void TreeRowsView::mouseReleaseEvent(QMouseEvent* event)
{
    // Read before endDrag, which clears the drag. After a real drag the release must not count as
    // a click as well.
    const bool wasDragging = m_drag && m_drag->active;
    endDrag(true);
    const QPoint at = event->position().toPoint();
    const int row = indexAt(at).row();
    if (!wasDragging && event->button() == Qt::LeftButton && row >= 0 && row == m_pressRow
        && rowPartAt(geometryOf(row), at) == m_pressPart)
        activatePart(row, m_pressPart);
    // With the row forgotten, the second release of a double click activates nothing;
    // mouseDoubleClickEvent has handled that click itself.
    m_pressRow = -1;
    event->accept();
}

void TreeRowsView::activatePart(int row, RowPart part)
{
    const OutlineNode* node = nodeAtRow(row);
    if (!node) return;
    // Copied because node points into the project's node array, which an edit may replace.
    const std::string id = node->id;
    // The lock and add buttons count only while shown, on the hovered or selected row. Elsewhere a
    // click on their place breaks out of the switch and selects the row like a click on the title.
    const bool buttonsShown = row == m_paint.hoverRow || m_state.selectedNode() == node;
    switch (part) {
        case RowPart::Fold:
            // On a row without children the fold area does nothing, not even select.
            if (m_model.rowAt(row)->hasChildren)
                m_state.updateActiveProject([&](const Project& p) { return toggleCollapsed(p, id); });
            return;
        case RowPart::Icon:
            if (node->locked) return;
            m_state.selectNode(id);
            emit iconButtonClicked(id);
            return;
        // There is no test for a locked node here, since this same button has to unlock it.
        case RowPart::Lock:
            if (!buttonsShown) break;
            m_state.commitTreeEdit([&](const Project& p) { return toggleLocked(p, id); });
            return;
        case RowPart::Add:
            if (!buttonsShown) break;
            m_state.commitTreeEdit([&](const Project& p) { return addNode(p, id); });
            return;
        case RowPart::Title:
        case RowPart::None: break;
    }
    // Clicking the row being renamed does not select it again, so the rename is not disturbed.
    if (m_paint.renamingId != id) m_state.selectNode(id);
}

void TreeRowsView::pressPart(const std::string& nodeId, RowPart part)
{
    const int row = m_model.rowOf(nodeId);
    if (row < 0) return;
    // The lock and add buttons act as if shown, which they are for the selected row.
    if (part == RowPart::Lock || part == RowPart::Add) m_state.selectNode(nodeId);
    // Joins the path of a mouse click, so the checks for locked nodes and childless rows hold here
    // too.
    activatePart(row, part);
}

void TreeRowsView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const int row = indexAt(at).row();
    const OutlineNode* node = nodeAtRow(row);
    event->accept();
    if (!node || event->button() != Qt::LeftButton) return;
    const RowPart part = rowPartAt(geometryOf(row), at);
    // The first release has reset m_pressRow, so the release after this event is no click. A
    // button's second click must therefore be carried out here, or fast clicking would lose every
    // other one.
    if (part == RowPart::Title && !node->locked)
        startRenaming(node->id);
    else if (part != RowPart::Title)
        activatePart(row, part); // a quick second click on a button
}

void TreeRowsView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (event->reason() == QContextMenuEvent::Mouse) {
        const int row = indexAt(event->pos()).row();
        if (const OutlineNode* node = nodeAtRow(row)) {
            m_state.selectNode(node->id);
            openContextMenu(row, event->globalPos());
        }
        return;
    }
    // Opened from the keyboard, the menu belongs to the focused row and appears at its centre,
    // wherever the pointer is.
    const int row = currentIndex().row();
    if (row >= 0) openContextMenu(row, viewport()->mapToGlobal(visualRect(currentIndex()).center()));
}

void TreeRowsView::openContextMenu(int row, const QPoint& globalPosition)
{
    const OutlineNode* node = nodeAtRow(row);
    if (!node) return;
    // Id and parent are copied because popup returns at once and the actions run later, when the
    // node pointer may no longer be valid.
    const std::string id = node->id;
    const ParentId parent = node->parentId;
    // A closed menu stays alive until the next one replaces it here or the view is destroyed.
    // Deferred deletion lets it finish any event it is still handling.
    if (m_menu) m_menu->deleteLater();
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("treeNodeMenu"));
    m_menu->setMinimumWidth(156);
    prepareRoundedPopup(m_menu);
    m_menu->addAction(m_state.translate("ノードを追加"), this, [this, id, parent] {
        m_state.commitTreeEdit([&](const Project& p) { return addNode(p, parent, id); });
    });
    m_menu->addAction(m_state.translate("子ノードを追加"), this,
                      [this, id] { m_state.commitTreeEdit([&](const Project& p) { return addNode(p, id); }); });
    m_menu->addAction(m_state.translate("テンプレートに登録"), this, [this, id] { m_state.registerTemplate(id); });
    QAction* remove = m_menu->addAction(m_state.translate("このノードを削除"), this,
                                        [this, id] { emit deleteRequested(id); });
    // The locked flag is read once, when the menu is built. The action itself only emits
    // deleteRequested and removes nothing.
    remove->setEnabled(!node->locked);
    m_menu->popup(globalPosition);
}

// --- keys ------------------------------------------------------------------------------------

bool TreeRowsView::event(QEvent* event)
{
    // Tab and Shift+Tab indent and outdent an unlocked row before focus moving sees them.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A false result, as on a locked row, passes the key on to the base class, where Tab moves
        // the focus as usual.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && handleRowKey(key)) return true;
    }
    return QListView::event(event);
}

// Returns whether the key is used up, not whether something changed: F2 or Ctrl+Up on a locked row
// returns true without an edit, while Tab there returns false to let the focus move.
bool TreeRowsView::handleRowKey(QKeyEvent* event)
{
    const OutlineNode* node = nodeAtRow(currentIndex().row());
    if (!node) return false;
    const std::string id = node->id;
    // Enter on the number pad carries the keypad modifier, and so do the arrow keys on macOS;
    // without this mask they would not match the plain combinations below.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
        const ParentId parent = node->parentId;
        m_state.commitTreeEdit([&](const Project& p) { return addNode(p, parent); });
        return true;
    }
    if (key == Qt::Key_Tab && mods == Qt::NoModifier) {
        if (node->locked) return false;
        m_state.commitTreeEdit([&](const Project& p) { return indentNode(p, id); });
        return true;
    }
    // Shift+Tab usually arrives as Key_Backtab, but may also come as Key_Tab with Shift, so both
    // forms are accepted.
    if (key == Qt::Key_Backtab || (key == Qt::Key_Tab && mods == Qt::ShiftModifier)) {
        if (node->locked) return false;
        m_state.commitTreeEdit([&](const Project& p) { return outdentNode(p, id); });
        return true;
    }
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && mods == Qt::ControlModifier) {
        if (!node->locked)
            m_state.commitTreeEdit([&](const Project& p) {
                return moveNode(p, id, key == Qt::Key_Up ? MoveDirection::Up : MoveDirection::Down);
            });
        return true;
    }
    if (key == Qt::Key_F2 && mods == Qt::NoModifier) {
        if (!node->locked) startRenaming(id);
        return true;
    }
    return false;
}

void TreeRowsView::keyPressEvent(QKeyEvent* event)
{
    // Escape is taken only while a drag exists. Otherwise it ends at the ignore below and reaches
    // the parent.
    if (event->key() == Qt::Key_Escape && m_drag) {
        endDrag(false);
        return event->accept();
    }
    if (handleRowKey(event)) return event->accept();
    // Moving the focus between rows selects the row, as a click does.
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            if (event->modifiers() & ~Qt::KeypadModifier) break;
            // The base class moves the current index first, and the line after it reads the new
            // row from there.
            QListView::keyPressEvent(event);
            if (const OutlineNode* node = nodeAtRow(currentIndex().row())) m_state.selectNode(node->id);
            return;
        default: break;
    }
    // Other keys are passed to the parent instead of QListView, so its type-ahead search does not
    // run.
    event->ignore();
}

// --- renaming --------------------------------------------------------------------------------

void TreeRowsView::startRenaming(const std::string& nodeId)
{
    const int row = m_model.rowOf(nodeId);
    const OutlineNode* node = nodeAtRow(row);
    if (!node || node->locked) return;
    // Set before placeRenameField, which does nothing without an id. Scrolling also comes before
    // placing, because the field's position is taken from the row's rectangle on screen.
    m_paint.renamingId = nodeId;
    scrollTo(m_model.index(row));
    m_renameField->setText(QString::fromStdString(node->title));
    placeRenameField();
    m_renameField->show();
    m_renameField->selectAll();
    m_renameField->setFocus(Qt::OtherFocusReason);
    viewport()->update();
}

void TreeRowsView::placeRenameField()
{
    if (m_paint.renamingId.empty()) return;
    const int row = m_model.rowOf(m_paint.renamingId);
    if (row < 0) return;
    const RowGeometry g = geometryOf(row);
    QRect field = g.title;
    field.setRight(g.lock.left() - 3);
    // Centres the field on the row: with the row's centre at y 50 it covers 39 to 61. Its right
    // end stops short of the lock button.
    field.setTop(g.row.center().y() - 11);
    field.setHeight(23);
    m_renameField->setGeometry(field);
}

void TreeRowsView::finishRenaming(bool commit)
{
    if (m_paint.renamingId.empty()) return;
    const std::string id = m_paint.renamingId;
    const std::string title = committedTitle(m_renameField->text().toStdString(), m_state.translator());
    // Focus returns to the rows only if the field still has it. If the user has already moved to
    // another widget, it stays there.
    const bool hadFocus = m_renameField->hasFocus();
    // Cleared before the focus moves and the field hides, since either may ask for a commit again;
    // the check at the top then stops the second call. The edit comes last, when the view no
    // longer holds a rename.
    m_paint.renamingId.clear();
    if (hadFocus) setFocus(Qt::OtherFocusReason);
    m_renameField->hide();
    viewport()->update();
    if (commit) m_state.commitTreeEdit([&](const Project& p) { return renameNode(p, id, title); });
}

// --- painting and the rest ---------------------------------------------------------------------

void TreeRowsView::paintEvent(QPaintEvent* event)
{
    // The rows are painted first, so the drop mark lies on top of them.
    QListView::paintEvent(event);
    if (!m_drag || !m_drag->target) return;
    const int row = m_model.rowOf(m_drag->target->nodeId);
    if (row < 0) return;
    const RowGeometry g = geometryOf(row);
    const Palette& palette = m_delegate->colors();
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const int depth = m_model.rowAt(row)->depth;
    switch (m_drag->target->mode) {
        case DropMode::Inside: {
            QColor tint = palette.accent;
            tint.setAlphaF(0.22);
            QPainterPath shape;
            // Half a pixel inwards, so the one-pixel antialiased outline falls on whole pixels and
            // stays inside the row.
            shape.addRoundedRect(QRectF(g.row).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
            painter.fillPath(shape, tint);
            painter.setPen(QPen(palette.accent, 1));
            painter.drawPath(shape);
            break;
        }
        case DropMode::Before:
        case DropMode::After: {
            // The line is two pixels high and stays within the target row: for a row from 100 to
            // 129, Before covers 100 and 101, After covers 128 and 129.
            const int y = m_drag->target->mode == DropMode::Before ? g.row.top() : g.row.bottom() - 1;
            const int left = g.row.left() + dropLineOffset(depth);
            // The width counts both ends: from left 40 with the row's right edge at 299 it is 255,
            // so the line ends at 294.
            painter.fillRect(QRect(left, y, g.row.right() - 5 - left + 1, 2), palette.accent);
            break;
        }
    }
}

bool TreeRowsView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = indexAt(help->pos()).row();
        const QString text = row < 0 ? QString()
                                     : rowToolTip(row, rowPartAt(geometryOf(row), help->pos()), help->pos());
        // The row's rectangle goes along with the text, so the tip disappears once the pointer
        // leaves the row. Returning true keeps the base class from showing a tip of its own.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport(), geometryOf(row).row);
        return true;
    }
    return QListView::viewportEvent(event);
}

QString TreeRowsView::rowToolTip(int row, RowPart part, const QPoint& position) const
{
    const OutlineNode* node = nodeAtRow(row);
    if (!node) return {};
    switch (part) {
        case RowPart::Fold:
            if (!m_model.rowAt(row)->hasChildren) break;
            return m_state.translate(
                m_model.data(m_model.index(row), TreeRowsModel::ExpandedRole).toBool() ? "折りたたむ" : "展開する");
        case RowPart::Icon: return m_state.translate("アイコンを変更");
        case RowPart::Lock: return m_state.translate(node->locked ? "鍵を解除" : "鍵をかける");
        case RowPart::Add: return m_state.translate("子ノードを追加");
        default: break;
    }
    if (node->locked) {
        // The lock mark after the title has its own tip.
        const RowGeometry g = geometryOf(row);
        const QFontMetrics metrics(interfaceFont(11.5));
        // Long titles are cut so that 24 pixels remain for the mark. With the title area at 60 and
        // 200 wide, a text of 80 ends at 140 and the mark's zone is 141 to 165; a text of 300
        // counts as 176 and ends at 236.
        const int titleEnd = g.title.left()
            + qMin(metrics.horizontalAdvance(QString::fromStdString(node->title)), g.title.width() - 24);
        if (position.x() > titleEnd && position.x() < titleEnd + 26 && part == RowPart::Title)
            return m_state.translate("ロック中");
    }
    return m_state.translate(rowToolTipSource(m_pickerNode == node->id, m_model.filtering(), node->locked));
}

void TreeRowsView::scrollContentsBy(int dx, int dy)
{
    // The base class scrolls first, because the field is placed from the row's new position.
    QListView::scrollContentsBy(dx, dy);
    placeRenameField();
}

void TreeRowsView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    placeRenameField();
}

void TreeRowsView::leaveEvent(QEvent* event)
{
    QListView::leaveEvent(event);
    // Without a hovered row, the lock and add buttons count as shown only on the selected row.
    setHover(-1, RowPart::None);
}

void TreeRowsView::changeEvent(QEvent* event)
{
    QListView::changeEvent(event);
    // The system took the pointer away: the drag ends without a drop.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) endDrag(false);
}

void TreeRowsView::hideEvent(QHideEvent* event)
{
    // A hidden view may not receive the release that would end the drag, so it ends here without a
    // drop.
    endDrag(false);
    QListView::hideEvent(event);
}

} // namespace nivora
