#pragma once

#include "host/host_context.h"
#include "host/result.h"

#include <boost/json/value.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace nivora {

// The one boundary between the interface and the host: a command name and a JSON object of
// arguments in, a JSON result or one error text out. Unknown names and bad arguments are
// refused before any command body runs.
Result<boost::json::value> runHostCommand(const HostContext& context, std::string_view command,
                                          const boost::json::value& arguments);

// The same, with the answer written as compact JSON text into `sink` as it is produced (the
// command line prints a loaded project without building its whole value).
Result<void> runHostCommandAsText(const HostContext& context, std::string_view command,
                                  const boost::json::value& arguments,
                                  const std::function<void(std::string_view)>& sink);

// The ten command names, in table order.
const std::vector<std::string>& hostCommandNames();

} // namespace nivora
