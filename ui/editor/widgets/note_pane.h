#pragma once

#include "ui/look/palette.h"

#include <QWidget>

#include <string>

class QLabel;
class QTextBrowser;

namespace nivora {

class WorkspaceState;

// The note column for the selected node, built for one node and never reused: the window
// builds a new one whenever the selected node's id or the language changes. Shows the node's
// title and the text of its note.
class NotePane : public QWidget {
    Q_OBJECT

public:
    NotePane(WorkspaceState& state, const std::string& nodeId, QWidget* parent = nullptr);

    const std::string& nodeId() const { return m_nodeId; }
    void setPalette(const Palette& palette);
    QTextBrowser* body() const { return m_body; }

private:
    void load();

    WorkspaceState& m_state;
    std::string m_nodeId;
    QLabel* m_title = nullptr;
    QTextBrowser* m_body = nullptr;
};

} // namespace nivora
