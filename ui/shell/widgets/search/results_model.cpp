/*
 * Turns the workspace's global search hits into table rows whose snippets are filled on demand.
 * refresh() replaces the copied hits, the snippet cache and the selected id inside one model
 * reset, so views never see them out of step. data() then answers from those copies and goes back
 * to the workspace only for a snippet not built yet. A selection change skips the reset and
 * announces just the rows whose highlight flips.
 */
#include "ui/shell/widgets/search/results_model.h"

#include "ui/shell/workspace_state.h"

namespace nivora {

namespace {

std::string selectedIdOf(const WorkspaceState& state)
{
    const OutlineNode* node = state.selectedNode();
    return node ? node->id : std::string();
}

} // namespace

SearchResultsModel::SearchResultsModel(const WorkspaceState& state, QObject* parent)
    : QAbstractTableModel(parent), m_state(state)
{
    refresh();
}

void SearchResultsModel::refresh()
{
    beginResetModel();
    m_hits = m_state.globalSearchActive() ? m_state.globalSearchHits() : std::vector<SearchHit>{};
    // One empty slot per hit: snippet() indexes this list by row, so its length must match m_hits.
    // Reassigning it also drops the texts built for the previous hits.
    m_snippets.assign(m_hits.size(), std::nullopt);
    m_selectedId = selectedIdOf(m_state);
    endResetModel();
}

void SearchResultsModel::refreshSelection()
{
    const std::string selected = selectedIdOf(m_state);
    if (selected == m_selectedId) return;
    // Looked up before m_selectedId is overwritten, as the row losing the highlight is found by
    // the old id. If the selection goes from row 2 to a node without a hit, before is 2 and after
    // is -1, so only row 2 is announced.
    const int before = rowOf(m_selectedId);
    m_selectedId = selected;
    const int after = rowOf(m_selectedId);
    for (const int row : {before, after})
        if (row >= 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1), {SelectedRole});
}

void SearchResultsModel::setHeads(const QString& node, const QString& snippet)
{
    m_nodeHead = node;
    m_snippetHead = snippet;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

std::string SearchResultsModel::nodeIdAt(int row) const
{
    if (row < 0 || row >= rowCount()) return {};
    return m_hits[static_cast<std::size_t>(row)].node->id;
}

int SearchResultsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_hits.size());
}

int SearchResultsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant SearchResultsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const SearchHit& hit = m_hits[static_cast<std::size_t>(index.row())];
    switch (role) {
        // Only the snippet column's text leads to snippet(); asking for the node text, the id or
        // the selected flag builds nothing.
        case Qt::DisplayRole: return index.column() == NodeColumn ? nodeText(hit) : snippet(index.row());
        case NodeIdRole: return QString::fromStdString(hit.node->id);
        case SelectedRole: return hit.node->id == m_selectedId;
        default: return {};
    }
}

QVariant SearchResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == NodeColumn ? m_nodeHead : m_snippetHead;
}

int SearchResultsModel::rowOf(const std::string& nodeId) const
{
    // An empty id stands for no selection and must match no row.
    if (nodeId.empty()) return -1;
    for (std::size_t row = 0; row < m_hits.size(); ++row)
        if (m_hits[row].node->id == nodeId) return static_cast<int>(row);
    return -1;
}

QString SearchResultsModel::nodeText(const SearchHit& hit) const
{
    const QString title = QString::fromStdString(hit.node->title);
    const std::optional<std::string>& icon = hit.node->icon;
    return icon && !icon->empty() ? QString::fromStdString(*icon) + QLatin1Char(' ') + title : title;
}

const QString& SearchResultsModel::snippet(int row) const
{
    // The cache is mutable so that this const method can fill a slot on first request. The
    // returned reference points into m_snippets and holds only until refresh() reassigns the list.
    std::optional<QString>& cached = m_snippets[static_cast<std::size_t>(row)];
    if (!cached) {
        ++m_snippetBuilds;
        cached = QString::fromStdString(m_state.snippetOf(m_hits[static_cast<std::size_t>(row)]));
    }
    return *cached;
}

} // namespace nivora
