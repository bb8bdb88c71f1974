#pragma once

#include "ui/model/settings_store.h"

#include <QObject>

#include <array>
#include <optional>
#include <string>

namespace nivora {

inline constexpr const char* kTabSizeKey = "nivora-outline-tab-size-v2";
inline constexpr const char* kImageJpegQualityKey = "nivora-outline-image-jpeg-quality-v1";
inline constexpr const char* kTransparentPngQuantizeKey = "nivora-outline-transparent-png-quantize-v1";
inline constexpr const char* kAutosaveMinutesKey = "nivora-outline-autosave-minutes-v1";
inline constexpr const char* kPinnedRecentCollapsedKey = "nivora-outline-pinned-recent-collapsed-v1";

inline constexpr std::array<int, 7> kTabWidths{2, 4, 6, 8, 10, 12, 16};
inline constexpr std::array<int, 6> kJpegQualities{50, 60, 70, 80, 90, 100};
inline constexpr std::array<int, 4> kAutosaveMinutes{0, 10, 30, 60};

inline constexpr int kDefaultTabWidth = 8;
inline constexpr int kDefaultJpegQuality = 80;
inline constexpr int kDefaultAutosaveMinutes = 10;

// Stored texts to values; `stored` is nullopt when the key holds nothing.
int parseTabWidth(const std::optional<std::string>& stored);
int parseJpegQuality(const std::optional<std::string>& stored);
int parseAutosaveMinutes(const std::optional<std::string>& stored);
bool parseTransparentPngQuantize(const std::optional<std::string>& stored);
bool parsePinnedRecentCollapsed(const std::optional<std::string>& stored);

int readTabWidth(const SettingsStore& store);
int readJpegQuality(const SettingsStore& store);
int readAutosaveMinutes(const SettingsStore& store);
bool readTransparentPngQuantize(const SettingsStore& store);
bool readPinnedRecentCollapsed(const SettingsStore& store);

// The keyed settings of the program, read once at start. A setter makes the value current and
// tells the listeners at once, then writes its text; a value outside a setting's list is ignored,
// and a failed write goes unremarked (the value stays current for this run).
class Settings : public QObject {
    Q_OBJECT

public:
    // The store must outlive this object.
    explicit Settings(SettingsStore& store, QObject* parent = nullptr);

    int tabWidth() const { return m_tabWidth; }
    int jpegQuality() const { return m_jpegQuality; }
    // The encoder's quality, 0.5 to 1.
    double jpegEncoderQuality() const { return m_jpegQuality / 100.0; }
    bool transparentPngQuantize() const { return m_transparentPngQuantize; }
    // 0 means no automatic save.
    int autosaveMinutes() const { return m_autosaveMinutes; }
    bool pinnedRecentCollapsed() const { return m_pinnedRecentCollapsed; }

    void setTabWidth(int width);
    void setJpegQuality(int quality);
    void setTransparentPngQuantize(bool on);
    void setAutosaveMinutes(int minutes);
    void setPinnedRecentCollapsed(bool collapsed);
    // A click on the header line of the pinned-files section.
    void togglePinnedRecentCollapsed() { setPinnedRecentCollapsed(!m_pinnedRecentCollapsed); }

signals:
    void tabWidthChanged(int width);
    void jpegQualityChanged(int quality);
    void transparentPngQuantizeChanged(bool on);
    // The auto-save timer restarts with the new period on this.
    void autosaveMinutesChanged(int minutes);
    void pinnedRecentCollapsedChanged(bool collapsed);

private:
    SettingsStore& m_store;
    int m_tabWidth;
    int m_jpegQuality;
    bool m_transparentPngQuantize;
    int m_autosaveMinutes;
    bool m_pinnedRecentCollapsed;
};

} // namespace nivora
