#pragma once

#include "host/records.h"

#include <boost/json/value.hpp>

#include <QString>

#include <string>

namespace nivora {

inline constexpr const char* kJsonBackupFormat = "nivora-outline-web-v1";
inline constexpr const char* kJsonBackupMediaType = "application/json";

// JSON text with two-space indentation, one member or element per line, "{}" and "[]" when empty.
std::string indentedJson(const boost::json::value& value);

// {format, encrypted: false, project} in this order, indented by two spaces.
std::string jsonBackupText(const Project& project);
// The project's own name field, unchanged, plus ".nvx.json".
QString jsonBackupFileName(const Project& project);

} // namespace nivora
