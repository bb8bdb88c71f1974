#pragma once

#include <QObject>
#include <QString>

class QTextBlock;
class QTextDocument;

namespace nivora {

// The looks of block types the document only names: heading sizes and weights, and a monospace
// family for code. They are formats of the blocks' layouts, never document changes, so nothing
// reaches the engine's change reports or the stored body. (A QSyntaxHighlighter would not do:
// its full rehighlight runs as an edit block, which the document announces as a change.)
class NoteBlockLook : public QObject {
    Q_OBJECT

public:
    explicit NoteBlockLook(QTextDocument& document);

    // The body's text size in pixels (the zoom); headings scale from it.
    void setBasePixels(qreal pixels);
    // Every block again (after a size change; cheap enough for a long note).
    void applyAll();

private:
    void changed(int from, int removed, int added);
    void apply(const QTextBlock& block);

    QTextDocument& m_document;
    qreal m_basePixels = 15;
    QString m_monospace;
};

// A heading's size as a multiple of the body text and its weight, for levels 1 to 6.
qreal headingScale(int level);
int headingWeight(int level);

} // namespace nivora
