#pragma once

#include "host/result.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nivora {

// A JSON document that is one object of text members or one array of texts, read with every
// member kept in file order: a general JSON reader silently keeps only one of two equal keys,
// and a dictionary must not hide a duplicate that way.
struct FlatJson {
    bool isObject = false;
    std::vector<std::pair<std::string, std::string>> members; // object
    std::vector<std::string> items; // array
};

Result<FlatJson> parseFlatJson(std::string_view text);

} // namespace nivora
