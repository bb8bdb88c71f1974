/*
 * Turns raw pointer positions, row states and field texts into the decisions behind dragging,
 * renaming and icon entry, with no state kept between calls.
 */
#include "ui/outline/tree_gestures.h"

#include "ui/text/text_trim.h"

#include <algorithm>
#include <cmath>

namespace nivora {

bool dragThresholdReached(double dx, double dy)
{
    return std::hypot(dx, dy) >= kDragThreshold;
}

DropMode dropModeAt(double pointerY, double rowTop, double rowHeight)
{
    // The ratio is not clamped: a pointer above the row gives a negative value and so Before, one
    // below gives After. With rowTop 100 and rowHeight 20, pointer 105 gives 0.25 (Before), 110
    // gives 0.5 (Inside) and 115 gives 0.75 (After).
    const double r = (pointerY - rowTop) / std::max(rowHeight, 1.0);
    if (r < 0.28) return DropMode::Before;
    if (r > 0.72) return DropMode::After;
    return DropMode::Inside;
}

const char* rowToolTipSource(bool pickerOpen, bool filtering, bool locked)
{
    if (pickerOpen) return "アイコンを選択してください";
    if (filtering) return "検索中は並び替えできません";
    if (locked) return "ロック中：右側の編集はできません";
    return "ドラッグしてノードを移動";
}

std::string committedTitle(std::string_view fieldText, const Translate& translate)
{
    const std::string_view trimmed = trimWhiteSpace(fieldText);
    if (!trimmed.empty()) return std::string(trimmed);
    return translate(QStringLiteral("無題")).toStdString();
}

std::optional<std::string> freeIconOf(std::string_view fieldText)
{
    const std::string_view trimmed = trimWhiteSpace(fieldText);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

} // namespace nivora
