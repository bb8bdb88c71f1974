/*
 * Makes a folder with a random name for one test and removes it again when the object goes.
 */
#include "tests/support/host/temp_folder.h"

#include <random>
#include <system_error>

namespace nivora::test {

TempFolder::TempFolder()
{
    std::random_device random;
    for (;;) {
        m_path = std::filesystem::temp_directory_path() / ("nivora-test-" + std::to_string(random()));
        std::error_code error;
        // True only if this call created the folder; a name already taken gives false and another
        // is drawn, so two tests never share one.
        if (std::filesystem::create_directory(m_path, error)) break;
    }
}

TempFolder::~TempFolder()
{
    // The error_code overloads keep a failed clean-up from throwing out of the destructor.
    std::error_code error;
    // Tests may leave read-only folders behind; make them writable before removing.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // Runs before the iterator moves on, so a folder is opened up before it is entered.
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
    }
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 error);
    std::filesystem::remove_all(m_path, error);
}

} // namespace nivora::test
