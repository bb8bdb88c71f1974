// The image gallery through its widgets, bound to the window's state owner as the program binds it.
#include "ui/images/widgets/gallery/image_gallery.h"

#include "tests/support/ui/fake_host_api.h"
#include "tests/support/ui/widget_application.h"
#include "ui/images/gallery/gallery_assets.h"
#include "ui/images/image_data_url.h"
#include "ui/images/widgets/gallery/comparison_pane.h"
#include "ui/images/widgets/gallery/gallery_comparison.h"
#include "ui/images/widgets/gallery/gallery_list.h"
#include "ui/images/widgets/gallery/gallery_row.h"
#include "ui/images/widgets/gallery/gallery_thumbnail.h"
#include "ui/images/widgets/gallery/gallery_thumbnails.h"
#include "ui/images/widgets/original_size_view.h"
#include "ui/look/widgets/application_look.h"
#include "ui/shell/widgets/gallery/gallery_binding.h"
#include "ui/outline/tree_operations.h"
#include "ui/shell/widgets/menus/menu_entry.h"
#include "ui/shell/widgets/menus/header_menu.h"
#include "ui/shell/widgets/menus/window_menus.h"
#include "ui/shell/widgets/prompt/prompt_overlay.h"
#include "ui/shell/widgets/tree/tree_pane.h"
#include "ui/shell/widgets/tree/tree_rows_view.h"
#include "ui/shell/widgets/window/window_keys.h"
#include "ui/shell/widgets/window/window_view.h"
#include "tests/support/ui/fake_color_scheme_source.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMainWindow>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <map>

using namespace nivora;
using namespace nivora::testing;

namespace {

namespace json = boost::json;

// Draws the picture in memory and writes it through a QBuffer straight into the returned byte
// array, so no file is touched. Quality 90 is passed for both formats used here, JPEG and PNG.
QByteArray encoded(QSize size, const char* format, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    // A diagonal, so a picture is not one flat colour.
    for (int i = 0; i < std::min(size.width(), size.height()); ++i) image.setPixelColor(i, i, Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 90);
    return bytes;
}

// Both arguments are pasted into the JSON text unescaped, so src must hold no quote or backslash.
// extra has to bring its own leading comma, as in ,"width":150, because it follows the closing
// quote of src inside attrs.
std::string imageBlock(const std::string& src, const std::string& extra = "")
{
    return R"({"type":"clipboardImage","attrs":{"src":")" + src + "\"" + extra + "}}";
}

// Joins the block texts with commas into one doc body and parses it, so each block must be a
// complete JSON object. An empty list of blocks gives an empty content array.
OutlineNode node(const std::string& id, const std::string& title, const std::vector<std::string>& blocks,
                 bool locked = false, int order = 0)
{
    OutlineNode n;
    n.id = id;
    n.title = title;
    n.locked = locked;
    n.orderIndex = order;
    std::string content;
    // The comma goes in front of every block but the first, which is recognised by content still
    // being empty.
    for (const std::string& block : blocks) content += (content.empty() ? "" : ",") + block;
    n.body = makeBody(json::parse(R"({"type":"doc","content":[)" + content + "]}"));
    return n;
}

// The list must hold at least one node, because the first one becomes the selected node.
Project project(std::vector<OutlineNode> nodes)
{
    Project p;
    p.id = "p";
    p.name = "ノート";
    // The file name differs from the project name on purpose: the download names expected below
    // start with "notes", so they follow the path and not p.name.
    p.filePath = "/home/user/notes.nvx";
    // Has to be read before the next line moves the nodes away.
    p.selectedId = nodes.front().id;
    p.nodes = NodeList(std::move(nodes));
    return p;
}

// The entries of a stored ZIP, in order: name and bytes.
std::vector<std::pair<QString, QByteArray>> zipEntries(const QByteArray& zip)
{
    // Reads a little-endian number by starting at its last byte and shifting towards the first:
    // the bytes 50 4B 03 04 give 0x04034b50. The cast to quint8 keeps bytes above 0x7F from being
    // sign-extended into the higher bits.
    const auto number = [&zip](qsizetype at, int size) {
        quint32 value = 0;
        for (int i = size - 1; i >= 0; --i) value = (value << 8) | quint8(zip.at(at + i));
        return value;
    };
    std::vector<std::pair<QString, QByteArray>> entries;
    qsizetype at = 0;
    // A local file header has 30 fixed bytes, so the length is checked before any field is read.
    // The walk ends at the first record with another signature, which in a ZIP is the central
    // directory after the last entry.
    while (at + 30 <= zip.size() && number(at, 4) == 0x04034b50u) {
        // This is the compressed size. It equals the picture's own size only because the entries
        // are stored without compression, which is also why the bytes can be compared directly.
        const quint32 size = number(at + 18, 4);
        const quint32 nameLength = number(at + 26, 2);
        const quint32 extra = number(at + 28, 2);
        const QString name = QString::fromUtf8(zip.mid(at + 30, nameLength));
        entries.emplace_back(name, zip.mid(at + 30 + nameLength + extra, size));
        // Steps over header, name, extra field and data to the next header. This relies on the
        // sizes standing in the local header itself.
        at += 30 + nameLength + extra + size;
    }
    return entries;
}

// A host widget with the window's prompt over it, the state owner in Japanese, caught downloads
// and the gallery bound as the window binds it.
struct GalleryRig {
    // By the time the constructor returns, the host is on screen and the gallery is open, so a
    // test can click at once. Only one project is put in the workspace, and it is the active one
    // the tests read back.
    explicit GalleryRig(Project p, QSize size = QSize(1100, 760)) : owner(workspaceOf({std::move(p)}))
    {
        host.resize(size);
        // The prompt is a child of the host and is deleted with it. It must exist before the
        // binding, which is handed the pointer.
        prompt = new PromptOverlay(&host);
        binding = std::make_unique<GalleryBinding>(
            &host, GalleryBinding::Services{owner.state, owner.dialogs, downloads, prompt});
        host.show();
        // EXPECT and not ASSERT, since an ASSERT returns from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
        binding->open();
        gallery = binding->gallery();
    }

    const Project& current() const { return owner.state.activeProject(); }
    // Collected afresh from the state's project at each call, not taken from the gallery. Tests
    // can therefore tell whether an edit reached the project and, separately, whether
    // gallery->assets() followed it.
    std::vector<ImageAsset> assets() const { return collectImageAssets(current()); }
    GalleryRow* row(int index) const { return gallery->list()->row(index); }
    // Shrinking goes on after the click that starts it, so results may be read only after this
    // call. It keeps the event loop running while it waits and fails the test after ten seconds.
    void finishShrink() const
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !gallery->isResizing(); }, 10000));
    }

    // Must stay the first member. Members are initialised in the order of their declaration, and a
    // QWidget such as host cannot be constructed before the application object exists.
    bool appReady = (widgetApplication(), true);
    StateRig owner;
    CaughtDownloads downloads;
    QWidget host;
    PromptOverlay* prompt = nullptr;
    // Declared after the host, the state and the downloads it refers to, so it is destroyed before
    // them.
    std::unique_ptr<GalleryBinding> binding;
    // Taken once in the constructor. Closing the gallery leads to its deletion, so after a close
    // or a reopening the current one has to be asked from binding->gallery().
    ImageGallery* gallery = nullptr;
};

// Each picture is encoded once and kept for the whole run, so tests can compare stored and
// downloaded bytes exactly. Index 0 is 40×30, 1 is 30×40 and 2 is 200×120; another index throws.
const QByteArray& jpeg(int which)
{
    static const std::vector<QByteArray> pictures{encoded({40, 30}, "JPEG", Qt::red),
                                                  encoded({30, 40}, "JPEG", Qt::green),
                                                  encoded({200, 120}, "JPEG", Qt::blue)};
    return pictures.at(which);
}

std::string jpegUrl(int which)
{
    return makeDataUrl("image/jpeg", jpeg(which));
}

// The images are spread over two nodes but are collected in the order 0, 1, 2, so a row's index is
// also its jpeg() index. The last one carries a display width of 150 that differs from its natural
// 200, which lets a test see whether a shrink preserves it.
Project threeUnnamedJpegs()
{
    return project({node("a", "最初", {imageBlock(jpegUrl(0))}, false, 0),
                    node("b", "次", {imageBlock(jpegUrl(1)), imageBlock(jpegUrl(2), R"(,"width":150)")}, false, 1)});
}

} // namespace

TEST(ImageGallery, AProjectSavedAsNotesOffersItsImagesAsNotesImagesZipAndEachUnderItsOwnName)
{
    GalleryRig rig(threeUnnamedJpegs());
    ASSERT_TRUE(rig.gallery && rig.gallery->isVisible());
    EXPECT_EQ(rig.gallery->countLabel()->text(), QStringLiteral("画像数: 3"));
    EXPECT_FALSE(rig.gallery->emptyState()->isVisible());

    QTest::mouseClick(rig.gallery->zipButton(), Qt::LeftButton);
    ASSERT_EQ(rig.downloads.downloads.size(), 1u);
    const CaughtDownloads::Download& zip = rig.downloads.downloads[0];
    EXPECT_EQ(zip.fileName, QStringLiteral("notes_images.zip"));
    EXPECT_EQ(zip.mediaType, QStringLiteral("application/zip"));
    const auto entries = zipEntries(zip.bytes);
    ASSERT_EQ(entries.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The numbering starts at 1 and runs through all nodes, so the second node's images are
        // notes_2 and notes_3.
        EXPECT_EQ(entries[i].first, QStringLiteral("notes_%1.jpg").arg(i + 1));
        // Byte equality, not just an equal picture: the download must not re-encode the image.
        EXPECT_EQ(entries[i].second, jpeg(i)) << i;
    }

    // One image: its stored bytes under its own name, by the button named after its type.
    QToolButton* download = rig.row(1)->downloadButton();
    EXPECT_EQ(download->toolTip(), QStringLiteral("画像を保存(JPEG)"));
    EXPECT_EQ(download->accessibleName(), download->toolTip());
    QTest::mouseClick(download, Qt::LeftButton);
    ASSERT_EQ(rig.downloads.downloads.size(), 2u);
    EXPECT_EQ(rig.downloads.downloads[1].fileName, QStringLiteral("notes_2.jpg"));
    EXPECT_EQ(rig.downloads.downloads[1].bytes, jpeg(1));
    EXPECT_EQ(rig.downloads.downloads[1].mediaType, QStringLiteral("image/jpeg"));
    // Downloading changes nothing.
    EXPECT_FALSE(rig.current().dirty);
}

TEST(ImageGallery, EntriesShowFittedThumbnailsTheNodeAndTheDefaultNameAndLockedNamesCannotBeEdited)
{
    GalleryRig rig(project({node("a", "最初", {imageBlock(jpegUrl(2), R"(,"name":"photo")")}, false, 0),
                            node("l", "鍵", {imageBlock(jpegUrl(0))}, true, 1)}));
    // Thumbnails are made in the background; without this wait the sizes below could be read
    // before the pictures arrive.
    rig.gallery->thumbnails().waitForIdle();
    // The 200×120 picture is fitted to a width of 84, and 84 × 120 / 200 = 50.4 gives the height
    // 50. The 40×30 picture already fits and is not enlarged. The named image still has its
    // default name as the placeholder.
    const struct {
        int index;
        QString text;
        QString placeholder;
        bool enabled;
        QString node;
        QSize thumbnail;
    } cases[] = {
        {0, QStringLiteral("photo"), QStringLiteral("notes_1"), true, QStringLiteral("ノード: 最初"), QSize(84, 50)},
        {1, QString(), QStringLiteral("notes_2"), false, QStringLiteral("ノード: 鍵"), QSize(40, 30)},
    };
    for (const auto& expected : cases) {
        GalleryRow* row = rig.row(expected.index);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->nameField()->text(), expected.text);
        EXPECT_EQ(row->nameField()->placeholderText(), expected.placeholder);
        EXPECT_EQ(row->nameField()->isEnabled(), expected.enabled);
        EXPECT_EQ(row->nodeLabel()->text(), expected.node);
        EXPECT_EQ(row->thumbnail()->image().size(), expected.thumbnail) << expected.index;
        EXPECT_EQ(row->thumbnail()->toolTip(), QStringLiteral("クリックで原寸表示、右クリックでリサイズ"));
        // The thumbnail is announced by the name the user gave, or by the default name when there
        // is none.
        EXPECT_EQ(row->thumbnail()->accessibleName(), expected.text.isEmpty() ? expected.placeholder : expected.text);
    }
}

TEST(ImageGallery, TypingInTheNameFieldRenamesTheBlockAndTheListAtEveryKeystroke)
{
    GalleryRig rig(threeUnnamedJpegs());
    const int refreshBefore = rig.owner.state.contentRefreshCounter();
    // The pointer is kept through all the edits below. The list must therefore update its rows in
    // place: rebuilding them would lose the field, its focus and the cursor in the middle of
    // typing.
    QLineEdit* field = rig.row(2)->nameField();
    field->setFocus();
    QTest::keyClicks(field, "ab");
    std::vector<ImageAsset> assets = rig.assets();
    EXPECT_EQ(assets[2].name, "ab");
    EXPECT_EQ(assets[2].imageId.size(), 36u) << "a renamed image without id gets one";
    // The gallery's own list has to follow as well, not only the project.
    EXPECT_EQ(rig.gallery->assets()[2].name, "ab");
    EXPECT_EQ(field->text(), QStringLiteral("ab"));
    EXPECT_TRUE(field->hasFocus());
    // Two keystrokes, two refreshes: each one is committed by itself, without waiting for the
    // field to lose focus.
    EXPECT_EQ(rig.owner.state.contentRefreshCounter(), refreshBefore + 2);
    EXPECT_TRUE(rig.current().dirty);
    EXPECT_EQ(rig.owner.state.workspace().saveStateText, "未保存");
    // Untrimmed, as typed; other images keep their names.
    QTest::keyClick(field, Qt::Key_Space);
    EXPECT_EQ(rig.assets()[2].name, "ab ");
    EXPECT_EQ(rig.assets()[1].name, "");
    EXPECT_EQ(rig.row(2)->thumbnail()->accessibleName(), QStringLiteral("ab "));
    // Emptying the field brings the default name back for the downloads.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(rig.assets()[2].name, "");
    QTest::mouseClick(rig.row(2)->downloadButton(), Qt::LeftButton);
    ASSERT_EQ(rig.downloads.downloads.size(), 1u);
    EXPECT_EQ(rig.downloads.downloads[0].fileName, QStringLiteral("notes_3.jpg"));
}

// The locked node comes second, so the image expected to survive is the third one, at index 2.
TEST(ImageGallery, DeletingAllAsksFirstAndRemovesOnlyTheImagesOfUnlockedNodes)
{
    GalleryRig rig(project({node("a", "最初", {imageBlock(jpegUrl(0)), imageBlock(jpegUrl(1))}, false, 0),
                            node("l", "鍵", {imageBlock(jpegUrl(2))}, true, 1)}));
    QPushButton* deleteAll = rig.gallery->deleteAllButton();
    ASSERT_TRUE(deleteAll->isEnabled());

    // Cancel: nothing happens.
    QTest::mouseClick(deleteAll, Qt::LeftButton);
    ASSERT_TRUE(rig.prompt->isShowing());
    EXPECT_EQ(rig.prompt->buttons().size(), 2);
    // The prompt takes the keyboard focus, so keys do not reach the gallery beneath it.
    EXPECT_TRUE(rig.prompt->card()->isAncestorOf(QApplication::focusWidget()));
    // The button at index 1 cancels and the one at index 0 agrees.
    QTest::mouseClick(rig.prompt->buttons().at(1), Qt::LeftButton);
    EXPECT_FALSE(rig.prompt->isShowing());
    EXPECT_EQ(rig.assets().size(), 3u);
    EXPECT_FALSE(rig.current().dirty);

    // Agreeing removes the unlocked node's two images.
    QTest::mouseClick(deleteAll, Qt::LeftButton);
    // The card may hold several labels, so the question is looked for among all of them rather
    // than at a fixed place.
    const QList<QLabel*> texts = rig.prompt->card()->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QLabel* label) {
        return label->text() == QStringLiteral("ロックされていない全画像を削除しますか？");
    }));
    QTest::mouseClick(rig.prompt->buttons().at(0), Qt::LeftButton);
    const std::vector<ImageAsset> left = rig.assets();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].nodeId, "l");
    EXPECT_EQ(rig.gallery->countLabel()->text(), QStringLiteral("画像数: 1"));
    EXPECT_EQ(rig.gallery->assets().size(), 1u);
    EXPECT_TRUE(rig.current().dirty);
    // Only a locked node's image is left: nothing to delete or shrink, still something to save.
    EXPECT_FALSE(deleteAll->isEnabled());
    // The indexes 0, 1 and 2 stand for an area of 1/2, 1/4 and 1/8, in the same order as in the
    // item menu and the comparison.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(rig.gallery->shrinkButton(i)->isEnabled());
    EXPECT_TRUE(rig.gallery->zipButton()->isEnabled());
}

TEST(ImageGallery, TheItemMenuSitsInsideTheWindowAndDeletesOneImageWithoutAsking)
{
    GalleryRig rig(project({node("a", "最初", {imageBlock(jpegUrl(0)), imageBlock(jpegUrl(1))}, false, 0),
                            node("l", "鍵", {imageBlock(jpegUrl(2))}, true, 1)}),
                   QSize(700, 560)); // inside the test screen, which would push a menu back itself
    // The menu's corner may go no further than 220 from the right edge and 190 from the bottom,
    // here (480, 370). A point at (100, 120) is left alone, (690, 550) is moved on both axes, and
    // (600, 200) only sideways, to (480, 200).
    const struct {
        QPoint at;
        QPoint expected;
    } places[] = {{{100, 120}, {100, 120}}, {{690, 550}, {700 - 220, 560 - 190}}, {{600, 200}, {480, 200}}};
    for (const auto& place : places) {
        rig.gallery->openItemMenu(0, rig.host.mapToGlobal(place.at));
        // Asked for again after each opening, because the gallery does not hold on to a menu once
        // it has been used.
        QMenu* menu = rig.gallery->itemMenu();
        ASSERT_TRUE(menu);
        EXPECT_EQ(rig.host.mapFromGlobal(menu->pos()), place.expected);
        menu->close();
    }

    // A locked node's image can be neither shrunk nor deleted.
    QContextMenuEvent locked(QContextMenuEvent::Mouse, QPoint(5, 5), rig.row(2)->thumbnail()->mapToGlobal(QPoint(5, 5)));
    // sendEvent delivers at once and leaves ownership with the caller, so an event on the stack is
    // fine and the menu exists on the next line. postEvent would need one from the heap.
    QApplication::sendEvent(rig.row(2)->thumbnail(), &locked);
    QMenu* menu = rig.gallery->itemMenu();
    ASSERT_TRUE(menu);
    QStringList texts;
    // Separators and entries without text are skipped; every entry that remains must be disabled.
    // The list of texts then also fixes their order, which the deletion below relies on.
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && !action->text().isEmpty()) {
            texts << action->text();
            EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
        }
    EXPECT_EQ(texts, (QStringList{QStringLiteral("面積1/2"), QStringLiteral("面積1/4"), QStringLiteral("面積1/8"),
                                  QStringLiteral("画像を削除")}));
    menu->close();

    QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(5, 5), rig.row(0)->thumbnail()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(rig.row(0)->thumbnail(), &open);
    menu = rig.gallery->itemMenu();
    ASSERT_TRUE(menu);
    // Deleting is the last entry, as the list of texts above establishes.
    menu->actions().last()->trigger();
    EXPECT_FALSE(rig.prompt->isShowing());
    const std::vector<ImageAsset> left = rig.assets();
    ASSERT_EQ(left.size(), 2u);
    // Comparing the bytes shows that it was the clicked image that went, and that the second one
    // of the same node moved up to its place.
    EXPECT_EQ(decodeDataUrl(left[0].src), jpeg(1));
    EXPECT_EQ(rig.gallery->countLabel()->text(), QStringLiteral("画像数: 2"));
}

TEST(ImageGallery, AQuarterShrinkComparesHalvedSidesWithLinkedPanningAndApplyingKeepsTheDisplayWidth)
{
    GalleryRig rig(threeUnnamedJpegs());
    const int refreshBefore = rig.owner.state.contentRefreshCounter();
    // The item menu's 1/4 on the 200 × 120 picture.
    QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(5, 5), rig.row(2)->thumbnail()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(rig.row(2)->thumbnail(), &open);
    QMenu* menu = rig.gallery->itemMenu();
    ASSERT_TRUE(menu);
    // Looked up by its text, since the menu also holds entries that are not shrink factors.
    QAction* quarter = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("面積1/4")) quarter = action;
    ASSERT_TRUE(quarter);
    quarter->trigger();
    EXPECT_FALSE(rig.gallery->itemMenu());
    // Checked before the wait: the run is still under way here, so the running line is shown and
    // the shrink buttons are locked against a second start.
    EXPECT_TRUE(rig.gallery->isResizing());
    EXPECT_FALSE(rig.gallery->runningLabel()->isHidden());
    EXPECT_FALSE(rig.gallery->shrinkButton(0)->isEnabled());
    rig.finishShrink();
    EXPECT_TRUE(rig.gallery->runningLabel()->isHidden());

    GalleryComparison* comparison = rig.gallery->comparison();
    ASSERT_TRUE(comparison && comparison->isOpen());
    EXPECT_EQ(comparison->titleLabel()->text(), QStringLiteral("リサイズ結果の比較 (1枚)"));
    EXPECT_TRUE(comparison->factorButton(1)->isChecked());
    EXPECT_FALSE(comparison->factorButton(0)->isChecked());
    EXPECT_EQ(comparison->qualityLabel()->text(), QStringLiteral("画質設定 80% · 左右どちらかをドラッグして連動移動"));
    ASSERT_EQ(comparison->results().size(), 1u);
    // A quarter of the area is half of each side: 200×120 becomes 100×60.
    EXPECT_EQ(comparison->results()[0].width, 100);
    EXPECT_EQ(comparison->results()[0].height, 60);
    // Sizes are shown in units of 1024 bytes with one decimal, so the expected text is worked out
    // from the stored bytes in the same way.
    const QString oldKb = QString::number(jpeg(2).size() / 1024.0, 'f', 1);
    EXPECT_EQ(comparison->infoLabel(0, false)->text(), QStringLiteral("変更前 · 200×120 · %1 KB").arg(oldKb));
    EXPECT_TRUE(comparison->infoLabel(0, true)->text().startsWith(QStringLiteral("変更後 · 100×60 · ")));

    ComparisonPane* before = comparison->pane(0, false);
    ComparisonPane* after = comparison->pane(0, true);
    EXPECT_EQ(before->height(), GalleryComparison::paneHeight(rig.host.window()->height()));
    EXPECT_EQ(before->picture().size(), QSize(200, 120));
    EXPECT_EQ(after->picture().size(), QSize(100, 60));
    // The two pictures differ in size and so may start at different places in their panes. Only
    // the movement from these starting points is compared.
    const QPointF beforeStart = before->pictureOrigin();
    const QPointF afterStart = after->pictureOrigin();

    // Dragging the before pane by (20, 10) moves the after picture by half of it.
    QTest::mousePress(before, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(before, QPoint(70, 60));
    QTest::mouseRelease(before, Qt::LeftButton, {}, QPoint(70, 60));
    // One offset is kept for each image, measured in pixels of the before picture. The after pane
    // applies it scaled by 100 / 200, so (20, 10) moves its picture by (10, 5).
    EXPECT_EQ(comparison->offset(comparison->results()[0].asset.key), QPointF(20, 10));
    EXPECT_EQ(before->pictureOrigin() - beforeStart, QPointF(20, 10));
    EXPECT_EQ(after->pictureOrigin() - afterStart, QPointF(10, 5));
    // Dragging the after pane by (10, 10) is (20, 20) in the before picture.
    QTest::mousePress(after, Qt::LeftButton, {}, QPoint(40, 40));
    QTest::mouseMove(after, QPoint(50, 50));
    QTest::mouseRelease(after, Qt::LeftButton, {}, QPoint(50, 50));
    // Drags add up. The (10, 10) in the after pane counts double, so (20, 10) + (20, 20) = (40,
    // 30), and the after picture stands at half of that, (20, 15).
    EXPECT_EQ(comparison->offset(comparison->results()[0].asset.key), QPointF(40, 30));
    EXPECT_EQ(before->pictureOrigin() - beforeStart, QPointF(40, 30));
    EXPECT_EQ(after->pictureOrigin() - afterStart, QPointF(20, 15));

    QTest::mouseClick(comparison->applyButton(), Qt::LeftButton);
    EXPECT_FALSE(comparison->isVisible());
    const std::vector<ImageAsset> assets = rig.assets();
    ASSERT_EQ(assets.size(), 3u);
    EXPECT_EQ(QImage::fromData(*decodeDataUrl(assets[2].src)).size(), QSize(100, 60));
    // Images that were not part of the shrink keep their exact bytes.
    EXPECT_EQ(decodeDataUrl(assets[0].src), jpeg(0));
    EXPECT_EQ(decodeDataUrl(assets[1].src), jpeg(1));
    // The second block of the second node is the image with index 2.
    const json::object& attrs = (*rig.current().nodes[1].body)
                                    .as_object().at("content").as_array().at(1).as_object().at("attrs").as_object();
    // The display width stays at 150, so the picture keeps its size in the text, while
    // originalWidth takes the new natural width of 100.
    EXPECT_EQ(attrs.at("width").as_int64(), 150);
    EXPECT_EQ(attrs.at("originalWidth").as_int64(), 100);
    EXPECT_EQ(rig.owner.state.contentRefreshCounter(), refreshBefore + 1);
    // The list shows the new picture.
    rig.gallery->thumbnails().waitForIdle();
    EXPECT_EQ(rig.row(2)->thumbnail()->image().size(), QSize(84, 50));
}

TEST(ImageGallery, AllImagesShrinkTogetherAndAnotherFactorShrinksTheStoredPicturesAgain)
{
    GalleryRig rig(threeUnnamedJpegs());
    QTest::mouseClick(rig.gallery->shrinkButton(0), Qt::LeftButton);
    rig.finishShrink();
    GalleryComparison* comparison = rig.gallery->comparison();
    ASSERT_TRUE(comparison && comparison->isOpen());
    EXPECT_EQ(comparison->titleLabel()->text(), QStringLiteral("リサイズ結果の比較 (3枚)"));
    EXPECT_EQ(comparison->results()[2].width, 141); // 200 × √½
    // Choosing another factor inside the comparison starts a new run, which has to be waited for
    // like the first. The dialog stays the same object and gets its results replaced.
    QTest::mouseClick(comparison->factorButton(2), Qt::LeftButton);
    EXPECT_FALSE(comparison->factorButton(0)->isEnabled());
    rig.finishShrink();
    EXPECT_TRUE(comparison->factorButton(2)->isChecked());
    EXPECT_EQ(comparison->results().size(), 3u);
    // 200 × √⅛ is 70.7, rounded to 71. Starting from the 141 of the first run would give about 50,
    // and the picture would lose quality twice.
    EXPECT_EQ(comparison->results()[2].width, 71); // from the stored 200, not from 141
    EXPECT_EQ(comparison->results()[2].originalWidth, 200);
    // Cancel leaves the project alone.
    QTest::mouseClick(comparison->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(comparison->isVisible());
    // Until they are applied, results live only in the comparison, so neither run has marked the
    // project as changed.
    EXPECT_FALSE(rig.current().dirty);
    EXPECT_EQ(decodeDataUrl(rig.assets()[2].src), jpeg(2));
}

TEST(ImageGallery, AFailedShrinkShowsTheErrorLineAndChangesNothing)
{
    // The data URL itself is well formed; the failure comes only when its bytes are decoded as a
    // picture.
    const std::string broken = makeDataUrl("image/jpeg", QByteArray("not a picture"));
    GalleryRig rig(project({node("a", "最初", {imageBlock(jpegUrl(0)), imageBlock(broken)})}));
    // A full copy for comparison. The first image could be shrunk, so equality shows that one
    // failure discards the whole run instead of applying a part of it.
    const Project before = rig.current();
    QTest::mouseClick(rig.gallery->shrinkButton(1), Qt::LeftButton);
    rig.finishShrink();
    EXPECT_FALSE(rig.gallery->errorLabel()->isHidden());
    EXPECT_EQ(rig.gallery->errorLabel()->text(), QStringLiteral("画像をリサイズできませんでした"));
    // After a failure the comparison may never have been created or may exist unopened; either is
    // accepted.
    EXPECT_TRUE(!rig.gallery->comparison() || !rig.gallery->comparison()->isOpen());
    EXPECT_EQ(rig.current(), before);
    EXPECT_TRUE(rig.gallery->shrinkButton(1)->isEnabled());
    // The line stays until the next shrink starts.
    QTest::keyClicks(rig.row(0)->nameField(), "x");
    EXPECT_FALSE(rig.gallery->errorLabel()->isHidden());
    QTest::mouseClick(rig.gallery->shrinkButton(0), Qt::LeftButton);
    // Checked before the run ends, because this shrink meets the same broken picture and will fail
    // again.
    EXPECT_TRUE(rig.gallery->errorLabel()->isHidden());
    // Lets the run finish before the rig is destroyed.
    rig.finishShrink();
}

TEST(ImageGallery, TheOriginalSizeViewShowsNaturalPixelsAndClosesOnTheLayerOrItsButton)
{
    GalleryRig rig(threeUnnamedJpegs());
    QTest::mouseClick(rig.row(2)->thumbnail(), Qt::LeftButton);
    OriginalSizeView* view = rig.gallery->originalSizeView();
    ASSERT_TRUE(view && view->isOpen());
    EXPECT_EQ(view->pictureWidget()->size(), QSize(200, 120));
    // A press on the picture keeps it; a press beside it closes it.
    QTest::mouseClick(view->pictureWidget(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(view->isOpen());
    // The picture is far smaller than the 1100×760 window, so a point at (5, 5) lies on the layer
    // beside it.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(view->isOpen());
    // Only the view on top closes; the press must not reach the gallery underneath.
    EXPECT_TRUE(rig.gallery->isOpen());

    QTest::mouseClick(rig.row(0)->thumbnail(), Qt::LeftButton);
    // The pointer from the first opening is still valid, since the gallery shows the next picture
    // in the same view.
    ASSERT_TRUE(view->isOpen());
    EXPECT_EQ(view->closeButton()->toolTip(), QStringLiteral("閉じる"));
    QTest::mouseClick(view->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(view->isOpen());
}

TEST(ImageGallery, TheGalleryFollowsTheProjectClosesOnItsBackdropAndShowsTheEmptyState)
{
    GalleryRig rig(threeUnnamedJpegs());
    // A change made elsewhere shows at once.
    rig.owner.state.updateActiveProject([](const Project& p) -> std::optional<Project> {
        Project next = p;
        next.nodes = NodeList(std::vector<OutlineNode>{p.nodes[0]});
        return next;
    });
    EXPECT_EQ(rig.gallery->countLabel()->text(), QStringLiteral("画像数: 1"));

    // A press on the card keeps it open, a press on the dimmed area closes it.
    QTest::mouseClick(rig.gallery, Qt::LeftButton, {}, rig.gallery->countLabel()->mapTo(rig.gallery, QPoint(2, 2)));
    EXPECT_TRUE(rig.gallery->isOpen());
    // A QPointer turns null when its object is deleted, so it can be tested where rig.gallery
    // would dangle.
    QPointer<ImageGallery> closed = rig.gallery;
    QTest::mouseClick(rig.gallery, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(closed && closed->isVisible());
    // Deferred deletions wait for control to return to the event loop. Sending them here makes the
    // deletion happen now, so the next checks can rely on it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(closed);
    EXPECT_FALSE(rig.binding->gallery());

    // Reopened over a project without images: the empty state, nothing to act on.
    rig.owner.state.updateActiveProject([](const Project& p) -> std::optional<Project> {
        Project next = p;
        next.nodes = NodeList(std::vector<OutlineNode>{node("t", "文", {R"({"type":"paragraph"})"})});
        return next;
    });
    rig.binding->open();
    // A new object; rig.gallery still refers to the one that was deleted.
    ImageGallery* gallery = rig.binding->gallery();
    ASSERT_TRUE(gallery);
    EXPECT_TRUE(gallery->emptyState()->isVisible());
    EXPECT_FALSE(gallery->list()->isVisible());
    EXPECT_EQ(gallery->countLabel()->text(), QStringLiteral("画像数: 0"));
    // The casts give both buttons one common type, which the braced list needs.
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(gallery->deleteAllButton()),
                                    static_cast<QAbstractButton*>(gallery->zipButton())})
        EXPECT_FALSE(button->isEnabled());
    QTest::mouseClick(gallery->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(gallery->isVisible());
}

TEST(OriginalSizeView, ShowsDecodablePicturesAtNaturalSizeScrollingWhenLargerAndRefusesOthers)
{
    widgetApplication();
    QWidget host;
    host.resize(500, 400);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // Created after the host, so it is destroyed first and has left its parent by then. In the
    // other order the host would try to delete an object on the stack. The callback returns each
    // text unchanged, in place of a translation.
    OriginalSizeView view(&host, [](const QString& text) { return text; });

    // Two ways to fail: bytes that are no picture, and a data URL whose payload is not base64. A
    // refusal returns false and leaves the view closed.
    EXPECT_FALSE(view.showImageBytes(QByteArray("not a picture")));
    EXPECT_FALSE(view.showDataUrl("data:image/png;base64,@@@"));
    EXPECT_FALSE(view.isOpen());

    // Larger than the host: shown unscaled inside a scrolling window that fits the host.
    ASSERT_TRUE(view.showImageBytes(encoded({900, 700}, "PNG", Qt::yellow)));
    EXPECT_TRUE(view.isOpen());
    EXPECT_EQ(view.geometry(), host.rect());
    EXPECT_EQ(view.pictureWidget()->size(), QSize(900, 700));
    // The scrolling window is found two levels above the picture. It has to fit the host while the
    // picture inside keeps its full 900×700.
    const QWidget* window = view.pictureWidget()->parentWidget()->parentWidget();
    EXPECT_LE(window->width(), host.width());
    EXPECT_LE(window->height(), host.height());
    QTest::mouseClick(view.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(view.isOpen());

    // A view that was closed can be used again, and it replaces the earlier picture.
    ASSERT_TRUE(view.showDataUrl(makeDataUrl("image/jpeg", jpeg(1))));
    EXPECT_EQ(view.image().size(), QSize(30, 40));
}

TEST(ImageGallery, OpensFromTheResourceMenuOverTheWindowAndKeepsTheWindowsShortcutsFromTheProject)
{
    widgetApplication();
    WorkflowRig flows({threeUnnamedJpegs()});
    testing_support::FakeColorSchemeSource scheme;
    QMainWindow window;
    // Becomes the central widget and so belongs to the window.
    auto* view = new WindowView({flows.state, flows.flows, flows.host, flows.dialogs, scheme, QLocale::c()}, &window);
    window.setCentralWidget(view);
    installWindowMenus(*view, flows.state, flows.flows, flows.owner.settings);
    // As the program binds it.
    auto* binding = new GalleryBinding(view, {flows.state, flows.dialogs, flows.downloads, view->prompt()}, view);
    view->setGalleryHandler([binding] { binding->open(); });
    WindowKeys keys(&window, view);
    window.resize(1200, 760);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Gives undo something to take back. The nodes are counted after this, so the expected number
    // includes the added one.
    ASSERT_TRUE(flows.state.commitTreeEdit([](const Project& p) { return addNode(p, std::nullopt); }));
    const std::size_t nodes = flows.state.activeProject().nodes.size();

    view->toggleMenu(HeaderMenuKind::Resource);
    const QList<MenuEntry*> entries = view->menu(HeaderMenuKind::Resource)->findChildren<MenuEntry*>();
    ASSERT_EQ(entries.size(), 1);
    // Emits the entry's signal directly, which tests the way from the menu through the handler to
    // the gallery without a mouse click.
    emit entries.front()->activated();
    ImageGallery* gallery = binding->gallery();
    ASSERT_TRUE(gallery && gallery->isVisible());
    EXPECT_EQ(gallery->geometry(), view->rect());
    EXPECT_EQ(gallery->countLabel()->text(), QStringLiteral("画像数: 3"));
    EXPECT_TRUE(gallery->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == gallery);

    // Undo and fold-all would change the project under the modal gallery: they do nothing.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(focus, Qt::Key_Greater, Qt::ControlModifier | Qt::ShiftModifier);
    // An undo would lower the count and a fold would set collapsed, so both shortcuts are covered.
    EXPECT_EQ(flows.state.activeProject().nodes.size(), nodes);
    for (const OutlineNode& node : flows.state.activeProject().nodes) EXPECT_FALSE(node.collapsed) << node.title;

    // Closed, the window's keys work again.
    QTest::mouseClick(gallery->closeButton(), Qt::LeftButton);
    QWidget* rows = view->treePane()->rowsView();
    rows->setFocus();
    QTest::keyClick(rows, Qt::Key_Z, Qt::ControlModifier);
    // The same shortcut now takes back the added node, which also shows that the earlier press had
    // failed because of the gallery and not for want of anything to undo.
    EXPECT_EQ(flows.state.activeProject().nodes.size(), nodes - 1);
}

TEST(ImageGallery, FollowsTheWindowsPaletteWhileOpen)
{
    GalleryRig rig(threeUnnamedJpegs());
    // Reads the style sheet again at every call, because a change of palette replaces it.
    const auto cardStyle = [&rig] { return rig.gallery->findChild<QWidget*>(QStringLiteral("galleryCard"))->styleSheet(); };
    applyApplicationLook(lightPalette());
    EXPECT_TRUE(cardStyle().contains(lightPalette().sheet.name()));
    applyApplicationLook(darkPalette());
    EXPECT_TRUE(cardStyle().contains(darkPalette().sheet.name()));
    // The old colour has to be gone, not merely joined by the new one. This works only while the
    // two palettes have different sheet colours.
    EXPECT_FALSE(cardStyle().contains(lightPalette().sheet.name()));
    // Checks the way back as well, and leaves the light look in place, since the look belongs to
    // the application and outlives this rig.
    applyApplicationLook(lightPalette());
    EXPECT_TRUE(cardStyle().contains(lightPalette().sheet.name()));
}
