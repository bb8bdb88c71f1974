/*
 * Builds the window's top bar from brand, command buttons, save state, zoom box and gear, and
 * reports clicks as signals without opening menus or changing the zoom itself. The constructor
 * creates all parts, retranslate fills in the texts, and setPalette leads to restyle for colours,
 * fonts and icons. The command table, the kept labels and commandButtons share one order, which
 * the loops rely on. The bar has a labelled and a symbols-only form, switched by setNarrow;
 * measureFullWidth works out what the labelled form needs, whichever is showing.
 */
#include "ui/shell/widgets/window/header_bar.h"

#include "ui/look/widgets/fonts.h"
#include "ui/look/widgets/symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

namespace nivora {

namespace {

// Used for the fixed height and for minimumSizeHint, so the two agree.
constexpr int kHeight = 54;

// The label is the source text handed to the translate function; the symbol is the name the icon
// is looked up by.
struct Command {
    const char* label;
    const char* symbol;
};

// The seven main commands: "新規" and the six menus.
constexpr std::array<Command, 7> kCommands{{{"新規", "file-plus"},
                                            {"開く", "arrow-up-from-line"},
                                            {"保存", "save"},
                                            {"インポート", "upload"},
                                            {"エクスポート", "download"},
                                            {"テンプレート", "file"},
                                            {"リソース", "images"}}};

// The brand's square: accent, 8-pixel corners, a white open book.
class BrandMark : public QWidget {
public:
    explicit BrandMark(QWidget* parent) : QWidget(parent) { setFixedSize(29, 29); }
    void setAccent(const QColor& accent)
    {
        // Only stores the colour and asks for a repaint; the square and the book are drawn anew in
        // paintEvent.
        m_accent = accent;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_accent);
        painter.drawRoundedRect(rect(), 8, 8);
        // Drawn for the screen's pixel ratio so it stays sharp on dense displays. At 17 pixels
        // with an offset of 6 it sits centred, as 6 + 17 + 6 is the mark's 29.
        const QPixmap book = symbolPixmap(QStringLiteral("book-open"), Qt::white, QSize(17, 17), devicePixelRatioF());
        painter.drawPixmap(QPoint(6, 6), book);
    }

private:
    QColor m_accent;
};

// The kind's numeric value is the position in m_menuButtons and m_open, so a new kind needs a
// place in both arrays.
std::size_t indexOf(HeaderMenuKind kind)
{
    return static_cast<std::size_t>(kind);
}

} // namespace

HeaderBar::HeaderBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("headerBar"));
    // A QWidget subclass needs this attribute before a style sheet paints its background and
    // border.
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    // The side margins, the spacing of 24 and the inner gaps below are repeated as numbers in
    // measureFullWidth and must be changed there too. The bottom pixel is left for the border
    // line.
    row->setContentsMargins(18, 0, 14, 1);
    // The header's minimum is its symbols-only form (minimumSizeHint), not the labelled one.
    row->setSizeConstraint(QLayout::SetNoConstraint);
    row->setSpacing(24);

    auto* brand = new QWidget(this);
    auto* brandRow = new QHBoxLayout(brand);
    brandRow->setContentsMargins(0, 0, 0, 0);
    brandRow->setSpacing(8);
    m_brandMark = new BrandMark(brand);
    m_brandName = new QLabel(brand);
    // The text is set in restyle, because its markup contains the ink colour.
    m_brandName->setTextFormat(Qt::RichText);
    m_desktop = new QLabel(QStringLiteral("DESKTOP"), brand);
    m_desktop->setObjectName(QStringLiteral("brandDesktop"));
    brandRow->addWidget(m_brandMark);
    brandRow->addWidget(m_brandName);
    brandRow->addWidget(m_desktop, 0, Qt::AlignVCenter);
    row->addWidget(brand);

    auto* commands = new QWidget(this);
    auto* commandRow = new QHBoxLayout(commands);
    commandRow->setContentsMargins(0, 0, 0, 0);
    commandRow->setSpacing(2);
    // Kept apart from the menu buttons, since it has no menu kind and emits its own signal.
    m_new = commandButton("headerNew");
    commandRow->addWidget(m_new);
    connect(m_new, &QToolButton::clicked, this, &HeaderBar::newProjectRequested);
    // This order is what the user sees, and it must match kCommands and commandButtons, or buttons
    // would get each other's labels and icons.
    const std::array<HeaderMenuKind, 6> menus{HeaderMenuKind::Open,     HeaderMenuKind::Save,
                                              HeaderMenuKind::Import,   HeaderMenuKind::Export,
                                              HeaderMenuKind::Template, HeaderMenuKind::Resource};
    for (HeaderMenuKind kind : menus) {
        QToolButton* button = commandButton("headerMenu");
        m_menuButtons[indexOf(kind)] = button;
        commandRow->addWidget(button);
        // The bar only reports the press. Whether the button looks open is set from outside
        // through setMenuOpen.
        connect(button, &QToolButton::clicked, this, [this, kind] { emit menuButtonPressed(kind); });
    }
    row->addWidget(commands);
    // Takes the spare width, which keeps the save state, zoom and gear at the right end.
    row->addStretch(1);

    // Check mark and text share one box so that setNarrow can hide both at once.
    m_saveStateBox = new QWidget(this);
    auto* saveRow = new QHBoxLayout(m_saveStateBox);
    saveRow->setContentsMargins(0, 0, 0, 0);
    saveRow->setSpacing(4);
    m_saveStateCheck = new QLabel(m_saveStateBox);
    m_saveState = new QLabel(m_saveStateBox);
    m_saveState->setObjectName(QStringLiteral("saveState"));
    // Keeps the parts beside it from shifting when a short text changes; measureFullWidth counts
    // the same 72 as the least width.
    m_saveState->setMinimumWidth(72);
    saveRow->addWidget(m_saveStateCheck);
    saveRow->addWidget(m_saveState);
    row->addWidget(m_saveStateBox);

    m_zoomBox = new QWidget(this);
    m_zoomBox->setObjectName(QStringLiteral("zoomBox"));
    m_zoomBox->setAttribute(Qt::WA_StyledBackground);
    m_zoomBox->setFixedHeight(30);
    auto* zoomRow = new QHBoxLayout(m_zoomBox);
    zoomRow->setContentsMargins(2, 0, 2, 0);
    zoomRow->setSpacing(0);
    m_zoomOut = new QToolButton(m_zoomBox);
    m_zoomIn = new QToolButton(m_zoomBox);
    QToolButton* zoomValue = new QToolButton(m_zoomBox);
    // The zoom value is stored with the menu buttons, so menuButton and setMenuOpen work for it as
    // for the others.
    m_menuButtons[indexOf(HeaderMenuKind::Zoom)] = zoomValue;
    zoomValue->setObjectName(QStringLiteral("zoomValue"));
    zoomValue->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    zoomValue->setLayoutDirection(Qt::RightToLeft); // the arrow after the number
    for (QToolButton* button : {m_zoomOut, m_zoomIn}) {
        button->setObjectName(QStringLiteral("zoomStep"));
        button->setFixedSize(26, 26);
        button->setAutoRaise(true);
    }
    zoomRow->addWidget(m_zoomOut);
    zoomRow->addWidget(zoomValue);
    zoomRow->addWidget(m_zoomIn);
    // The signal carries a step, not a new zoom. The bar holds no zoom number and applies no
    // limits; what it shows comes back through setZoom.
    connect(m_zoomOut, &QToolButton::clicked, this, [this] { emit zoomStepRequested(-10); });
    connect(m_zoomIn, &QToolButton::clicked, this, [this] { emit zoomStepRequested(+10); });
    connect(zoomValue, &QToolButton::clicked, this, [this] { emit menuButtonPressed(HeaderMenuKind::Zoom); });
    row->addWidget(m_zoomBox);

    QToolButton* gear = new QToolButton(this);
    gear->setObjectName(QStringLiteral("gear"));
    gear->setFixedSize(30, 30);
    gear->setIconSize(QSize(17, 17));
    m_menuButtons[indexOf(HeaderMenuKind::Settings)] = gear;
    connect(gear, &QToolButton::clicked, this, [this] { emit menuButtonPressed(HeaderMenuKind::Settings); });
    row->addWidget(gear);

    setZoom(100);
    // Runs last because it touches the command, zoom and gear buttons and measures the whole bar.
    // The pass-through function shows the source texts until a real translation is given.
    retranslate([](const QString& s) { return s; });
    // Coloured by setPalette, which the window calls once it knows the colour mode.
}

// Makes a button without text or icon; retranslate and restyle add those. The font is the same for
// all seven, which lets measureFullWidth measure every label with that of m_new.
QToolButton* HeaderBar::commandButton(const char* objectName)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setFixedHeight(32);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(15, 15));
    button->setFont(interfaceFont(12, QFont::DemiBold));
    return button;
}

// The position in this array is the index into kCommands and m_labels, so all three must keep the
// same order.
std::array<QToolButton*, 7> HeaderBar::commandButtons() const
{
    return {m_new,
            menuButton(HeaderMenuKind::Open),
            menuButton(HeaderMenuKind::Save),
            menuButton(HeaderMenuKind::Import),
            menuButton(HeaderMenuKind::Export),
            menuButton(HeaderMenuKind::Template),
            menuButton(HeaderMenuKind::Resource)};
}

QToolButton* HeaderBar::menuButton(HeaderMenuKind kind) const
{
    return m_menuButtons[indexOf(kind)];
}

void HeaderBar::setMenuOpen(HeaderMenuKind kind, bool open)
{
    m_open[indexOf(kind)] = open;
    QToolButton* button = menuButton(kind);
    // The style sheet picks the open look by this property, but Qt does not check the rule again
    // when a property changes. Unpolishing and polishing the button forces it.
    button->setProperty("open", open);
    button->style()->unpolish(button);
    button->style()->polish(button);
}

void HeaderBar::retranslate(const Translate& translate)
{
    // The labels are kept even while the bar is narrow, because setNarrow puts them back on the
    // buttons later.
    for (std::size_t i = 0; i < kCommands.size(); ++i) m_labels[i] = translate(QString::fromUtf8(kCommands[i].label));
    const std::array<QToolButton*, 7> commandButtons = this->commandButtons();
    for (std::size_t i = 0; i < kCommands.size(); ++i) {
        QToolButton* button = commandButtons[i];
        button->setText(m_narrow ? QString() : m_labels[i]);
        // With symbols only, the tool tip and the accessible name are all that still tells what
        // the button does.
        button->setToolTip(m_labels[i]);
        button->setAccessibleName(m_labels[i]);
    }
    const QString settings = translate(QStringLiteral("設定"));
    menuButton(HeaderMenuKind::Settings)->setToolTip(settings);
    menuButton(HeaderMenuKind::Settings)->setAccessibleName(settings);
    // New labels change the width needed, so it is measured before the signal lets listeners read
    // it.
    measureFullWidth();
    emit fullWidthChanged();
    m_zoomOut->setAccessibleName(QStringLiteral("−"));
    m_zoomOut->setToolTip(QStringLiteral("Ctrl + −"));
    m_zoomIn->setAccessibleName(QStringLiteral("+"));
    m_zoomIn->setToolTip(QStringLiteral("Ctrl + +"));
}

QSize HeaderBar::minimumSizeHint() const
{
    // What the symbols-only header needs: the labels, the save state and "DESKTOP" go.
    int labels = m_desktop->minimumSizeHint().width() + m_saveStateBox->minimumSizeHint().width() + 24;
    // A button is taken to keep 36 pixels without its label, so only the rest is deducted: one
    // with a minimum of 90 gives up 54. The 24 above is the layout gap that goes with the save
    // state.
    for (QToolButton* button : commandButtons())
        labels += button->minimumSizeHint().width() - 36;
    // The labels and boxes are already gone in the narrow form, so deducting them again would make
    // the minimum too small.
    if (m_narrow) labels = 0;
    return {std::max(0, QWidget::minimumSizeHint().width() - labels), kHeight};
}

void HeaderBar::setSaveStateText(const QString& text)
{
    m_saveState->setText(text);
    // The text is part of the full width. The new value is only stored here; no signal is sent.
    measureFullWidth();
}

void HeaderBar::setZoom(int percent)
{
    menuButton(HeaderMenuKind::Zoom)->setText(QString::number(percent) + QStringLiteral("%"));
}

void HeaderBar::setNarrow(bool narrow)
{
    // A repeated call with the same mode changes nothing and causes no new layout.
    if (narrow == m_narrow) return;
    m_narrow = narrow;
    const std::array<QToolButton*, 7> commandButtons = this->commandButtons();
    for (std::size_t i = 0; i < kCommands.size(); ++i) {
        QToolButton* button = commandButtons[i];
        button->setToolButtonStyle(narrow ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
        button->setIconSize(narrow ? QSize(17, 17) : QSize(15, 15));
        button->setText(narrow ? QString() : m_labels[i]);
    }
    // Hidden widgets take no part in the layout, so the gap beside the box disappears with it.
    m_saveStateBox->setVisible(!narrow);
    m_desktop->setVisible(!narrow);
    // Tells the parent layout to ask for the size hints again. m_fullWidth is left alone, since it
    // describes the labelled form in both modes.
    updateGeometry();
}

void HeaderBar::measureFullWidth()
{
    // From the parts' own sizes, so the answer is the same in either mode: margins, the gaps
    // between brand, commands, stretch, save state, zoom and gear, and the parts themselves.
    const QFontMetrics metrics(m_new->font());
    int commands = 0;
    // Per button: 15 for the icon, 6 between icon and text, the text, 16 for the padding on both
    // sides and 2 for the row's spacing. A label 40 pixels wide therefore counts as 79.
    for (const QString& label : m_labels) commands += 15 + 6 + metrics.horizontalAdvance(label) + 16 + 2;
    const int brand = m_brandMark->width() + 8 + m_brandName->sizeHint().width() + 8 + m_desktop->sizeHint().width();
    // The 16 is the 12-pixel check and the gap of 4. A text of 50 pixels counts as the minimum of
    // 72, which gives 88.
    const int saveState = std::max(72, QFontMetrics(m_saveState->font()).horizontalAdvance(m_saveState->text())) + 16;
    // The fixed part is 182: margins of 18 and 14, five gaps of 24 and the gear's 30.
    m_fullWidth = 18 + 14 + 5 * 24 + brand + commands + saveState + m_zoomBox->sizeHint().width() + 30;
}
void HeaderBar::setPalette(const Palette& palette)
{
    m_palette = palette;
    restyle();
}

void HeaderBar::restyle()
{
    // In the sheet, the open rule follows the hover rule and weighs the same, so an open button
    // keeps its wash under the pointer. The rules for the zoom box and the gear are more specific
    // and so override the general padding, whose 8 pixels a side are the 16 in measureFullWidth.
    const Palette& p = m_palette;
    // The sheet first: fonts given after it are the ones the labels keep.
    setStyleSheet(QStringLiteral("#headerBar { background: %1; border-bottom: 1px solid %2; }"
                                 "#headerBar QLabel { color: %3; background: transparent; }"
                                 "#headerBar QLabel#brandDesktop, #headerBar QLabel#saveState { color: %4; }"
                                 "#headerBar QToolButton { color: %4; background: transparent; border: none;"
                                 "  border-radius: 7px; padding: 0 8px; }"
                                 "#headerBar QToolButton:hover { background: %5; color: %3; }"
                                 "#headerBar QToolButton[open=\"true\"] { background: %6; color: %3; }"
                                 "#headerBar QToolButton:focus { border: 1px solid %7; }"
                                 "#headerBar #zoomBox { background: %8; border: 1px solid %2; border-radius: 8px; }"
                                 "#headerBar #zoomBox QToolButton { padding: 0 4px; border-radius: 6px; }"
                                 "#headerBar QToolButton#gear { padding: 0; }")
                      .arg(p.chrome.name(), p.line.name(), p.ink.name(), p.muted.name(), p.lineSoft.name(),
                           p.accentWash.name(), p.accent.name(), p.sheet.name()));
    // The member has a more general type, as BrandMark is known only in this file. The cast holds
    // because the constructor puts nothing else there.
    static_cast<BrandMark*>(m_brandMark)->setAccent(p.accent);
    // The colour is written into the markup, so the text has to be set again for each palette.
    m_brandName->setText(
        QStringLiteral("<span style=\"font-size:15px; color:%1\">Nivora <b>Outline</b></span>").arg(p.ink.name()));
    m_brandName->setFont(interfaceFont(15));
    QFont desktop = interfaceFont(8, QFont::Bold);
    desktop.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    m_desktop->setFont(desktop);
    m_saveState->setFont(interfaceFont(11));
    // Symbols are rendered in a given colour, so the sheet cannot recolour them; this pixmap and
    // all the icons below are made anew whenever the palette changes.
    m_saveStateCheck->setPixmap(symbolPixmap(QStringLiteral("check"), p.muted, QSize(12, 12), devicePixelRatioF()));
    const std::array<QToolButton*, 7> commandButtons = this->commandButtons();
    for (std::size_t i = 0; i < kCommands.size(); ++i)
        commandButtons[i]->setIcon(symbolIcon(QString::fromLatin1(kCommands[i].symbol), p.muted));
    m_zoomOut->setIcon(symbolIcon(QStringLiteral("minus"), p.muted));
    m_zoomIn->setIcon(symbolIcon(QStringLiteral("plus"), p.muted));
    menuButton(HeaderMenuKind::Zoom)->setIcon(symbolIcon(QStringLiteral("chevron-down"), p.muted));
    // The arrow is smaller than the other symbols, and the font is set here because it must come
    // after the sheet.
    menuButton(HeaderMenuKind::Zoom)->setIconSize(QSize(11, 11));
    menuButton(HeaderMenuKind::Zoom)->setFont(interfaceFont(11.5, QFont::DemiBold));
    menuButton(HeaderMenuKind::Settings)->setIcon(symbolIcon(QStringLiteral("settings"), p.muted));
}

} // namespace nivora
