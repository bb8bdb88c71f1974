#pragma once

#include "ui/shell/widgets/theme/symbol_names.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace nivora {

// A bundled Lucide symbol (see kSymbolNames) drawn in one colour. The icon renders the vector
// drawing afresh for every size and device pixel ratio asked of it, so it stays crisp at any
// display scaling. An unknown name gives a null icon.
QIcon symbolIcon(const QString& lucideName, const QColor& color);

// The same symbol as a pixmap of `logical` size at the given device pixel ratio (the pixmap has
// logical × ratio pixels and carries the ratio). Null for an unknown name.
QPixmap symbolPixmap(const QString& lucideName, const QColor& color, QSize logical, qreal devicePixelRatio);

} // namespace nivora
