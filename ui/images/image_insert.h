#pragma once

// Checking and converting the pictures of one insertion (paste, drop, dropped files). The
// editor inserts the returned blocks at the range it took when the insertion started.

#include "ui/images/image_conversion.h"

#include <boost/json/value.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

class QObject;

namespace nivora {

inline constexpr std::size_t kMaxImagesPerInsertion = 10;
inline constexpr std::int64_t kMaxSourceImageBytes = 10 * 1024 * 1024;
inline constexpr std::int64_t kMaxNoteImageBytes = 20 * 1024 * 1024;

inline constexpr const char* kTooManyImagesMessage = "一度に取り込める画像は10枚までです。";
inline constexpr const char* kUnsupportedImageMessage
    = "この画像形式は貼り付けに対応していません。PNG、JPEG、WebP、GIF、BMPを使用してください。";
inline constexpr const char* kSourceImageTooLargeMessage = "貼り付け元の画像は10MB以下にしてください。";
inline constexpr const char* kNoteImagesTooLargeMessage = "ノート内の画像合計は20MBまでです。";
// Shown before a conversion error: translated lead text, ": ", the untranslated error.
inline constexpr const char* kImageConversionLead = "画像を読み込めませんでした";

struct ImageInsertionSettings {
    int jpegQuality = 80;
    bool keepNames = false;
    bool quantizeTransparentPng = true;
};

struct ImageInsertionRequest {
    std::vector<ImageFile> files;
    std::int64_t existingImageBytes = 0; // noteImageBytes of the note's body
    ImageInsertionSettings settings;
};

// Why nothing is inserted. A message is a source text for a message box (translated when
// shown); a conversion error goes after the lead text and is shown as it is.
struct ImageInsertionRefusal {
    enum class Kind { Message, ConversionError };
    Kind kind = Kind::Message;
    std::string text;
};

// The new `clipboardImage` elements in file order, or why there are none. An empty file list
// gives an empty block list.
using ImageInsertionOutcome = std::variant<std::vector<boost::json::value>, ImageInsertionRefusal>;

bool isAcceptedImageMediaType(std::string_view mediaType);

// The name a new block keeps when names are kept: the trimmed file name, empty for the
// generic names clipboards give (image.png, IMAGE (2).jpg, image).
std::string keptImageName(std::string_view fileName);

// Bytes of the images already in a body: each `clipboardImage`'s `size`, or three quarters of
// its `src` length (rounded down) when `size` is 0 or missing.
std::int64_t noteImageBytes(const boost::json::value& body);

// All checks, then the conversions one after another. Blocking; see startImageInsertion.
ImageInsertionOutcome prepareImageInsertion(const ImageInsertionRequest& request);

// Runs prepareImageInsertion off the calling thread and hands the outcome to `done` on the
// thread of `receiver` (not at all when `receiver` is gone by then).
void startImageInsertion(ImageInsertionRequest request, QObject* receiver,
                         std::function<void(ImageInsertionOutcome)> done);

} // namespace nivora
