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

// How a save brought the rows to the project's.
enum class SaveWay {
    Rewrite,     // every row deleted and written again
    ChangedRows, // only the rows that differ from the file's, which this run knew
};

// save_nvx, telling which way it wrote. The rows end the same either way.
Result<Project> saveOutline(const HostContext& context, const std::string& path, Project project,
                            const std::optional<std::string>& password, SaveWay* way);

// The answer to a save or load of a path without the .nvx extension.
inline constexpr const char* kWrongOutlineExtension = "Nivora Outlineファイルは.nvx拡張子で保存してください。";

// load_nvx: never creates a file at a path that does not exist.
Result<Project> loadNvx(const HostContext& context, const std::string& path,
                        const std::optional<std::string>& password);

// The path as answer text: byte sequences that are not valid UTF-8 become U+FFFD.
std::string pathAsText(const std::string& path);

} // namespace nivora
