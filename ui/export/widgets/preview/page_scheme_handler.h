#pragma once

#include <QByteArray>
#include <QWebEngineUrlSchemeHandler>

namespace nivora {

// Serves the one page of the preview, byte for byte, to any address of the page scheme. A page
// handed to the engine as a data address would be limited to 2 MB, which images in notes pass
// easily.
class PageSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void setPage(QByteArray html) { m_html = std::move(html); }
    const QByteArray& page() const { return m_html; }

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    QByteArray m_html;
};

} // namespace nivora
