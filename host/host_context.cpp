/*
 * Builds the context for a real run from the loaded settings, the system platform and clock, and
 * the caller's caches, which are kept as plain pointers and must outlive the context.
 */
#include "host/host_context.h"

#include <chrono>

namespace nivora {

std::int64_t systemNowMillis()
{
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return ms < 0 ? 0 : static_cast<std::int64_t>(ms);
}

HostContext HostContext::system(KeyCache* cache, FileRowsRecords* fileRows)
{
    HostContext context;
    context.settings = loadHostSettings();
    context.platform = &systemPlatform();
    context.nowMillis = systemNowMillis;
    context.keyCache = cache;
    context.fileRows = fileRows;
    return context;
}

} // namespace nivora
