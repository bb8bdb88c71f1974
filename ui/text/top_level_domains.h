#pragma once

#include <span>
#include <string_view>

namespace nivora {

// The top-level domains delegated by ICANN (from the Public Suffix List), each in lower case;
// internationalised ones both as Unicode and in their "xn--" form. Sorted by UTF-8 bytes.
std::span<const std::string_view> knownTopLevelDomains();

// Whether a single label (UTF-8, no dots) is one of them. ASCII letters match in any case;
// non-ASCII letters must already be lower case.
bool isKnownTopLevelDomain(std::string_view label);

} // namespace nivora
