#pragma once

#include "app/command_line.h"
#include "host/result.h"

#include <string>

namespace nivora {

// The whole of a named file, or of standard input for "-".
Result<std::string> readCliInput(const std::string& source, CliStreams& io);

// Writes the text and a failure to write as the error; answers the exit code.
int writeCliOutput(CliStreams& io, const std::string& text);

int cliFailure(CliStreams& io, const std::string& message);

} // namespace nivora
