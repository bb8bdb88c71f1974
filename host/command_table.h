#pragma once

#include "host/host_context.h"
#include "host/records.h"
#include "host/result.h"

#include <boost/json/value.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nivora {

// The bodies behind the ten host commands. The table converts the JSON arguments and then
// calls one of these; keeping them apart lets tests drive the conversion with stand-ins.
struct HostCommandBodies {
    std::function<Result<Project>(const HostContext&, const std::string& path, Project project,
                                  const std::optional<std::string>& password)>
        saveNvx;
    std::function<Result<Project>(const HostContext&, const std::string& path,
                                  const std::optional<std::string>& password)>
        loadNvx;
    std::function<Result<void>(const HostContext&, const std::vector<Project>& projects)> saveExitDrafts;
    std::function<Result<std::vector<Project>>(const HostContext&)> loadExitDrafts;
    std::function<Result<void>(const HostContext&)> clearExitDrafts;
    std::function<Result<void>(const HostContext&, const std::string& path, const std::string& content)> writeExport;
    std::function<Result<std::string>(const HostContext&, const std::string& path)> readTextFile;
    std::function<Result<std::vector<std::uint8_t>>(const HostContext&, const std::string& path)> readImageFile;
    std::function<Result<void>(const HostContext&, const std::string& url)> openExternalUrl;
    std::function<std::string(const HostContext&)> getSystemLocale;
};

// Looks the command up by exact name, converts every argument by its key and only then runs
// the body. The arguments must be a JSON object; keys the command does not take are ignored.
Result<boost::json::value> dispatchHostCommand(const HostCommandBodies& bodies, const HostContext& context,
                                               std::string_view command, const boost::json::value& arguments);

// The same call with its answer as compact JSON text, the bytes of serialising the value, handed
// to `sink` in pieces (a project a node at a time, without a parsed value of its bodies). Nothing
// reaches the sink when the command fails.
Result<void> dispatchHostCommandAsText(const HostCommandBodies& bodies, const HostContext& context,
                                       std::string_view command, const boost::json::value& arguments,
                                       const std::function<void(std::string_view)>& sink);

} // namespace nivora
