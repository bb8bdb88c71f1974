#pragma once

#include "app/command_line.h"

namespace nivora {

// `export md|html PROJECT [--node ID] [--password-stdin]`: a project (outline file or project
// JSON) as Markdown or as the printable page, on standard output.
CliSubcommand exportSubcommand();

} // namespace nivora
