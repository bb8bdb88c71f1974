#include "ui/shell/widgets/search/results_table.h"

#include "ui/shell/widgets/search/results_model.h"

#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>
#include <utility>

namespace nivora {

namespace {

// Column heads drawn flat: muted text on the panel, a line beneath.
class ResultsHeader : public QHeaderView {
public:
    explicit ResultsHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

    void setLook(const QFont& font, const QColor& text, const QColor& background, const QColor& line)
    {
        m_font = font;
        m_text = text;
        m_background = background;
        m_line = line;
        setFont(font);
        updateGeometry();
        viewport()->update();
    }

    QSize sizeHint() const override
    {
        return {QHeaderView::sizeHint().width(),
                QFontMetrics(m_font).height() + 2 * SearchResultsDelegate::kPaddingY + 1};
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override
    {
        painter->save();
        painter->fillRect(rect, m_background);
        painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), m_line);
        painter->setFont(m_font);
        painter->setPen(m_text);
        const QRect text = rect.adjusted(SearchResultsDelegate::kPaddingX, 0, -SearchResultsDelegate::kPaddingX, -1);
        const QString head = model() ? model()->headerData(section, orientation()).toString() : QString();
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(m_font).elidedText(head, Qt::ElideRight, text.width()));
        painter->restore();
    }

private:
    QFont m_font;
    QColor m_text;
    QColor m_background;
    QColor m_line;
};

} // namespace

SearchResultsTable::SearchResultsTable(QWidget* parent)
    : QTableView(parent), m_delegate(new SearchResultsDelegate(this)), m_empty(new QLabel(viewport()))
{
    setHorizontalHeader(new ResultsHeader(this));
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setItemDelegate(m_delegate);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scrolling by rows keeps the top row in place while rows above it are still estimates.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setTabKeyNavigation(false);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    for (QWidget* widget : {static_cast<QWidget*>(this), viewport(), static_cast<QWidget*>(horizontalHeader())})
        widget->setContextMenuPolicy(Qt::PreventContextMenu);

    m_empty->setContentsMargins(SearchResultsDelegate::kPaddingX, SearchResultsDelegate::kPaddingY,
                                SearchResultsDelegate::kPaddingX, SearchResultsDelegate::kPaddingY);
    m_empty->setWordWrap(true);
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_empty->hide();

    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        // Heights follow the widths.
        m_measured.assign(m_measured.size(), false);
        fitVisibleRows();
        viewport()->update();
    });
}

void SearchResultsTable::setResultsModel(SearchResultsModel* model)
{
    m_model = model;
    setModel(model);
    connect(model, &QAbstractItemModel::modelReset, this, &SearchResultsTable::rowsReplaced);
    rowsReplaced();
}

void SearchResultsTable::setLook(const SearchResultsDelegate::Look& look, const QColor& background, const QColor& line)
{
    m_delegate->setLook(look);
    // Sets every row back to the estimate; rowsReplaced below measures the visible ones again.
    verticalHeader()->setDefaultSectionSize(estimatedRowHeight());
    static_cast<ResultsHeader*>(horizontalHeader())->setLook(look.snippetFont, look.muted, background, line);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Window, background);
    setPalette(palette);
    viewport()->setAutoFillBackground(true);
    // The application's style sheet would hand these widgets the application palette again.
    setStyleSheet(QStringLiteral("QTableView { background: %1; border: none; }").arg(background.name()));
    m_empty->setFont(look.snippetFont);
    m_empty->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(look.muted.name()));
    rowsReplaced();
}

void SearchResultsTable::setEmptyText(const QString& text)
{
    m_empty->setText(text);
    m_empty->adjustSize();
}

void SearchResultsTable::rowsReplaced()
{
    const int rows = m_model ? m_model->rowCount() : 0;
    m_measured.assign(static_cast<std::size_t>(rows), false);
    m_pressedRow = -1;
    m_empty->setVisible(rows == 0);
    fitColumns();
    // Rows in view get their heights now, so positions asked before the next paint are right.
    fitVisibleRows();
    hoverUnderPointer();
    viewport()->update();
}

// Most snippets wrap to a few lines; a row in view gets its real height anyway.
int SearchResultsTable::estimatedRowHeight() const
{
    return 3 * QFontMetrics(m_delegate->look().snippetFont).lineSpacing() + 2 * SearchResultsDelegate::kPaddingY;
}

void SearchResultsTable::fitColumns()
{
    const int width = viewport()->width();
    m_empty->setFixedWidth(width);
    m_empty->adjustSize();
    // Both set here, not stretched by the header: its stretching comes later and unannounced,
    // and the row heights depend on both widths.
    const int nodeWidth = static_cast<int>(std::lround(width * kNodeColumnShare));
    horizontalHeader()->resizeSection(SearchResultsModel::NodeColumn, nodeWidth);
    horizontalHeader()->resizeSection(SearchResultsModel::SnippetColumn, width - nodeWidth);
}

void SearchResultsTable::fitVisibleRows()
{
    const int rows = m_model ? m_model->rowCount() : 0;
    if (rows == 0 || static_cast<int>(m_measured.size()) != rows) return;
    const int bottom = viewport()->height();
    const QScrollBar* scrollBar = verticalScrollBar();
    const bool atEnd = scrollBar->value() > 0 && scrollBar->value() == scrollBar->maximum();
    bool resized = false;
    for (int row = std::max(0, rowAt(0)); row < rows; ++row) {
        if (!m_measured[static_cast<std::size_t>(row)]) {
            m_measured[static_cast<std::size_t>(row)] = true;
            int height = 0;
            for (int column = 0; column < m_model->columnCount(); ++column)
                height = std::max(height, m_delegate->cellHeight(m_model->index(row, column), columnWidth(column)));
            if (height != rowHeight(row)) {
                setRowHeight(row, height);
                resized = true;
            }
        }
        if (rowViewportPosition(row) + rowHeight(row) >= bottom) break;
    }
    if (resized) followMeasuredRange(atEnd);
}

// The scroll range was set from estimates; once rows are measured it is set again, after the
// current event (this may run while scrolling or painting). A view at its end stays there, so
// the last row can be reached.
void SearchResultsTable::followMeasuredRange(bool atEnd)
{
    m_keepAtEnd = m_keepAtEnd || atEnd;
    if (m_rangeQueued) return;
    m_rangeQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_rangeQueued = false;
            updateGeometries();
            if (std::exchange(m_keepAtEnd, false)) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        },
        Qt::QueuedConnection);
}

void SearchResultsTable::paintEvent(QPaintEvent* event)
{
    fitVisibleRows();
    QTableView::paintEvent(event);
}

void SearchResultsTable::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    fitColumns();
    fitVisibleRows();
}

void SearchResultsTable::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Kept here: the window must not see Enter as its own.
        event->accept();
        if (currentIndex().isValid()) emit rowActivated(currentIndex().row());
        return;
    }
    QTableView::keyPressEvent(event);
}

void SearchResultsTable::mousePressEvent(QMouseEvent* event)
{
    m_pressedRow = event->button() == Qt::LeftButton ? rowAt(event->position().toPoint().y()) : -1;
    QTableView::mousePressEvent(event);
}

void SearchResultsTable::mouseReleaseEvent(QMouseEvent* event)
{
    const int row = rowAt(event->position().toPoint().y());
    const bool click = event->button() == Qt::LeftButton && row >= 0 && row == m_pressedRow;
    m_pressedRow = -1;
    QTableView::mouseReleaseEvent(event);
    // Last: opening a hit may change what the table shows.
    if (click) emit rowActivated(row);
}

void SearchResultsTable::mouseMoveEvent(QMouseEvent* event)
{
    setHoveredRow(rowAt(event->position().toPoint().y()));
    QTableView::mouseMoveEvent(event);
}

bool SearchResultsTable::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave) setHoveredRow(-1);
    return QTableView::viewportEvent(event);
}

void SearchResultsTable::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    fitVisibleRows();
    hoverUnderPointer();
}

void SearchResultsTable::keyboardSearch(const QString&)
{
    // Typing to find a row would build the snippet of every row it passes.
}

void SearchResultsTable::hoverUnderPointer()
{
    const QPoint pointer = viewport()->mapFromGlobal(QCursor::pos());
    setHoveredRow(viewport()->underMouse() && viewport()->rect().contains(pointer) ? rowAt(pointer.y()) : -1);
}

void SearchResultsTable::setHoveredRow(int row)
{
    const int before = m_delegate->hoveredRow();
    if (row == before) return;
    m_delegate->setHoveredRow(row);
    updateRow(before);
    updateRow(row);
}

void SearchResultsTable::updateRow(int row)
{
    if (row < 0 || !m_model || row >= m_model->rowCount()) return;
    viewport()->update(QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row)));
}

} // namespace nivora
