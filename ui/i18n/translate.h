#pragma once

#include "ui/i18n/dictionaries.h"

#include <QString>

#include <functional>

namespace nivora {

// A Japanese source text in, the text to show out.
using Translate = std::function<QString(const QString& source)>;

// The text for `language`: its own entry; for Japanese the source itself; else the English
// entry unless it is English-only; else the Japanese source. Keys compare as exact texts.
QString translate(const Dictionaries& dictionaries, const QString& language, const QString& source);

} // namespace nivora
