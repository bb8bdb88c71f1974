#pragma once

#include "ui/look/palette.h"

#include <QWidget>

#include <functional>

class QLabel;
class QMenu;
class QToolButton;

namespace nivora {

// The tree pane's heading: "OUTLINE" above the project's name (cut with an ellipsis, renamed
// by a double-click or its context menu) and the button of the tree menu.
class ProjectHeading : public QWidget {
    Q_OBJECT

public:
    static constexpr int kNameWidth = 250;

    explicit ProjectHeading(QWidget* parent = nullptr);

    void setName(const QString& name);
    void retranslate(const std::function<QString(const char*)>& translate);
    void setColors(const Palette& palette);

    QLabel* nameLabel() const { return m_name; }
    QToolButton* menuButton() const { return m_menuButton; }
    QMenu* contextMenu() const { return m_menu; }

signals:
    void renameRequested();
    void menuButtonClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showName();

    QLabel* m_caption = nullptr;
    QLabel* m_name = nullptr;
    QToolButton* m_menuButton = nullptr;
    QMenu* m_menu = nullptr;
    QString m_fullName;
    QString m_renameText;
    QColor m_symbolColor;
};

} // namespace nivora
