#include "ui/export/widgets/preview/page_scheme_handler.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>

namespace nivora {

void PageSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    auto* body = new QBuffer(job);
    body->setData(m_html); // shared, not copied
    body->open(QIODevice::ReadOnly);
    job->reply(QByteArrayLiteral("text/html;charset=utf-8"), body);
}

} // namespace nivora
