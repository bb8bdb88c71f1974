#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nivora {

// An absolute http or https URL as the URL Standard's parser leaves it. Every text is already
// percent-encoded and the host is in its serialised form (a lower-case ASCII domain, a dotted
// IPv4 address or a bracketed IPv6 address).
struct WebAddress {
    std::string scheme; // "http" or "https"
    std::string username;
    std::string password;
    std::string host;
    std::optional<std::uint16_t> port; // empty for the scheme's default port
    std::vector<std::string> path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    // The serialisation (the normalised text of the address).
    std::string href() const;

    // The parts as a browser's URL object names them.
    std::string protocol() const; // "http:"
    std::string hostname() const { return host; }
    std::string hostAndPort() const;
    std::string portText() const;
    std::string pathname() const;
    std::string search() const;
    std::string hash() const;
};

// Parses UTF-8 text as an absolute URL. Empty when parsing fails or the scheme is neither http
// nor https; a relative reference without a base fails.
std::optional<WebAddress> parseWebAddress(std::string_view input);

// Parses UTF-8 text against a base address, resolving relative references.
std::optional<WebAddress> parseWebAddress(std::string_view input, const WebAddress& base);

// Trims white space from both ends and answers the serialisation of the http or https address,
// or the empty text when the text is not one.
std::string normalizeWebAddress(std::string_view text);

} // namespace nivora
