/*
 * Allocates pictures, on Linux taking large ones from allocateBulk and wrapping that memory in a
 * QImage. Small pictures, the excluded formats, other systems and a failed bulk allocation all end
 * at the ordinary QImage constructor.
 */
#include "ui/images/image_buffer.h"

#include "host/bulk_text.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace nivora {

namespace {

constexpr std::size_t kHugePage = 2 * 1024 * 1024;
// 16 MiB: a 4000 x 3000 picture at 32 bits needs 48,000,000 bytes and qualifies.
constexpr std::size_t kLargeImageBytes = 8 * kHugePage;

} // namespace

QImage allocateImage(QSize size, QImage::Format format)
{
#ifdef __linux__
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (size.isValid() && !size.isEmpty() && depth > 0 && format != QImage::Format_Indexed8
        && format != QImage::Format_Mono && format != QImage::Format_MonoLSB) {
        // QImage's own row alignment: 32 bits.
        const std::int64_t bytesPerLine = ((std::int64_t(size.width()) * depth + 31) / 32) * 4;
        // Computed in 64 bits, as width times height times depth can exceed an int.
        const std::int64_t total = bytesPerLine * size.height();
        if (total >= std::int64_t(kLargeImageBytes) && bytesPerLine <= std::numeric_limits<qsizetype>::max()) {
            if (void* memory = allocateBulk(std::size_t(total))) {
                // The QImage takes over the memory and frees it when its last copy goes.
                return QImage(
                    static_cast<uchar*>(memory), size.width(), size.height(), qsizetype(bytesPerLine), format,
                    [](void* data) { std::free(data); }, memory);
            }
        }
    }
#endif
    return QImage(size, format);
}

} // namespace nivora
