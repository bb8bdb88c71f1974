#include "host/backup_generations.h"

#include "host/file_extension.h"
#include "host/outline_file_commands.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace nivora {

namespace {

// Paths arrive as UTF-8 text; u8 conversions keep them intact on Windows too.
fs::path fromUtf8(const std::string& text)
{
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::string toUtf8(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string backupStem(const fs::path& path)
{
    const std::string stem = toUtf8(path.stem());
    if (stem.empty() || pathAsText(stem) != stem) return "outline";
    return stem;
}

} // namespace

fs::path backupFolderFor(const std::string& outlinePath)
{
    const fs::path path = fromUtf8(outlinePath);
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    return folder / ".nivora-backups" / fromUtf8(backupStem(path));
}

Result<fs::path> backupBeforeSave(const std::string& outlinePath, std::int64_t nowMillis)
{
    const fs::path source = fromUtf8(outlinePath);
    const fs::path folder = backupFolderFor(outlinePath);
    const std::string stem = backupStem(source);

    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return fail("バックアップ先を作成できません: " + error.message());

    // Two saves within one millisecond must not overwrite each other's backup; any entry of
    // that name, even a dangling link, moves the name on.
    std::int64_t millis = std::max<std::int64_t>(nowMillis, 0);
    fs::path target;
    for (;;) {
        target = folder / fromUtf8(stem + "-" + std::to_string(millis) + ".nvx");
        const fs::file_status status = fs::symlink_status(target, error);
        if (status.type() == fs::file_type::not_found || !fs::status_known(status)) break;
        ++millis;
    }

    fs::copy_file(source, target, fs::copy_options::none, error);
    if (error) {
        // A half-written copy would count as a generation and push out a good one.
        if (error != std::errc::file_exists) {
            std::error_code ignored;
            fs::remove(target, ignored);
        }
        return fail("保存前バックアップを作成できません: " + error.message());
    }

    std::vector<std::string> generations;
    fs::directory_iterator entries(folder, error);
    if (error) return fail("バックアップ世代を確認できません: " + error.message());
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        std::string name = toUtf8(entries->path().filename());
        if (hasExtension(name, {"nvx"})) generations.push_back(std::move(name));
    }
    if (error) return fail("バックアップ世代を確認できません: " + error.message());

    // Byte order of UTF-8 names is their code-point order.
    std::sort(generations.begin(), generations.end());
    if (generations.size() > kBackupGenerations) {
        const std::size_t excess = generations.size() - kBackupGenerations;
        for (std::size_t i = 0; i < excess; ++i) {
            fs::remove(folder / fromUtf8(generations[i]), error);
            if (error) return fail("古いバックアップを整理できません: " + error.message());
        }
    }
    return target;
}

} // namespace nivora
