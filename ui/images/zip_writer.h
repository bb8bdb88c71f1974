#pragma once

// A stored (uncompressed) ZIP archive written byte for byte: no dates, no extra fields, no
// comments, UTF-8 names. Enough for handing a set of image files over as one download.

#include "host/result.h"

#include <QByteArray>

#include <cstdint>
#include <string>
#include <vector>

namespace nivora {

struct ZipEntry {
    std::string name; // UTF-8
    QByteArray bytes;
};

// The reflected CRC-32 of ZIP and zlib.
std::uint32_t crc32(const QByteArray& bytes);

// Fails only when the archive cannot be expressed without ZIP64 (more than 65,535 entries,
// a name over 65,535 bytes, or offsets and sizes beyond 4 GiB).
Result<QByteArray> buildZip(const std::vector<ZipEntry>& entries);

} // namespace nivora
