#pragma once

#include "ui/export/widgets/preview/print_preview_layer.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QPrinter;
class QPushButton;

namespace nivora {

class PageView;

// The print preview: a layer over its whole host on a mid-grey ground, a dark toolbar (caption,
// the subject's name, the print, save-as-PDF and close buttons) and below it the page view.
// Only the close button closes it; while it is open, keyboard focus stays in the page.
class PrintPreview : public QWidget, public PrintPreviewLayer {
    Q_OBJECT
    // For a caller that reaches the layer only as a QObject (the library is loaded at run time).
    Q_PROPERTY(QString subjectName READ subjectName)
    Q_PROPERTY(QByteArray pageText READ pageText)
    Q_PROPERTY(bool open READ isOpen)
public:
    PrintPreview(QWidget* host, PrintPreviewServices services);
    ~PrintPreview() override;

    void showPage(const QString& subjectName, std::string html, const QString& pdfFileName) override;
    bool isOpen() const override { return m_open; }
    void retranslate() override;
    QWidget* widget() override { return this; }

    // "閉じる": clears the page and removes the layer.
    void closePreview();

    PageView* pageView() const { return m_view; }
    QString subjectName() const;
    // A copy of the exact text of the page shown (empty when closed), for a caller that reaches
    // the layer only as a QObject; the page view has the text itself.
    QByteArray pageText() const;
    QPushButton* printButton() const { return m_print; }
    QPushButton* savePdfButton() const { return m_savePdf; }
    QPushButton* closeButton() const { return m_close; }
    // While a print or a PDF is being made, the two output buttons are off (and while the page
    // loads, so that no output catches it half-way).
    bool isBusy() const { return m_busy; }

signals:
    // A print or a PDF has been handed on (or failed); the buttons are on again.
    void outputFinished(bool ok);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void openPrintDialog();
    void print(std::unique_ptr<QPrinter> printer);
    void savePdf();
    void finishOutput(bool ok, const char* failure);
    void setBusy(bool busy);
    void updateOutputButtons();

    QWidget* m_host = nullptr;
    PrintPreviewServices m_services;
    QWidget* m_toolbar = nullptr;
    QLabel* m_caption = nullptr;
    QLabel* m_subject = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_savePdf = nullptr;
    QPushButton* m_close = nullptr;
    PageView* m_view = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    QString m_pdfFileName;
    QPointer<QWidget> m_focusBefore;
    bool m_open = false;
    bool m_busy = false;
};

} // namespace nivora
