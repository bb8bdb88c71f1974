#pragma once

#include "app/command_line.h"

namespace nivora {

// `convert KIND [FILE|-]`: the note conversions from a shell, bodies as compact JSON.
CliSubcommand convertSubcommand();

} // namespace nivora
