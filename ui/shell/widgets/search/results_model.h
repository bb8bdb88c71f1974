#pragma once

#include "ui/outline/global_search.h"

#include <QAbstractTableModel>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace nivora {

class WorkspaceState;

// The global search hits as a two-column table: the node (icon and title) and its snippet. A
// one-letter query can hit every node, so a snippet is built only when a view asks for that
// row's text, and kept until the hits change.
class SearchResultsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { NodeColumn = 0, SnippetColumn = 1 };
    enum Role {
        NodeIdRole = Qt::UserRole + 1, // QString
        SelectedRole, // bool: the row of the selected node
    };

    explicit SearchResultsModel(const WorkspaceState& state, QObject* parent = nullptr);

    // Takes the state's current hits (none while the search is off) and the selected node.
    void refresh();
    // Follows the state's selected node: only the rows that gain or lose it change.
    void refreshSelection();
    void setHeads(const QString& node, const QString& snippet);

    std::string nodeIdAt(int row) const;
    // How many snippets have been built since construction: rows a view never showed cost none.
    int snippetBuilds() const { return m_snippetBuilds; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    int rowOf(const std::string& nodeId) const;
    QString nodeText(const SearchHit& hit) const;
    const QString& snippet(int row) const;

    const WorkspaceState& m_state;
    // A copy: the state drops its own list before it announces new hits.
    std::vector<SearchHit> m_hits;
    mutable std::vector<std::optional<QString>> m_snippets;
    mutable int m_snippetBuilds = 0;
    std::string m_selectedId;
    QString m_nodeHead;
    QString m_snippetHead;
};

} // namespace nivora
