#pragma once

#include <QString>

namespace nivora {

// The name with each of \ / : * ? " < > | replaced by "_": the characters that file systems
// refuse in a file name. Everything else, extension included, is kept.
QString safeFileName(const QString& name);

} // namespace nivora
