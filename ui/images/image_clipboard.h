#pragma once

// What copying an image block puts on the clipboard: the picture as PNG, whatever it is stored
// as. The clipboard call itself belongs to the editor.

#include "host/result.h"

#include <QByteArray>

#include <string_view>

namespace nivora {

inline constexpr const char* kCopyImageFailedLead = "画像をコピーできませんでした";
inline constexpr const char* kClipboardTakesNoPictures = "画像をクリップボードへコピーできません";
inline constexpr const char* kBadImageData = "画像データが不正です";
inline constexpr const char* kImageNotDrawable = "画像を変換できません";
inline constexpr const char* kPngNotEncodable = "PNGに変換できません";

// PNG bytes of a "data:image/jpeg;base64," or "data:image/png;base64," URL, or one of the
// error texts above (shown after kCopyImageFailedLead).
Result<QByteArray> imageClipboardPng(std::string_view dataUrl, bool clipboardTakesPictures);

} // namespace nivora
