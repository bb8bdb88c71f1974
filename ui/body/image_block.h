#pragma once

// The `clipboardImage` element as new blocks get it.

#include <boost/json/value.hpp>

#include <cstdint>
#include <string>

namespace nivora {

struct NewImageBlock {
    std::string src;
    std::string mimeType = "image/jpeg";
    std::int64_t size = 0;
    int originalWidth = 0;
    int originalHeight = 0;
    std::string imageId;
    std::string name;
};

// {"type":"clipboardImage","attrs":{…all eleven, the others at their defaults}}
boost::json::value makeImageBlock(const NewImageBlock& block);

} // namespace nivora
