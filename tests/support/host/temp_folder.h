#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace nivora::test {

// A fresh folder under the system's temporary folder, removed with everything in it. Tests and
// benchmarks share it (header only, so the benchmarks need no test library).
class TempFolder {
public:
    TempFolder()
    {
        std::random_device random;
        for (;;) {
            m_path = std::filesystem::temp_directory_path() / ("nivora-test-" + std::to_string(random()));
            std::error_code error;
            if (std::filesystem::create_directory(m_path, error)) break;
        }
    }
    ~TempFolder()
    {
        std::error_code error;
        // Tests may leave read-only folders behind; make them writable before removing.
        for (auto it = std::filesystem::recursive_directory_iterator(m_path, error);
             it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, error);
        }
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     error);
        std::filesystem::remove_all(m_path, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

} // namespace nivora::test
