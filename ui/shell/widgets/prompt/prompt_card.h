#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <vector>

class QHBoxLayout;
class QLabel;

namespace nivora {

class PromptCardButton;
class PromptMark;

// The card of a prompt: a rounded sheet with the gradient bar on top, the mark and title, the
// message, and a right-aligned row of equally wide buttons (the first one acts). Tab and Shift+Tab
// cycle through its buttons only, so keyboard focus never walks out to the widgets underneath.
class PromptCard : public QWidget {
public:
    explicit PromptCard(QWidget* parent = nullptr);

    // Replaces the content. The previous buttons are hidden and deleted later, never at once: the
    // call may come from inside one of their own click handlers.
    void setContent(const QString& title, const QString& message, const QString& symbol,
                    const QStringList& buttonTexts);
    const std::vector<PromptCardButton*>& buttons() const { return m_buttons; }

    void setColors(const QColor& sheet, const QColor& ink, const QColor& muted, const QColor& line);

    // Lays the card out at the given width and answers the height it then needs.
    int fitToWidth(int width);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void applyColors();

    PromptMark* m_mark = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_message = nullptr;
    QHBoxLayout* m_buttonRow = nullptr;
    std::vector<PromptCardButton*> m_buttons;
    QColor m_sheet;
    QColor m_ink;
    QColor m_muted;
    QColor m_line;
};

} // namespace nivora
