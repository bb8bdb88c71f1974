/*
 * Builds fonts from the bundled files, with other families behind them as fallbacks. The first
 * request loads the files from the resources and records, per weight, the family name Qt
 * registered; later requests reuse that shared table. familyFont() then takes the family nearest
 * the wanted weight, appends the fallbacks and sets the size.
 */
#include "ui/shell/widgets/theme/fonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMap>
#include <QRegularExpression>
#include <QScreen>
#include <QtGlobal>

#include <cmath>
#include <cstdlib>

// Kept outside the namespace because Q_INIT_RESOURCE declares a global function and cannot be used
// inside one.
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
    QMap<int, QString> familyOfWeight;

    QString familyFor(int weight) const
    {
        if (familyOfWeight.isEmpty()) return name;
        auto nearest = familyOfWeight.cbegin();
        // The comparison is strict and the map runs from light to heavy, so a tie keeps the
        // lighter face: with 400 and 600 registered, 500 gives the 400 family and 700 the 600 one.
        for (auto it = familyOfWeight.cbegin(); it != familyOfWeight.cend(); ++it)
            if (std::abs(it.key() - weight) < std::abs(nearest.key() - weight)) nearest = it;
        return nearest.value();
    }
};

struct InterfaceFamilies {
    FamilyWeights sans{QStringLiteral("DM Sans"), {}};
    FamilyWeights serif{QStringLiteral("Source Serif 4"), {}};
};

InterfaceFamilies& interfaceFamilies()
{
    static InterfaceFamilies families;
    return families;
}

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
    // Files of the same face and weight, such as a latin and a latin-ext one, share a key, and the
    // last one loaded sets the family name.
    target.familyOfWeight.insert(weight.captured(1).toInt(), registered.constFirst());
}

void setPixelSizeF(QFont& font, qreal pixelSize)
{
    // QFont takes pixel sizes only as integers, so a fractional size is set in points: 12.5 pixels
    // at 96 dpi become 12.5 * 72 / 96 = 9.375 points.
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
    QStringList names{family.familyFor(weight)};
    // Qt tries the families in order, so the plain name comes after the weight's own family and
    // before the fallbacks. It is skipped when familyFor() already returned it, as it does with no
    // file registered.
    if (names.constFirst() != family.name) names.append(family.name);
    names.append(fallbacks);
    QFont font;
    font.setStyleHint(hint);
    font.setFamilies(names);
    font.setWeight(weight);
    setPixelSizeF(font, pixelSize);
    return font;
}

} // namespace

void loadInterfaceFonts()
{
    static bool loaded = false;
    // Without a QGuiApplication the flag stays unset, so a call made too early loads nothing and a
    // later one still can. Once it is set, the files are not tried again, even if one failed.
    if (loaded || !qGuiApp) return;
    loaded = true;
    initThemeFontResources();
    const QDir folder(QStringLiteral(":/theme/fonts"));
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
        registerFontFile(folder.filePath(name), interfaceFamilies());
}

QFont interfaceFont(qreal pixelSize, QFont::Weight weight)
{
    loadInterfaceFonts();
    const QString systemSans = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    return familyFont(interfaceFamilies().sans,
                      {QStringLiteral("Noto Sans JP"), QStringLiteral("Noto Sans CJK JP"), systemSans},
                      QFont::SansSerif, pixelSize, weight);
}

QFont headingFont(qreal pixelSize, QFont::Weight weight)
{
    loadInterfaceFonts();
    return familyFont(
        interfaceFamilies().serif,
        {QStringLiteral("Noto Serif JP"), QStringLiteral("Noto Serif CJK JP"), QStringLiteral("Noto Sans CJK JP")},
        QFont::Serif, pixelSize, weight);
}

} // namespace nivora
