#pragma once

#include "host/row_digest.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace nivora {

// What identifies the state of an outline file as this run last left or read it: the bytes
// the database itself compares to notice another connection's write (bytes 24 to 39 of the
// file: the change counter, which for an encrypted file lie there enciphered and change with
// every committed write, whoever writes) and the file's size and identity.
struct FileWitness {
    std::array<unsigned char, 16> changeMarker{};
    std::uint64_t size = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool operator==(const FileWitness&) const = default;
};

// One stored node row.
struct StoredNodeRow {
    std::string id;
    std::int64_t rowid = 0;
    Digest row{};
    Digest body{};
    // The body value whose written text has the digest above, when it is known; a later save
    // of the same body need not write it again to compare.
    std::weak_ptr<const void> bodyIdentity;
};

// The node rows of a file in scan (rowid) order, as this run last wrote or read them.
struct FileRowsRecord {
    FileWitness witness;
    std::vector<StoredNodeRow> nodes;
};

// The records of the files this run has loaded or saved, by path. A record is taken out
// before a save and put back only after it committed, so a failed or uncertain save leaves
// none and the next save rewrites every row.
class FileRowsRecords {
public:
    std::optional<FileRowsRecord> take(const std::string& path);
    void put(const std::string& path, FileRowsRecord record);

private:
    std::mutex m_mutex;
    std::unordered_map<std::string, FileRowsRecord> m_records;
};

} // namespace nivora
