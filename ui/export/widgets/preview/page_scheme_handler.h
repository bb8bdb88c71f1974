#pragma once

#include <QWebEngineUrlSchemeHandler>

#include <memory>
#include <string>
#include <string_view>

namespace nivora {

// Serves the one page of the preview, byte for byte, to any address of the page scheme. A page
// handed to the engine as a data address would be limited to 2 MB, which images in notes pass
// easily. The page is held once: it is moved in, and each request reads the same text.
class PageSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void setPage(std::string html);
    // Empty when no page is set.
    std::string_view page() const;

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    // Shared with the replies still being read, so that a page replaced meanwhile lives on until
    // the engine has it.
    std::shared_ptr<const std::string> m_html;
};

} // namespace nivora
