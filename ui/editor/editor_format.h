#pragma once

// How a body lives in a QTextDocument. Every text block carries its element type and
// attributes and its container path (the blockquote / list / list-item chain from the document
// or table-cell root); marks are character-format properties; a hard break and a line feed
// inside text are U+2028 told apart by a property; tables are QTextTables whose frame carries
// the table's own container path; image blocks hold one image object.

#include <QList>
#include <QMetaType>
#include <QString>
#include <QTextFormat>

#include <boost/json/object.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

class QTextBlock;
class QTextCharFormat;
class QTextBlockFormat;

namespace nivora {

enum class BlockKind : int {
    Paragraph = 0, // also what a block without our properties is
    Heading,
    CodeBlock,
    HorizontalRule,
    ClipboardImage,
    // A block Qt needs before or after a table, or one standing for a container stored
    // without content so that its path survives; serialised only when someone typed into it.
    Filler,
};

enum class ContainerKind : quint8 { Blockquote, BulletList, OrderedList, ListItem };

struct Container {
    quint64 id = 0;
    ContainerKind kind = ContainerKind::Blockquote;
    qint64 start = 1; // orderedList
    std::optional<QString> listType; // orderedList `type`
    std::optional<QString> taskStatus; // listItem

    bool isList() const { return kind == ContainerKind::BulletList || kind == ContainerKind::OrderedList; }
    bool sameAttributes(const Container& other) const;
    friend bool operator==(const Container&, const Container&) = default;
};

struct ContainerPath {
    QList<Container> items;
    friend bool operator==(const ContainerPath&, const ContainerPath&) = default;
};

// A container id unique in this run.
quint64 newContainerId();

namespace prop {
enum : int {
    BlockKind = QTextFormat::UserProperty + 1,
    HeadingLevel,
    CodeLanguage, // QString; absent means null
    Path, // ContainerPath
    PathKey, // int, the innermost container id: keeps format hashes apart
    CodeBlockTag, // bool on the char format of code-block text
    LineChar, // int on a U+2028 that stands for another character (CR, U+2028, U+2029 …)
    HardBreak, // bool on a U+2028 that is a `hardBreak`
    InlineImage, // QString: compact JSON of a markdownImage's attrs
    ImageAttrs, // QString: compact JSON of a clipboardImage's attrs without `src`
    ImageKey, // QString: the key of the picture in the document's image store
    TablePath, // ContainerPath of a table, on its frame format
    TablePathKey,
    CellAlignment, // QString on a cell's format; absent means null
    CellAbsent, // bool: a cell a shorter row does not have
    MarkBase = QTextFormat::UserProperty + 100, // + rank in the mark order
};
}

// The nine marks in stored order.
constexpr int markCount = 9;
std::string_view markTypeAt(int rank);
int markProperty(int rank);
// Whether the mark has attributes (its property then holds compact JSON of them).
bool markHasAttrs(int rank);

// ---- Reading and writing the properties. ----
BlockKind blockKind(const QTextBlockFormat& format);
ContainerPath containerPath(const QTextFormat& format, int property = prop::Path);
// Also sets a block's left margin to containerIndent(path).
void setContainerPath(QTextFormat& format, const ContainerPath& path, bool onTable = false);
// Room left of a block for each enclosing quotation (its bar) and list (its markers), in pixels.
constexpr qreal kQuoteIndent = 18;
constexpr qreal kListIndent = 30;
qreal containerIndent(const ContainerPath& path);

// The marks of a character format: for each rank, null when absent, else the attrs (an empty
// object for marks without attributes).
using MarkSet = std::array<std::optional<boost::json::object>, markCount>;
MarkSet marksOf(const QTextCharFormat& format);
bool hasMarks(const QTextCharFormat& format);
// Sets the mark properties and the matching look (weight, slant, lines, font, colour).
void setMark(QTextCharFormat& format, int rank, const boost::json::object& attrs);
void clearMark(QTextCharFormat& format, int rank);
// The look of a format after its mark properties changed.
void applyMarkLook(QTextCharFormat& format);

QString compactJson(const boost::json::object& object);
boost::json::object parseJsonObject(const QString& text);

} // namespace nivora

Q_DECLARE_METATYPE(nivora::ContainerPath)
