/*
 * Sets one palette as application palette, tool tip palette and style sheet, and does nothing
 * unless the running application object is a QApplication.
 */
#include "ui/shell/widgets/theme/application_look.h"

#include "ui/shell/widgets/theme/style_sheet.h"

#include <QApplication>
#include <QToolTip>

namespace nivora {

void applyApplicationLook(const Palette& palette)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return;
    const QPalette qtPalette = toQPalette(palette);
    QApplication::setPalette(qtPalette);
    QToolTip::setPalette(qtPalette);
    app->setStyleSheet(windowStyleSheet(palette));
}

} // namespace nivora
