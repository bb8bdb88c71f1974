/*
 * Gives Qt's accessibility layer objects for things that are painted rather than being widgets: a
 * tree interface for the view, one interface per row and one per row button. The factory creates
 * the tree interface, which makes row interfaces on demand, and these make their buttons the same
 * way. Rows and buttons hold a node id and look up its present row at each call, so they survive
 * rows moving. Parents keep the registered ids of their children and delete them in their
 * destructors, so removing the tree interface removes the whole chain.
 */
#include "ui/shell/widgets/tree/tree_accessibility.h"

#include "ui/shell/widgets/tree/tree_rows_model.h"
#include "ui/shell/widgets/tree/tree_rows_view.h"
#include "ui/shell/workspace_state.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include <array>
#include <map>

namespace nivora {

namespace {

// The order here is the child order: child 0 of a row is its fold button and child 3 its add
// button.
constexpr std::array kButtons = {RowPart::Fold, RowPart::Icon, RowPart::Lock, RowPart::Add};

// What every item interface needs: the view, and the node it stands for (its row may move).
struct ItemRef {
    // Turns null when the view is destroyed, since an assistive tool may still hold the interface;
    // model() and row() then give null and -1.
    QPointer<TreeRowsView> view;
    std::string nodeId;

    TreeRowsModel* model() const { return view ? static_cast<TreeRowsModel*>(view->model()) : nullptr; }
    // -1 also stands for a node with no row in the model, and the isValid() checks below rest on
    // it.
    int row() const { return model() ? model()->rowOf(nodeId) : -1; }
    QModelIndex index() const { return model() ? model()->index(row()) : QModelIndex(); }
};

class RowButtonAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    RowButtonAccessible(ItemRef item, RowPart part) : m_item(std::move(item)), m_part(part) {}

    bool isValid() const override { return m_item.row() >= 0; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_item.view ? m_item.view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Button; }
    void setText(QAccessible::Text, const QString&) override {}
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The caller gets an untyped pointer, so the cast must first select the action base. A
        // plain this would point to the QAccessibleInterface part, which lies elsewhere in the
        // object.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid()) return {};
        const QModelIndex index = m_item.index();
        const auto tr = [&](const char* s) { return m_item.view->state().translate(s); };
        switch (m_part) {
            // The name says what a press will do, not the present state: an expanded row offers to
            // fold, a collapsed one to expand.
            case RowPart::Fold: return tr(index.data(TreeRowsModel::ExpandedRole).toBool() ? "折りたたむ" : "展開する");
            case RowPart::Icon: return tr("アイコンを変更");
            case RowPart::Lock: return tr(index.data(TreeRowsModel::LockedRole).toBool() ? "鍵を解除" : "鍵をかける");
            default: return tr("子ノードを追加");
        }
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) return s;
        const QModelIndex index = m_item.index();
        // Folding needs children and changing the icon needs an unlocked row. The lock button
        // stays enabled on a locked row, or the row could not be unlocked here.
        s.disabled = (m_part == RowPart::Fold && !index.data(TreeRowsModel::HasChildrenRole).toBool())
            || (m_part == RowPart::Icon && index.data(TreeRowsModel::LockedRole).toBool());
        return s;
    }
    QRect rect() const override
    {
        if (!isValid()) return {};
        const RowGeometry g = m_item.view->geometryOf(m_item.row());
        const QRect local = m_part == RowPart::Fold ? g.fold
            : m_part == RowPart::Icon               ? g.icon
            : m_part == RowPart::Lock               ? g.lock
                                                    : g.add;
        // Row geometry is in viewport coordinates, while accessibility clients expect screen
        // coordinates. Only the corner is mapped, as the size stays the same.
        return QRect(m_item.view->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        // A client can call this without looking at the state first, so validity and the disabled
        // state are tested again before the press reaches the view.
        if (name == pressAction() && isValid() && !state().disabled) m_item.view->pressPart(m_item.nodeId, m_part);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    ItemRef m_item;
    RowPart m_part;
};

class RowAccessible : public QAccessibleInterface {
public:
    explicit RowAccessible(ItemRef item) : m_item(std::move(item)) {}
    ~RowAccessible() override
    {
        // An id of 0 marks a button that was never asked for, so there is nothing to delete.
        for (QAccessible::Id id : m_buttons)
            if (id) QAccessible::deleteAccessibleInterface(id);
    }

    bool isValid() const override { return m_item.row() >= 0; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_item.view ? m_item.view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_item.view.data()); }
    int childCount() const override { return isValid() ? static_cast<int>(kButtons.size()) : 0; }
    QAccessibleInterface* child(int i) const override
    {
        if (i < 0 || i >= childCount()) return nullptr;
        // A reference into the array, so the id stored below is found on the next call. The same
        // button interface is then returned each time, which indexOfChild() relies on when it
        // compares pointers.
        QAccessible::Id& id = m_buttons[static_cast<std::size_t>(i)];
        if (!id)
            id = QAccessible::registerAccessibleInterface(
                new RowButtonAccessible(m_item, kButtons[static_cast<std::size_t>(i)]));
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child) return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // A point on the row but outside its four buttons, such as on the title, gives null.
        for (int i = 0; i < childCount(); ++i)
            if (child(i)->rect().contains(x, y)) return child(i);
        return nullptr;
    }
    QAccessible::Role role() const override { return QAccessible::TreeItem; }
    QString text(QAccessible::Text t) const override
    {
        const QModelIndex index = m_item.index();
        if (t == QAccessible::Name) return index.data(Qt::AccessibleTextRole).toString();
        if (t == QAccessible::Description) return index.data(Qt::AccessibleDescriptionRole).toString();
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) return s;
        const QModelIndex index = m_item.index();
        s.selectable = true;
        s.focusable = true;
        s.selected = index.data(TreeRowsModel::SelectedRole).toBool();
        // The keyboard focus belongs to the view as a whole; the row that is its current index
        // counts as focused while the view has it.
        s.focused = m_item.view->hasFocus() && m_item.view->currentIndex() == index;
        s.expandable = index.data(TreeRowsModel::HasChildrenRole).toBool();
        // A row without children is neither expanded nor collapsed, whatever its ExpandedRole
        // says.
        s.expanded = s.expandable && index.data(TreeRowsModel::ExpandedRole).toBool();
        s.collapsed = s.expandable && !s.expanded;
        s.readOnly = index.data(TreeRowsModel::LockedRole).toBool();
        return s;
    }
    QRect rect() const override
    {
        if (!isValid()) return {};
        const QRect local = m_item.view->visualRect(m_item.index());
        return QRect(m_item.view->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

private:
    ItemRef m_item;
    // Mutable because the const child() fills it on demand; the braces start all ids at 0.
    mutable std::array<QAccessible::Id, kButtons.size()> m_buttons{};
};

QAccessibleInterface* RowButtonAccessible::parent() const
{
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(m_item.view.data());
    // Going through the tree's child() yields the row interface already registered for this node,
    // not a second one for the same row.
    return tree && m_item.row() >= 0 ? tree->child(m_item.row()) : nullptr;
}

// The rows view as a tree of row items; item interfaces are kept per node.
class TreeViewAccessible : public QAccessibleWidget {
public:
    explicit TreeViewAccessible(TreeRowsView* view) : QAccessibleWidget(view, QAccessible::Tree) {}
    ~TreeViewAccessible() override
    {
        // Deleting a row interface runs its destructor, which in turn deletes the row's buttons.
        for (const auto& [id, item] : m_items) QAccessible::deleteAccessibleInterface(item);
    }

    TreeRowsView* view() const { return static_cast<TreeRowsView*>(widget()); }
    int childCount() const override { return view()->model()->rowCount(); }
    QAccessibleInterface* child(int row) const override
    {
        const auto* model = static_cast<TreeRowsModel*>(view()->model());
        const OutlineNode* node = model->nodeAt(row);
        if (!node) return nullptr;
        // Keyed by node and not by row: if a node moves from row 2 to row 5, child(5) returns the
        // interface that child(2) gave before. An entry stays when its node has no row, and its
        // isValid() is then false.
        auto found = m_items.find(node->id);
        if (found == m_items.end())
            found = m_items
                        .emplace(node->id,
                                 QAccessible::registerAccessibleInterface(new RowAccessible(ItemRef{view(), node->id})))
                        .first;
        return QAccessible::accessibleInterface(found->second);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Searches only interfaces already handed out, so asking for an index creates none. The
        // row is then looked up from the id, as it may have changed since.
        for (const auto& [id, item] : m_items)
            if (QAccessible::accessibleInterface(item) == child)
                return static_cast<TreeRowsModel*>(view()->model())->rowOf(id);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint local = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = view()->indexAt(local);
        return index.isValid() ? child(index.row()) : nullptr;
    }

private:
    mutable std::map<std::string, QAccessible::Id> m_items;
};

QAccessibleInterface* treeFactory(const QString& className, QObject* object)
{
    // Qt passes a class name along with the object, and the name includes the namespace. Returning
    // null for others leaves them to the remaining factories and Qt's own interfaces.
    if (className == QLatin1String("nivora::TreeRowsView"))
        if (auto* view = qobject_cast<TreeRowsView*>(object)) return new TreeViewAccessible(view);
    return nullptr;
}

} // namespace

void installTreeAccessibility()
{
    // The initialiser of a static local runs once, even if several threads arrive together, so the
    // factory is not installed twice.
    static const bool installed = [] {
        QAccessible::installFactory(treeFactory);
        return true;
    }();
    (void)installed;
}

} // namespace nivora
