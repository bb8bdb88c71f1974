#pragma once

#include <boost/json/value.hpp>

#include <string>

namespace nivora {

// The printable markup of one node body. Never fails: missing members read as empty, unknown
// types pass their children through, images other than inline data of the five types are left out.
std::string bodyToHtml(const boost::json::value& body);
void appendBodyHtml(std::string& out, const boost::json::value& body);

} // namespace nivora
