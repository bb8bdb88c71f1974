#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace nivora {

// Whether query occurs in the parts joined by single spaces, without building the joined text
// (a body can be megabytes long; only the edges around each long part are ever copied).
bool occursInJoined(const std::vector<QStringView>& parts, QStringView query);

} // namespace nivora
