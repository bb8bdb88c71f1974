// libFuzzer target: parseBodyHtml must not crash on any input, and what it reads must be a
// body the editor can load, in both white-space modes.
#include "fuzz/fuzz_check.h"
#include "ui/body/body_document.h"
#include "ui/body/body_html_read.h"
#include "ui/body/body_html_write.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 64 * 1024) return 0; // gumbo's cost grows with the square of the nesting depth
    const std::string_view html(reinterpret_cast<const char*>(data), size);
    for (bool keep : {false, true}) {
        const boost::json::value body = nivora::parseBodyHtml(html, {.keepWhitespace = keep});
        nivora::fuzz::requireLoadable(body);
        // Writing what was read must not fail either.
        (void)nivora::writeBodyHtml(body);
    }
    return 0;
}
