#pragma once

#include <QStringList>

namespace nivora {

// Builds the application, opens the window and runs the event loop. A failure to start or run
// ends with "error while running Nivora Outline: " and the description on standard error and
// the exit code 1.
// `files` are outline files to open in tabs once the window has started.
int runWindowApplication(int argc, char** argv, const QStringList& files = {});

} // namespace nivora
