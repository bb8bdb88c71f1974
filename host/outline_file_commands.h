#pragma once

#include "host/host_context.h"
#include "host/records.h"
#include "host/result.h"

#include <optional>
#include <string>

namespace nivora {

// save_nvx: extension check, open and key check, pre-save backup (ten generations), one
// transaction that replaces all rows. Answers the project with dirty false, filePath and
// passwordProtected set.
Result<Project> saveNvx(const HostContext& context, const std::string& path, Project project,
                        const std::optional<std::string>& password);

// load_nvx: never creates a file at a path that does not exist.
Result<Project> loadNvx(const HostContext& context, const std::string& path,
                        const std::optional<std::string>& password);

// The path as answer text: byte sequences that are not valid UTF-8 become U+FFFD.
std::string pathAsText(const std::string& path);

} // namespace nivora
