/*
 * Composes the status line's texts from the active project, the note's totals and the last cursor
 * report. It keeps no state, so a caller asks again whenever one of these inputs, the language or
 * the number locale changes.
 */
#include "ui/shell/status_texts.h"

namespace nivora {

StatusTexts statusTexts(const Project& active, const OutlineNode* selected, const NoteTotals& totals,
                        const CursorMetrics& cursor, const QLocale& numbers, const Translate& translate)
{
    const auto tr = [&](const char* source) { return translate(QString::fromUtf8(source)); };
    const auto number = [&](qlonglong value) { return numbers.toString(value); };
    // A report may belong to a node that is no longer selected; comparing ids keeps its figures
    // out. With nothing selected a note of 10 characters and 2 lines shows 0/10 and 1/2.
    const bool reportIsCurrent = selected && cursor.nodeId == selected->id;
    const int position = reportIsCurrent ? cursor.position : 0;
    const int line = reportIsCurrent ? cursor.line : 1;
    const int chosen = reportIsCurrent ? cursor.selected : 0;

    StatusTexts texts;
    texts.nodes = number(static_cast<qlonglong>(active.nodes.size())) + QStringLiteral(" ") + tr("ノード");
    texts.note = tr("ノート:") + QStringLiteral(" ") + number(position) + QStringLiteral("/") + number(totals.characters)
        + QStringLiteral(" ") + tr("文字") + QStringLiteral(" · ") + number(line) + QStringLiteral("/")
        + number(totals.lines) + QStringLiteral(" ") + tr("行");
    texts.selection = tr("選択:") + QStringLiteral(" ") + number(chosen) + QStringLiteral(" ") + tr("文字");
    texts.path = tr("保存先:") + QStringLiteral(" ")
        + (active.filePath ? QString::fromStdString(*active.filePath) : tr("未保存"));
    // A project whose protection flag is unset is shown as having no password.
    texts.encryption = active.passwordProtected.value_or(false) ? tr("SQLCipher + パスワード保護")
                                                                : tr("SQLCipher AES-256暗号化");
    texts.hint = tr("Ctrl+S 保存 · Ctrl + / − ズーム");
    return texts;
}

} // namespace nivora
