#pragma once

#include "host/result.h"

#include <boost/json.hpp>

#include <functional>
#include <string>
#include <string_view>

namespace nivora {

// Sends one host command with its arguments; the answer arrives through the callback, at once or
// later, as the command's result or its one failure text.
using HostCommandAnswer = std::function<void(Result<boost::json::value>)>;
using HostCommandSender =
    std::function<void(const std::string& command, boost::json::object arguments, HostCommandAnswer answer)>;

// Opens an http or https address in the system's browser through `open_external_url`, sending the
// address's normalised text. Any other address is refused without reaching the host; a failure of
// the command is passed on as its text.
void openExternalLink(std::string_view address, const HostCommandSender& sendCommand,
                      std::function<void(Result<void>)> done);

} // namespace nivora
