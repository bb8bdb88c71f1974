#pragma once

// The print preview as the program sees it. The preview and its web engine live in a library of
// their own that the program loads at the first print command, so the engine costs nothing at
// start; this header is all the two share: an interface, the services lent to it and the one
// function the library exports.

#include "ui/i18n/translate.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace nivora {

struct PrintPreviewServices {
    Translate translate;
    // The save dialog and the atomic write of a download (the PDF's exact bytes).
    std::function<void(const QString& fileName, const QByteArray& bytes)> offerPdf;
    // A modal message box.
    std::function<void(const QString& text)> showMessage;
};

class PrintPreviewLayer {
public:
    virtual ~PrintPreviewLayer() = default;

    // Opens the layer over its host with this page (UTF-8, taken over: a big project's page is
    // never copied), replacing any page shown.
    virtual void showPage(const QString& subjectName, std::string html, const QString& pdfFileName) = 0;
    virtual bool isOpen() const = 0;
    // Labels follow a change of the interface language.
    virtual void retranslate() = 0;
    // The layer itself, a child of the host it covers.
    virtual QWidget* widget() = 0;
};

// The library's one exported function: a layer over `host`, owned by it, closed at first.
using MakePrintPreview = PrintPreviewLayer* (*)(QWidget* host, const PrintPreviewServices& services);
inline constexpr const char* kMakePrintPreviewSymbol = "nivoraMakePrintPreview";
inline constexpr const char* kPrintPreviewLibraryName = "nivora_preview";

} // namespace nivora
