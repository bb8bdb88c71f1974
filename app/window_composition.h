#pragma once

#include <QStringList>

#include <memory>

namespace nivora {

struct HostContext;

// The composition root of the window program: builds, in one place and in this order, the
// settings store, the settings, the localisation, the command worker and the host API, the
// user templates, the colour-scheme source, the interface fonts (registered meanwhile on a
// background thread), the main window with its dialogs, the state owner over the start-up
// workspace, the file workflows and the window's view, and wires the window's close request
// to the close flow. Files named on the command line open once start-up has settled.
class WindowComposition {
public:
    explicit WindowComposition(const HostContext& context);
    ~WindowComposition();

    void show();
    // Outline files to open (from the command line or a second start).
    void openFiles(const QStringList& paths);
    // Brings the window to the front.
    void raise();
    // Ends the process at the window's first painted frame (the start-up benchmark).
    void exitAtFirstFrame();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace nivora
