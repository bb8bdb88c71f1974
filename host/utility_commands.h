#pragma once

#include "host/host_context.h"
#include "host/result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nivora {

inline constexpr std::uint64_t kMaxImageFileBytes = 10 * 1024 * 1024;
inline constexpr std::size_t kMaxExternalUrlBytes = 4096;

Result<void> writeExport(const HostContext& context, const std::string& path, const std::string& content);
Result<std::string> readTextFile(const HostContext& context, const std::string& path);
Result<std::vector<std::uint8_t>> readImageFile(const HostContext& context, const std::string& path);
Result<void> openExternalUrl(const HostContext& context, const std::string& url);
std::string getSystemLocale(const HostContext& context);

} // namespace nivora
