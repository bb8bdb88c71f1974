/*
 * Builds the whole archive in memory in two passes. The first checks the 16-bit and 32-bit limits
 * and adds up the exact size; the second fills a buffer of that size with local headers and data,
 * then the central directory, then the end record. The put helpers advance one shared write
 * pointer without checking bounds, so the size constants must match the bytes written exactly.
 */
#include "ui/images/zip_writer.h"

#include <zlib.h>

#include <cstring>
#include <limits>

namespace nivora {

namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint16_t kVersion = 20;
// Flag bit 11, which tells readers that names are UTF-8.
constexpr std::uint16_t kUtf8Names = 0x0800;
// Fixed parts without the name: 4 + 26 common bytes for a local header, 4 + 2 + 26 + 14 for a
// central one. A field added to either writer must be added here.
constexpr qsizetype kLocalHeaderSize = 30;
constexpr qsizetype kCentralHeaderSize = 46;
constexpr qsizetype kEndRecordSize = 22;

void put16(char*& out, std::uint16_t value)
{
    *out++ = char(value & 0xff);
    *out++ = char(value >> 8);
}

// Lowest byte first, as ZIP requires: 0x04034b50 is written as 50 4b 03 04.
void put32(char*& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) *out++ = char((value >> shift) & 0xff);
}

void putName(char*& out, const std::string& name)
{
    for (char c : name) *out++ = c;
}

// The fields local and central headers share, from `version needed` to `extra field length`.
void putCommonFields(char*& out, std::uint32_t crc, std::uint32_t size, std::uint16_t nameLength)
{
    put16(out, kVersion);
    put16(out, kUtf8Names);
    put16(out, 0); // stored
    put16(out, 0); // time
    put16(out, 0); // date
    put32(out, crc);
    // Compressed and uncompressed size, equal because the data is stored.
    put32(out, size);
    put32(out, size);
    put16(out, nameLength);
    put16(out, 0); // extra field length
}

} // namespace

std::uint32_t crc32(const QByteArray& bytes)
{
    // The inner call returns zlib's starting value. crc32_z takes a size_t length, so large arrays
    // need no splitting, and the leading :: selects zlib's function over names in this namespace.
    return std::uint32_t(::crc32_z(::crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.constData()),
                                   std::size_t(bytes.size())));
}

Result<QByteArray> buildZip(const std::vector<ZipEntry>& entries)
{
    constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();
    if (entries.size() > std::numeric_limits<std::uint16_t>::max()) return fail("ZIP archive has too many entries");

    std::uint64_t localTotal = 0;
    std::uint64_t centralTotal = 0;
    for (const ZipEntry& entry : entries) {
        if (entry.name.size() > std::numeric_limits<std::uint16_t>::max()) return fail("ZIP entry name is too long");
        // Checking the running total before each addition keeps the 64-bit sum far from overflow;
        // the check after the loop covers the last entry.
        if (std::uint64_t(entry.bytes.size()) > kMax32 || localTotal > kMax32) return fail("ZIP archive is too large");
        localTotal += std::uint64_t(kLocalHeaderSize) + entry.name.size() + std::uint64_t(entry.bytes.size());
        centralTotal += std::uint64_t(kCentralHeaderSize) + entry.name.size();
    }
    if (localTotal > kMax32 || centralTotal > kMax32) return fail("ZIP archive is too large");

    QByteArray zip;
    // The bytes added by resize are uninitialised, so the code below has to write every one.
    zip.resize(qsizetype(localTotal + centralTotal + kEndRecordSize));
    char* out = zip.data();

    std::vector<std::uint32_t> crcs;
    std::vector<std::uint32_t> offsets;
    crcs.reserve(entries.size());
    offsets.reserve(entries.size());
    for (const ZipEntry& entry : entries) {
        // Taken before the header is written, as the central directory points at its start. After
        // a first entry "a.png" of 10 bytes, the second offset is 30 + 5 + 10 = 45.
        offsets.push_back(std::uint32_t(out - zip.data()));
        crcs.push_back(crc32(entry.bytes));
        put32(out, kLocalHeaderSignature);
        putCommonFields(out, crcs.back(), std::uint32_t(entry.bytes.size()), std::uint16_t(entry.name.size()));
        putName(out, entry.name);
        if (!entry.bytes.isEmpty()) {
            std::memcpy(out, entry.bytes.constData(), std::size_t(entry.bytes.size()));
            out += entry.bytes.size();
        }
    }

    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ZipEntry& entry = entries[i];
        put32(out, kCentralHeaderSignature);
        put16(out, kVersion); // made by
        putCommonFields(out, crcs[i], std::uint32_t(entry.bytes.size()), std::uint16_t(entry.name.size()));
        put16(out, 0); // comment length
        put16(out, 0); // disk number start
        put16(out, 0); // internal attributes
        put32(out, 0); // external attributes
        put32(out, offsets[i]);
        putName(out, entry.name);
    }

    put32(out, kEndSignature);
    put16(out, 0);
    put16(out, 0);
    // Entries on this disk and in total, the same for a single-disk archive.
    put16(out, std::uint16_t(entries.size()));
    put16(out, std::uint16_t(entries.size()));
    put32(out, std::uint32_t(centralTotal));
    // The central directory starts right after the local part, so that part's size is its offset.
    put32(out, std::uint32_t(localTotal));
    put16(out, 0);
    return zip;
}

} // namespace nivora
