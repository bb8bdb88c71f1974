#pragma once

#include "ui/i18n/translate.h"
#include "ui/outline/tree_operations.h"

#include <optional>
#include <string>
#include <string_view>

namespace nivora {

// A pending drag turns active once the pointer is this far (straight line) from the press.
inline constexpr double kDragThreshold = 5.0;

bool dragThresholdReached(double dx, double dy);

// The drop mode from where the pointer is in the target row: the upper 28 % is before, the
// lower 28 % after, the middle inside. A row height below 1 counts as 1.
DropMode dropModeAt(double pointerY, double rowTop, double rowHeight);

// The row's tool tip (source text) for the state it is in, the first that applies.
const char* rowToolTipSource(bool pickerOpen, bool filtering, bool locked);

// The title a rename commits: the text trimmed of surrounding white space, or the translated
// "無題" when nothing is left.
std::string committedTitle(std::string_view fieldText, const Translate& translate);

// The free icon field's text as an icon: trimmed, or nothing to set when it is empty.
std::optional<std::string> freeIconOf(std::string_view fieldText);

} // namespace nivora
