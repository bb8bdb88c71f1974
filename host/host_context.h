#pragma once

#include "host/file_rows_record.h"
#include "host/host_settings.h"
#include "host/key_cache.h"
#include "host/platform/platform.h"

#include <cstdint>
#include <functional>

namespace nivora {

// What every host command may use. Commands keep no state between calls apart from the
// derived-key cache, which only saves repeating a key derivation for the same file salt, and
// the records of the outline files' rows, which only let a save skip the rows it would write
// unchanged.
struct HostContext {
    HostSettings settings;
    const Platform* platform = nullptr;
    // Whole milliseconds since 1970-01-01 UTC (0 before 1970); injectable for tests.
    std::function<std::int64_t()> nowMillis;
    KeyCache* keyCache = nullptr; // optional
    FileRowsRecords* fileRows = nullptr; // optional: without it every save rewrites all rows

    static HostContext system(KeyCache* cache, FileRowsRecords* fileRows = nullptr);
};

std::int64_t systemNowMillis();

} // namespace nivora
