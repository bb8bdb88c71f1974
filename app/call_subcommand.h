#pragma once

#include "app/command_line.h"

namespace nivora {

// `call COMMAND [ARGS]`: one host command through the command bridge, without a window.
CliSubcommand callSubcommand();

} // namespace nivora
