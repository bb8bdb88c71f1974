#include "ui/export/widgets/preview/page_view.h"

#include "ui/export/widgets/preview/color_mix_fallback.h"
#include "ui/export/widgets/preview/page_scheme_handler.h"
#include "ui/export/widgets/preview/web_engine_start.h"

#include <QWebEnginePage>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace nivora {

PageView::PageView(QWidget* parent) : QWebEngineView((prepareWebEngine(), parent))
{
    // Off the record: nothing of the page reaches the disk.
    m_profile = new QWebEngineProfile(this);
    m_scheme = new PageSchemeHandler(m_profile);
    m_profile->installUrlSchemeHandler(kPageScheme, m_scheme);
    m_page = new QWebEnginePage(m_profile, this);
    m_page->setBackgroundColor(Qt::white);
    m_page->scripts().insert(colorMixFallbackScript());
    // The page is ours and has no scripts; it prints its backgrounds (paper, code, quotations).
    m_page->settings()->setAttribute(QWebEngineSettings::PrintElementBackgrounds, true);
    m_page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    setPage(m_page);
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (!m_loadingPage || info.url() != m_pageUrl || info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
            return;
        m_loadingPage = false;
        emit pageLoaded(info.status() == QWebEngineLoadingInfo::LoadSucceededStatus);
    });
}

PageView::~PageView()
{
    // A page must go before its profile.
    delete m_page;
}

void PageView::showHtml(std::string html)
{
    m_scheme->setPage(std::move(html));
    // A new address for every page, so the engine never shows a cached one.
    m_pageUrl = QUrl(QString::fromLatin1(kPageScheme) + QStringLiteral(":page-") + QString::number(++m_loads));
    m_loadingPage = true;
    m_page->load(m_pageUrl);
}

void PageView::clearPage()
{
    m_scheme->setPage({});
    m_loadingPage = false;
    m_page->setHtml(QString());
}

std::string_view PageView::html() const
{
    return m_scheme->page();
}

} // namespace nivora
