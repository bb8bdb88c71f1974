#include "fuzz/fuzz_check.h"
#include "ui/convert/markdown.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 64 * 1024) return 0; // the HTML parser's cost grows with the square of the nesting depth
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nivora::fuzz::requireLoadable(nivora::markdownToBody(text));
    (void)nivora::isMarkdown(text);
    return 0;
}
