#pragma once

#include <QUrl>
#include <QWebEngineView>

#include <string>
#include <string_view>

class QWebEngineProfile;

namespace nivora {

class PageSchemeHandler;

// The preview's page view: a web view on a white background over a private, memory-only
// profile, showing one page's exact bytes (with the color-mix() fallback where needed).
class PageView : public QWebEngineView {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);
    ~PageView() override;

    // Loads the page, taking its text over; pageLoaded follows (loadFinished too, also for a load
    // that a newer page cut short).
    void showHtml(std::string html);
    // Drops the page (and the memory it holds).
    void clearPage();
    // The exact text shown (empty when none).
    std::string_view html() const;
    // Whether the page last shown is still on its way.
    bool isLoadingPage() const { return m_loadingPage; }

signals:
    // The page last shown has loaded (or failed to).
    void pageLoaded(bool ok);

private:
    QWebEngineProfile* m_profile = nullptr;
    QWebEnginePage* m_page = nullptr;
    PageSchemeHandler* m_scheme = nullptr;
    quint64 m_loads = 0;
    QUrl m_pageUrl;
    bool m_loadingPage = false;
};

} // namespace nivora
