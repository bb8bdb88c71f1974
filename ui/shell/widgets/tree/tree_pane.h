#pragma once

#include "ui/look/palette.h"
#include "ui/shell/widgets/tree/tree_rows_view.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>

class QLineEdit;
class QToolButton;

namespace nivora {

class FadingButton;
class IconPicker;
class ProjectHeading;
class TreeMenuPanel;
class TreeRowsModel;
class WorkspaceState;

// The tree column: the project's heading with the tree menu, the search field that filters the
// tree and drives the global search, the rows, and the action row (add, undo, redo, delete).
// It changes nothing itself: every change is an operation of the state. Its own view state
// (search text, rename, icon picker, menus, drag) lives as long as the pane, across tabs.
//
// Pop-up panels (icon picker, tree menu) are drawn over the overlay host, the window unless
// told otherwise. The delete confirmation is asked of whoever listens to
// deleteConfirmationRequested; the listener calls deleteSubtree on "削除する".
class TreePane : public QWidget {
    Q_OBJECT

public:
    TreePane(WorkspaceState& state, QWidget* parent = nullptr);
    ~TreePane() override;

    void setPalette(const Palette& palette);
    void setOverlayHost(QWidget* host);

    QLineEdit* searchField() const { return m_search; }
    TreeRowsView* rowsView() const { return m_rows; }
    TreeRowsModel* rowsModel() const { return m_model; }
    ProjectHeading* heading() const { return m_heading; }
    QToolButton* addButton() const;
    QToolButton* undoButton() const;
    QToolButton* redoButton() const;
    QToolButton* deleteButton() const;

    // The icon picker, open for pickerNodeId() while that is not empty.
    IconPicker* iconPicker() const;
    const std::string& pickerNodeId() const { return m_pickerNode; }
    void openIconPicker(const std::string& nodeId);
    void closeIconPicker();

    TreeMenuPanel* treeMenu() const;
    bool treeMenuOpen() const;

    // Deletes a leaf at once, asks for a node with children, refuses a locked node or the last one.
    void requestDelete(const std::string& nodeId);

signals:
    void deleteConfirmationRequested(const QString& nodeId, const QString& title);

private:
    void retranslate();
    void refreshRows();
    void refreshHeading();
    void refreshButtons();
    void placePicker();
    void toggleTreeMenu();
    void placeTreeMenu();
    QWidget* overlayHost() const;

    WorkspaceState& m_state;
    ProjectHeading* m_heading = nullptr;
    QLineEdit* m_search = nullptr;
    TreeRowsModel* m_model = nullptr;
    TreeRowsView* m_rows = nullptr;
    FadingButton* m_add = nullptr;
    FadingButton* m_undo = nullptr;
    FadingButton* m_redo = nullptr;
    FadingButton* m_delete = nullptr;
    QPointer<IconPicker> m_picker;
    std::string m_pickerNode;
    QPointer<TreeMenuPanel> m_treeMenu;
    QPointer<QWidget> m_overlayHost;
    Palette m_palette = lightPalette();
};

} // namespace nivora
