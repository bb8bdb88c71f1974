#pragma once

#include "ui/look/palette.h"

#include <QLocale>
#include <QWidget>

#include <memory>

class QLabel;

namespace nivora {

class WorkspaceState;

// The status line: node count, the note's cursor and size, the selection, where the project is
// saved, its encryption and the key reminder. Follows the state's signals.
class StatusLine : public QWidget {
    Q_OBJECT

public:
    // `numbers` formats the figures (the system's locale).
    StatusLine(WorkspaceState& state, QLocale numbers, QWidget* parent = nullptr);

    void setPalette(const Palette& palette);
    void setNarrow(bool narrow);
    void refresh();
    // The labels left to right, for tests and accessibility.
    QString itemText(int index) const;

private:
    WorkspaceState& m_state;
    QLocale m_numbers;
    QLabel* m_items[6] = {};
    // The totals of the body last counted, so a cursor report does not recount the note.
    const void* m_countedBody = nullptr;
    int m_characters = 0;
    int m_lines = 1;
};

} // namespace nivora
