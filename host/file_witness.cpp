/*
 * Captures what is needed to tell later whether a database file is still in the state last seen.
 * `readFileWitness` combines the change counter seen through the connection with raw bytes, size
 * and identity taken from the file itself, and gives nothing if any part cannot be read.
 */
#include "host/file_witness.h"

#include "host/sqlite_statement.h"
#include "host/utf8_path.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <system_error>

namespace nivora {

namespace {

std::uint32_t bigEndian(const unsigned char* bytes)
{
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8)
        | std::uint32_t(bytes[3]);
}

} // namespace

std::optional<WitnessReading> readFileWitness(sqlite3* db, const std::string& path)
{
    WitnessReading reading;
    {
        // The decrypted first page; bytes 24 to 27 hold the change counter. Reading it also
        // holds the shared lock for the reads below.
        Result<Statement> page = Statement::prepare(db, "SELECT data FROM sqlite_dbpage WHERE pgno = 1");
        if (!page || page->step() != SQLITE_ROW || page->columnType(0) != SQLITE_BLOB) return std::nullopt;
        const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(page->get(), 0));
        // The counter takes bytes 24 to 27, so at least 28 must be there.
        if (!data || sqlite3_column_bytes(page->get(), 0) < 28) return std::nullopt;
        reading.changeCounter = bigEndian(data + 24);
    }
    {
        std::ifstream file(pathFromUtf8(path), std::ios::binary);
        auto& marker = reading.witness.changeMarker;
        // Read past SQLite, as the bytes lie on disk; a file too short for all 16 gives no
        // witness.
        if (!file.seekg(24) || !file.read(reinterpret_cast<char*>(marker.data()), std::streamsize(marker.size())))
            return std::nullopt;
    }
#ifdef _WIN32
    // Device and inode stay 0 on this platform, so witnesses differ only by marker and size.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(pathFromUtf8(path), error);
    if (error) return std::nullopt;
    reading.witness.size = size;
#else
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    reading.witness.size = static_cast<std::uint64_t>(status.st_size);
    reading.witness.device = static_cast<std::uint64_t>(status.st_dev);
    reading.witness.inode = static_cast<std::uint64_t>(status.st_ino);
#endif
    return reading;
}

std::uint32_t counterAfterCommit(const FileWitness& before)
{
    // Marker bytes starting 00 00 00 07 give 8; FF FF FF FF wraps round to 0.
    return bigEndian(before.changeMarker.data()) + 1;
}

std::string recordKey(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(pathFromUtf8(path), error);
    if (error) return path;
    // Normalised as text only: "/a/./b/../c.nvx" becomes "/a/c.nvx", but links are not resolved,
    // so a file reached through a link has a second key.
    return utf8FromPath(absolute.lexically_normal());
}

} // namespace nivora
