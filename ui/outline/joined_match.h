#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <optional>
#include <vector>

namespace nivora {

// Whether query occurs in the parts joined by single spaces, without building the joined text
// (a body can be megabytes long; only the edges around each long part are ever copied).
// knownAbsent names a part the caller has already searched on its own and found no match in:
// only its joins with its neighbours are searched then.
bool occursInJoined(const std::vector<QStringView>& parts, QStringView query,
                    std::optional<std::size_t> knownAbsent = std::nullopt);

} // namespace nivora
