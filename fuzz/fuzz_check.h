#pragma once

#include "ui/body/body_document.h"

#include <boost/json/serialize.hpp>

#include <cstdio>
#include <cstdlib>

namespace nivora::fuzz {

// Every body a converter produces must load in the editor; anything else is a finding.
inline void requireLoadable(const boost::json::value& body)
{
    const Result<void> check = checkBodyLoadable(body);
    if (!check.ok()) {
        std::fprintf(stderr, "unloadable body: %s\n%s\n", check.error().c_str(), boost::json::serialize(body).c_str());
        std::abort();
    }
}

} // namespace nivora::fuzz
