#pragma once

#include "ui/i18n/translate.h"
#include "ui/look/palette.h"

#include <QScrollArea>

#include <string>
#include <vector>

class QToolButton;

namespace nivora {

class WorkspaceState;

// One drawn tab, as the strip lays it out.
struct TabGeometry {
    std::string projectId;
    QRect rect;
    QRect close; // empty while only one project is open
};

// The project tabs: one per project in workspace order, the active one joined to the work
// area, the unsaved dot, "×" while more than one is open, "+" after the last. Scrolls sideways
// when the tabs do not fit. Reads everything from the state; closing goes to closeRequested so
// the file workflows can ask first.
class TabStrip : public QScrollArea {
    Q_OBJECT

public:
    TabStrip(WorkspaceState& state, QWidget* parent = nullptr);

    void setPalette(const Palette& palette);
    void retranslate(const Translate& translate);

    const std::vector<TabGeometry>& tabs() const;
    QToolButton* plusButton() const;
    // Tab coordinates are those of this widget.
    QPoint tabsOrigin() const;

signals:
    void closeRequested(const std::string& projectId);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    class Row;
    Row* m_row = nullptr;
};

} // namespace nivora
