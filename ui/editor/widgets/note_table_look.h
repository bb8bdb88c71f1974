#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTextTable>
#include <QTimer>

class QTextDocument;

namespace nivora {

// Column widths of the note's tables: every cell at least kMinimumCellWidth wide, long cells
// wrapping before a table grows wider than the text (and a table that still does not fit
// scrolls sideways). Qt's table layout knows no minimum column width, so the widths are set as
// fixed column constraints, measured from the cells' own layouts. Column widths are never stored
// and tables cannot be edited as tables, so setting them is kept from the engine and the
// undo history: it is a look, not an edit.
class NoteTableLook : public QObject {
    Q_OBJECT

public:
    static constexpr double kMinimumCellWidth = 90;

    explicit NoteTableLook(QTextDocument& document);

    // The room a table of the note has: the text area's width.
    void setTextWidth(double width);
    // Every table again (after a change of the text size).
    void refitAll();
    // Fits the tables changed since the last fit whose cells are laid out now (the others
    // follow as the layout reaches them).
    void fit();

private:
    void changed(int from, int removed, int added);
    void markAll();
    // False when the table's cells are not laid out yet.
    bool fitTable(QTextTable& table);

    QTextDocument& m_document;
    QTimer m_pending;
    double m_textWidth = 0;
    // Only changed tables are measured again: a keystroke elsewhere costs no table.
    QList<QPointer<QTextTable>> m_stale;
    QList<QPointer<QTextTable>> m_waiting; // changed, but not laid out yet
};

} // namespace nivora
