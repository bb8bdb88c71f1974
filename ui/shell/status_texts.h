#pragma once

#include "host/records.h"
#include "ui/body/note_totals.h"
#include "ui/i18n/translate.h"
#include "ui/shell/workspace_state.h"

#include <QLocale>
#include <QString>

namespace nivora {

// The six items of the status line, left to right.
struct StatusTexts {
    QString nodes; // "12 ノード"
    QString note; // "ノート: 3/10 文字 · 1/2 行"
    QString selection; // "選択: 0 文字"
    QString path; // "保存先: /a.nvx" or "保存先: 未保存"
    QString encryption;
    QString hint;
};

// Numbers use the digit grouping of `numbers` (the system's locale). The cursor figures are the
// last report's when it belongs to the selected node, else 0, 1 and 0.
StatusTexts statusTexts(const Project& active, const OutlineNode* selected, const NoteTotals& totals,
                        const CursorMetrics& cursor, const QLocale& numbers, const Translate& translate);

} // namespace nivora
