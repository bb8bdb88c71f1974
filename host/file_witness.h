#pragma once

#include "host/file_rows_record.h"

#include <optional>
#include <string>

struct sqlite3;

namespace nivora {

// The state of the database file at `path` as the connection sees it now, with the change
// counter its decrypted first page holds. Call inside a transaction that has read, so that
// nobody can write between the reads; nullopt when any part is unknown.
struct WitnessReading {
    FileWitness witness;
    std::uint32_t changeCounter = 0;
};
std::optional<WitnessReading> readFileWitness(sqlite3* db, const std::string& path);

// The change counter that a commit of the open write transaction writes: SQLite counts on
// from the first page's bytes as they lie on the disk.
std::uint32_t counterAfterCommit(const FileWitness& before);

// The key under which a path's record is kept: absolute and without "." or "..".
std::string recordKey(const std::string& path);

} // namespace nivora
