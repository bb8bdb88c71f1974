#pragma once

#include "ui/i18n/translate.h"
#include "ui/look/palette.h"

#include <QWidget>

#include <string>
#include <vector>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;

namespace nivora {

// The node's tags as chips ("#tag" and a cross; a click removes it) and the entry field of at
// most 32 characters. Enter adds (trimmed, one "#" removed, no duplicates), Escape clears.
class NoteTagsRow : public QWidget {
    Q_OBJECT

public:
    NoteTagsRow(Translate translate, QWidget* parent = nullptr);

    void setTags(const std::vector<std::string>& tags, bool locked);
    void setPalette(const Palette& palette, const QColor& accent);
    QLineEdit* field() const { return m_field; }
    const std::vector<QToolButton*>& chips() const { return m_chips; }

signals:
    void tagsChanged(const std::vector<std::string>& tags);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void styleChips();

    Translate m_translate;
    std::vector<std::string> m_tags;
    QHBoxLayout* m_row = nullptr;
    QLabel* m_symbol = nullptr;
    std::vector<QToolButton*> m_chips;
    QLineEdit* m_field = nullptr;
    const Palette* m_palette = nullptr;
    QColor m_accent;
};

} // namespace nivora
