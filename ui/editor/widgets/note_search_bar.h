#pragma once

#include "ui/editor/editor_search.h"
#include "ui/i18n/translate.h"
#include "ui/look/palette.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace nivora {

// The in-note search: the field, the counter ("3/7" or "0件") and, with more than one match,
// the previous and next buttons. Enter and Shift+Enter move cyclically, Escape empties.
class NoteSearchBar : public QWidget {
    Q_OBJECT

public:
    NoteSearchBar(const QTextDocument& document, Translate translate, QWidget* parent = nullptr);

    const EditorSearch& search() const { return m_search; }
    // The document changed: matches are found again.
    void recompute();
    // The hand-over of a search text: as typing it.
    void receive(const QString& text);
    void setPalette(const Palette& palette);

    QLineEdit* field() const { return m_field; }
    QLabel* counter() const { return m_counter; }
    QToolButton* previousButton() const { return m_previous; }
    QToolButton* nextButton() const { return m_next; }

signals:
    // The matches or the active one changed; `scroll` when the active match should be brought
    // into view (a new query or a move, not a document change).
    void matchesChanged(bool scroll);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh(bool scroll);

    EditorSearch m_search;
    Translate m_translate;
    QLineEdit* m_field = nullptr;
    QLabel* m_counter = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
};

} // namespace nivora
