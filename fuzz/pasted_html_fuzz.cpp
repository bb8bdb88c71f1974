#include "fuzz/fuzz_check.h"
#include "ui/body/body_html_read.h"
#include "ui/convert/pasted_html.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 64 * 1024) return 0; // the HTML parser's cost grows with the square of the nesting depth
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Input is "html\0plain"; the flag comes from the plain text as the paste handler sets it.
    const std::size_t split = input.find('\0');
    const std::string_view html = input.substr(0, split);
    const std::string_view plain = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    const bool singleLine = plain.find_first_of("\r\n") == std::string_view::npos;
    const std::string cleaned = nivora::cleanPastedHtml(html, plain,
                                                        singleLine ? nivora::SingleLine::Yes : nivora::SingleLine::No);
    nivora::fuzz::requireLoadable(nivora::parseBodyHtml(cleaned, nivora::BodyHtmlOptions{true}));
    (void)nivora::detectSourceTheme(html);
    return 0;
}
