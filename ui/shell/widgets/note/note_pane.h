#pragma once

#include "ui/editor/editor_history.h"
#include "ui/editor/widgets/note_toolbar.h"
#include "ui/images/image_conversion.h"
#include "ui/look/palette.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>

class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPropertyAnimation;
class QTimer;

class QHBoxLayout;

namespace nivora {

class AnchorPicker;
class DialogService;
class DownloadOffer;
class NoteImageActions;
class OriginalSizeView;
class ThemeSuggestionStrip;
class HostApi;
class NodeLinkPicker;
class WebLinkPicker;
class EditorEngine;
class NoteBodyView;
class NoteSearchBar;
class NoteTagsRow;
class WorkspaceState;
struct OutlineNode;

// The note column for the selected node, built for one node and one language and never
// reused: the window builds a new one whenever the selected node's id or the language changes.
// Toolbar, in-note search and theme selector on top; below, the sheet with the theme heading,
// the tags row and the body over the editor engine. Every change goes to the state owner.
class NotePane : public QWidget {
    Q_OBJECT

public:
    NotePane(WorkspaceState& state, const std::string& nodeId, QWidget* parent = nullptr);
    ~NotePane() override;

    const std::string& nodeId() const { return m_nodeId; }
    void setPalette(const Palette& palette);
    // Clicked web links open through the host; its failures are shown by the dialogs; saved
    // pictures go to the downloads.
    void setHost(const HostApi& host, DialogService& dialogs, DownloadOffer* downloads = nullptr);

    EditorEngine& engine() const { return *m_engine; }
    NoteBodyView* body() const { return m_body; }
    NoteToolbar* toolbar() const { return m_toolbar; }
    NoteSearchBar* searchBar() const { return m_search; }
    NoteTagsRow* tagsRow() const { return m_tags; }
    QComboBox* themeSelector() const { return m_theme; }
    QLabel* themeHeading() const { return m_heading; }
    NodeLinkPicker* nodeLinkPicker() const { return m_nodeLinkPicker; }
    WebLinkPicker* webLinkPicker() const { return m_webLinkPicker; }
    AnchorPicker* anchorPicker() const { return m_anchorPicker; }
    WebLinkPicker* imageWebLinkDialog() const { return m_imageWebLinkDialog; }
    NodeLinkPicker* imageNodeLinkDialog() const { return m_imageNodeLinkDialog; }
    ThemeSuggestionStrip* themeStrip() const { return m_strip; }
    // The open image menu, if any.
    QMenu* imageMenu() const;
    OriginalSizeView* originalSizeView() const;
    // Whether the last paste into the empty note asked for the theme suggestion.
    bool themeSuggested() const { return m_themeSuggested; }
    // The open mark context menu, if any.
    QMenu* markMenu() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The page search and theme selector beside the toolbar when the pane is wide enough,
    // else on a row of their own under it.
    void placePageTools();

    const OutlineNode* node() const;
    // Lock, tags and theme as stored; a changed lock reloads the body.
    void followNode();
    void reload();
    void applyTextSize();
    void applyTheme();
    void refreshToolbar();
    void refreshHighlights(bool scroll);
    void runTool(NoteTool tool);
    void openPicker(NoteTool tool);
    // A primary click on a node or web link follows it; true when it did.
    bool followLinkAt(int character);
    void openExternal(const QString& address);
    // A right-click on a node link, web link or anchor: the menu removing them; false elsewhere.
    bool openMarkMenu(int character, const QPoint& viewportPoint);
    // The anchor request in force: cursor on it at the next turn, scrolled there one later.
    void requestAnchor(const QString& anchorId);
    void placeOnAnchor();
    void scrollToCursor();
    // Scrolls the body smoothly so that the rect (viewport coordinates) comes to the middle.
    void glideToMiddle(const QRect& rect);
    // Converts pictures off the main thread and inserts them where the range was when they
    // came; dropped files keep their names, pasted ones never do.
    void insertImages(std::vector<ImageFile> files, EditorSelection at, bool keepNames);
    void placeStrip();
    bool eventFilter(QObject* watched, QEvent* event) override;

    WorkspaceState& m_state;
    std::string m_nodeId;
    std::unique_ptr<EditorEngine> m_engine;
    const Palette* m_palette = nullptr;
    std::string m_themeShown;
    NoteToolbar* m_toolbar = nullptr;
    NoteSearchBar* m_search = nullptr;
    QWidget* m_pageTools = nullptr;
    QHBoxLayout* m_topRow = nullptr;
    QHBoxLayout* m_secondRow = nullptr;
    QComboBox* m_theme = nullptr;
    QLabel* m_themeLabel = nullptr;
    QFrame* m_sheet = nullptr;
    QFrame* m_headingBar = nullptr;
    QLabel* m_heading = nullptr;
    NoteTagsRow* m_tags = nullptr;
    NoteBodyView* m_body = nullptr;
    NodeLinkPicker* m_nodeLinkPicker = nullptr;
    WebLinkPicker* m_webLinkPicker = nullptr;
    AnchorPicker* m_anchorPicker = nullptr;
    WebLinkPicker* m_imageWebLinkDialog = nullptr;
    NodeLinkPicker* m_imageNodeLinkDialog = nullptr;
    NoteImageActions* m_imageActions = nullptr;
    ThemeSuggestionStrip* m_strip = nullptr;
    const HostApi* m_host = nullptr;
    DialogService* m_dialogs = nullptr;
    std::string m_anchorRequest;
    QTimer* m_anchorFrame = nullptr;
    QTimer* m_anchorScroll = nullptr;
    QPointer<QMenu> m_markMenu;
    QPointer<QPropertyAnimation> m_glide;
    // Over the whole window, but it ends with this note.
    QPointer<OriginalSizeView> m_original;
    bool m_themeSuggested = false;
};

} // namespace nivora
