#pragma once

#include "host/host_context.h"
#include "host/result.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace nivora {

inline constexpr std::uint64_t kMaxImageFileBytes = 10 * 1024 * 1024;
inline constexpr std::size_t kMaxExternalUrlBytes = 4096;

Result<void> writeExport(const HostContext& context, const std::string& path, const std::string& content);

// What writes an export's text piece by piece into the sink it is given.
using ExportPieces = std::function<void(const std::function<void(std::string_view)>& sink)>;

// write_export for a text that is written as it is produced: the same checks, file and texts,
// without the whole text ever being one string. Pieces after a failed write are dropped.
Result<void> writeExportAsProduced(const std::string& path, const ExportPieces& produce);
Result<std::string> readTextFile(const HostContext& context, const std::string& path);
Result<std::vector<std::uint8_t>> readImageFile(const HostContext& context, const std::string& path);
Result<void> openExternalUrl(const HostContext& context, const std::string& url);
std::string getSystemLocale(const HostContext& context);

} // namespace nivora
