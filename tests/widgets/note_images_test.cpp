/*
 * Drives a shown note pane with mouse, key, menu, paste and drop events and checks what becomes of
 * the pictures and text in its note. ImageRig puts one node into a workspace, opens a NotePane on
 * it and connects the pane to a fake host, caught dialogs and caught downloads. Results are read
 * mostly from the stored JSON body and from the notices of the workspace state, not from the view.
 * Host calls wait until the test answers or fails them, so a dropped file takes effect only after
 * its answer. Several tests run once editable and once locked, as a lock must stop edits but not
 * viewing.
 */
#include "ui/shell/widgets/note/note_pane.h"

#include "tests/support/ui/fake_host_api.h"
#include "tests/support/ui/widget_application.h"
#include "ui/editor/editor_engine.h"
#include "ui/editor/widgets/image_resize_handle.h"
#include "ui/editor/widgets/note_body_view.h"
#include "ui/editor/widgets/theme_suggestion_strip.h"
#include "ui/images/image_data_url.h"
#include "ui/images/widgets/original_size_view.h"
#include "ui/model/node_factory.h"
#include "ui/shell/widgets/note/note_link_pickers.h"

#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <boost/json.hpp>
#include <gtest/gtest.h>

using namespace nivora;
using namespace nivora::testing;

namespace {

// Encodes a real PNG in one colour, so the code under test can decode it and find the true size;
// the content does not matter.
std::string pngDataUrl(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return makeDataUrl("image/png", bytes);
}

// A note of a paragraph, one picture of 200 × 100 pixels with the given extra attributes, and
// a closing paragraph.
OutlineNode pictureNode(const std::string& id, bool locked, boost::json::object extra = {}, QSize size = {200, 100})
{
    // No "width" here: that attribute appears once a picture is resized, and its absence leaves
    // the picture at its own size where it fits.
    boost::json::object attrs{{"src", pngDataUrl(size.width(), size.height())},
                              {"originalWidth", size.width()},
                              {"originalHeight", size.height()}};
    // Applied last, so an extra attribute replaces a basic one of the same name.
    for (const auto& [key, value] : extra) attrs[key] = value;
    OutlineNode node = createNode("ノード " + id);
    node.id = id;
    node.locked = locked;
    node.body = makeBody(boost::json::value{
        {"type", "doc"},
        {"content",
         boost::json::array{
             boost::json::object{{"type", "paragraph"},
                                 {"content", boost::json::array{{{"type", "text"}, {"text", "上"}}}}},
             boost::json::object{{"type", "clipboardImage"}, {"attrs", attrs}},
             boost::json::object{{"type", "paragraph"},
                                 {"content", boost::json::array{{{"type", "text"}, {"text", "下"}}}}},
         }},
    });
    node.updatedAt = "2024-01-01T00:00:00.000Z";
    return node;
}

// Holds no picture, so pictureAttrs() starts out null and a picture found later must have come
// from the test's own action.
OutlineNode textNode(const std::string& id, const std::string& text)
{
    OutlineNode node = createNode("ノード " + id);
    node.id = id;
    node.body = makeBody(boost::json::value{
        {"type", "doc"},
        {"content",
         boost::json::array{boost::json::object{
             {"type", "paragraph"}, {"content", boost::json::array{{{"type", "text"}, {"text", text}}}}}}},
    });
    return node;
}

// A shown note pane with a host whose answers the test gives.
struct ImageRig {
    explicit ImageRig(OutlineNode node)
        : owner([&] {
              Project project = createBlankProject("計画");
              project.id = "p";
              // Has to be read before the next line moves the node away.
              project.selectedId = node.id;
              project.nodes = NodeList(std::vector<OutlineNode>{std::move(node)});
              project.dirty = false;
              return workspaceOf({project});
          }())
    {
        // The pane works on the state in owner, which is why it is made here in the body, after
        // all other members exist.
        pane = std::make_unique<NotePane>(owner.state, owner.state.activeProject().nodes.front().id);
        pane->setPalette(lightPalette());
        pane->setHost(host, owner.dialogs, &downloads);
        pane->resize(900, 700);
        pane->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    }

    NoteBodyView* body() const { return pane->body(); }
    // Read from the workspace state, so a test sees what was really stored and not just what the
    // editor shows.
    const boost::json::value& storedBody() const { return owner.state.activeProject().nodes.front().bodyValue(); }
    // The stored picture's attributes, or null when it is gone.
    const boost::json::object* pictureAttrs() const
    {
        // Gives the first picture block. The pointer leads into the stored body, which an edit may
        // replace, so fetch it again after each step.
        for (const boost::json::value& block : storedBody().at("content").as_array())
            if (block.at("type") == "clipboardImage") return &block.at("attrs").as_object();
        return nullptr;
    }
    ImageBlockBox picture() const
    {
        // Finds the picture by probing: every fourth row at three columns near the left edge, the
        // first hit wins. A picture is found if it covers one of these columns over at least four
        // visible rows. A miss fails the test but returns an empty box, so the caller goes on.
        for (int y = 0; y < body()->viewport()->height(); y += 4)
            for (int x : {10, 30, 60})
                if (auto box = body()->imageAt(QPoint(x, y))) return *box;
        ADD_FAILURE() << "no picture in view";
        return {};
    }
    // In viewport coordinates, which the mouse calls and rightClick expect.
    QPoint pictureCentre() const { return picture().picture.center().toPoint(); }
    void rightClick(QPoint at)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, body()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(body()->viewport(), &event);
    }
    QAction* menuEntry(const QString& text) const
    {
        // Null means either no menu or no such entry, so a test for a missing entry should also
        // look for one that is there.
        if (!pane->imageMenu()) return nullptr;
        for (QAction* action : pane->imageMenu()->actions())
            if (action->text() == text) return action;
        return nullptr;
    }

    // Members are initialised in the order they are declared, so the comma expression, standing
    // first, creates the application before any widget is made.
    bool appReady = (widgetApplication(), true);
    FakeHostCalls calls;
    HostApi host{calls.caller()};
    CaughtDownloads downloads;
    StateRig owner;
    // Declared last and so destroyed first, while the state, host, dialogs and downloads it was
    // given still exist.
    std::unique_ptr<NotePane> pane;
};

// Drops local files on the body at the point.
void dropFiles(NoteBodyView* body, const QStringList& paths, QPoint at)
{
    // Lives only until this function returns, so the paths have to be taken from it during the
    // drop event, even though the files are read later.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(body->viewport(), &enter);
    // A failure here leaves only this helper; the calling test carries on.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(body->viewport(), &drop);
}

boost::json::value byteArray(const QByteArray& bytes)
{
    boost::json::array items;
    // The host's answer carries bytes as numbers from 0 to 255. Without the cast a signed char
    // would turn the first byte of a PNG, 137, into -119.
    for (char c : bytes) items.emplace_back(int(static_cast<unsigned char>(c)));
    return items;
}

} // namespace

TEST(NoteImages, TheResizeHandleClampsToTheTextWidthAndDoesNothingInALockedNote)
{
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "editable");
        ImageRig rig(pictureNode("a", locked));
        ImageResizeHandle* handle = rig.body()->resizeHandle();
        // The handle appears when the mouse is over the picture, and only where the note can be
        // edited.
        QTest::mouseMove(rig.body()->viewport(), rig.pictureCentre());
        if (locked) {
            EXPECT_FALSE(handle->isVisible());
            // Even a press reaching the handle changes nothing.
            QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(8, 8));
            QTest::mouseMove(handle, QPoint(-600, 8));
            QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(-600, 8));
            // The attribute may be absent or hold something other than a number; only an integer
            // counts as a set width.
            EXPECT_FALSE(rig.pictureAttrs()->contains("width") && rig.pictureAttrs()->at("width").is_int64());
            continue;
        }
        ASSERT_TRUE(handle->isVisible());
        EXPECT_EQ(handle->toolTip(), QStringLiteral("Resize image"));
        EXPECT_EQ(handle->accessibleName(), QStringLiteral("Resize image"));
        // At the picture's bottom right corner, 2 pixels in.
        const QRectF picture = rig.picture().picture;
        // The handle is 16 pixels wide, so starting 18 before the corner leaves the gap of 2.
        EXPECT_EQ(handle->geometry(), QRect(int(picture.right()) - 18, int(picture.bottom()) - 18, 16, 16));

        // Kept in global coordinates, because the handle travels with the picture's corner during
        // the drag. moveTo converts each target into the handle's position at that moment; fixed
        // local points would drift.
        const QPoint start = handle->mapToGlobal(QPoint(8, 8));
        const auto moveTo = [&](int globalX) { QTest::mouseMove(handle, handle->mapFromGlobal(QPoint(globalX, start.y()))); };
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(8, 8));
        moveTo(start.x() - 30);
        // 200 − 30. The width is already stored while the button is still down, not first on
        // release.
        EXPECT_EQ(rig.pictureAttrs()->at("width"), 170);
        moveTo(start.x() - 1000);
        // 200 − 1000 would be negative; the width stops at its lower bound of 48.
        EXPECT_EQ(rig.pictureAttrs()->at("width"), 48);
        moveTo(start.x() + 5000);
        // The upper bound is the width of the text area, rounded to a whole pixel.
        EXPECT_EQ(rig.pictureAttrs()->at("width").as_int64(), std::lround(rig.body()->textAreaWidth()));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFromGlobal(QPoint(start.x() + 5000, start.y())));
        EXPECT_FALSE(handle->isDragging());
        // The picture's other attributes stay as they were.
        EXPECT_EQ(rig.pictureAttrs()->at("originalWidth"), 200);
    }
}

// A click leads to exactly one outcome, counted by three spies: the preview, a node link or a web
// link. It works the same in a locked note, since following a link changes nothing.
TEST(NoteImages, AClickShowsThePictureOrFollowsItsLink)
{
    struct Case {
        const char* name;
        boost::json::object attrs;
        int previews, nodeLinks, externals;
    };
    const std::vector<Case> cases{
        {"plain picture", {}, 1, 0, 0},
        {"web link", {{"linkHref", "https://example.com/"}}, 0, 0, 1},
        // An older body may carry both: the node link wins.
        {"node and web link", {{"linkHref", "https://example.com/"}, {"targetNodeId", "b"}, {"targetAnchorId", "s"}}, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool locked : {false, true}) {
            ImageRig rig(pictureNode("a", locked, c.attrs));
            QSignalSpy previews(&rig.owner.state, &WorkspaceState::imagePreviewNotified);
            QSignalSpy nodeLinks(&rig.owner.state, &WorkspaceState::nodeLinkNotified);
            QSignalSpy externals(&rig.owner.state, &WorkspaceState::openExternalNotified);
            QTest::mouseClick(rig.body()->viewport(), Qt::LeftButton, {}, rig.pictureCentre());
            EXPECT_EQ(previews.count(), c.previews);
            EXPECT_EQ(nodeLinks.count(), c.nodeLinks);
            EXPECT_EQ(externals.count(), c.externals);
            if (c.previews) {
                // The notice travels as a QVariant inside the spy and has to be unpacked by its
                // type.
                const auto notice = previews[0][0].value<ImagePreviewNotice>();
                EXPECT_TRUE(notice.src.startsWith(QStringLiteral("data:image/png;base64,")));
                EXPECT_EQ(notice.width, 200);
                EXPECT_EQ(notice.height, 100);
                // The own-size view shows it, with its size, until Escape.
                OriginalSizeView* view = rig.pane->originalSizeView();
                ASSERT_NE(view, nullptr);
                EXPECT_TRUE(view->isVisible());
                EXPECT_EQ(view->accessibleName(), QStringLiteral("画像を原寸表示"));
                EXPECT_EQ(view->sizeLine()->text(), QStringLiteral("200 × 100 px"));
                EXPECT_EQ(view->image().size(), QSize(200, 100));
                QTest::keyClick(view, Qt::Key_Escape);
                EXPECT_FALSE(view->isVisible());
            }
            if (c.nodeLinks) {
                // The project has no node "b", so what is checked is the notice and the anchor it
                // carries, not a change of selection.
                EXPECT_EQ(nodeLinks[0][0].value<NodeLinkNotice>().targetAnchorId, QStringLiteral("s"));
            }
            if (c.externals) {
                // The web address opens through the host.
                EXPECT_EQ(rig.calls.waiting("open_external_url") != nullptr, true);
            }
        }
    }
}

// A locked note shows the same entries in the same order, but those that would change the picture
// are disabled. Copying and saving stay out of that list.
TEST(NoteImages, TheImageMenuOffersItsEntriesAndRemovesThePicture)
{
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "editable");
        ImageRig rig(pictureNode("a", locked, {{"linkHref", "https://example.com/"}}));
        QSignalSpy menus(&rig.owner.state, &WorkspaceState::imageContextMenuNotified);
        rig.rightClick(rig.pictureCentre());
        ASSERT_EQ(menus.count(), 1);
        ASSERT_NE(rig.pane->imageMenu(), nullptr);
        QStringList entries;
        for (QAction* action : rig.pane->imageMenu()->actions())
            if (!action->isSeparator()) entries << action->text();
        EXPECT_EQ(entries, (QStringList{"画像をコピー", "画像を保存(PNG)", "外部リンクを設定", "ノードリンクを設定",
                                        "画像リンクを削除", "画像を削除"}));
        for (const char* entry : {"外部リンクを設定", "ノードリンクを設定", "画像リンクを削除", "画像を削除"})
            EXPECT_EQ(rig.menuEntry(QString::fromUtf8(entry))->isEnabled(), !locked) << entry;
        // Saving offers the stored bytes under the default name, locked or not.
        rig.menuEntry(QStringLiteral("画像を保存(PNG)"))->trigger();
        ASSERT_EQ(rig.downloads.downloads.size(), 1u);
        EXPECT_EQ(rig.downloads.downloads[0].fileName, QStringLiteral("NivoraOutline-image.png"));
        // The deletion below applies to the editable note alone.
        if (locked) continue;
        rig.rightClick(rig.pictureCentre());
        rig.menuEntry(QStringLiteral("画像を削除"))->trigger();
        // Null means that the whole block has left the stored body, not just its attributes.
        EXPECT_EQ(rig.pictureAttrs(), nullptr);
    }
    // An unlinked picture offers no link removal.
    ImageRig plain(pictureNode("a", false));
    // Without a link the removal entry is left out rather than disabled.
    plain.rightClick(plain.pictureCentre());
    EXPECT_EQ(plain.menuEntry(QStringLiteral("画像リンクを削除")), nullptr);
    // Shows that the menu did open, since menuEntry() would also give null without one.
    EXPECT_NE(plain.menuEntry(QStringLiteral("画像を保存(PNG)")), nullptr);
}

// Starts from a picture with a node link, so the test can show both that a refused address leaves
// the old link alone and that an accepted one replaces it.
TEST(NoteImages, TheLinkDialogRefusesAnAddressThatIsNotWebAndSetsOne)
{
    ImageRig rig(pictureNode("a", false, {{"targetNodeId", "b"}, {"targetAnchorId", "s"}}));
    rig.rightClick(rig.pictureCentre());
    rig.menuEntry(QStringLiteral("外部リンクを設定"))->trigger();
    WebLinkPicker* dialog = rig.pane->imageWebLinkDialog();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->accessibleName(), QStringLiteral("画像の外部リンクを設定"));
    // Has a scheme, but neither http nor https: the dialog stays open with its error line, and
    // nothing is stored.
    dialog->addressField()->setText(QStringLiteral("ftp://example.com"));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->errorLine()->isVisible());
    EXPECT_EQ(rig.pictureAttrs()->at("targetNodeId"), "b");
    // The spaces around the address are cut off before it is stored.
    dialog->addressField()->setText(QStringLiteral("  https://example.com/a  "));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(rig.pictureAttrs()->at("linkHref"), "https://example.com/a");
    // A picture keeps one kind of link: setting the web address empties the node link. The keys
    // stay, with empty strings as values.
    EXPECT_EQ(rig.pictureAttrs()->at("targetNodeId"), "");
    EXPECT_EQ(rig.pictureAttrs()->at("targetAnchorId"), "");
    // Escape closes a dialog like its cancel button.
    rig.rightClick(rig.pictureCentre());
    // The pointer from the first opening is used again, so the pane has to reuse its dialog
    // instead of making a new one.
    rig.menuEntry(QStringLiteral("外部リンクを設定"))->trigger();
    ASSERT_TRUE(dialog->isVisible());
    // The key goes to the field and not to the dialog, as it would while someone is typing.
    QTest::keyClick(dialog->addressField(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
}

TEST(NoteImages, ElevenDroppedPicturesInsertNothingAndSayWhy)
{
    ImageRig rig(textNode("a", "本文"));
    // A copy as text, because storedBody() only refers to the current state and would follow any
    // change.
    const std::string before = boost::json::serialize(rig.storedBody());
    QStringList paths;
    // One more than the limit of 10. The upper-case ending must still count as a picture.
    for (int i = 1; i <= 11; ++i) paths << QStringLiteral("/pictures/p%1.PNG").arg(i);
    dropFiles(rig.body(), paths, QPoint(20, 10));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // Read one after another.
    for (int i = 0; i < 11; ++i) {
        // Exactly one read is open at a time; the next starts once this one is answered. All
        // eleven are read before the refusal is shown.
        ASSERT_EQ(rig.calls.pending(), 1u) << i;
        ASSERT_TRUE(rig.calls.answer("read_image_file", byteArray(png)));
    }
    // The message comes through the event loop after the last answer, so it has to be waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.owner.dialogs.messages.size() == 1u; }));
    ASSERT_EQ(rig.owner.dialogs.messages.size(), 1u);
    EXPECT_EQ(rig.owner.dialogs.messages[0], QStringLiteral("一度に取り込める画像は10枚までです。"));
    // All or nothing: not even the first ten pictures are inserted.
    EXPECT_EQ(boost::json::serialize(rig.storedBody()), before);
}

TEST(NoteImages, ADroppedPictureKeepsItsNameAndGoesWhereItWasDropped)
{
    ImageRig rig(textNode("a", "本文"));
    // A mixed drop: the picture decides how it is handled, and the text file beside it is left
    // out.
    dropFiles(rig.body(), {QStringLiteral("/pictures/diagram.png"), QStringLiteral("/notes/readme.md")},
              QPoint(20, 10));
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(QColor(0, 0, 255, 128));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    ASSERT_TRUE(rig.calls.answer("read_image_file", byteArray(png)));
    // The Markdown file is not read when pictures came with it.
    EXPECT_EQ(rig.calls.pending(), 0u);
    // The insertion follows the answer through the event loop, unlike the Markdown case, where the
    // result is there at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.pictureAttrs() != nullptr; }));
    // The file name without its folder: "/pictures/diagram.png" is stored as "diagram.png".
    EXPECT_EQ(rig.pictureAttrs()->at("name"), "diagram.png");
}

TEST(NoteImages, ADroppedMarkdownFileReplacesTheBodyAndUndoBringsItBack)
{
    ImageRig rig(textNode("a", "古い本文"));
    // The ending is matched without regard to case.
    dropFiles(rig.body(), {QStringLiteral("/notes/readme.MD")}, QPoint(20, 10));
    ASSERT_TRUE(rig.calls.answer("read_text_file", boost::json::value("# 見出し\n\n新しい本文")));
    // The "# " line has become the first block, so the text was parsed as Markdown and not
    // inserted as it stands.
    EXPECT_EQ(rig.storedBody().at("content").at(0).at("type"), "heading");
    EXPECT_EQ(rig.owner.state.workspace().saveStateText, "Markdownを読み込みました");
    rig.body()->setFocus();
    // Replacing the whole body counts as a single undo step: one Ctrl+Z brings the old text back.
    QTest::keyClick(rig.body(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(rig.storedBody().at("content").at(0).at("content").at(0).at("text"), "古い本文");
}

TEST(NoteImages, AFileDropOnALockedNoteIsIgnoredAndAFailedReadIsShown)
{
    ImageRig locked(pictureNode("a", true));
    // dropFiles() also checks that the drag is accepted, so a locked note takes the drop and then
    // asks the host for nothing.
    dropFiles(locked.body(), {QStringLiteral("/notes/readme.md")}, QPoint(20, 10));
    EXPECT_EQ(locked.calls.pending(), 0u);

    ImageRig rig(textNode("a", "本文"));
    dropFiles(rig.body(), {QStringLiteral("/notes/readme.md")}, QPoint(20, 10));
    // The host's message reaches the user word for word, and the body stays as it was.
    ASSERT_TRUE(rig.calls.fail("read_text_file", "ファイルを読み込めませんでした: no such file"));
    ASSERT_EQ(rig.owner.dialogs.messages.size(), 1u);
    EXPECT_EQ(rig.owner.dialogs.messages[0], QStringLiteral("ファイルを読み込めませんでした: no such file"));
    EXPECT_EQ(rig.storedBody().at("content").at(0).at("content").at(0).at("text"), "本文");
}

TEST(NoteImages, TheThemeStripShowsAfterAPlainPasteAndHidesOnAPressOrItsTime)
{
    OutlineNode empty = textNode("a", "");
    // A paragraph with no content at all; textNode("") would leave an empty text item in it.
    empty.body = makeBody(boost::json::parse(R"({"type":"doc","content":[{"type":"paragraph"}]})"));
    ImageRig rig(empty);
    rig.body()->setFocus();
    // The clipboard takes ownership in setMimeData, so this is not deleted here.
    auto* data = new QMimeData;
    data->setText(QStringLiteral("こんにちは\nよろしく"));
    QGuiApplication::clipboard()->setMimeData(data);
    QTest::keyClick(rig.body(), Qt::Key_V, Qt::ControlModifier);
    ThemeSuggestionStrip* strip = rig.pane->themeStrip();
    // Pasting only offers themes; the note keeps its own until one is chosen.
    EXPECT_EQ(rig.owner.state.activeProject().nodes.front().theme, "plain");
    ASSERT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->accessibleName(), QStringLiteral("貼り付けテーマを選択"));
    EXPECT_EQ(strip->hideTimer()->interval(), 6500);
    EXPECT_TRUE(strip->hideTimer()->isActive());
    // A press on the sheet hides it.
    QTest::mouseClick(rig.body()->viewport(), Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_FALSE(strip->isVisible());
    // The timer has to stop along with the strip, or it would keep running for a strip that is
    // already gone.
    EXPECT_FALSE(strip->hideTimer()->isActive());
    // A choice sets the theme and hides it.
    strip->suggest();
    // Looked up by object name, so renaming the buttons breaks this test.
    auto* claude = strip->findChild<QToolButton*>(QStringLiteral("themeSuggestion_claude"));
    ASSERT_NE(claude, nullptr);
    EXPECT_EQ(claude->toolTip(), QStringLiteral("Claude"));
    QTest::mouseClick(claude, Qt::LeftButton);
    EXPECT_FALSE(strip->isVisible());
    EXPECT_EQ(rig.owner.state.activeProject().nodes.front().theme, "claude");
    // Showing it again restarts its time.
    strip->suggest();
    QTest::qWait(80);
    strip->suggest();
    // Without a restart, the 80 ms wait would leave about 6500 − 80 = 6420, which is below the
    // bound.
    EXPECT_GT(strip->hideTimer()->remainingTime(), 6450);
}

// The three pictures hit different limits: the wide one the text width, the tall one the height,
// the small one neither. In a window 700 high the height limit is 490, so 300 × 3000 is shown as
// about 49 × 490.
TEST(NoteImages, APictureFitsTheNotesWidthAndSevenTenthsOfTheWindowsHeight)
{
    struct Case {
        const char* name;
        QSize picture;
    };
    for (const Case& c : {Case{"wide", {2400, 600}}, Case{"tall", {300, 3000}}, Case{"small", {200, 100}}}) {
        SCOPED_TRACE(c.name);
        ImageRig rig(pictureNode("a", false, {}, c.picture));
        const QSizeF shown = rig.picture().picture.size();
        const qreal width = rig.body()->textAreaWidth();
        const qreal height = 0.7 * rig.pane->window()->height();
        // Half a pixel of room for rounding.
        EXPECT_LE(shown.width(), width + 0.5);
        EXPECT_LE(shown.height(), height + 0.5);
        // Proportions kept, and as large as the limits allow.
        EXPECT_NEAR(shown.width() / shown.height(), double(c.picture.width()) / c.picture.height(), 0.02);
        const bool limited = c.picture.width() > width || c.picture.height() > height;
        if (limited) {
            // One limit must be reached to within a pixel; otherwise the picture was shrunk more
            // than needed.
            EXPECT_TRUE(std::abs(shown.width() - width) < 1 || std::abs(shown.height() - height) < 1);
        } else {
            // A picture within both limits is not enlarged.
            EXPECT_EQ(shown.toSize(), c.picture);
        }
        // The stored width stays unset: fitting is how it is shown, not what it is.
        EXPECT_FALSE(rig.pictureAttrs()->contains("width") && rig.pictureAttrs()->at("width").is_int64());
    }
    // A change of the window's height alone fits a tall picture again, both ways.
    ImageRig rig(pictureNode("a", false, {}, {300, 3000}));
    // A scroll bar coming or going would change the width, which relays out anyway.
    rig.body()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Lets the layout caused by the scroll bar finish first, so it cannot pass for the effect of
    // the new height.
    QCoreApplication::processEvents();
    for (int windowHeight : {500, 760}) {
        // The width stays the same, so a new layout can only come from the height.
        rig.pane->window()->resize(rig.pane->window()->width(), windowHeight);
        // What the layout gave it, not what a fresh measure would give.
        const auto laidOut = [&] { return rig.body()->document()->documentLayout()->documentSize().height(); };
        // The picture takes 0.7 of the height, and the two lines of text with their margins must
        // fit in the 80 above it. The ranges are 350 to 430 and 532 to 612; they do not overlap,
        // so a layout left from the other height fails.
        EXPECT_TRUE(QTest::qWaitFor([&] { return laidOut() >= 0.7 * windowHeight && laidOut() < 0.7 * windowHeight + 80; }))
            << windowHeight << " " << laidOut();
    }
}
