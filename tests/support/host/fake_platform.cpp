/*
 * Builds host contexts for tests around a platform the caller owns: its address is stored, so it
 * must outlive the context.
 */
#include "tests/support/host/fake_platform.h"

namespace nivora::test {

KeyCache& sharedTestKeyCache()
{
    static KeyCache cache;
    return cache;
}

HostContext testContext(const FakePlatform& platform, KeyCache* cache)
{
    HostContext context;
    context.settings = defaultHostSettings();
    context.platform = &platform;
    context.nowMillis = systemNowMillis;
    context.keyCache = cache ? cache : &sharedTestKeyCache();
    return context;
}

} // namespace nivora::test
