#pragma once

#include "ui/outline/tree_rows.h"

#include <QAbstractListModel>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace nivora {

class SearchTextCache;
class WorkspaceState;
struct OutlineNode;

// The rows the tree shows for the active project, as an item model. It holds positions into the
// project's node array (refreshed with every change of the tree), never copies of nodes, and
// reads titles, icons and flags from the state when asked. A refresh compares the new rows with
// the old ones and announces only the stretch that differs, so an edit of one node does not
// reset the view.
class TreeRowsModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        NodeIdRole = Qt::UserRole + 1,
        DepthRole,
        HasChildrenRole,
        ExpandedRole, // the children are shown (also while filtering)
        LockedRole,
        IconRole, // the node's icon text, empty when it has none
        SelectedRole,
    };

    explicit TreeRowsModel(WorkspaceState& state, QObject* parent = nullptr);
    ~TreeRowsModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The filter text (trimmed and lower-cased); empty shows the whole tree with its folding.
    void setFilterText(const QString& filterText);
    bool filtering() const { return !m_filterText.isEmpty(); }
    // Recomputes the rows from the active project.
    void refresh();
    // Follows the state's selection (read for every painted row).
    void followSelection();

    int rowOf(const std::string& nodeId) const;
    const OutlineNode* nodeAt(int row) const;
    const TreeRow* rowAt(int row) const;

private:
    // Rows are compared by a hash of the id, which costs no allocation per row; a collision
    // only makes a changed row repaint instead of being re-inserted.
    struct Entry {
        std::size_t idHash;
        TreeRow row;
    };
    WorkspaceState& m_state;
    QString m_filterText;
    std::unique_ptr<SearchTextCache> m_cache;
    std::vector<Entry> m_rows;
    std::vector<int> m_rowAtPosition; // -1 for a node not shown
    std::string m_selectedId;
};

} // namespace nivora
