#include "ui/model/ids_and_time.h"

#include <QDateTime>
#include <QUuid>

namespace nivora {

std::string newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString();
}

std::string nowIso()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
}

} // namespace nivora
