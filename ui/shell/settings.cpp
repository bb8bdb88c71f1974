/*
 * Keeps the program's settings as typed values over a store of texts. The read functions fetch a
 * key's text and hand it to the matching parse function, which turns missing or unusable text into
 * a default. The Settings constructor runs these once per setting. After that the members hold the
 * current values, and the setters update member, listeners and store in that order.
 */
#include "ui/shell/settings.h"

#include <QString>

#include <algorithm>

namespace nivora {

namespace {

// The stored text as a number: white space around it ignored; empty or non-numeric text is none.
std::optional<double> storedNumber(const std::optional<std::string>& stored)
{
    if (!stored) return std::nullopt;
    bool ok = false;
    const double number = QString::fromStdString(*stored).trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
    return number;
}

// Takes the stored number only when it equals an allowed value, with no rounding to the nearest.
// For tab widths " 4.0 " gives 4, while "5", "4.5" and "abc" give the fallback 8.
template <std::size_t N>
int oneOf(const std::optional<std::string>& stored, const std::array<int, N>& allowed, int fallback)
{
    const std::optional<double> number = storedNumber(stored);
    if (!number) return fallback;
    for (int value : allowed) {
        if (*number == value) return value;
    }
    return fallback;
}

template <std::size_t N>
bool contains(const std::array<int, N>& allowed, int value)
{
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

// These spellings must stay the ones the flag parsers compare with, or a saved flag would not read
// back.
std::string flagText(bool value)
{
    return value ? "true" : "false";
}

} // namespace

int parseTabWidth(const std::optional<std::string>& stored)
{
    return oneOf(stored, kTabWidths, kDefaultTabWidth);
}

int parseJpegQuality(const std::optional<std::string>& stored)
{
    return oneOf(stored, kJpegQualities, kDefaultJpegQuality);
}

int parseAutosaveMinutes(const std::optional<std::string>& stored)
{
    // 0 is in the list, so a stored "0" stays 0 and keeps automatic saving off, while a missing
    // text gives 10.
    return oneOf(stored, kAutosaveMinutes, kDefaultAutosaveMinutes);
}

bool parseTransparentPngQuantize(const std::optional<std::string>& stored)
{
    // On by default: nothing but the exact text "false" turns it off, so a missing text or "False"
    // means on.
    return !(stored && *stored == "false");
}

bool parsePinnedRecentCollapsed(const std::optional<std::string>& stored)
{
    // The opposite default: without the exact text "true" the section starts expanded.
    return stored && *stored == "true";
}

int readTabWidth(const SettingsStore& store)
{
    return parseTabWidth(store.read(kTabSizeKey));
}
int readJpegQuality(const SettingsStore& store)
{
    return parseJpegQuality(store.read(kImageJpegQualityKey));
}
int readAutosaveMinutes(const SettingsStore& store)
{
    return parseAutosaveMinutes(store.read(kAutosaveMinutesKey));
}

bool readTransparentPngQuantize(const SettingsStore& store)
{
    return parseTransparentPngQuantize(store.read(kTransparentPngQuantizeKey));
}

bool readPinnedRecentCollapsed(const SettingsStore& store)
{
    return parsePinnedRecentCollapsed(store.read(kPinnedRecentCollapsedKey));
}

Settings::Settings(SettingsStore& store, QObject* parent)
    : QObject(parent),
      m_store(store),
      m_tabWidth(readTabWidth(store)),
      m_jpegQuality(readJpegQuality(store)),
      m_transparentPngQuantize(readTransparentPngQuantize(store)),
      m_autosaveMinutes(readAutosaveMinutes(store)),
      m_pinnedRecentCollapsed(readPinnedRecentCollapsed(store))
{}

void Settings::setTabWidth(int width)
{
    // The same list guards parsing and setting, so what is written here is accepted again at the
    // next start.
    if (!contains(kTabWidths, width)) return;
    m_tabWidth = width;
    // The member is set before the signal, so a listener that calls tabWidth() gets the new width;
    // the store still holds the old text at that moment. Setting the current width again also
    // signals and writes.
    emit tabWidthChanged(width);
    (void)m_store.write(kTabSizeKey, std::to_string(width));
}

void Settings::setJpegQuality(int quality)
{
    if (!contains(kJpegQualities, quality)) return;
    m_jpegQuality = quality;
    emit jpegQualityChanged(quality);
    (void)m_store.write(kImageJpegQualityKey, std::to_string(quality));
}

void Settings::setTransparentPngQuantize(bool on)
{
    m_transparentPngQuantize = on;
    emit transparentPngQuantizeChanged(on);
    (void)m_store.write(kTransparentPngQuantizeKey, flagText(on));
}

void Settings::setAutosaveMinutes(int minutes)
{
    if (!contains(kAutosaveMinutes, minutes)) return;
    m_autosaveMinutes = minutes;
    emit autosaveMinutesChanged(minutes);
    (void)m_store.write(kAutosaveMinutesKey, std::to_string(minutes));
}

void Settings::setPinnedRecentCollapsed(bool collapsed)
{
    m_pinnedRecentCollapsed = collapsed;
    emit pinnedRecentCollapsedChanged(collapsed);
    (void)m_store.write(kPinnedRecentCollapsedKey, flagText(collapsed));
}

} // namespace nivora
