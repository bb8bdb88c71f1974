#pragma once

#include "ui/shell/widgets/search/results_delegate.h"

#include <QTableView>

#include <vector>

class QLabel;

namespace nivora {

class SearchResultsModel;

// The table of search hits. Rows are as tall as their wrapped text, but a row is measured only
// once it comes into view (others keep an estimate), so ten thousand hits cost what the visible
// rows cost. The whole row under the pointer is highlighted; a primary click or Enter on a row
// activates it. Without rows, the heads are followed by the empty text.
class SearchResultsTable : public QTableView {
    Q_OBJECT

public:
    explicit SearchResultsTable(QWidget* parent = nullptr);

    void setResultsModel(SearchResultsModel* model);
    void setLook(const SearchResultsDelegate::Look& look, const QColor& background, const QColor& line);
    void setEmptyText(const QString& text);
    // The label shown instead of rows when there are none.
    const QLabel* emptyLabel() const { return m_empty; }
    int hoveredRow() const { return m_delegate->hoveredRow(); }

    // Heads of the columns' share of the width: the node column takes this much.
    static constexpr double kNodeColumnShare = 0.38;

signals:
    void rowActivated(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyboardSearch(const QString& search) override;

private:
    void rowsReplaced();
    void fitColumns();
    void fitVisibleRows();
    void followMeasuredRange(bool atEnd);
    int estimatedRowHeight() const;
    void setHoveredRow(int row);
    void updateRow(int row);
    void hoverUnderPointer();

    SearchResultsModel* m_model = nullptr;
    SearchResultsDelegate* m_delegate = nullptr;
    QLabel* m_empty = nullptr;
    std::vector<bool> m_measured; // per row: height taken from its text
    int m_pressedRow = -1;
    bool m_rangeQueued = false;
    bool m_keepAtEnd = false;
};

} // namespace nivora
