#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace nivora {

// Memory for a large block that is filled once and then read: backed by huge pages where the
// system offers them, because touching fresh memory a small page at a time can cost more than
// producing what goes into it. Null when no memory is to be had; freed with std::free.
void* allocateBulk(std::size_t bytes);

// Append-only text storage in large blocks of bulk memory: many texts kept for a while (a
// file's small rows between two passes over it) without an allocation each.
class BulkText {
public:
    // The stored copy, valid as long as this storage.
    std::string_view keep(std::string_view text);

private:
    struct Free {
        void operator()(char* block) const;
    };
    std::vector<std::unique_ptr<char, Free>> m_blocks;
    std::vector<std::unique_ptr<char[]>> m_oversized;
    std::size_t m_used = 0;
    std::size_t m_capacity = 0;
};

} // namespace nivora
