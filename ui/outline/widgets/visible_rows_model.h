#pragma once

#include <QAbstractListModel>

#include <string>
#include <vector>

namespace nivora {

class WorkspaceState;

// The rows a tree shows for the active project: depth-first in sibling order, children of
// folded nodes left out. Holds positions into the project's node array, not node copies.
class VisibleRowsModel : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr int kDepthRole = Qt::UserRole + 1;
    static constexpr int kNodeIdRole = Qt::UserRole + 2;

    explicit VisibleRowsModel(WorkspaceState& state, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Recomputes the rows from the active project.
    void rebuild();
    int rowOf(const std::string& nodeId) const;

private:
    struct Row {
        std::size_t position;
        int depth;
    };
    WorkspaceState& m_state;
    std::vector<Row> m_rows;
};

} // namespace nivora
