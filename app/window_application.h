#pragma once

namespace nivora {

// Builds the application, opens the window and runs the event loop. A failure to start or run
// ends with "error while running Nivora Outline: " and the description on standard error and
// the exit code 1.
int runWindowApplication(int argc, char** argv);

} // namespace nivora
