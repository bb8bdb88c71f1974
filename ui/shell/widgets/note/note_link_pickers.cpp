/*
 * Builds the small panels that collect a node link, a web address or an anchor id for a range of
 * text. A caller passes the range and the lock state to openOn; edits in the fields lead to
 * refresh, which asks the concrete picker's ready whether the confirm button may be pressed. On
 * confirm, a picker copies its range and field values, closes through finish, and then emits them
 * in its signal. It doesn't edit the note itself: applying the link is left to whoever is
 * connected.
 */
#include "ui/shell/widgets/note/note_link_pickers.h"

#include "ui/text/web_address.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace nivora {

namespace {

// Letters and digits here mean ASCII ones: "section-1" passes whole, while a space, a dot or "é"
// is refused.
bool isAnchorIdCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u':'
        || c == u'-';
}

} // namespace

// The field row stays empty until a subclass calls addField. The confirm button is not connected
// here and refresh is not called, because ready is pure virtual and the subclass's fields don't
// exist yet.
NoteLinkPicker::NoteLinkPicker(const Translate& translate, const PickerTexts& texts, QWidget* parent)
    : QFrame(parent), m_translate(translate)
{
    const QString& heading = texts.heading;
    const QString& hint = texts.hint;
    const QString& confirmText = texts.confirm;
    setObjectName(QStringLiteral("notePicker"));
    setAccessibleName(translate(texts.name));
    setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    auto* title = new QLabel(translate(heading), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    column->addWidget(new QLabel(translate(hint), this));
    m_fields = new QHBoxLayout;
    column->addLayout(m_fields);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_confirm = new QPushButton(translate(confirmText), this);
    m_cancel = new QPushButton(translate(QStringLiteral("キャンセル")), this);
    buttons->addWidget(m_confirm);
    buttons->addWidget(m_cancel);
    column->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &NoteLinkPicker::finish);
    hide();
}

void NoteLinkPicker::openOn(PickerRange range, bool locked)
{
    m_range = range;
    m_locked = locked;
    show();
    refresh();
}

// For a lock that changes while the picker is open: the range and the fields stay, just the button
// is judged again.
void NoteLinkPicker::setLocked(bool locked)
{
    m_locked = locked;
    refresh();
}

void NoteLinkPicker::refresh()
{
    // An empty range such as 5 to 5 keeps the button disabled even when the fields are filled in.
    m_confirm->setEnabled(!m_locked && !m_range.isEmpty() && ready());
}

void NoteLinkPicker::addField(QWidget* field)
{
    // Equal stretch, so two fields share the row's width evenly.
    m_fields->addWidget(field, 1);
}

void NoteLinkPicker::keyPressEvent(QKeyEvent* event)
{
    // Escape inside a picker cancels it, like its "キャンセル" button.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        finish();
        return;
    }
    QFrame::keyPressEvent(event);
}

// Serves cancel and confirm alike, so closed() also goes out on confirm, ahead of the picker's
// result signal. Confirm handlers must copy range() before calling this, since it is empty
// afterwards.
void NoteLinkPicker::finish()
{
    m_range = {};
    hide();
    emit closed();
}

NodeLinkPicker::NodeLinkPicker(const Translate& translate, QWidget* parent)
    : NodeLinkPicker(translate,
                     {QStringLiteral("ノードへのリンク"), QStringLiteral("選択した文字をノードにリンク"),
                      QStringLiteral("まず本文中の文字を選択し、リンク先ノードを選んでください。"),
                      QStringLiteral("リンクを作成")},
                     parent)
{
}

NodeLinkPicker::NodeLinkPicker(const Translate& translate, const PickerTexts& texts, QWidget* parent)
    : NoteLinkPicker(translate, texts, parent), m_translate(translate)
{
    m_node = new QComboBox(this);
    m_anchor = new QComboBox(this);
    addField(m_node);
    addField(m_anchor);
    // Anchors belong to a node, so a new node means a new anchor list. fillAnchors mutes the
    // anchor box, hence the explicit refresh.
    connect(m_node, &QComboBox::currentIndexChanged, this, [this] {
        fillAnchors();
        refresh();
    });
    connect(m_anchor, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    connect(confirmButton(), &QPushButton::clicked, this, [this] {
        if (!ready() || locked() || range().isEmpty()) return;
        const PickerRange chosen = range();
        // Read before the anchor box is reset below, which would replace the current anchor with
        // the placeholder's data.
        const std::string nodeId = m_node->currentData().toString().toStdString();
        const std::string anchorId = m_anchor->currentData().toString().toStdString();
        finish();
        m_anchor->setCurrentIndex(0);
        emit linkChosen(chosen, nodeId, anchorId);
    });
}

void NodeLinkPicker::setTargets(std::vector<LinkTarget> targets)
{
    m_targets = std::move(targets);
    // Clearing and refilling would otherwise fire currentIndexChanged on half-built lists;
    // fillAnchors and refresh run once by hand at the end instead.
    const QSignalBlocker quiet(m_node);
    m_node->clear();
    m_node->addItem(m_translate(QStringLiteral("リンク先ノードを選択")), QString());
    for (const LinkTarget& target : m_targets)
        m_node->addItem(QString::fromStdString(target.title), QString::fromStdString(target.nodeId));
    m_node->setCurrentIndex(m_targets.empty() ? 0 : 1);
    fillAnchors();
    refresh();
}

void NodeLinkPicker::preset(const std::string& nodeId, const std::string& anchorId)
{
    // The node comes first, because changing it rebuilds the anchor list searched below. Row 0 is
    // the placeholder and -1 means not found, so either leaves the present choice alone.
    const int node = m_node->findData(QString::fromStdString(nodeId));
    if (node > 0) m_node->setCurrentIndex(node);
    const int anchor = m_anchor->findData(QString::fromStdString(anchorId));
    if (anchor > 0) m_anchor->setCurrentIndex(anchor);
    refresh();
}

void NodeLinkPicker::fillAnchors()
{
    const QSignalBlocker quiet(m_anchor);
    m_anchor->clear();
    m_anchor->addItem(m_translate(QStringLiteral("リンク先IDを選択")), QString());
    // Row 0 is the placeholder, so row 3 stands for m_targets[2]. With the placeholder or nothing
    // chosen the index is negative and the anchor box keeps just its own placeholder.
    const int index = m_node->currentIndex() - 1;
    if (index < 0 || index >= int(m_targets.size())) return;
    for (const LinkAnchor& anchor : m_targets[std::size_t(index)].anchors) {
        QString shown = QString::fromStdString(anchor.id);
        if (!anchor.label.empty()) shown += QStringLiteral(" — ") + QString::fromStdString(anchor.label);
        m_anchor->addItem(shown, QString::fromStdString(anchor.id));
    }
}

bool NodeLinkPicker::ready() const
{
    return m_node->currentIndex() > 0 && m_anchor->currentIndex() > 0;
}

WebLinkPicker::WebLinkPicker(const Translate& translate, QWidget* parent)
    : WebLinkPicker(translate,
                    {QStringLiteral("外部リンクを設定"), QStringLiteral("選択した文字に外部リンクを設定"),
                     QStringLiteral("httpまたはhttpsのURLを入力してください。"), QStringLiteral("リンクを設定")},
                    InvalidAddress::Disable, parent)
{
}

WebLinkPicker::WebLinkPicker(const Translate& translate, const PickerTexts& texts, InvalidAddress invalid,
                             QWidget* parent)
    : NoteLinkPicker(translate, texts, parent), m_invalid(invalid)
{
    m_address = new QLineEdit(this);
    m_address->setPlaceholderText(QStringLiteral("https://example.com"));
    addField(m_address);
    m_error = new QLabel(translate(QStringLiteral("httpまたはhttpsのURLを入力してください。")), this);
    m_error->setObjectName(QStringLiteral("pickerError"));
    m_error->setStyleSheet(QStringLiteral("color: #c0392b;"));
    m_error->hide();
    // The column made by the base constructor, so the error line lands below the buttons.
    layout()->addWidget(m_error);
    connect(m_address, &QLineEdit::textChanged, this, [this] {
        m_error->hide();
        refresh();
    });
    const auto apply = [this] {
        // Return in the address field arrives here even while the button is disabled, so the
        // button's state is tested for both routes.
        if (!confirmButton()->isEnabled()) return;
        const PickerRange chosen = range();
        const std::string href = normalizeWebAddress(m_address->text().toStdString());
        // Reached in Explain mode, where ready accepts whatever is typed. The picker keeps its
        // range and stays open for a correction.
        if (href.empty()) {
            m_error->show();
            return;
        }
        m_error->hide();
        finish();
        emit linkChosen(chosen, href);
    };
    connect(confirmButton(), &QPushButton::clicked, this, apply);
    connect(m_address, &QLineEdit::returnPressed, this, apply);
}

void WebLinkPicker::presetAddress(const QString& href)
{
    m_address->setText(href);
    m_address->setFocus(Qt::OtherFocusReason);
}

bool WebLinkPicker::ready() const
{
    // The button must stay pressable in this mode, or the explanation could not be shown.
    if (m_invalid == InvalidAddress::Explain) return true;
    return !normalizeWebAddress(m_address->text().toStdString()).empty();
}

AnchorPicker::AnchorPicker(const Translate& translate, QWidget* parent)
    : NoteLinkPicker(translate,
                     {QStringLiteral("ページ内リンクIDを設定"), QStringLiteral("選択した文字にリンク先IDを設定"),
                      QStringLiteral("リンク先にしたい文字を選択し、重複しないIDを設定してください。"),
                      QStringLiteral("IDを設定")},
                     parent)
{
    m_id = new QLineEdit(this);
    m_id->setPlaceholderText(translate(QStringLiteral("例: section-1")));
    addField(m_id);
    // textEdited comes from the user's typing and not from setText, so putting the filtered text
    // back doesn't run this handler again.
    connect(m_id, &QLineEdit::textEdited, this, [this](const QString& text) {
        QString kept;
        for (QChar c : text)
            if (isAnchorIdCharacter(c)) kept += c;
        if (kept != text) {
            // Worked out before setText moves the cursor to the end. A space typed inside "abcd"
            // gives "ab cd" with the cursor at 3; one character is dropped, so it returns to 2.
            const int cursor = m_id->cursorPosition() - int(text.size() - kept.size());
            m_id->setText(kept);
            m_id->setCursorPosition(std::max(0, cursor));
        }
        refresh();
    });
    // Catches changes made by code, such as clearField, which don't emit textEdited.
    connect(m_id, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(confirmButton(), &QPushButton::clicked, this, [this] {
        if (!confirmButton()->isEnabled()) return;
        const PickerRange chosen = range();
        const std::string id = m_id->text().trimmed().toStdString();
        finish();
        clearField();
        emit anchorChosen(chosen, id);
    });
}

void AnchorPicker::clearField()
{
    m_id->clear();
}

// The comparison is exact, so "Intro" is accepted beside an existing "intro".
bool AnchorPicker::ready() const
{
    const std::string id = m_id->text().trimmed().toStdString();
    return !id.empty() && std::find(m_existing.begin(), m_existing.end(), id) == m_existing.end();
}

} // namespace nivora
