// Quotations and lists: every structural change is a change of container paths over a range
// of blocks and tables of one region.

#include "ui/editor/commands/editor_commands.h"
#include "ui/editor/note_document.h"

#include <QTextDocument>

#include <set>

namespace nivora {

namespace {

// first and last are inclusive indices into all, which holds the whole region, so neighbours
// outside the selection stay reachable for widening, joining and splitting. Commands cut common
// down to the depth they work at before they call extendToUnits, so after that it may be shorter
// than what the items really share.
struct Range {
    std::vector<FrameItem> all;
    int first = 0;
    int last = 0;
    ContainerPath common;
};

// Starts from the first item's full path and shortens it against each later one, so a single item
// yields its whole path. Containers match by id, not kind: [L1, I1] and [L1, I2] give [L1], while
// two neighbouring bullet lists with different ids give an empty path. first must be a valid
// index.
ContainerPath commonPrefix(const std::vector<FrameItem>& items, int first, int last)
{
    ContainerPath common = items[std::size_t(first)].path();
    for (int i = first + 1; i <= last; ++i) {
        const ContainerPath path = items[std::size_t(i)].path();
        qsizetype n = 0;
        while (n < common.items.size() && n < path.items.size() && common.items[n].id == path.items[n].id) ++n;
        common.items.resize(n);
    }
    return common;
}

// Region items are taken from the block where the selection starts. If the end block is not among
// them, its index is negative and the result is nullopt, which the commands here turn into false
// and the queries into "not active".
std::optional<Range> selectionRange(const EditorState& state)
{
    const QTextBlock fromBlock = state.document->findBlock(state.from());
    const QTextBlock toBlock = state.document->findBlock(state.to());
    Range range;
    range.all = regionItems(fromBlock);
    range.first = itemIndex(range.all, fromBlock);
    range.last = itemIndex(range.all, toBlock);
    if (range.first < 0 || range.last < 0 || range.last < range.first) return std::nullopt;
    range.common = commonPrefix(range.all, range.first, range.last);
    return range;
}

// The id of an item's unit at a depth: its container there, or the item itself.
quint64 unitKey(const FrameItem& item, qsizetype depth, int index)
{
    const ContainerPath path = item.path();
    if (path.items.size() > depth) return path.items[depth].id;
    // A bare item has no container id at this depth, so its index is inverted: index 0 gives the
    // largest quint64, index 1 the one below. Two bare items therefore have different keys and are
    // separate units, and the keys stay clear of container ids as long as those are small.
    return ~quint64(index);
}

// Depth 0 matches any two paths. A path or prefix shorter than depth does not match, which also
// keeps the indexing in the loop within bounds.
bool sharesPrefix(const ContainerPath& path, const ContainerPath& prefix, qsizetype depth)
{
    if (path.items.size() < depth || prefix.items.size() < depth) return false;
    for (qsizetype i = 0; i < depth; ++i)
        if (path.items[i].id != prefix.items[i].id) return false;
    return true;
}

// Widens the range to whole children of the container at `depth` (units).
void extendToUnits(Range& range, qsizetype depth)
{
    while (range.first > 0) {
        const FrameItem& previous = range.all[std::size_t(range.first - 1)];
        if (!sharesPrefix(previous.path(), range.common, depth)
            || unitKey(previous, depth, range.first - 1)
                != unitKey(range.all[std::size_t(range.first)], depth, range.first))
            break;
        --range.first;
    }
    while (range.last + 1 < int(range.all.size())) {
        const FrameItem& next = range.all[std::size_t(range.last + 1)];
        if (!sharesPrefix(next.path(), range.common, depth)
            || unitKey(next, depth, range.last + 1) != unitKey(range.all[std::size_t(range.last)], depth, range.last))
            break;
        ++range.last;
    }
}

// Searches from the deepest container outwards, so with a bullet list inside an ordered one the
// bullet list is found. The result is an index into path.items, or -1.
int innermost(const ContainerPath& path, const std::function<bool(const Container&)>& predicate)
{
    for (qsizetype i = path.items.size() - 1; i >= 0; --i)
        if (predicate(path.items[i])) return int(i);
    return -1;
}

// The fresh id is what sets the container apart: two containers of equal kind and start are still
// different ones, and items belong together only when their paths carry the same id.
Container newContainer(ContainerKind kind, qint64 start = 1)
{
    Container container;
    container.id = newContainerId();
    container.kind = kind;
    container.start = start;
    return container;
}

// Keeps everything except the id, so the split-off part of a list or quotation looks like the
// original but counts as a separate container.
Container renewed(const Container& container)
{
    Container copy = container;
    copy.id = newContainerId();
    return copy;
}

// Whether the units begin at the first child of a list item: a list item starts with a paragraph.
bool startsListItem(const Range& range, qsizetype depth)
{
    if (depth == 0 || range.common.items[depth - 1].kind != ContainerKind::ListItem) return false;
    const quint64 item = range.common.items[depth - 1].id;
    if (range.first == 0) return true;
    const ContainerPath previous = range.all[std::size_t(range.first - 1)].path();
    // If the item before the range is in the same list item, that one already opens it and the
    // range comes later.
    return !(previous.items.size() >= depth && previous.items[depth - 1].id == item);
}

// Items after the range that still sit in the container at `depth` move to a fresh copy of it,
// so that the container splits around the lifted range.
void splitFollowing(const Range& range, qsizetype depth)
{
    const Container original = range.common.items[depth];
    const Container copy = renewed(original);
    for (int i = range.last + 1; i < int(range.all.size()); ++i) {
        const FrameItem& item = range.all[std::size_t(i)];
        ContainerPath path = item.path();
        // A container's items lie next to each other, so the first one outside it ends the search.
        if (path.items.size() <= depth || path.items[depth].id != original.id) break;
        path.items[depth] = copy;
        item.setPath(path);
    }
}

// Number of items in the list with the id, and the list container itself.
int itemCount(const std::vector<FrameItem>& all, quint64 listId, qsizetype depth)
{
    std::set<quint64> items;
    for (const FrameItem& item : all) {
        const ContainerPath path = item.path();
        if (path.items.size() > depth + 1 && path.items[depth].id == listId) items.insert(path.items[depth + 1].id);
    }
    return int(items.size());
}

// The container at `depth` of the item right before the range when it has the same parents
// and satisfies `accept`.
std::optional<Container> joinableBefore(const Range& range, qsizetype depth,
                                        const std::function<bool(const Container&)>& accept)
{
    if (range.first == 0) return std::nullopt;
    const ContainerPath previous = range.all[std::size_t(range.first - 1)].path();
    if (!sharesPrefix(previous, range.common, depth) || previous.items.size() <= depth) return std::nullopt;
    if (!accept(previous.items[depth])) return std::nullopt;
    return previous.items[depth];
}

Command wrapQuote(bool join)
{
    return [join](EditorState& state, Dispatch* dispatch) {
        auto range = selectionRange(state);
        if (!range) return false;
        qsizetype depth = range->common.items.size();
        // When common ends in a list, the selection spans several of its items. A quotation cannot
        // stand between a list and its items, so the depth moves outside the list, and the
        // widening below then takes in the whole list.
        if (depth > 0 && range->common.items[depth - 1].isList()) --depth;
        range->common.items.resize(depth);
        extendToUnits(*range, depth);
        if (startsListItem(*range, depth)) return false;
        // A null dispatch asks only whether the command applies, so every refusal has to come
        // before this line and every change after it.
        if (!dispatch) return true;
        Container quote = newContainer(ContainerKind::Blockquote);
        if (join) {
            if (auto before = joinableBefore(*range, depth,
                                             [](const Container& c) { return c.kind == ContainerKind::Blockquote; }))
                quote = *before;
        }
        for (int i = range->first; i <= range->last; ++i) {
            const FrameItem& item = range->all[std::size_t(i)];
            ContainerPath path = item.path();
            path.items.insert(depth, quote);
            item.setPath(path);
        }
        return true;
    };
}

Command wrapList(ContainerKind kind, qint64 start, bool join)
{
    return [=](EditorState& state, Dispatch* dispatch) {
        auto range = selectionRange(state);
        if (!range) return false;
        qsizetype depth = range->common.items.size();
        // As in wrapQuote, a selection across several items of a list is handled from outside that
        // list. It then starts inside a container at depth, so the check on the first item refuses
        // it.
        if (depth > 0 && range->common.items[depth - 1].isList()) --depth;
        range->common.items.resize(depth);
        extendToUnits(*range, depth);
        const FrameItem& first = range->all[std::size_t(range->first)];
        // A list item starts with a paragraph.
        if (first.table || first.path().items.size() > depth || kindOf(first.block) != BlockKind::Paragraph)
            return false;
        if (startsListItem(*range, depth)) return false;
        if (!dispatch) return true;
        Container list = newContainer(kind, start);
        if (join) {
            // An ordered list is continued only if the numbering fits: a list starting at 3 with 2
            // items accepts start 5, since 3 + 2 = 5. With any other start a new list begins.
            // Bullet lists join without this test.
            if (auto before = joinableBefore(*range, depth, [&](const Container& c) {
                    if (c.kind != kind) return false;
                    return kind != ContainerKind::OrderedList || c.start + itemCount(range->all, c.id, depth) == start;
                }))
                list = *before;
        }
        Container item;
        quint64 lastUnit = 0;
        for (int i = range->first; i <= range->last; ++i) {
            const FrameItem& frameItem = range->all[std::size_t(i)];
            ContainerPath path = frameItem.path();
            const quint64 unit = unitKey(frameItem, depth, i);
            // Only a bare paragraph can open a new list item. A heading, table or nested container
            // joins the item before it: paragraph, heading, paragraph becomes two items, the first
            // holding the heading as well. The first block always opens one, which the check above
            // has made sure is a paragraph.
            const bool startsItem = !frameItem.table && path.items.size() == depth
                && kindOf(frameItem.block) == BlockKind::Paragraph;
            if (i == range->first || (unit != lastUnit && startsItem)) item = newContainer(ContainerKind::ListItem);
            lastUnit = unit;
            // Both inserts use the same index, so the list, inserted second, ends up outside the
            // item.
            path.items.insert(depth, item);
            path.items.insert(depth, list);
            frameItem.setPath(path);
        }
        return true;
    };
}

Command convertList(ContainerKind kind)
{
    return [kind](EditorState& state, Dispatch* dispatch) {
        auto range = selectionRange(state);
        if (!range) return false;
        const int k = innermost(range->common, [](const Container& c) { return c.isList(); });
        if (k < 0 || range->common.items[k].kind == kind) return false;
        if (!dispatch) return true;
        const quint64 id = range->common.items[k].id;
        // Each path holds its own copy of the list container, so the whole region is searched, not
        // just the selection. Changing only the selected items would leave one id with two
        // different kinds. The id is kept, so the items stay one list.
        for (const FrameItem& item : range->all) {
            ContainerPath path = item.path();
            if (path.items.size() <= k || path.items[k].id != id) continue;
            Container& list = path.items[k];
            list.kind = kind;
            list.start = 1;
            list.listType.reset();
            item.setPath(path);
        }
        return true;
    };
}

// Only the innermost list around the whole selection decides: same kind lifts the items out,
// another kind converts the list, and no list wraps without joining a list before it. dispatch is
// passed on, so a dry run gets the answer of the command that would run.
Command toggleList(ContainerKind kind)
{
    return [kind](EditorState& state, Dispatch* dispatch) {
        auto range = selectionRange(state);
        if (!range) return false;
        const int k = innermost(range->common, [](const Container& c) { return c.isList(); });
        if (k >= 0) {
            if (range->common.items[k].kind == kind) return liftListItem()(state, dispatch);
            return convertList(kind)(state, dispatch);
        }
        return wrapList(kind, 1, false)(state, dispatch);
    };
}

bool listActive(const EditorState& state, ContainerKind kind)
{
    auto range = selectionRange(state);
    if (!range) return false;
    const int k = innermost(range->common, [](const Container& c) { return c.isList(); });
    return k >= 0 && range->common.items[k].kind == kind;
}

} // namespace

Command liftListItem()
{
    return [](EditorState& state, Dispatch* dispatch) {
        auto range = selectionRange(state);
        if (!range) return false;
        const int k = innermost(range->common, [](const Container& c) { return c.isList(); });
        if (k < 0) return false;
        // Cutting common to the list and widening at k + 1 makes the units whole list items, so an
        // item with several blocks is lifted complete.
        range->common.items.resize(k + 1);
        extendToUnits(*range, k + 1);
        if (!dispatch) return true;
        const Container list = range->common.items[k];
        // A nested list has its parent item at k - 1 and the outer list at k - 2, hence k of at
        // least 2. A list inside a quotation or at the top level takes the other branch.
        const bool nested = k >= 2 && range->common.items[k - 1].kind == ContainerKind::ListItem
            && range->common.items[k - 2].isList();
        if (nested) {
            // Into the outer list, after the parent item; later siblings follow as its sub-list.
            const ContainerPath lastPath = range->all[std::size_t(range->last)].path();
            const Container lastItem = lastPath.items[k + 1];
            const Container subList = renewed(list);
            for (int i = range->last + 1; i < int(range->all.size()); ++i) {
                const FrameItem& item = range->all[std::size_t(i)];
                ContainerPath path = item.path();
                if (path.items.size() <= k || path.items[k].id != list.id) break;
                // Example with k = 2: the later sibling [L0, I0, L1, I2] loses I0 and L1, then
                // gets the new sub-list and the last lifted item I1 in front, giving [L0, I1, L1
                // copy, I2]. The range itself goes from [L0, I0, L1, I1] to [L0, I1].
                path.items.remove(k - 1, 2);
                path.items.insert(k - 1, subList);
                path.items.insert(k - 1, lastItem);
                item.setPath(path);
            }
            for (int i = range->first; i <= range->last; ++i) {
                const FrameItem& item = range->all[std::size_t(i)];
                ContainerPath path = item.path();
                path.items.remove(k - 1, 2);
                item.setPath(path);
            }
        } else {
            splitFollowing(*range, k);
            for (int i = range->first; i <= range->last; ++i) {
                const FrameItem& item = range->all[std::size_t(i)];
                ContainerPath path = item.path();
                // Removes the list and its item but keeps deeper containers, so a sub-list moves
                // out with its parent: [L1, I1, L2, I2] becomes [L2, I2].
                path.items.remove(k, std::min<qsizetype>(2, path.items.size() - k));
                item.setPath(path);
            }
        }
        return true;
    };
}

Command toggleBlockquote()
{
    return [](EditorState& state, Dispatch* dispatch) {
        auto range = selectionRange(state);
        if (!range) return false;
        const int q = innermost(range->common, [](const Container& c) { return c.kind == ContainerKind::Blockquote; });
        if (q < 0) return wrapQuote(false)(state, dispatch);
        range->common.items.resize(q + 1);
        // Units are direct children of the quotation: with the caret in a list inside it, the
        // whole list leaves the quotation, not just one item.
        extendToUnits(*range, q + 1);
        if (!dispatch) return true;
        splitFollowing(*range, q);
        for (int i = range->first; i <= range->last; ++i) {
            const FrameItem& item = range->all[std::size_t(i)];
            ContainerPath path = item.path();
            path.items.remove(q);
            item.setPath(path);
        }
        return true;
    };
}

Command toggleBulletList()
{
    return toggleList(ContainerKind::BulletList);
}
Command toggleOrderedList()
{
    return toggleList(ContainerKind::OrderedList);
}
// Unlike the toggle, this extends a quotation that ends right before the range instead of starting
// a second one next to it.
Command wrapInBlockquote()
{
    return wrapQuote(true);
}
Command wrapInBulletList()
{
    return wrapList(ContainerKind::BulletList, 1, true);
}
Command wrapInOrderedList(qint64 start)
{
    return wrapList(ContainerKind::OrderedList, start, true);
}

// A selection across two separate lists has no list in common and gives nullopt, even if both are
// of the same kind.
std::optional<ContainerKind> activeListKind(const EditorState& state)
{
    auto range = selectionRange(state);
    if (!range) return std::nullopt;
    const int k = innermost(range->common, [](const Container& c) { return c.isList(); });
    if (k < 0) return std::nullopt;
    return range->common.items[k].kind;
}

bool bulletListActive(const EditorState& state)
{
    return listActive(state, ContainerKind::BulletList);
}
bool orderedListActive(const EditorState& state)
{
    return listActive(state, ContainerKind::OrderedList);
}

bool blockquoteActive(const EditorState& state)
{
    auto range = selectionRange(state);
    return range
        && innermost(range->common, [](const Container& c) { return c.kind == ContainerKind::Blockquote; }) >= 0;
}

} // namespace nivora
