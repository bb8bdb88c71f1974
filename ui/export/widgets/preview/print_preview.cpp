/*
 * Shows an exported page in a layer that covers its host, and turns that page into a print or a
 * PDF. Showing a page starts an asynchronous load, and the output buttons stay off until the view
 * reports its end. An output then sets the busy flag, hands the page to the engine and returns;
 * the engine's later answer goes to finishOutput, which clears the flag, drops the page if the
 * layer was closed meanwhile, and reports the result. Closing only hides the layer, so it can be
 * shown again.
 */
#include "ui/export/widgets/preview/print_preview.h"

#include "ui/export/widgets/preview/page_view.h"
#include "ui/images/widgets/modal_layer.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEnginePage>

namespace nivora {

namespace {

// These texts serve both as the source handed to the translator and as the label shown when there
// is none.
constexpr const char* kCaption = "印刷プレビュー";
constexpr const char* kPrint = "PDF出力/印刷";
constexpr const char* kSavePdf = "PDFを保存";
constexpr const char* kClose = "閉じる";
constexpr const char* kPdfFailed = "PDFを書き出せませんでした";
constexpr const char* kPrintFailed = "印刷できませんでした";

constexpr int kToolbarHeight = 52;

// The page carries its own 18 mm padding at the sides; the sheet adds room at top and bottom so
// that every page, not only the first, keeps a margin.
QPageLayout pdfPageLayout()
{
    // The system locale picks the paper: Letter under US imperial measurement, A4 otherwise.
    const QPageSize size(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                            : QPageSize::A4);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 12, 0, 12), QPageLayout::Millimeter);
}

QPushButton* toolbarButton(const char* objectName, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus where it was; the Tab key still reaches the button.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

PrintPreview::PrintPreview(QWidget* host, PrintPreviewServices services)
    : QWidget(host), m_host(host), m_services(std::move(services))
{
    setObjectName(QStringLiteral("printPreview"));
    // The window's shortcuts leave the project under the preview alone.
    setProperty(kModalLayerProperty, true);
    // Qt doesn't clear the background first under this attribute, so paintEvent has to fill the
    // whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(QStringLiteral("printPreviewToolbar"));
    m_toolbar->setFixedHeight(kToolbarHeight);
    m_toolbar->setAttribute(Qt::WA_StyledBackground);
    // The selectors match object names, so a renamed toolbar or label loses its style.
    m_toolbar->setStyleSheet(QStringLiteral(
        "#printPreviewToolbar{background:#252525}"
        "QLabel#printPreviewCaption{color:#ffffff;font-weight:bold;font-size:14px}"
        "QLabel#printPreviewSubject{color:#c8c8c8;font-size:12px}"
        "QPushButton{background:#3f6f9f;color:#ffffff;border:0;border-radius:6px;padding:7px 14px;"
        "font-size:12px;font-weight:600}"
        "QPushButton:hover{background:#4a7cae}"
        "QPushButton:pressed{background:#375f88}"
        "QPushButton:focus{outline:none;border:1px solid #9cc3ea}"
        "QPushButton:disabled{background:#3a5268;color:#aab6c2}"));

    m_caption = new QLabel(m_toolbar);
    m_caption->setObjectName(QStringLiteral("printPreviewCaption"));
    m_subject = new QLabel(m_toolbar);
    m_subject->setObjectName(QStringLiteral("printPreviewSubject"));
    // A long name gives way to the buttons.
    m_subject->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Without this, QLabel would guess the format and could render a name containing tags as rich
    // text.
    m_subject->setTextFormat(Qt::PlainText);
    m_print = toolbarButton("printButton", m_toolbar);
    m_savePdf = toolbarButton("savePdfButton", m_toolbar);
    m_close = toolbarButton("closeButton", m_toolbar);

    auto* bar = new QHBoxLayout(m_toolbar);
    bar->setContentsMargins(18, 0, 14, 0);
    bar->setSpacing(10);
    bar->addWidget(m_caption);
    bar->addSpacing(6);
    bar->addWidget(m_subject, 1);
    bar->addWidget(m_print);
    bar->addWidget(m_savePdf);
    bar->addWidget(m_close);

    m_view = new PageView(this);
    m_view->setObjectName(QStringLiteral("printPreviewPage"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_toolbar);
    column->addWidget(m_view, 1);

    connect(m_print, &QPushButton::clicked, this, &PrintPreview::openPrintDialog);
    connect(m_savePdf, &QPushButton::clicked, this, &PrintPreview::savePdf);
    connect(m_close, &QPushButton::clicked, this, &PrintPreview::closePreview);
    connect(m_view, &PageView::pageLoaded, this, &PrintPreview::updateOutputButtons);
    // Fires for PDFs the engine writes to a file itself. The PDF that savePdf asks for arrives in
    // its own callback instead, so neither way finishes an output twice.
    connect(m_view->page(), &QWebEnginePage::pdfPrintingFinished, this,
            [this](const QString&, bool ok) { finishOutput(ok, kPdfFailed); });
    // The engine paints to the printer after print() has returned, so m_printer is held until this
    // signal.
    connect(m_view, &QWebEngineView::printFinished, this, [this](bool ok) {
        finishOutput(ok, kPrintFailed);
        m_printer.reset();
    });

    retranslate();
    host->installEventFilter(this);
    setGeometry(host->rect());
    hide();
}

// Defined here because the header only forward-declares QPrinter, and destroying the unique_ptr
// needs the full type.
PrintPreview::~PrintPreview() = default;

void PrintPreview::showPage(const QString& subjectName, std::string html, const QString& pdfFileName)
{
    m_subject->setText(subjectName);
    m_pdfFileName = pdfFileName;
    m_view->showHtml(std::move(html));
    // Comes after showHtml, which has set the loading flag, so the buttons go off until
    // pageLoaded.
    updateOutputButtons();
    // For a layer already open only the page changes. Going on would record a widget focused
    // during the preview as the one to return to on closing.
    if (m_open) return;
    m_open = true;
    m_focusBefore = QApplication::focusWidget();
    setGeometry(m_host->rect());
    show();
    raise();
    m_view->setFocus(Qt::OtherFocusReason);
}

void PrintPreview::closePreview()
{
    if (!m_open) return;
    m_open = false;
    hide();
    m_subject->clear();
    // A print still being made keeps its page until it is done.
    if (!m_busy) m_view->clearPage();
    // The QPointer is null if that widget was destroyed while the preview was open.
    if (m_focusBefore) m_focusBefore->setFocus(Qt::OtherFocusReason);
}

QString PrintPreview::subjectName() const
{
    return m_subject->text();
}

QByteArray PrintPreview::pageText() const
{
    const std::string_view html = m_view->html();
    // Copies the bytes, as the view refers to text that goes away when the page is replaced or
    // cleared.
    return QByteArray(html.data(), static_cast<qsizetype>(html.size()));
}

void PrintPreview::retranslate()
{
    const Translate& t = m_services.translate;
    const auto text = [&t](const char* source) {
        const QString s = QString::fromUtf8(source);
        return t ? t(s) : s;
    };
    m_caption->setText(text(kCaption));
    m_print->setText(text(kPrint));
    m_savePdf->setText(text(kSavePdf));
    m_close->setText(text(kClose));
    m_view->setAccessibleName(text(kCaption));
}

void PrintPreview::openPrintDialog()
{
    if (m_busy || m_view->isLoadingPage()) return;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(m_subject->text());
    QPrintDialog dialog(printer.get(), this);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    // Cancelling leaves the busy flag unset, so there is nothing to undo. The dialog is declared
    // after the printer it points to and is therefore destroyed first.
    if (dialog.exec() != QDialog::Accepted) return;
    print(std::move(printer));
}

void PrintPreview::print(std::unique_ptr<QPrinter> printer)
{
    setBusy(true);
    // To a PDF file the engine writes the PDF itself, text and vector shapes kept; a printer gets
    // the pages as the engine paints them.
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        // The engine gets the path, layout and ranges rather than the printer, so the printer may
        // go when this returns. The result comes through pdfPrintingFinished.
        m_view->page()->printToPdf(printer->outputFileName(), printer->pageLayout(), printer->pageRanges());
        return;
    }
    m_printer = std::move(printer);
    m_view->print(m_printer.get());
}

void PrintPreview::savePdf()
{
    if (m_busy || m_view->isLoadingPage()) return;
    setBusy(true);
    QPointer<PrintPreview> self(this);
    // Copied now, because showPage can replace m_pdfFileName before the PDF is ready.
    const QString fileName = m_pdfFileName;
    m_view->page()->printToPdf(
        [self, fileName](const QByteArray& pdf) {
            // The callback can come after the preview has been destroyed.
            if (!self) return;
            // Empty data is how the engine reports a failure here. The busy state ends before the
            // PDF is offered, so the buttons don't wait for a save dialog.
            self->finishOutput(!pdf.isEmpty(), kPdfFailed);
            if (!pdf.isEmpty() && self->m_services.offerPdf) self->m_services.offerPdf(fileName, pdf);
        },
        pdfPageLayout());
}

void PrintPreview::finishOutput(bool ok, const char* failure)
{
    setBusy(false);
    // Does the clearing that closePreview put off while the output was running. If the layer has
    // been opened again since, its page stays.
    if (!m_open) m_view->clearPage();
    if (!ok && m_services.showMessage) {
        const QString source = QString::fromUtf8(failure);
        m_services.showMessage(m_services.translate ? m_services.translate(source) : source);
    }
    emit outputFinished(ok);
}

void PrintPreview::setBusy(bool busy)
{
    m_busy = busy;
    updateOutputButtons();
}

void PrintPreview::updateOutputButtons()
{
    const bool ready = !m_busy && !m_view->isLoadingPage();
    m_print->setEnabled(ready);
    m_savePdf->setEnabled(ready);
}

bool PrintPreview::eventFilter(QObject* watched, QEvent* event)
{
    // Keeps the layer covering the host, which no layout does for it. The event is passed on, so
    // the host still handles its own resize.
    if (watched == m_host && event->type() == QEvent::Resize) setGeometry(m_host->rect());
    return QWidget::eventFilter(watched, event);
}

void PrintPreview::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor(0x62, 0x62, 0x62));
}

} // namespace nivora
