#pragma once

// The open note's body kept as shared top-level elements, each with the document position where
// it starts. The document announces every change with its range; a body is then made by
// serialising only the elements the changes touched (and their neighbours, which a change at an
// edge may join) and sharing all the others. A keystroke in a 5,000-block note writes one block.

#include "host/body.h"

#include <QObject>

#include <memory>
#include <vector>

namespace nivora {

class NoteDocument;

class EditorBodyCache {
public:
    explicit EditorBodyCache(NoteDocument& document);
    ~EditorBodyCache();
    EditorBodyCache(const EditorBodyCache&) = delete;
    EditorBodyCache& operator=(const EditorBodyCache&) = delete;

    // The document was just built from `loaded`: its elements stand for the document's as they
    // are, when they map one to one onto it; otherwise the next body is serialised in full.
    void reset(const Body& loaded);

    struct Bodies {
        Body history; // pictures by name: a step never copies a picture
        Body report; // pictures with their data
    };
    // The document's body now.
    Bodies bodies();

    // Replaces the elements that differ between the document's body now and `target` by the
    // target's, in place, when they are whole blocks outside tables; false when it cannot (the
    // caller then loads the whole target). Undo and redo of a keystroke in a long note then
    // rebuild a few blocks, not the note.
    bool restoreInPlace(const Body& target);

private:
    struct Entry {
        int start = 0;
        Body::Element history;
        Body::Element report; // differs only when the element names pictures
    };

    void changed(int from, int removed, int added);
    void update();
    Entry entryOf(int start, Body::Element element, bool namesPicture) const;
    bool primeFrom(const Body& loaded);

    NoteDocument& m_document;
    std::unique_ptr<QObject> m_context;
    std::vector<Entry> m_entries;
    bool m_all = true; // nothing is known: serialise everything
    // The changed range since the last body, in current positions: [m_from, m_to). Positions
    // from m_to on are unchanged and stood at `position - m_shift` before.
    bool m_changed = false;
    int m_from = 0;
    int m_to = 0;
    int m_shift = 0;
    bool m_hasBodies = false;
    Bodies m_bodies;
};

} // namespace nivora
