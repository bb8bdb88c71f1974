#pragma once

#include "ui/look/palette.h"

#include <QWidget>

class QLineEdit;
class QListView;

namespace nivora {

class WorkspaceState;
class VisibleRowsModel;

// The tree column: the search field that drives the global search and the visible rows of
// the active project's tree, each selecting its node. Everything comes from and goes through
// the state; the row model is a projection of the visible rows, never a copy of the records.
class TreePane : public QWidget {
    Q_OBJECT

public:
    TreePane(WorkspaceState& state, QWidget* parent = nullptr);

    void setPalette(const Palette& palette);
    QLineEdit* searchField() const { return m_search; }
    QListView* rowsView() const { return m_rows; }

private:
    void retranslate();
    void showSelection();

    WorkspaceState& m_state;
    QLineEdit* m_search = nullptr;
    QListView* m_rows = nullptr;
    VisibleRowsModel* m_model = nullptr;
};

} // namespace nivora
