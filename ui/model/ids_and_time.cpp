/*
 * Makes ids and timestamps. nowIso() asks a program-wide replacement clock first, which
 * ScopedClock installs and later puts back.
 */
#include "ui/model/ids_and_time.h"

#include <QDateTime>
#include <QUuid>

#include <utility>

namespace nivora {

namespace {

std::function<std::string()>& clockOverride()
{
    static std::function<std::string()> clock;
    return clock;
}

} // namespace

std::string newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString();
}

std::string nowIso()
{
    if (const auto& clock = clockOverride()) return clock();
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
}

ScopedClock::ScopedClock(std::function<std::string()> clock)
    : m_previous(std::exchange(clockOverride(), std::move(clock)))
{}

// Puts back the clock found at construction, so nested scopes must end in reverse order.
ScopedClock::~ScopedClock()
{
    clockOverride() = std::move(m_previous);
}

} // namespace nivora
