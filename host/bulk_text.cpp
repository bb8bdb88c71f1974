#include "host/bulk_text.h"

#include <cstdlib>
#include <cstring>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace nivora {

namespace {

constexpr std::size_t kHugePage = 2 * 1024 * 1024;
constexpr std::size_t kBlockBytes = 8 * kHugePage;

} // namespace

void* allocateBulk(std::size_t bytes)
{
#ifdef __linux__
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* memory = std::aligned_alloc(kHugePage, rounded);
    if (memory) madvise(memory, rounded, MADV_HUGEPAGE); // a hint; failure only costs speed
    return memory;
#else
    // Huge pages elsewhere need privileges a desktop program does not have.
    return std::malloc(bytes);
#endif
}

void BulkText::Free::operator()(char* block) const
{
    std::free(block);
}

std::string_view BulkText::keep(std::string_view text)
{
    if (text.empty()) return {};
    // A text of a block's size or more gets memory of its own.
    if (text.size() >= kBlockBytes / 4) {
        auto& own = m_oversized.emplace_back(new char[text.size()]);
        std::memcpy(own.get(), text.data(), text.size());
        return {own.get(), text.size()};
    }
    if (m_capacity - m_used < text.size()) {
        char* block = static_cast<char*>(allocateBulk(kBlockBytes));
        if (!block) {
            // Without bulk memory the text is kept the ordinary way.
            auto& own = m_oversized.emplace_back(new char[text.size()]);
            std::memcpy(own.get(), text.data(), text.size());
            return {own.get(), text.size()};
        }
        m_blocks.emplace_back(block);
        m_used = 0;
        m_capacity = kBlockBytes;
    }
    char* at = m_blocks.back().get() + m_used;
    std::memcpy(at, text.data(), text.size());
    m_used += text.size();
    return {at, text.size()};
}

} // namespace nivora
