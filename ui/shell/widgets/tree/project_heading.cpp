/*
 * Lays out a caption, the project's name and a menu button, and reports what the user asks for
 * without renaming or opening the tree menu itself. The full name is kept apart from the label,
 * which shows a version cut to the present width and is refreshed on each resize. Mouse events on
 * the label reach eventFilter(), which turns a left double-click or the context menu's entry into
 * renameRequested().
 */
#include "ui/shell/widgets/tree/project_heading.h"

#include "ui/look/widgets/fonts.h"
#include "ui/look/widgets/style_sheet.h"
#include "ui/look/widgets/symbols.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace nivora {

ProjectHeading::ProjectHeading(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_caption = new QLabel(QStringLiteral("OUTLINE"), this);
    m_caption->setObjectName(QStringLiteral("treeCaption"));
    QFont caption = interfaceFont(8, QFont::Bold);
    caption.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    m_caption->setFont(caption);
    texts->addWidget(m_caption);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("treeProjectName"));
    m_name->setFont(headingFont(18, QFont::DemiBold));
    // A name that contains markup is shown literally instead of being rendered as rich text.
    m_name->setTextFormat(Qt::PlainText);
    // With this policy a right-click reaches the label as a ContextMenu event, which eventFilter()
    // needs to see.
    m_name->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_name->installEventFilter(this);
    texts->addWidget(m_name);
    row->addLayout(texts, 1);

    m_menuButton = new QToolButton(this);
    m_menuButton->setObjectName(QStringLiteral("treeMenuButton"));
    m_menuButton->setFixedSize(29, 29);
    m_menuButton->setIconSize(QSize(16, 16));
    m_menuButton->setAutoRaise(true);
    m_menuButton->setCheckable(true);
    connect(m_menuButton, &QToolButton::clicked, this, &ProjectHeading::menuButtonClicked);
    row->addWidget(m_menuButton, 0, Qt::AlignTop);
}

void ProjectHeading::setName(const QString& name)
{
    m_fullName = name;
    showName();
}

void ProjectHeading::showName()
{
    // A heading 200 wide leaves 200 - 29 - 8 = 163 for the name; one 400 wide would leave 363 and
    // is held to kNameWidth. Below 37 the result would be negative, so it stops at 0.
    const int width = qMax(0, qMin(kNameWidth, this->width() - m_menuButton->width() - 8));
    m_name->setText(m_name->fontMetrics().elidedText(m_fullName, Qt::ElideRight, width));
    // Screen readers get the whole name, however much of it the label shows.
    m_name->setAccessibleName(m_fullName);
}

void ProjectHeading::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    showName();
}

void ProjectHeading::retranslate(const std::function<QString(const char*)>& translate)
{
    m_name->setToolTip(translate("ダブルクリックまたは右クリックで名前を変更"));
    m_menuButton->setAccessibleName(translate("ツリー操作"));
    m_menuButton->setToolTip(m_menuButton->accessibleName());
    // Kept for later because the context menu is built anew at each request.
    m_renameText = translate("名前の変更");
}

void ProjectHeading::setColors(const Palette& p)
{
    m_caption->setStyleSheet(QStringLiteral("color: %1;").arg(p.muted.name()));
    m_name->setStyleSheet(QStringLiteral("color: %1;").arg(p.ink.name()));
    // The colour is part of the icon, so a new palette needs a new icon; the style sheet alone
    // would not recolour it.
    m_menuButton->setIcon(symbolIcon(QStringLiteral("ellipsis"), p.muted));
    m_menuButton->setStyleSheet(QStringLiteral("#treeMenuButton { border: none; border-radius: 7px; }"
                                               "#treeMenuButton:hover, #treeMenuButton:checked { background: %1; }")
                                    .arg(p.lineSoft.name()));
}

bool ProjectHeading::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_name) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        emit renameRequested();
        return true;
    }
    if (event->type() == QEvent::ContextMenu) {
        // The last menu stays available through contextMenu() until the next request replaces it.
        // deleteLater() puts off its destruction until control is back in the event loop.
        if (m_menu) m_menu->deleteLater();
        m_menu = new QMenu(this);
        m_menu->setObjectName(QStringLiteral("treeHeadingMenu"));
        prepareRoundedPopup(m_menu);
        m_menu->addAction(m_renameText, this, &ProjectHeading::renameRequested);
        // popup() returns at once while the menu is still open, so the menu has to outlive this
        // call and can't be a local object.
        m_menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace nivora
