#pragma once

#include "ui/i18n/translate.h"
#include "ui/look/palette.h"

#include <QWidget>

#include <array>

class QToolButton;

namespace nivora {

// The formatting buttons in their order.
enum class NoteTool {
    Undo,
    Redo,
    Bold,
    Italic,
    Code,
    Heading1,
    Heading2,
    BulletList,
    OrderedList,
    CodeBlock,
    NodeLink,
    WebLink,
    Anchor,
};
inline constexpr int kNoteToolCount = 13;

// The toolbar's buttons: a symbol each, the source text as tooltip and accessible name, a
// separator after redo, the accent colour while active. Pressing one emits `pressed`.
class NoteToolbar : public QWidget {
    Q_OBJECT

public:
    NoteToolbar(const Translate& translate, QWidget* parent = nullptr);

    void setPalette(const Palette& palette, const QColor& accent);
    // One flag per tool, in NoteTool order.
    void setStates(bool enabled, const std::array<bool, kNoteToolCount>& active);
    QToolButton* button(NoteTool tool) const { return m_buttons[std::size_t(tool)]; }
    bool isActive(NoteTool tool) const { return m_active[std::size_t(tool)]; }

signals:
    void pressed(nivora::NoteTool tool);

private:
    void paintButtons();

    std::array<QToolButton*, kNoteToolCount> m_buttons{};
    std::array<bool, kNoteToolCount> m_active{};
    const Palette* m_palette = nullptr;
    QColor m_accent;
};

} // namespace nivora
