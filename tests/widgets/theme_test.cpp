/*
 * Checks the look of the widgets by what they really draw: fonts are measured, symbols and widgets
 * are rendered to images, and single pixels are compared with the palette. inkOf() and rendered()
 * turn pixmaps and widgets into colours that can be compared exactly. Most drawing tests run over
 * both the light and the dark palette, so a colour fixed in code would fail in one of them. Tests
 * that change application-wide settings put them back at their end, since all tests share one
 * QApplication.
 */
#include "ui/look/palette.h"
#include "ui/look/widgets/application_look.h"
#include "ui/look/widgets/fonts.h"
#include "ui/look/widgets/popup_frame.h"
#include "ui/look/widgets/style_sheet.h"
#include "ui/look/widgets/symbols.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

using namespace nivora;

namespace {

QApplication& application()
{
    // The static pointer is initialised once, on the first call, and later calls return the same
    // object. QApplication refers to argc and argv for its whole life, hence the static storage.
    static int argc = 1;
    static char name[] = "theme_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        // The platform plugin is chosen while QApplication is constructed, so the default has to
        // be in place before that.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

class ThemeTest : public ::testing::Test {
protected:
    // Fonts, pixmaps and widgets all need the application object, so it is made before each test
    // body runs.
    void SetUp() override { application(); }
};

// Every fully opaque pixel, and how many pixels are drawn at all.
struct Ink {
    QList<QColor> opaque;
    int drawn = 0;
    int maxAlpha = 0;
};

// Sorts the pixels of an image by alpha. Smoothed edges are partly transparent and count only in
// drawn and maxAlpha. The opaque list keeps just the pixels with alpha 255, whose colour can be
// compared without rounding.
Ink inkOf(const QImage& image)
{
    Ink ink;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QColor pixel = argb.pixelColor(x, y);
            if (pixel.alpha() == 0) continue;
            ++ink.drawn;
            ink.maxAlpha = std::max(ink.maxAlpha, pixel.alpha());
            if (pixel.alpha() == 255) ink.opaque.append(pixel);
        }
    }
    return ink;
}

QImage rendered(QWidget& widget, const QColor& background)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(background);
    // DrawChildren alone leaves out the window background, so places the widget does not paint
    // keep the given colour. The image has one pixel for each widget coordinate, which lets
    // callers sample at widget positions.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

TEST_F(ThemeTest, InterfaceFontsLoadWithADistinctFaceForEachWeight)
{
    loadInterfaceFonts();
    loadInterfaceFonts(); // a second call adds nothing twice
    const QStringList families = QFontDatabase::families();
    EXPECT_TRUE(families.contains("DM Sans"));
    EXPECT_TRUE(families.contains("Source Serif 4"));
    EXPECT_EQ(QFontDatabase::styles("DM Sans").size(), 2); // regular and bold, once each

    // Each weight has its own file; a weight served by a neighbour's face would measure the same.
    const QString sample = QStringLiteral("Nivora Outline DESKTOP 2025");
    QList<qreal> widths;
    for (const QFont::Weight weight : {QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold}) {
        const QFont font = interfaceFont(20, weight);
        EXPECT_TRUE(QFontInfo(font).family().startsWith("DM Sans")) << weight << QFontInfo(font).family().toStdString();
        EXPECT_EQ(QFontInfo(font).pixelSize(), 20);
        const qreal width = QFontMetricsF(font).horizontalAdvance(sample);
        // The width is compared with those of the lighter weights before it is added, so in the
        // end all four differ from each other.
        EXPECT_FALSE(widths.contains(width)) << weight;
        widths.append(width);
    }

    const QFont heading = headingFont(15);
    EXPECT_TRUE(QFontInfo(heading).family().startsWith("Source Serif 4")) << QFontInfo(heading).family().toStdString();
    // The default weight of a heading must not be the normal one, and both need a face of their
    // own.
    EXPECT_NE(QFontMetricsF(heading).horizontalAdvance(sample),
              QFontMetricsF(headingFont(15, QFont::Normal)).horizontalAdvance(sample));
}

TEST_F(ThemeTest, InterfaceFontsFallBackToTheInstalledJapaneseFamiliesInOrder)
{
    // A family the system lacks is left out: it would only cost a search at every size.
    const QString systemSans = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    // The expected end of each list is worked out from what the machine has installed. With only
    // "Noto Sans CJK JP" present, the interface font must end with that family and then the
    // system's.
    const struct {
        const char* name;
        QFont font;
        QString first;
        QStringList japanese;
        QStringList after;
    } cases[] = {
        {"interface", interfaceFont(12), "DM Sans", {"Noto Sans JP", "Noto Sans CJK JP"}, {systemSans}},
        {"heading", headingFont(15), "Source Serif 4", {"Noto Serif JP", "Noto Serif CJK JP", "Noto Sans CJK JP"}, {}},
        // A node's icon text finds its emoji in the colour emoji family, named last.
        {"icon", iconFont(13), "DM Sans", {"Noto Sans JP", "Noto Sans CJK JP"},
         QStringList{systemSans} + (QFontDatabase::hasFamily("Noto Color Emoji") ? QStringList{"Noto Color Emoji"}
                                                                                  : QStringList{})},
    };
    for (const auto& c : cases) {
        QStringList expected;
        for (const QString& family : c.japanese)
            if (QFontDatabase::hasFamily(family)) expected.append(family);
        expected += c.after;
        const QStringList families = c.font.families();
        // The list must be longer than the expected end, so at least one bundled family stands in
        // front. This also keeps the start index given to mid() above zero.
        ASSERT_GT(families.size(), expected.size()) << c.name;
        EXPECT_TRUE(families.constFirst().startsWith(c.first)) << c.name;
        EXPECT_EQ(families.mid(families.size() - expected.size()), expected) << c.name;
        // The check above looks only at the end of the list; this one looks for families that are
        // not installed anywhere in it.
        for (const QString& family : c.japanese)
            if (!QFontDatabase::hasFamily(family)) EXPECT_FALSE(families.contains(family)) << c.name;
    }
}

TEST_F(ThemeTest, EveryListedSymbolIsBundled)
{
    for (const std::string_view name : kSymbolNames) {
        // A string_view need not end in a null character, so the length is passed along.
        const QString symbol = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        EXPECT_FALSE(symbolIcon(symbol, Qt::black).isNull()) << name;
        // An icon can be non-null and still draw nothing, so the pixels are counted as well.
        EXPECT_GT(inkOf(symbolPixmap(symbol, Qt::black, QSize(16, 16), 1.0).toImage()).drawn, 0) << name;
    }
}

TEST_F(ThemeTest, SymbolsAreDrawnInTheGivenColourAtDevicePixels)
{
    const QColor accent = lightPalette().accent;
    const QPixmap pixmap = symbolPixmap("save", accent, QSize(16, 16), 2.0);
    // Sizes are given in logical pixels: 16 at a ratio of 2 makes a pixmap of 32, and in the loop
    // below 1.25 makes 20 and 1.5 makes 24.
    EXPECT_EQ(pixmap.size(), QSize(32, 32));
    EXPECT_EQ(pixmap.devicePixelRatio(), 2.0);

    const QIcon icon = symbolIcon("save", accent);
    for (const qreal ratio : {1.0, 1.25, 1.5, 2.0}) {
        const QPixmap fromIcon = icon.pixmap(QSize(16, 16), ratio);
        EXPECT_EQ(fromIcon.size(), QSize(qRound(16 * ratio), qRound(16 * ratio))) << ratio;
        const Ink ink = inkOf(fromIcon.toImage());
        // Without an opaque pixel the loop after it would check nothing and pass.
        ASSERT_FALSE(ink.opaque.isEmpty()) << ratio;
        for (const QColor& pixel : ink.opaque) ASSERT_EQ(pixel.rgb(), accent.rgb()) << ratio;
    }

    // Fill drawn with the current colour takes it too ("images" fills a dot).
    for (const QColor& pixel : inkOf(symbolPixmap("images", Qt::red, QSize(24, 24), 1.0).toImage()).opaque)
        ASSERT_EQ(pixel.rgb(), QColor(Qt::red).rgb());
}

TEST_F(ThemeTest, TranslucentAndDisabledSymbolsStayFaint)
{
    QColor halfInk = darkPalette().ink;
    halfInk.setAlpha(128);
    // One step above 128 is left for rounding. Strokes painted over each other one at a time would
    // add up where they cross, to about 192, so the symbol has to be made translucent as a whole.
    EXPECT_LE(inkOf(symbolPixmap("check", halfInk, QSize(16, 16), 1.0).toImage()).maxAlpha, 129);

    const QIcon icon = symbolIcon("check", darkPalette().ink);
    // The icon is made with the palette's full ink, so the faintness must come from the disabled
    // mode. The lower check makes sure that something is still drawn.
    const Ink disabled = inkOf(icon.pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage());
    EXPECT_GT(disabled.drawn, 0);
    EXPECT_LE(disabled.maxAlpha, 110);
}

TEST_F(ThemeTest, UnknownSymbolsGiveNothing)
{
    // Besides an unknown and an empty name, this tries a path that leads out to a font and a known
    // name in the wrong case: names are matched exactly and stay within the symbols.
    for (const char* name : {"no-such-symbol", "", "../fonts/dm-sans-latin-400-normal", "Save"}) {
        EXPECT_TRUE(symbolIcon(name, Qt::black).isNull()) << name;
        EXPECT_TRUE(symbolPixmap(name, Qt::black, QSize(16, 16), 2.0).isNull()) << name;
    }
    // A known name with an empty size gives a null pixmap too.
    EXPECT_TRUE(symbolPixmap("save", Qt::black, QSize(0, 16), 2.0).isNull());
}

TEST_F(ThemeTest, PopupFramePaintsTheCardBorderAndShadowInItsPalette)
{
    PopupFrame frame;
    auto* label = new QLabel("entry");
    frame.contentLayout()->addWidget(label);
    frame.resize(200, 120);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    const QRect card = frame.cardRect();
    // The frame is larger than the card it shows: the margins around the card are where the shadow
    // is painted.
    EXPECT_EQ(card, frame.rect().marginsRemoved(PopupFrame::shadowMargins()));
    EXPECT_TRUE(card.contains(label->geometry()));

    const QColor backdrop(Qt::white);
    for (const Palette* palette : {&lightPalette(), &darkPalette()}) {
        frame.setPalette(*palette);
        const QImage image = rendered(frame, backdrop);
        // The side borders are sampled at half height, away from the rounded corners.
        const int middleY = card.center().y();
        EXPECT_EQ(image.pixelColor(card.center().x(), card.bottom() - 3), palette->sheet) << palette->dark;
        EXPECT_EQ(image.pixelColor(card.left(), middleY), palette->line) << palette->dark;
        EXPECT_EQ(image.pixelColor(card.right(), middleY), palette->line) << palette->dark;
        EXPECT_EQ(image.pixelColor(card.center().x(), card.top()), palette->line) << palette->dark;
        // Rounded corner: the very corner pixel is outside the card.
        EXPECT_NE(image.pixelColor(card.topLeft()), palette->sheet) << palette->dark;
        EXPECT_NE(image.pixelColor(card.topLeft()), palette->line) << palette->dark;
        // The shadow darkens the backdrop below the card, fading out towards the widget's edge.
        int previous = 0;
        // Each sample must be lighter than the one nearer the card and still darker than the white
        // backdrop. The last lies on the widget's bottom pixel row, as the card ends one bottom
        // margin above it.
        for (const int below : {2, 6, 10, PopupFrame::shadowMargins().bottom()}) {
            const int lightness = image.pixelColor(card.center().x(), card.bottom() + below).lightness();
            EXPECT_GT(lightness, previous) << palette->dark << " " << below;
            EXPECT_LT(lightness, backdrop.lightness()) << palette->dark << " " << below;
            previous = lightness;
        }
        // Text inside follows the palette.
        EXPECT_EQ(label->palette().color(QPalette::WindowText), palette->ink) << palette->dark;
    }
}

TEST_F(ThemeTest, WindowStyleSheetParsesAndColoursLineEdits)
{
    // The message handler is a plain function pointer, so its lambda cannot capture, and the list
    // it fills has to be static. It is cleared because a static keeps its content when the test is
    // run again in the same process.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) {
            if (text.contains("style", Qt::CaseInsensitive)) warnings.append(text);
        });
    for (const Palette* palette : {&lightPalette(), &darkPalette()}) {
        QWidget window;
        window.setStyleSheet(windowStyleSheet(*palette));
        auto* layout = new QVBoxLayout(&window);
        auto* edit = new QLineEdit(&window);
        auto* other = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        QMenu menu(&window);
        menu.addAction("one");
        // Polishing applies the style sheet to the menu without opening it, so its palette can be
        // read below.
        menu.ensurePolished();
        window.resize(240, 90);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        // Reads the leftmost pixel as the border and the centre as the fill, both at half height.
        // The fields hold no text that could cover the centre, and magenta would show wherever
        // nothing is painted.
        auto borderAndFill = [&](QLineEdit* which) {
            const QImage image = rendered(*which, Qt::magenta);
            const int y = which->height() / 2;
            return std::pair{image.pixelColor(0, y), image.pixelColor(which->width() / 2, y)};
        };
        // The focus is moved to the other field first, so that the field under test is surely idle
        // when its resting border is read.
        other->setFocus();
        QApplication::processEvents();
        const auto [idleBorder, idleFill] = borderAndFill(edit);
        EXPECT_EQ(idleBorder, palette->line) << palette->dark;
        EXPECT_EQ(idleFill, palette->sheet) << palette->dark;
        edit->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(borderAndFill(edit).first, palette->accent) << palette->dark;
        EXPECT_EQ(menu.palette().color(QPalette::Window), palette->sheet) << palette->dark;
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(ThemeTest, ApplicationLookReachesChildrenMenusAndToolTips)
{
    const QPalette original = QApplication::palette();
    // Both looks are applied one after the other in the same process, so the second has to replace
    // the first completely.
    for (const Palette* palette : {&darkPalette(), &lightPalette()}) {
        applyApplicationLook(*palette);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* label = new QLabel("text", &window);
        auto* edit = new QLineEdit(&window);
        layout->addWidget(label);
        layout->addWidget(edit);
        QMenu menu; // a window of its own, with no parent to inherit from
        menu.addAction("one");
        menu.ensurePolished();
        window.resize(200, 80);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        EXPECT_EQ(label->palette().color(QPalette::WindowText), palette->ink) << palette->dark;
        EXPECT_EQ(window.palette().color(QPalette::Window), palette->chrome) << palette->dark;
        EXPECT_EQ(rendered(*edit, Qt::magenta).pixelColor(edit->width() / 2, edit->height() / 2), palette->sheet)
            << palette->dark;
        EXPECT_EQ(menu.palette().color(QPalette::Window), palette->sheet) << palette->dark;
        EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipText), palette->ink) << palette->dark;
    }
    // The look was set on the whole application, so the style sheet and the palette are both reset
    // for the tests that follow.
    qApp->setStyleSheet(QString());
    QApplication::setPalette(original);
}
