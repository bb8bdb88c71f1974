#pragma once

#include "host/host_context.h"
#include "host/platform/platform.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace nivora::test {

// An in-memory platform: a data folder of the test's choosing, a settable locale and LANG,
// and a URL launcher that only records what it was asked to open.
class FakePlatform : public Platform {
public:
    std::optional<std::filesystem::path> dataFolder;
    std::string dataFolderError = "no data folder";
    std::optional<std::string> locale;
    std::optional<std::string> lang;
    std::optional<std::string> launchError;
    mutable std::vector<std::string> launched;

    Result<std::filesystem::path> applicationDataFolder() const override
    {
        if (!dataFolder) return fail(dataFolderError);
        return *dataFolder;
    }
    std::optional<std::string> userLocaleName() const override { return locale; }
    std::optional<std::string> langVariable() const override { return lang; }
    Result<void> startUrlHandler(const std::string& url) const override
    {
        if (launchError) return fail(*launchError);
        launched.push_back(url);
        return {};
    }
};

// A host context over a fake platform with the default secrets and one key cache per test
// binary (key derivations are slow; tests that count them make their own cache).
HostContext testContext(const FakePlatform& platform, KeyCache* cache = nullptr);

KeyCache& sharedTestKeyCache();

} // namespace nivora::test
