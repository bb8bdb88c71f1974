#pragma once

#include "ui/export/export_subject.h"
#include "ui/look/palette.h"
#include "ui/look/widgets/filled_area.h"
#include "ui/shell/widgets/window/header_bar.h"
#include "ui/shell/window_shortcuts.h"

#include <QLocale>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

namespace nivora {

class ColorSchemeSource;
class DialogService;
class DownloadOffer;
class FileWorkflows;
class HeaderMenu;
class HostApi;
class NotePane;
class PaneDivider;
class PromptOverlay;
class StatusLine;
class TabStrip;
class TreePane;
class WorkspaceState;

struct WindowServices {
    WorkspaceState& state;
    FileWorkflows& flows;
    const HostApi& host;
    DialogService& dialogs;
    ColorSchemeSource& colorScheme;
    QLocale numbers; // the system's locale, for the status line's figures
    DownloadOffer* downloads = nullptr; // pictures saved from a note
};

// Everything inside the main window: header, tabs, work area (tree, divider, note, the search
// results column), status line, and the layers above them (header menus, results panel,
// prompts). It draws from the state and acts only through the state and the file workflows.
class WindowView : public FilledArea {
    Q_OBJECT

public:
    explicit WindowView(WindowServices services, QWidget* parent = nullptr);
    ~WindowView() override;

    HeaderBar* header() const { return m_header; }
    TabStrip* tabStrip() const { return m_tabs; }
    TreePane* treePane() const { return m_tree; }
    NotePane* notePane() const;
    QWidget* noteColumn() const { return m_noteColumn; }
    PaneDivider* divider() const { return m_divider; }
    StatusLine* statusLine() const { return m_status; }
    PromptOverlay* prompt() const { return m_prompt; }
    // Null until a search first starts.
    QWidget* searchResults() const { return m_results; }
    const Palette& currentPalette() const { return *m_palette; }

    // How a header menu is made; it is made when first needed (most starts open none), and
    // the view owns it from then on.
    using MenuFactory = std::function<HeaderMenu*()>;
    void setMenuFactory(HeaderMenuKind kind, MenuFactory factory);
    // The menu, made now if it was not yet.
    HeaderMenu* menu(HeaderMenuKind kind);
    void toggleMenu(HeaderMenuKind kind);

    // Whether the focus is in the note pane or in any text field (the undo keys then belong
    // to them, not to the tree).
    bool focusInNoteOrText(const QWidget* focus) const;
    bool focusInNote(const QWidget* focus) const;
    void runShortcut(WindowShortcut shortcut);

    void importMarkdownFile();
    void exportMarkdown(ExportScope scope);
    // The print preview and the image gallery are handed in by whoever builds them.
    void setPrintHandler(std::function<void(ExportScope)> handler) { m_print = std::move(handler); }
    void setGalleryHandler(std::function<void()> handler) { m_gallery = std::move(handler); }
    void print(ExportScope scope)
    {
        if (m_print) m_print(scope);
    }
    void openGallery()
    {
        if (m_gallery) m_gallery();
    }

    // Shows, updates or closes the prompts after the file workflows changed.
    void syncPrompts();
    void applyPalette();
    // The tree's question before a node with children is deleted.
    void askDeleteConfirmation(const QString& nodeId, const QString& title);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void retranslate();
    void updateNarrow();
    void rebuildNotePane(bool force);
    void layoutOverlays();
    void updateWorkColumns();

    WindowServices m_services;
    const Palette* m_palette = &lightPalette();
    const Palette* m_lookApplied = nullptr;
    const Palette* m_widgetsStyled = nullptr; // the palette every part of the view was last given
    HeaderBar* m_header = nullptr;
    TabStrip* m_tabs = nullptr;
    TreePane* m_tree = nullptr;
    PaneDivider* m_divider = nullptr;
    FilledArea* m_workArea = nullptr;
    FilledArea* m_noteColumn = nullptr;
    QPointer<NotePane> m_note;
    QWidget* m_resultsColumn = nullptr;
    QWidget* m_results = nullptr;
    StatusLine* m_status = nullptr;
    PromptOverlay* m_prompt = nullptr;
    std::array<HeaderMenu*, 8> m_menus{};
    std::array<MenuFactory, 8> m_menuFactories;
    std::function<void(ExportScope)> m_print;
    std::function<void()> m_gallery;
    enum class PromptKind { None, TabClose, WindowClose };
    PromptKind m_promptKind = PromptKind::None;
    QString m_promptMessage;
    QString m_noteLanguage;
};

} // namespace nivora
