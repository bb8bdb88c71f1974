/*
 * Answers requests for preview pages from memory. The handler keeps the current text behind a
 * shared pointer, and each request wraps it in a read-only device the engine reads from. Setting a
 * page swaps the pointer, so replies already under way keep their old text.
 */
#include "ui/export/widgets/preview/page_scheme_handler.h"

#include <QIODevice>
#include <QWebEngineUrlRequestJob>

#include <algorithm>
#include <cstring>

namespace nivora {

namespace {

// A reply's body: reads the shared page text in place, without a copy of its own.
class PageReply : public QIODevice {
public:
    PageReply(std::shared_ptr<const std::string> text, QObject* parent) : QIODevice(parent), m_text(std::move(text))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_text ? static_cast<qint64>(m_text->size()) : 0; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // QIODevice advances pos() after each read. With 10 bytes of text, pos() at 8 and room for
        // 16, this copies 2. A null text has size 0, so m_text isn't dereferenced.
        const qint64 count = std::max<qint64>(0, std::min(maxSize, size() - pos()));
        if (count > 0) std::memcpy(data, m_text->data() + pos(), static_cast<std::size_t>(count));
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::shared_ptr<const std::string> m_text;
};

} // namespace

void PageSchemeHandler::setPage(std::string html)
{
    if (html.empty())
        m_html.reset();
    else
        m_html = std::make_shared<const std::string>(std::move(html));
}

std::string_view PageSchemeHandler::page() const
{
    return m_html ? std::string_view(*m_html) : std::string_view();
}

void PageSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    // The job is the reply's parent, so the reply is deleted with it.
    job->reply(QByteArrayLiteral("text/html;charset=utf-8"), new PageReply(m_html, job));
}

} // namespace nivora
