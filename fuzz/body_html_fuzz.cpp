#include "fuzz/fuzz_check.h"
#include "ui/notes/body_html_read.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    // The first byte chooses the white-space mode, the rest is the HTML.
    const std::string_view html(reinterpret_cast<const char*>(data) + 1, size - 1);
    nivora::fuzz::requireLoadable(nivora::parseBodyHtml(html, nivora::BodyHtmlOptions{(data[0] & 1) != 0}));
    return 0;
}
