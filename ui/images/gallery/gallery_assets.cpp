/*
 * Lists the embedded PNG and JPEG images of a project's outline and builds file names for them.
 * The walk goes through the nodes in order and each body depth first, giving every image block a
 * position within its node and every accepted one a running number in the project. That number
 * supplies the default name of an image without its own, joined to a base the caller passes in,
 * and the result goes through the same clean-up as the project's file base.
 */
#include "ui/images/gallery/gallery_assets.h"

#include "host/ascii_case.h"
#include "ui/body/body_schema.h"
#include "ui/text/safe_file_name.h"
#include "ui/text/file_name.h"

#include <QRegularExpression>
#include <QString>

namespace nivora {

namespace {

// The block's src in place (data URLs are large; they are never copied here).
std::string_view srcOf(const boost::json::value& block)
{
    // Each missing or wrongly typed step leads to an empty view, so callers need no checks of
    // their own.
    const auto* object = block.if_object();
    const auto* attrs = object ? object->if_contains("attrs") : nullptr;
    const auto* src = attrs && attrs->is_object() ? attrs->as_object().if_contains("src") : nullptr;
    return src && src->is_string() ? std::string_view(src->as_string()) : std::string_view();
}

// The media type the gallery files an image under: the attribute, else the data URL's.
std::string assetMediaType(const boost::json::value& block)
{
    if (const auto* object = block.if_object()) {
        if (const auto* attrs = object->if_contains("attrs"); attrs && attrs->is_object()) {
            const auto* type = attrs->as_object().if_contains("mimeType");
            if (type && type->is_string() && !type->as_string().empty()) return std::string(type->as_string());
        }
    }
    const std::string_view src = srcOf(block);
    const std::size_t semicolon = src.find(';');
    if (!src.starts_with("data:") || semicolon == std::string_view::npos) return {};
    // In "data:image/png;base64,AA" the semicolon is at 14, so 9 characters are taken from 5 on.
    // The prefix check puts it at 5 or later, so the length cannot wrap.
    const std::string_view type = src.substr(5, semicolon - 5);
    return type == "image/png" || type == "image/jpeg" ? std::string(type) : std::string();
}

void collectFrom(const boost::json::value& element, const OutlineNode& node, int& nodeIndex,
                 std::vector<ImageAsset>& assets)
{
    if (nodeType(element) == "clipboardImage") {
        // The index is used up before the checks: with a GIF first and a PNG second in the
        // project's first node n1, the PNG gets key "n1:1" but sequence 1.
        const int index = nodeIndex++;
        const std::string type = assetMediaType(element);
        const std::string_view src = srcOf(element);
        // The type must agree with the URL itself; a block marked image/png whose URL says
        // image/jpeg is left out.
        if ((type == "image/jpeg" || type == "image/png") && src.starts_with("data:" + type + ";")) {
            ImageAsset asset;
            asset.key = node.id + ":" + std::to_string(index);
            asset.imageId = attrText(element, "imageId");
            asset.nodeId = node.id;
            asset.nodeTitle = node.title;
            asset.nodeLocked = node.locked;
            asset.nodeImageIndex = index;
            asset.sequence = int(assets.size()) + 1;
            // A bare view keeps nothing alive, so the body's owner goes with it.
            asset.src = SharedText(node.body.owner(), src);
            asset.mimeType = type;
            asset.name = attrText(element, "name");
            assets.push_back(std::move(asset));
        }
    }
    for (const boost::json::value& child : contentOf(element)) collectFrom(child, node, nodeIndex, assets);
}

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

std::vector<ImageAsset> collectImageAssets(const Project& project)
{
    std::vector<ImageAsset> assets;
    for (const OutlineNode& node : project.nodes) {
        if (!node.body) continue;
        int nodeIndex = 0;
        // Element by element: a body made of shared elements is never built whole for this.
        if (!node.body.isDocument()) {
            collectFrom(*node.body, node, nodeIndex, assets);
            continue;
        }
        node.body.forEachElement(
            [&](const boost::json::value& element) { collectFrom(element, node, nodeIndex, assets); });
    }
    return assets;
}

std::string sanitizeImageName(std::string_view name)
{
    QString text = safeFileName(fromUtf8(name).trimmed());
    for (QChar& c : text) {
        if (c.unicode() <= 0x1f) c = QLatin1Char('_');
    }
    // "plan. ." shrinks to "plan", since Windows does not keep trailing dots and spaces in file
    // names; a text made only of these becomes "image".
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1] == QLatin1Char('.') || text[end - 1] == QLatin1Char(' '))) --end;
    text.truncate(end);
    return text.isEmpty() ? std::string("image") : text.toStdString();
}

std::string projectFileBase(const Project& project)
{
    std::string base;
    if (project.filePath) {
        base = fileNameOf(*project.filePath);
        if (endsWithIgnoringAsciiCase(base, ".nvx")) base.resize(base.size() - 4);
    }
    // A file called just ".nvx" is empty by now and falls back to the project name.
    if (base.empty()) base = project.name;
    if (base.empty()) base = "NivoraOutline";
    return sanitizeImageName(base);
}

std::string defaultImageName(const ImageAsset& asset, std::string_view fileBase)
{
    return std::string(fileBase) + "_" + std::to_string(asset.sequence);
}

std::string imageFileName(const ImageAsset& asset, std::string_view fileBase)
{
    const std::string chosen = asset.name.empty() ? defaultImageName(asset, fileBase) : asset.name;
    static const QRegularExpression imageExtension(QStringLiteral(R"(\.(?:jpg|jpeg|png|webp|gif|bmp)\z)"),
                                                   QRegularExpression::CaseInsensitiveOption);
    QString stem = fromUtf8(sanitizeImageName(chosen));
    // Trailing dots are already gone, so "photo.jpg." loses its extension here too; a PNG asset
    // then becomes "photo.png".
    stem.remove(imageExtension);
    return stem.toStdString() + (asset.mimeType == "image/png" ? ".png" : ".jpg");
}

} // namespace nivora
