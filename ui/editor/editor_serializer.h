#pragma once

#include "host/body.h"

#include <boost/json/value.hpp>

#include <vector>

class QTextBlock;
class QTextDocument;
class QTextFrame;

namespace nivora {

class NoteDocument;

// The document as a body in canonical form. Whatever native editing left behind is brought
// back into a valid body: a block directly in a list gets an item, an item gets its leading
// paragraph, `code` drops the other marks, empty texts vanish, and the body ends with a paragraph.
// With PictureForm::Name an image block's `src` is the document's picture name instead of its
// data: the editor's history keeps bodies that way, so its steps do not copy pictures.
enum class PictureForm { Data, Name };
boost::json::value serializeDocument(const QTextDocument& document, PictureForm pictures = PictureForm::Data);

// One top-level element of the document and the position where it starts in the document (a
// block's position, a table's first cell's).
struct TopLevelElement {
    int start = 0;
    boost::json::value element;
    bool namesPicture = false; // holds a picture name in place of the picture's data
};
// The top-level elements of the blocks and tables that start in [from, to); `from` must be
// where one starts. The body's trailing paragraph is not added.
std::vector<TopLevelElement> serializeTopLevel(const QTextDocument& document, int from, int to, PictureForm pictures);
// The child of the root frame that holds the block (a top-level table), or the root frame.
QTextFrame* topLevelFrameOf(const QTextDocument& document, const QTextBlock& block);
// Whether an element holds an image block whose `src` is one of the document's picture names.
bool holdsPictureName(const boost::json::value& element, const NoteDocument& document);
// The body ends with a paragraph; a shared empty one is added when it does not.
bool needsTrailingParagraph(const std::vector<Body::Element>& elements);
const Body::Element& emptyParagraphElement();

} // namespace nivora
