/*
 * Builds a small panel of two entries, which announce collapsing or expanding the whole tree by a
 * signal and leave the work to the owner. Each entry is a button without text of its own that
 * holds two labels, so the main text and the key hint can have their own font and colour.
 * retranslate() fills in the main texts, which are empty until then.
 */
#include "ui/shell/widgets/tree/tree_menu_panel.h"

#include "ui/look/widgets/fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nivora {

namespace {

// An entry: its text on the left, the key hint on the right.
QPushButton* makeEntry(QWidget* parent, const QString& hint)
{
    auto* entry = new QPushButton(parent);
    entry->setObjectName(QStringLiteral("treeMenuEntry"));
    // A push button takes its size hint from its own text, which is empty here, and not from the
    // labels laid out inside it.
    entry->setFixedHeight(32);
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(10, 0, 10, 0);
    auto* text = new QLabel(entry);
    text->setObjectName(QStringLiteral("treeMenuText"));
    text->setFont(interfaceFont(12));
    auto* keys = new QLabel(hint, entry);
    keys->setObjectName(QStringLiteral("treeMenuHint"));
    keys->setFont(interfaceFont(10.5));
    // Mouse events over a label then go to the button beneath, so the entire entry reacts to
    // hovering and clicks.
    for (QLabel* label : {text, keys}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(text, 1);
    row->addWidget(keys);
    return entry;
}

void setEntryText(QPushButton* entry, const QString& text)
{
    // Finds the label by the object name given in makeEntry(); the two must agree, as the result
    // is used without a null check.
    entry->findChild<QLabel*>(QStringLiteral("treeMenuText"))->setText(text);
    // The button has no text for a screen reader to fall back on.
    entry->setAccessibleName(text);
}

} // namespace

TreeMenuPanel::TreeMenuPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("treeMenu"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(5, 5, 5, 5);
    column->setSpacing(1);
    // The hints are display text only; this panel registers no shortcut for them.
    m_collapse = makeEntry(this, QStringLiteral("Ctrl Shift ."));
    m_expand = makeEntry(this, QStringLiteral("Ctrl Shift ,"));
    column->addWidget(m_collapse);
    column->addWidget(m_expand);
    connect(m_collapse, &QPushButton::clicked, this, &TreeMenuPanel::collapseAllChosen);
    connect(m_expand, &QPushButton::clicked, this, &TreeMenuPanel::expandAllChosen);
}

void TreeMenuPanel::retranslate(const std::function<QString(const char*)>& translate)
{
    setEntryText(m_collapse, translate("すべて折りたたむ"));
    setEntryText(m_expand, translate("すべて展開"));
}

void TreeMenuPanel::setColors(const Palette& p)
{
    // One sheet on the panel reaches the entries and their labels through object names. Both
    // entries share the same names, so each rule colours the two alike.
    setStyleSheet(QStringLiteral("#treeMenu { background: %1; border: 1px solid %2; border-radius: 10px; }"
                                 "#treeMenuEntry { border: none; border-radius: 6px; background: transparent;"
                                 " text-align: left; }"
                                 "#treeMenuEntry:hover { background: %3; }"
                                 "#treeMenuText { color: %4; } #treeMenuHint { color: %5; }")
                      .arg(p.sheet.name(), p.line.name(), p.accentWash.name(), p.ink.name(), p.muted.name()));
}

} // namespace nivora
