#pragma once

// Writes body elements into a note document at a cursor: the loader writes a whole body, the
// insertion of pasted or dropped content writes a fragment.

#include "host/records.h"
#include "ui/editor/editor_format.h"

#include <boost/json/value.hpp>

#include <QTextCursor>

#include <memory>
#include <span>
#include <vector>

namespace nivora {

class NoteDocument;

class BlockWriter {
public:
    // `fresh`: the cursor's block is empty and free to take the first block written.
    // Pictures are shared with `owner`, which holds the elements.
    BlockWriter(NoteDocument& document, const Body& owner, QTextCursor cursor, bool fresh);

    // Blocks at one container level under `path`. With `mergeSplitLists` (the top level of a
    // loaded body), lists split by one empty paragraph continue as one list.
    void loadBlocks(std::span<const boost::json::value> blocks, const ContainerPath& path, bool mergeSplitLists);
    // A document's top-level elements, each shared on its own; `mergeSplitLists` as for
    // loadBlocks at the top level.
    void loadTopLevel(const std::vector<Body::Element>& elements, bool mergeSplitLists);
    // Inline elements at the cursor; `code` writes them as code-block text.
    void loadInline(std::span<const boost::json::value> inlines, bool code);
    // Takes the fresh block or makes a new one after the cursor's block.
    void startBlock(const QTextBlockFormat& format);

    QTextCursor& cursor() { return m_cursor; }
    bool fresh() const { return m_fresh; }

private:
    template <class At>
    void loadSequence(std::size_t count, At at, const ContainerPath& path, bool mergeSplitLists);
    void loadItems(std::span<const boost::json::value> items, const ContainerPath& listPath);
    void loadContainerContent(std::span<const boost::json::value> content, const ContainerPath& path);
    void placeholder(const ContainerPath& path);
    void loadBlock(const boost::json::value& element, const ContainerPath& path);
    void insertImageBlockObject(const boost::json::value& element);
    QTextCharFormat charFormat(const boost::json::value& element, bool code);
    void insertText(const QString& text, const QTextCharFormat& format);
    void loadTable(const boost::json::value& element, const ContainerPath& path);

    NoteDocument& m_document;
    std::shared_ptr<const void> m_owner; // keeps the pictures' bytes alive
    QTextCursor m_cursor;
    bool m_fresh = true;
};

} // namespace nivora
