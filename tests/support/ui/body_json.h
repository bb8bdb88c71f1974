#pragma once

// Body JSON written by hand in tests, in the canonical member order the serialiser writes.

#include <string>
#include <string_view>

namespace nivora::test {

// A text node; `marks` is the comma-separated mark objects, or empty for none.
inline std::string text(std::string_view value, std::string_view marks = {})
{
    if (marks.empty()) return R"({"type":"text","text":")" + std::string(value) + R"("})";
    return R"({"type":"text","marks":[)" + std::string(marks) + R"(],"text":")" + std::string(value) + R"("})";
}

// A paragraph of comma-separated inline nodes; empty content writes no "content" member.
inline std::string para(std::string_view content = {})
{
    if (content.empty()) return R"({"type":"paragraph"})";
    return R"({"type":"paragraph","content":[)" + std::string(content) + "]}";
}

// A list item of comma-separated blocks; `task` is the JSON of its task status.
inline std::string item(std::string_view content, std::string_view task = "null")
{
    return R"({"type":"listItem","attrs":{"taskStatus":)" + std::string(task) + R"(},"content":[)"
        + std::string(content) + "]}";
}

// A document of comma-separated blocks.
inline std::string doc(std::string_view blocks)
{
    return R"({"type":"doc","content":[)" + std::string(blocks) + "]}";
}

} // namespace nivora::test
