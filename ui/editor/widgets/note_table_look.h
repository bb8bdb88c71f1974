#pragma once

#include <QObject>
#include <QTimer>

class QTextDocument;
class QTextTable;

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
    // Fits every table whose cells are laid out now (later ones follow as the layout reaches them).
    void fit();

private:
    void fitTable(QTextTable& table);

    QTextDocument& m_document;
    QTimer m_pending;
    double m_textWidth = 0;
};

} // namespace nivora
