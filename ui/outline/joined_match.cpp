#include "ui/outline/joined_match.h"

namespace nivora {

bool occursInJoined(const std::vector<QStringView>& parts, QStringView query, std::optional<std::size_t> knownAbsent)
{
    if (query.isEmpty()) return true;
    const qsizetype q = query.size();
    // A match that crosses a separator reaches less than q units into a part, so a long part
    // is searched on its own and only its two ends join the neighbouring run of text.
    QString run;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const QStringView part = parts[i];
        if (i > 0) run.append(u' ');
        if (part.size() <= 2 * q) {
            run.append(part);
            continue;
        }
        if (i != knownAbsent && part.contains(query)) return true;
        run.append(part.left(q));
        if (run.contains(query)) return true;
        run = part.right(q).toString();
    }
    return run.contains(query);
}

} // namespace nivora
