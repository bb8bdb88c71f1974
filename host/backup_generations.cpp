/*
 * Copies an outline file into a folder of its own before a save, then trims that folder to
 * kBackupGenerations entries. Folder and file names take their stem from the same helper, so they
 * agree. Trimming starts after the copy has succeeded, so a failed copy costs no older generation.
 */
#include "host/backup_generations.h"

#include "host/file_extension.h"
#include "host/utf8.h"
#include "host/utf8_path.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace nivora {

namespace {

std::string backupStem(const fs::path& path)
{
    const std::string stem = utf8FromPath(path.stem());
    if (stem.empty() || !isValidUtf8(stem)) return "outline";
    return stem;
}

} // namespace

fs::path backupFolderFor(const std::string& outlinePath)
{
    const fs::path path = pathFromUtf8(outlinePath);
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    return folder / ".nivora-backups" / pathFromUtf8(backupStem(path));
}

Result<fs::path> backupBeforeSave(const std::string& outlinePath, std::int64_t nowMillis)
{
    const fs::path source = pathFromUtf8(outlinePath);
    const fs::path folder = backupFolderFor(outlinePath);
    const std::string stem = backupStem(source);

    std::error_code error;
    // A folder that already exists is not an error here.
    fs::create_directories(folder, error);
    if (error) return fail("バックアップ先を作成できません: " + error.message());

    // Two saves within one millisecond must not overwrite each other's backup; any entry of
    // that name, even a dangling link, moves the name on.
    std::int64_t millis = std::max<std::int64_t>(nowMillis, 0);
    fs::path target;
    for (;;) {
        target = folder / pathFromUtf8(stem + "-" + std::to_string(millis) + ".nvx");
        const fs::file_status status = fs::symlink_status(target, error);
        // An entry whose status cannot be read also ends the search, since trying further names
        // could loop forever; the copy then reports what is wrong.
        if (status.type() == fs::file_type::not_found || !fs::status_known(status)) break;
        ++millis;
    }

    // With copy_options::none an existing target is an error, so an entry that appeared since the
    // check above is not overwritten.
    fs::copy_file(source, target, fs::copy_options::none, error);
    if (error) {
        // A half-written copy would count as a generation and push out a good one.
        if (error != std::errc::file_exists) {
            // A separate error code keeps the copy's own error for the message below. After
            // file_exists nothing is removed, because that entry was not made by this call.
            std::error_code ignored;
            fs::remove(target, ignored);
        }
        return fail("保存前バックアップを作成できません: " + error.message());
    }

    std::vector<std::string> generations;
    fs::directory_iterator entries(folder, error);
    if (error) return fail("バックアップ世代を確認できません: " + error.message());
    // On an error increment sets the iterator to the end, so the loop stops and the check after it
    // must tell a failure from a complete listing.
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        std::string name = utf8FromPath(entries->path().filename());
        if (hasExtension(name, {"nvx"})) generations.push_back(std::move(name));
    }
    if (error) return fail("バックアップ世代を確認できません: " + error.message());

    // Byte order of UTF-8 names is their code-point order.
    std::sort(generations.begin(), generations.end());
    if (generations.size() > kBackupGenerations) {
        // The names are sorted ascending, so the excess sits at the front: with 12 entries, those
        // at 0 and 1 go and ten stay.
        const std::size_t excess = generations.size() - kBackupGenerations;
        for (std::size_t i = 0; i < excess; ++i) {
            fs::remove(folder / pathFromUtf8(generations[i]), error);
            // The new backup stays in place even when this error is returned.
            if (error) return fail("古いバックアップを整理できません: " + error.message());
        }
    }
    return target;
}

} // namespace nivora
