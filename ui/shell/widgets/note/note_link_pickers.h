#pragma once

#include "ui/i18n/translate.h"
#include "ui/outline/node_links.h"

#include <QFrame>

#include <string>
#include <vector>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nivora {

// The selection a picker was opened on; it works on it whatever the cursor does meanwhile.
struct PickerRange {
    int from = 0;
    int to = 0;
    bool isEmpty() const { return from >= to; }
};

// A picker's own texts (Japanese sources, translated by the picker).
struct PickerTexts {
    QString name;
    QString heading;
    QString hint;
    QString confirm;
};

// The common frame of the three pickers: heading, hint, the picker's fields, the confirm
// button and "キャンセル". `refresh` enables the confirm button by the picker's rule.
class NoteLinkPicker : public QFrame {
    Q_OBJECT

public:
    NoteLinkPicker(const Translate& translate, const PickerTexts& texts, QWidget* parent);

    void openOn(PickerRange range, bool locked);
    void setLocked(bool locked);
    const PickerRange& range() const { return m_range; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }

signals:
    void closed();

protected:
    virtual bool ready() const = 0;
    void refresh();
    void addField(QWidget* field);
    void keyPressEvent(QKeyEvent* event) override;
    bool locked() const { return m_locked; }
    // Forgets the range and closes.
    void finish();

private:
    Translate m_translate;
    PickerRange m_range;
    bool m_locked = false;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_cancel = nullptr;
    QHBoxLayout* m_fields = nullptr;
};

class NodeLinkPicker : public NoteLinkPicker {
    Q_OBJECT

public:
    NodeLinkPicker(const Translate& translate, QWidget* parent);
    NodeLinkPicker(const Translate& translate, const PickerTexts& texts, QWidget* parent);
    // Fills the choices, presets the first target and clears the anchor choice.
    void setTargets(std::vector<LinkTarget> targets);
    // Chooses the node and its anchor when they are among the targets.
    void preset(const std::string& nodeId, const std::string& anchorId);
    QComboBox* nodeChoice() const { return m_node; }
    QComboBox* anchorChoice() const { return m_anchor; }

signals:
    void linkChosen(nivora::PickerRange range, const std::string& nodeId, const std::string& anchorId);

protected:
    bool ready() const override;

private:
    void fillAnchors();

    Translate m_translate;
    std::vector<LinkTarget> m_targets;
    QComboBox* m_node = nullptr;
    QComboBox* m_anchor = nullptr;
};

class WebLinkPicker : public NoteLinkPicker {
    Q_OBJECT

public:
    // How an address that is not http or https is met: the confirm button stays disabled, or
    // it explains why nothing happened and the picker stays open.
    enum class InvalidAddress { Disable, Explain };
    WebLinkPicker(const Translate& translate, QWidget* parent);
    WebLinkPicker(const Translate& translate, const PickerTexts& texts, InvalidAddress invalid, QWidget* parent);
    void presetAddress(const QString& href);
    QLineEdit* addressField() const { return m_address; }
    QLabel* errorLine() const { return m_error; }

signals:
    void linkChosen(nivora::PickerRange range, const std::string& href);

protected:
    bool ready() const override;

private:
    InvalidAddress m_invalid = InvalidAddress::Disable;
    QLineEdit* m_address = nullptr;
    QLabel* m_error = nullptr;
};

class AnchorPicker : public NoteLinkPicker {
    Q_OBJECT

public:
    AnchorPicker(const Translate& translate, QWidget* parent);
    // The anchors already in the stored note; an id among them cannot be set again.
    void setExistingIds(std::vector<std::string> ids) { m_existing = std::move(ids); }
    void clearField();
    QLineEdit* idField() const { return m_id; }

signals:
    void anchorChosen(nivora::PickerRange range, const std::string& id);

protected:
    bool ready() const override;

private:
    std::vector<std::string> m_existing;
    QLineEdit* m_id = nullptr;
};

} // namespace nivora
