#pragma once

#include "ui/look/palette.h"
#include "ui/outline/tree_operations.h"
#include "ui/shell/widgets/tree/tree_row_delegate.h"

#include <QListView>
#include <QPoint>

#include <optional>
#include <string>

class QLineEdit;
class QMenu;

namespace nivora {

class TreeRowsModel;
class WorkspaceState;

// The tree's rows: one view over the row model. It turns the pointer and the keys on a row
// into the state's operations, runs the drag with its drop marks and holds the rename field.
// The focused row is the view's current index; the selection is the state's.
class TreeRowsView : public QListView {
    Q_OBJECT

public:
    TreeRowsView(WorkspaceState& state, TreeRowsModel& model, QWidget* parent = nullptr);

    void setColors(const Palette& palette);

    // The state's selection becomes the focused row and is scrolled into view.
    void showSelection();
    // Called after the rows changed: the rename field follows its row or ends.
    void rowsRefreshed();

    // Where a row and its parts are, in viewport coordinates.
    RowGeometry geometryOf(int row) const;
    QRect rowRect(const std::string& nodeId) const;

    // The rename field of the node, or none.
    void startRenaming(const std::string& nodeId);
    const std::string& renamingId() const { return m_paint.renamingId; }
    QLineEdit* renameField() const { return m_renameField; }

    // The node whose icon picker is open (for the row's tool tip).
    void setPickerNode(const std::string& nodeId) { m_pickerNode = nodeId; }

    // The drop the drag would make now, if any.
    struct DropTarget {
        std::string nodeId;
        DropMode mode = DropMode::Inside;
    };
    bool dragActive() const { return m_drag && m_drag->active; }
    std::optional<DropTarget> dropTarget() const { return m_drag ? m_drag->target : std::nullopt; }
    QMenu* contextMenu() const { return m_menu; }

    WorkspaceState& state() const { return m_state; }
    // What pressing a row's button does, for assistive tools.
    void pressPart(const std::string& nodeId, RowPart part);

signals:
    void iconButtonClicked(const std::string& nodeId);
    void deleteRequested(const std::string& nodeId);

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Drag {
        std::string nodeId;
        QPoint press;
        bool active = false;
        std::optional<DropTarget> target;
    };

    const OutlineNode* nodeAtRow(int row) const;
    void setHover(int row, RowPart part);
    void followDrag(const QPoint& position);
    void endDrag(bool drop);
    void activatePart(int row, RowPart part);
    void openContextMenu(int row, const QPoint& globalPosition);
    bool handleRowKey(QKeyEvent* event);
    void placeRenameField();
    void finishRenaming(bool commit);
    QString rowToolTip(int row, RowPart part, const QPoint& position) const;

    WorkspaceState& m_state;
    TreeRowsModel& m_model;
    RowPaintState m_paint;
    TreeRowDelegate* m_delegate = nullptr;
    std::optional<Drag> m_drag;
    int m_pressRow = -1;
    RowPart m_pressPart = RowPart::None;
    QLineEdit* m_renameField = nullptr;
    std::string m_pickerNode;
    QMenu* m_menu = nullptr;
};

} // namespace nivora
