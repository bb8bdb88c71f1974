#pragma once

#include <QString>

#include <optional>
#include <string>

namespace nivora {

// A web or e-mail address recognised in a word just typed. `start` and `length` (UTF-16 units
// within the word) cover the address alone, without enclosing brackets or trailing punctuation;
// `href` is what the `link` mark gets.
struct TypedAddress {
    int start = 0;
    int length = 0;
    std::string href;
};

// Recognises a word (no white space) followed by a typed space or line break as one address:
// a permitted link scheme followed by "://"; a permitted scheme without "@"; a permitted scheme
// whose part after "@" has a dot and is no IPv4 address; or, without a scheme, a host name with
// a dot, not an IPv4 address, ending in a known top-level domain ("http://" is put in front),
// or an e-mail address with such a host ("mailto:" in front). The caller skips words in `code`.
std::optional<TypedAddress> typedAddressHref(const QString& word);

} // namespace nivora
