/*
 * Builds the settings menu and keeps it in step with the workspace. Colour modes are plain entries
 * that go through choose(), while the other settings are combo boxes whose item data holds the
 * value to store. A user's pick is written straight to Localisation or Settings; the way back runs
 * through the settingsChanged and colorModeChanged signals, which make showSettings and
 * showColorMode display the current values. Every selector must be created before the connections
 * and the first showSettings call, since both use its box.
 */
#include "ui/shell/widgets/menus/settings_menu.h"

#include "ui/i18n/languages.h"
#include "ui/i18n/localisation.h"
#include "ui/shell/settings.h"
#include "ui/shell/widgets/menus/menu_entry.h"
#include "ui/shell/widgets/menus/menu_label.h"
#include "ui/look/widgets/fonts.h"
#include "ui/look/widgets/style_sheet.h"
#include "ui/shell/workspace_state.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QVBoxLayout>

namespace nivora {

namespace {

constexpr int kSelectorSideMargin = 10;
constexpr int kSelectorBottomMargin = 6;

} // namespace

SettingsMenu::SettingsMenu(QWidget* window, WorkspaceState& state) : HeaderMenu(window), m_state(state)
{
    setObjectName(QStringLiteral("settingsMenu"));
    setTranslator(state.translator());
    setCardWidthRange(220, 300);

    addModeEntry("OSに追従", "system", QStringLiteral("monitor"));
    addModeEntry("ライト", "light", QStringLiteral("sun"));
    addModeEntry("ダーク", "dark", QStringLiteral("moon"));

    // Language names come from the table as they stand and have no source, so they read the same
    // in every interface language. Only the first choice, which follows the system, is translated.
    std::vector<Choice> languages{{{}, "OSに追従", QString::fromUtf8(kAutoLanguage)}};
    for (const LanguageEntry& language : kLanguages)
        languages.push_back({QString::fromUtf8(language.name), nullptr, QString::fromUtf8(language.code)});
    m_language = addSelector("言語", "languageSelector", std::move(languages));

    std::vector<Choice> widths;
    for (const int width : kTabWidths) widths.push_back({QString::number(width), nullptr, width});
    m_tabWidth = addSelector("タブ幅", "tabWidthSelector", std::move(widths));

    std::vector<Choice> qualities;
    // The percent sign is display only: a quality of 80 would read "80%" but carry the integer 80,
    // which is what the handler stores and what select() looks up.
    for (const int quality : kJpegQualities)
        qualities.push_back({QString::number(quality) + QLatin1Char('%'), nullptr, quality});
    m_jpegQuality = addSelector("画像JPEG品質", "jpegQualitySelector", std::move(qualities));

    m_pngReduction = addSelector("透過PNGの減色", "pngReductionSelector",
                                 {{{}, "256色（標準）", true}, {{}, "減色しない", false}});
    // The data is the interval in minutes, with 0 for none. Picking the fourth item gives index 3,
    // whose data 60 goes to setAutosaveMinutes.
    m_autosave = addSelector("自動保存", "autosaveSelector",
                             {{{}, "なし", 0}, {{}, "10分", 10}, {{}, "30分", 30}, {{}, "1時間", 60}});

    Localisation& localisation = state.localisation();
    Settings& settings = state.settings();
    // activated fires only when the user picks an item, not on setCurrentIndex. That keeps
    // showSettings from writing values back to the settings it has just read; currentIndexChanged
    // would make that loop.
    connect(m_language.box, &QComboBox::activated, this, [this, &localisation](int index) {
        localisation.setLanguageSetting(m_language.box->itemData(index).toString());
    });
    connect(m_tabWidth.box, &QComboBox::activated, this,
            [this, &settings](int index) { settings.setTabWidth(m_tabWidth.box->itemData(index).toInt()); });
    connect(m_jpegQuality.box, &QComboBox::activated, this,
            [this, &settings](int index) { settings.setJpegQuality(m_jpegQuality.box->itemData(index).toInt()); });
    connect(m_pngReduction.box, &QComboBox::activated, this, [this, &settings](int index) {
        settings.setTransparentPngQuantize(m_pngReduction.box->itemData(index).toBool());
    });
    connect(m_autosave.box, &QComboBox::activated, this,
            [this, &settings](int index) { settings.setAutosaveMinutes(m_autosave.box->itemData(index).toInt()); });

    // The selectors show the values as they are, whoever changed them.
    connect(&state, &WorkspaceState::settingsChanged, this, &SettingsMenu::showSettings);
    connect(&state, &WorkspaceState::colorModeChanged, this, &SettingsMenu::showColorMode);
    connect(&state, &WorkspaceState::languageChanged, this, &SettingsMenu::retranslate);
    // The signals report later changes only, so the starting values have to be shown by hand.
    showSettings();
    showColorMode(QString::fromStdString(state.workspace().colorMode));
}

// The mode string has two uses: the click handler keeps its own copy to pass to setColorMode, and
// m_modes pairs it with the entry so that showColorMode can find the one to mark.
void SettingsMenu::addModeEntry(const char* source, const char* mode, const QString& symbol)
{
    MenuEntry* entry = addEntry(source, symbol);
    const std::string value = mode;
    WorkspaceState* owner = &m_state;
    connect(entry, &MenuEntry::activated, this,
            [this, owner, value] { choose([owner, value] { owner->setColorMode(value); }); });
    m_modes.emplace_back(QString::fromUtf8(mode), entry);
}

// Adds a labelled divider with a combo box below it and returns the box together with its choices.
// Items are added in the order of the choices, so item i of the box is choices[i]; retranslate
// relies on this.
SettingsMenu::Selector SettingsMenu::addSelector(const char* label, const char* objectName, std::vector<Choice> choices)
{
    MenuLabel* divider = addDivider(label);
    auto* box = new QComboBox(this);
    box->setObjectName(QString::fromUtf8(objectName));
    box->setFont(interfaceFont(12.5));
    box->setFocusPolicy(Qt::StrongFocus);
    // The visible label belongs to the divider, a separate widget, so the box needs the text as
    // its own accessible name.
    box->setAccessibleName(divider->text());
    for (const Choice& choice : choices)
        box->addItem(choice.source ? translated(choice.source) : choice.text, choice.value);
    prepareRoundedPopup(box->view()->window());

    // The holder exists to give the box side and bottom margins without changing the content
    // layout that the entries share.
    auto* holder = new QWidget(this);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(kSelectorSideMargin, 0, kSelectorSideMargin, kSelectorBottomMargin);
    layout->addWidget(box);
    contentLayout()->addWidget(holder);
    return {box, std::move(choices)};
}

void SettingsMenu::retranslate()
{
    relabelFromSources();
    // These labels repeat the ones passed to addSelector in the constructor. A changed label must
    // be changed in both places, or the accessible name will differ from the divider after a
    // language switch.
    const std::vector<std::pair<const Selector*, const char*>> selectors{{&m_language, "言語"},
                                                                         {&m_tabWidth, "タブ幅"},
                                                                         {&m_jpegQuality, "画像JPEG品質"},
                                                                         {&m_pngReduction, "透過PNGの減色"},
                                                                         {&m_autosave, "自動保存"}};
    for (const auto& [selector, label] : selectors) {
        selector->box->setAccessibleName(translated(label));
        // Only the text of items with a source is replaced. Item data and the current index stay
        // untouched, so relabelling changes no setting.
        for (std::size_t i = 0; i < selector->choices.size(); ++i)
            if (const char* source = selector->choices[i].source)
                selector->box->setItemText(static_cast<int>(i), translated(source));
    }
    contentChanged();
}

void SettingsMenu::select(const Selector& selector, const QVariant& value)
{
    // findData gives -1 for a value that is not on offer, and the box then keeps its present item.
    // With autosave, 30 selects index 2, while 45 would change nothing.
    const int index = selector.box->findData(value);
    if (index >= 0) selector.box->setCurrentIndex(index);
}

void SettingsMenu::showSettings()
{
    const Settings& settings = m_state.settings();
    select(m_language, m_state.localisation().languageSetting());
    select(m_tabWidth, settings.tabWidth());
    select(m_jpegQuality, settings.jpegQuality());
    select(m_pngReduction, settings.transparentPngQuantize());
    select(m_autosave, settings.autosaveMinutes());
}

void SettingsMenu::showColorMode(const QString& mode)
{
    // Each entry is set, not just the matching one, so the earlier check mark is cleared in the
    // same pass. An unknown mode leaves no entry marked.
    for (const auto& [value, entry] : m_modes)
        entry->setTrailingSymbol(value == mode ? QStringLiteral("check") : QString(), PaletteRole::Accent);
}

} // namespace nivora
