#pragma once

#include "ui/look/palette.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;

namespace nivora {

class SearchResultsModel;
class SearchResultsTable;
class WorkspaceState;

// The global search results: a panel along the window's right edge with a heading, the number
// of hits and the table of hits. It is shown exactly while the global search is on, and drawn
// over the work area with a soft shadow to its left. A click or Enter on a hit opens it.
class SearchResultsPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 300;
    static constexpr int kTop = 198; // below the window's top

    SearchResultsPanel(WorkspaceState& state, QWidget* parent = nullptr);
    ~SearchResultsPanel() override;

    // The panel's place in a window of that width whose status line begins at statusLineTop.
    static QRect geometryIn(int windowWidth, int statusLineTop);
    void placeIn(int windowWidth, int statusLineTop) { setGeometry(geometryIn(windowWidth, statusLineTop)); }

    void setPalette(const Palette& palette);
    using QWidget::setPalette;

    const SearchResultsModel& model() const { return *m_model; }
    SearchResultsTable* table() const { return m_table; }
    const QLabel* countLabel() const { return m_count; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void retranslate();
    void refresh();
    void placeShadow();

    WorkspaceState& m_state;
    Palette m_palette;
    SearchResultsModel* m_model = nullptr;
    SearchResultsTable* m_table = nullptr;
    QLabel* m_heading = nullptr;
    QLabel* m_count = nullptr;
    QPointer<QWidget> m_shadow; // a sibling: it lies outside the panel
};

} // namespace nivora
