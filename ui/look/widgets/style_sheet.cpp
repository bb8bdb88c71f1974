/*
 * Turns a palette into the style sheet for tooltips, menus, inputs and scroll bars, and prepares
 * popups for rounded corners. The sheet is a fixed template with @names, which are replaced one
 * after another by colours and finally by the arrow picture's variant. The popup helper belongs
 * with it: the template rounds menus, and their corners show as cut away only if the popup window
 * itself is frameless and translucent.
 */
#include "ui/look/widgets/style_sheet.h"

#include <QWidget>

// Outside the namespace because Q_INIT_RESOURCE cannot be used within one.
static void initThemeArrowResources()
{
    // nivora_widgets is a static library: its resources register only when asked.
    Q_INIT_RESOURCE(theme_arrows);
}

namespace nivora {

namespace {

// Opaque colours become #rrggbb. Others keep their alpha on Qt's scale of 0 to 255, so an alpha of
// 110 is written as 110, not as a fraction.
QString css(const QColor& color)
{
    if (color.alpha() == 255) return color.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// Works on a copy, so the palette's own colour keeps its alpha.
QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

} // namespace

QString windowStyleSheet(const Palette& p)
{
    // Taken from the Qt palette made from the same colours, so selected text in a line edit
    // matches widgets that draw from that palette.
    const QColor onAccent = toQPalette(p).color(QPalette::Active, QPalette::HighlightedText);
    // A new @name used in this template also needs an entry in the table below; otherwise it stays
    // in the sheet as invalid text.
    QString sheet = QStringLiteral(R"(
QToolTip {
    color: @ink;
    background-color: @sheet;
    border: 1px solid @line;
    padding: 4px 6px;
}
QMenu {
    color: @ink;
    background-color: @sheet;
    border: 1px solid @line;
    border-radius: 8px;
    padding: 4px;
}
QMenu::item {
    color: @ink;
    background-color: transparent;
    padding: 6px 16px 6px 10px;
    border-radius: 5px;
}
QMenu::item:selected {
    background-color: @accentWash;
}
QMenu::item:disabled {
    color: @muted;
    background-color: transparent;
}
QMenu::separator {
    height: 1px;
    background-color: @lineSoft;
    margin: 4px 6px;
}
QLineEdit {
    color: @ink;
    background-color: @sheet;
    border: 1px solid @line;
    border-radius: 6px;
    padding: 3px 6px;
    selection-background-color: @accent;
    selection-color: @onAccent;
}
QLineEdit:focus {
    border-color: @accent;
}
QLineEdit:disabled {
    color: @muted;
}
QComboBox {
    color: @ink;
    background-color: @sheet;
    border: 1px solid @line;
    border-radius: 6px;
    padding: 3px 8px;
}
QComboBox::drop-down {
    border: none;
    width: 18px;
}
QComboBox::down-arrow {
    image: url(:/theme/combo-arrow-@arrow.svg);
    width: 12px;
    height: 12px;
}
QComboBox:focus, QComboBox:on {
    border-color: @accent;
}
QComboBox:disabled {
    color: @muted;
}
QComboBox QAbstractItemView {
    color: @ink;
    background-color: @sheet;
    border: 1px solid @line;
    selection-color: @ink;
    selection-background-color: @accentWash;
    outline: 0;
}
QScrollBar:vertical {
    background: transparent;
    width: 8px;
    margin: 0;
}
QScrollBar:horizontal {
    background: transparent;
    height: 8px;
    margin: 0;
}
QScrollBar::handle:vertical {
    background-color: @scrollHandle;
    border-radius: 3px;
    min-height: 24px;
    margin: 1px;
}
QScrollBar::handle:horizontal {
    background-color: @scrollHandle;
    border-radius: 3px;
    min-width: 24px;
    margin: 1px;
}
QScrollBar::handle:hover, QScrollBar::handle:pressed {
    background-color: @muted;
}
QScrollBar::add-line, QScrollBar::sub-line {
    width: 0;
    height: 0;
    border: none;
}
QScrollBar::add-page, QScrollBar::sub-page {
    background: transparent;
}
)");
    // Longer names first, so that "@accentWash" is not taken for "@accent" + "Wash".
    const std::pair<const char*, QColor> colours[] = {
        {"@accentWash", p.accentWash},
        {"@scrollHandle", withAlpha(p.muted, 110)},
        {"@lineSoft", p.lineSoft},
        {"@onAccent", onAccent},
        {"@chrome", p.chrome},
        {"@accent", p.accent},
        {"@panel", p.panel},
        {"@sheet", p.sheet},
        {"@muted", p.muted},
        {"@line", p.line},
        {"@ink", p.ink},
    };
    // Each pass replaces every occurrence, and a name the template does not use, such as @panel,
    // changes nothing. The inserted values contain no @, so later passes cannot alter them.
    for (const auto& [name, colour] : colours) sheet.replace(QLatin1String(name), css(colour));
    // The arrow picture is made per palette by the build.
    static const bool arrows = (initThemeArrowResources(), true);
    (void)arrows;
    // Completes the resource path, for example combo-arrow-dark.svg for a dark palette.
    sheet.replace(QLatin1String("@arrow"), p.dark ? QStringLiteral("dark") : QStringLiteral("light"));
    return sheet;
}

// Call this before the popup is shown, because setWindowFlags hides a visible widget. The existing
// flags are kept, so a menu remains a popup window; null is ignored.
void prepareRoundedPopup(QWidget* popup)
{
    if (!popup) return;
    popup->setWindowFlags(popup->windowFlags() | Qt::FramelessWindowHint);
    popup->setAttribute(Qt::WA_TranslucentBackground);
}

} // namespace nivora
