/*
 * Lays out the heading, the hit count and the table, and ties them to the workspace's signals. A
 * search change runs refresh(), which reloads the model, then the count, then the visibility; a
 * selection change goes straight to the model. An activated row travels back to the workspace as a
 * node id. The shadow is a sibling widget and does not follow the panel by itself, so event()
 * places it anew whenever the panel moves, resizes, shows, hides or is restacked.
 */
#include "ui/shell/widgets/search/results_panel.h"

#include "ui/shell/widgets/search/results_model.h"
#include "ui/shell/widgets/search/results_table.h"
#include "ui/look/widgets/fonts.h"
#include "ui/shell/workspace_state.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace nivora {

namespace {

constexpr int kShadowWidth = 14;

// A gradient that darkens toward the panel's left edge.
class LeftShadow : public QWidget {
public:
    explicit LeftShadow(QWidget* parent) : QWidget(parent)
    {
        // The shadow lies over a strip of the work area, so mouse events must pass through to what
        // is beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    void setDark(bool dark)
    {
        // Out of 255: black at about 27% by the panel's edge on a dark palette, about 11% on a
        // light one.
        m_alpha = dark ? 70 : 28;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, width(), 0);
        gradient.setColorAt(0, QColor(0, 0, 0, 0));
        gradient.setColorAt(1, QColor(0, 0, 0, m_alpha));
        painter.fillRect(rect(), gradient);
    }

private:
    int m_alpha = 28;
};

void setTextColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

SearchResultsPanel::SearchResultsPanel(WorkspaceState& state, QWidget* parent)
    : QWidget(parent),
      m_state(state),
      m_model(new SearchResultsModel(state, this)),
      m_table(new SearchResultsTable(this)),
      m_heading(new QLabel(this)),
      m_count(new QLabel(this))
{
    setContextMenuPolicy(Qt::PreventContextMenu);
    m_table->setResultsModel(m_model);
    if (parent) {
        m_shadow = new LeftShadow(parent);
        // A child is shown with its parent unless hidden; the shadow shows only with the panel.
        m_shadow->hide();
    }

    auto* heading = new QHBoxLayout;
    heading->setContentsMargins(12, 10, 12, 8);
    heading->addWidget(m_heading);
    heading->addStretch();
    heading->addWidget(m_count);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 0, 0, 0); // the border line
    layout->setSpacing(0);
    layout->addLayout(heading);
    layout->addWidget(m_table, 1);

    connect(m_table, &SearchResultsTable::rowActivated, this, [this](int row) {
        // The id is copied out of the model first, because opening a hit may replace the rows it
        // came from.
        const std::string id = m_model->nodeIdAt(row);
        if (!id.empty()) m_state.openSearchHit(id);
    });
    connect(&state, &WorkspaceState::globalSearchChanged, this, &SearchResultsPanel::refresh);
    connect(&state, &WorkspaceState::selectionChanged, m_model, &SearchResultsModel::refreshSelection);
    connect(&state, &WorkspaceState::languageChanged, this, &SearchResultsPanel::retranslate);

    // The signals report only later changes, so the palette, texts and current hits are applied
    // once here, after the widgets they touch exist.
    setPalette(lightPalette());
    retranslate();
    refresh();
}

SearchResultsPanel::~SearchResultsPanel()
{
    // The shadow belongs to the panel's parent and would outlive the panel. If the parent has
    // already destroyed it, the QPointer is null and the delete does nothing.
    delete m_shadow.data();
}

QRect SearchResultsPanel::geometryIn(int windowWidth, int statusLineTop)
{
    // A window 1000 wide with its status line at 700 gives x 700, y 198, width 300 and height 502.
    // A status line above kTop gives height 0, not a negative one.
    return {windowWidth - kWidth, kTop, kWidth, std::max(0, statusLineTop - kTop)};
}

void SearchResultsPanel::setPalette(const Palette& palette)
{
    m_palette = palette;
    m_heading->setFont(interfaceFont(12, QFont::DemiBold));
    setTextColor(m_heading, palette.ink);
    m_count->setFont(interfaceFont(10, QFont::Normal));
    setTextColor(m_count, palette.muted);
    // The look is filled by position, so the order must match the fields of
    // SearchResultsDelegate::Look; the last two arguments are the table's own background and line
    // colours.
    m_table->setLook({interfaceFont(10, QFont::DemiBold), interfaceFont(10, QFont::Normal), palette.ink, palette.muted,
                      palette.accentWash, palette.lineSoft, palette.accent},
                     palette.panel, palette.line);
    // The cast relies on the constructor storing nothing but a LeftShadow in m_shadow.
    if (m_shadow) static_cast<LeftShadow*>(m_shadow.data())->setDark(palette.dark);
    update();
}

void SearchResultsPanel::retranslate()
{
    m_heading->setText(m_state.translate("検索結果"));
    m_model->setHeads(m_state.translate("ノード"), m_state.translate("該当箇所"));
    m_table->setEmptyText(m_state.translate("検索結果はありません"));
}

void SearchResultsPanel::refresh()
{
    m_model->refresh();
    m_count->setText(QString::number(m_model->rowCount()));
    setVisible(m_state.globalSearchActive());
}

void SearchResultsPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_palette.panel);
    painter.fillRect(QRect(0, 0, 1, height()), m_palette.line);
}

bool SearchResultsPanel::event(QEvent* event)
{
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ZOrderChange: placeShadow(); break;
        default: break;
    }
    return QWidget::event(event);
}

void SearchResultsPanel::placeShadow()
{
    // x() and y() are relative to the panel's parent, so they fit the shadow only while both share
    // that parent.
    if (!m_shadow || m_shadow->parentWidget() != parentWidget()) return;
    m_shadow->setGeometry(x() - kShadowWidth, y(), kShadowWidth, height());
    // isHidden() reflects the panel's own state even while the window around it is not on screen
    // yet.
    m_shadow->setVisible(!isHidden());
    m_shadow->stackUnder(this);
}

} // namespace nivora
