/*
 * Registers the bundled fonts once and builds the interface, icon and heading fonts from them.
 * Registration runs either on a pool thread, started early, or on the calling thread at the first
 * request for a font. Both paths fill the shared interfaceFamilies(), and fontLoading() records
 * which one is under way or done. The font functions call loadInterfaceFonts() before reading the
 * families, which is what makes the unlocked access sound.
 */
#include "ui/look/widgets/fonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMap>
#include <QRegularExpression>
#include <QScreen>
#include <QThreadPool>
#include <QtGlobal>

#include <cmath>
#include <cstdlib>
#include <future>
#include <memory>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this function stands outside.
static void initThemeFontResources()
{
    // nivora_widgets is a static library: its resources register only when asked.
    Q_INIT_RESOURCE(theme_fonts);
}

namespace nivora {

namespace {

// The bundled files name their face by a family per weight ("DM Sans Medium" holds 500 only), so
// asking "DM Sans" for 500 would give the 400 face. Each weight is therefore asked for by the
// family its own file registered.
struct FamilyWeights {
    QString name;
    // Filled as files register; stays empty when none of the family could be loaded.
    QMap<int, QString> familyOfWeight;

    // Picks the nearest registered weight. Keys are visited in ascending order and only a strictly
    // smaller distance wins, so a tie goes to the lighter face: with 400, 600 and 700 present, 500
    // gives 400.
    QString familyFor(int weight) const
    {
        if (familyOfWeight.isEmpty()) return name;
        auto nearest = familyOfWeight.cbegin();
        for (auto it = familyOfWeight.cbegin(); it != familyOfWeight.cend(); ++it)
            if (std::abs(it.key() - weight) < std::abs(nearest.key() - weight)) nearest = it;
        return nearest.value();
    }
};

struct InterfaceFamilies {
    FamilyWeights sans{QStringLiteral("DM Sans"), {}};
    FamilyWeights serif{QStringLiteral("Source Serif 4"), {}};
    // The Japanese fallbacks this system has. A family it lacks adds nothing to a font but a
    // costly search at every font size that meets a character outside the first family.
    QStringList sansFallbacks{QStringLiteral("Noto Sans JP"), QStringLiteral("Noto Sans CJK JP")};
    QStringList serifFallbacks{QStringLiteral("Noto Serif JP"), QStringLiteral("Noto Serif CJK JP"),
                               QStringLiteral("Noto Sans CJK JP")};
};

QStringList installedFamilies(const QStringList& wanted)
{
    QStringList present;
    for (const QString& family : wanted)
        if (QFontDatabase::hasFamily(family)) present.append(family);
    return present;
}

// Built on first use, which may be on the pool thread; C++ makes that initialisation thread-safe.
InterfaceFamilies& interfaceFamilies()
{
    static InterfaceFamilies families;
    return families;
}

// A file that fails to load is logged and skipped, leaving the others usable. Where several files
// share a weight, the last one read supplies the family name.
void registerFontFile(const QString& path, InterfaceFamilies& families)
{
    // The files are named like dm-sans-latin-ext-500-normal.woff.
    static const QRegularExpression weightPattern(QStringLiteral("-(\\d{3})-normal\\.woff2?$"));
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0) {
        qWarning("interface font %s could not be loaded", qPrintable(path));
        return;
    }
    const QStringList registered = QFontDatabase::applicationFontFamilies(id);
    const QRegularExpressionMatch weight = weightPattern.match(path);
    if (registered.isEmpty() || !weight.hasMatch()) return;
    FamilyWeights& target = path.contains(QStringLiteral("source-serif")) ? families.serif : families.sans;
    target.familyOfWeight.insert(weight.captured(1).toInt(), registered.constFirst());
}

void setPixelSizeF(QFont& font, qreal pixelSize)
{
    if (pixelSize == std::floor(pixelSize)) {
        font.setPixelSize(static_cast<int>(pixelSize));
        return;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    font.setPointSizeF(pixelSize * 72.0 / dpi);
}

QFont familyFont(const FamilyWeights& family, const QStringList& fallbacks, QFont::StyleHint hint, qreal pixelSize,
                 QFont::Weight weight)
{
    // The family of the exact weight leads, then the plain family unless it is the same name, then
    // the fallbacks in their given order.
    QStringList names{family.familyFor(weight)};
    if (names.constFirst() != family.name) names.append(family.name);
    names.append(fallbacks);
    QFont font;
    font.setStyleHint(hint);
    font.setFamilies(names);
    font.setWeight(weight);
    setPixelSizeF(font, pixelSize);
    return font;
}

// Reads the resource folder in name order, which makes the outcome repeatable. The fallback lists
// are then cut down to what the font database has.
void registerInterfaceFonts(InterfaceFamilies& families)
{
    const QDir folder(QStringLiteral(":/theme/fonts"));
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
        registerFontFile(folder.filePath(name), families);
    families.sansFallbacks = installedFamilies(families.sansFallbacks);
    families.serifFallbacks = installedFamilies(families.serifFallbacks);
}

// `pending` is valid from the start of background loading until loadInterfaceFonts() collects it;
// `loaded` is set from then on.
struct FontLoading {
    bool loaded = false;
    std::future<void> pending;
};

// Touched from the GUI thread only; the background registration writes the families, which
// are read after waiting for it.
FontLoading& fontLoading()
{
    static FontLoading loading;
    return loading;
}

} // namespace

void startLoadingInterfaceFonts(std::function<void()> thenInBackground, std::function<void()> firstInBackground)
{
    FontLoading& loading = fontLoading();
    // A repeated call, or one after loading, returns here and drops both callbacks without running
    // them.
    if (loading.loaded || loading.pending.valid() || !qGuiApp) return;
    // Done before the job is queued, so that the job finds the font folder.
    initThemeFontResources();
    // A promise cannot be copied; holding it through a shared pointer keeps the lambda copyable.
    auto registered = std::make_shared<std::promise<void>>();
    loading.pending = registered->get_future();
    QThreadPool::globalInstance()->start(
        [registered, first = std::move(firstInBackground), then = std::move(thenInBackground)] {
            if (first) first();
            registerInterfaceFonts(interfaceFamilies());
            // Fulfilled before `then` runs, so a waiting caller is not held up by it. The time
            // `first` takes does count towards the wait.
            registered->set_value();
            if (then) then();
        });
}

void loadInterfaceFonts()
{
    FontLoading& loading = fontLoading();
    if (loading.loaded || !qGuiApp) return;
    loading.loaded = true;
    if (loading.pending.valid()) {
        // Blocks until registration is finished and makes the families written by the other thread
        // visible here. It also empties the future.
        loading.pending.get();
        return;
    }
    initThemeFontResources();
    registerInterfaceFonts(interfaceFamilies());
}

// The system's general font comes last, for characters that none of the earlier families has.
QFont interfaceFont(qreal pixelSize, QFont::Weight weight)
{
    loadInterfaceFonts();
    const InterfaceFamilies& families = interfaceFamilies();
    return familyFont(families.sans,
                      families.sansFallbacks
                          + QStringList{QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()},
                      QFont::SansSerif, pixelSize, weight);
}

QFont iconFont(qreal pixelSize)
{
    QFont font = interfaceFont(pixelSize);
#if defined(Q_OS_WIN)
    static const QString emoji = QStringLiteral("Segoe UI Emoji");
#elif defined(Q_OS_MACOS)
    static const QString emoji = QStringLiteral("Apple Color Emoji");
#else
    static const QString emoji = QStringLiteral("Noto Color Emoji");
#endif
    // Looked up once per process. A missing emoji family is left out, since naming it would only
    // add a fruitless search.
    static const bool installed = QFontDatabase::hasFamily(emoji);
    if (installed) font.setFamilies(font.families() << emoji);
    return font;
}

// Unlike interfaceFont, this names no system font at the end; beyond the list only the serif hint
// guides Qt.
QFont headingFont(qreal pixelSize, QFont::Weight weight)
{
    loadInterfaceFonts();
    const InterfaceFamilies& families = interfaceFamilies();
    return familyFont(families.serif, families.serifFallbacks, QFont::Serif, pixelSize, weight);
}

} // namespace nivora
