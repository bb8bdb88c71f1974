#pragma once

#include <boost/json/value.hpp>

class QTextDocument;

namespace nivora {

// The document as a body in canonical form. Whatever native editing left behind is brought
// back into a valid body: a block directly in a list gets an item, an item gets its leading
// paragraph, `code` drops the other marks, empty texts vanish, and the body ends with a paragraph.
// With PictureForm::Name an image block's `src` is the document's picture name instead of its
// data: the editor's history keeps bodies that way, so its steps do not copy pictures.
enum class PictureForm { Data, Name };
boost::json::value serializeDocument(const QTextDocument& document, PictureForm pictures = PictureForm::Data);

} // namespace nivora
