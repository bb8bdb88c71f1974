/*
 * Builds a fixed-width panel in which every choice ends in one signal, iconChosen(), carrying the
 * icon or nothing and whether the panel should close. Symbol buttons and the remove button report
 * with closes set, while typing in the free field reports on each change without it. The texts
 * stay empty until retranslate() and the colours unset until setColors(), so the owner calls both
 * before showing it. Closing is only asked for, through closeRequested() or the flag; nothing here
 * hides the panel.
 */
#include "ui/shell/widgets/tree/icon_picker.h"

#include "ui/look/widgets/fonts.h"
#include "ui/outline/tree_gestures.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace nivora {

namespace {

const char* const kSymbols[] = {"📁", "📄", "⭐", "💡", "✅", "📌", "🚩", "🧭", "📝",
                                "🔖", "🎯", "💬", "📓", "📒", "📘", "📗", "📙",    "📕"};

} // namespace

IconPicker::IconPicker(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("iconPicker"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 9, 10, 10);
    column->setSpacing(7);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("iconPickerHeading"));
    m_heading->setFont(interfaceFont(11, QFont::DemiBold));
    column->addWidget(m_heading);

    auto* grid = new QGridLayout;
    grid->setSpacing(3);
    int i = 0;
    for (const char* symbol : kSymbols) {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("iconPickerSymbol"));
        button->setText(QString::fromUtf8(symbol));
        button->setFont(interfaceFont(16));
        button->setFixedSize(30, 28);
        button->setAutoRaise(true);
        button->setAccessibleName(button->text());
        // Each connection captures its own copy of the text, so the handler doesn't depend on the
        // loop variable.
        const std::string icon(symbol);
        connect(button, &QToolButton::clicked, this, [this, icon] { emit iconChosen(icon, true); });
        // Filled row by row: the seventh symbol, i = 6, goes to row 1, column 0, and the last, i =
        // 17, to row 2, column 5.
        grid->addWidget(button, i / 6, i % 6);
        m_symbols.push_back(button);
        ++i;
    }
    column->addLayout(grid);

    m_freeLabel = new QLabel(this);
    m_freeLabel->setObjectName(QStringLiteral("iconPickerLabel"));
    m_freeLabel->setFont(interfaceFont(10.5));
    column->addWidget(m_freeLabel);
    m_free = new QLineEdit(this);
    m_free->setObjectName(QStringLiteral("iconPickerField"));
    m_free->setMaxLength(8); // UTF-16 code units, as QLineEdit counts
    m_free->setFont(interfaceFont(12));
    m_freeLabel->setBuddy(m_free);
    m_free->installEventFilter(this);
    connect(m_free, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Text for which freeIconOf() gives no value is not reported, so the icon chosen before
        // stands.
        if (auto icon = freeIconOf(text.toStdString())) emit iconChosen(icon, false);
    });
    column->addWidget(m_free);

    m_remove = new QToolButton(this);
    m_remove->setObjectName(QStringLiteral("iconPickerRemove"));
    m_remove->setFont(interfaceFont(10.5));
    m_remove->setAutoRaise(true);
    // An empty optional means no icon, which differs from simply closing the panel.
    connect(m_remove, &QToolButton::clicked, this, [this] { emit iconChosen(std::nullopt, true); });
    column->addWidget(m_remove, 0, Qt::AlignLeft);
}

QToolButton* IconPicker::symbolButton(int i) const
{
    // The index is checked while still signed; -1 or 18 gives null instead of reaching the vector.
    return i >= 0 && i < static_cast<int>(m_symbols.size()) ? m_symbols[static_cast<std::size_t>(i)] : nullptr;
}

void IconPicker::reset()
{
    // clear() would emit textChanged, and the handler set in the constructor would take it for
    // typing. The blocker silences the field until this function returns.
    const QSignalBlocker quiet(m_free);
    m_free->clear();
}

void IconPicker::retranslate(const std::function<QString(const char*)>& translate)
{
    m_heading->setText(translate("アイコン"));
    m_freeLabel->setText(translate("好きな絵文字"));
    m_free->setPlaceholderText(translate("Win + . で入力"));
    // Reads the label back, so it has to come after the label's new text is set.
    m_free->setAccessibleName(m_freeLabel->text());
    m_remove->setText(translate("アイコンを外す"));
}

void IconPicker::setColors(const Palette& p)
{
    // The selectors match the object names given in the constructor, so renaming one there
    // silently drops its rule here.
    setStyleSheet(
        QStringLiteral("#iconPicker { background: %1; border: 1px solid %2; border-radius: 10px; }"
                       "#iconPickerHeading { color: %3; }"
                       "#iconPickerLabel { color: %4; }"
                       "#iconPickerSymbol { border: none; border-radius: 6px; background: transparent; }"
                       "#iconPickerSymbol:hover { background: %5; }"
                       "#iconPickerField { border: 1px solid %2; border-radius: 6px; padding: 3px 6px;"
                       " background: %1; color: %3; }"
                       "#iconPickerField:focus { border-color: %6; }"
                       "#iconPickerRemove { border: none; color: %4; padding: 2px 4px; border-radius: 5px; }"
                       "#iconPickerRemove:hover { background: %5; color: %3; }")
            .arg(p.sheet.name(), p.line.name(), p.ink.name(), p.muted.name(), p.lineSoft.name(), p.accent.name()));
}

bool IconPicker::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends ShortcutOverride before the key press. Accepting it keeps a window shortcut from
    // taking the key, which then comes back as an ordinary KeyPress. Only that second event emits,
    // so one press asks for closing once.
    if (watched == m_free && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            event->accept();
            if (event->type() == QEvent::KeyPress) emit closeRequested();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void IconPicker::mousePressEvent(QMouseEvent* event)
{
    // An ignored mouse event would travel on to the parent widget; accepting it ends it here.
    event->accept();
}

void IconPicker::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

} // namespace nivora
