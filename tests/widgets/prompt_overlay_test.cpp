/*
 * Checks a modal prompt drawn over a host window: its keyboard, pointer and focus handling, its
 * layout, its painting, and the loader that yields a white SVG for an icon name. The fixture
 * builds a fresh active host for each of its tests, and key presses and clicks enter through the
 * host's window, so Qt's own routing decides which widget gets them. Button actions append their
 * names to one shared list, which the tests compare to see what fired and in what order. A prompt
 * must be shown before its buttons are looked up, because they come from the content passed in.
 */
#include "ui/shell/widgets/prompt/prompt_overlay.h"
#include "ui/shell/widgets/prompt/prompt_mark.h"

#include "tests/support/ui/widget_application.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace nivora;

namespace {

// A QApplication has to exist before the first QWidget is constructed, so SetUp calls this before
// it creates the host.
QApplication& application()
{
    return nivora::testing::widgetApplication();
}

// Fixed rather than taken from the platform theme, because the painting test computes its expected
// backdrop blend from these channels.
const QColor kHostBackground(0xf4, 0xf1, 0xea);

// A window whose whole area is the host, with a button and a field that the backdrop covers.
class PromptOverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        application();
        host = std::make_unique<QWidget>();
        host->resize(800, 600);
        QPalette palette = host->palette();
        palette.setColor(QPalette::Window, kHostBackground);
        host->setPalette(palette);
        host->setAutoFillBackground(true);
        under = new QPushButton(QStringLiteral("under"), host.get());
        under->setGeometry(10, 10, 90, 30);
        field = new QLineEdit(host.get());
        field->setGeometry(10, 50, 160, 26);
        overlay = new PromptOverlay(host.get());
        host->show();
        // Focus changes and window shortcuts depend on an active window. A failed ASSERT in SetUp
        // makes gtest skip the test body, so no test runs against an inactive host.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        // Gives the prompt a known widget to hand focus back to; the closing tests expect focus to
        // return to this field.
        field->setFocus();
    }

    // Button order matters: the first button takes the initial focus and so answers Enter, while
    // the last one answers Escape. Each action captures its name by value, since the loop variable
    // is gone by the time a button is pressed.
    PromptContent threeButtons()
    {
        PromptContent content;
        content.title = QStringLiteral("first title");
        content.message = QStringLiteral("a message");
        content.symbol = QStringLiteral("triangle-alert");
        for (const char* text : {"save", "discard", "cancel"}) {
            const QString name = QString::fromLatin1(text);
            content.buttons.push_back({name, [this, name] { triggered.append(name); }});
        }
        return content;
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(host->windowHandle(), key, modifiers);
    }

    // A click routed by position through the window, as a real pointer would be.
    void clickAt(QWidget* widget, QPoint position = {})
    {
        // QPoint(0, 0) counts as null, so the default argument means the centre and a click on the
        // exact top-left pixel cannot be requested.
        if (position.isNull()) position = widget->rect().center();
        QTest::mouseClick(host->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(host.get(), position));
    }

    // Asks the host rather than the application, so the answer is the widget inside this window
    // that last received focus.
    QWidget* focused() const { return host->focusWidget(); }

    // The cast gives null when focus is nowhere or on something that is not a button, and null is
    // not among the card's buttons, so both cases yield false.
    bool focusIsOnACardButton() const { return overlay->buttons().contains(qobject_cast<QAbstractButton*>(focused())); }

    QStringList visibleLabels() const
    {
        QStringList texts;
        // Hidden labels are skipped, so text from replaced content counts only if it would still
        // be seen.
        for (QLabel* label : overlay->card()->findChildren<QLabel*>())
            if (label->isVisible()) texts.append(label->text());
        return texts;
    }

    std::unique_ptr<QWidget> host;
    QPushButton* under = nullptr;
    QLineEdit* field = nullptr;
    PromptOverlay* overlay = nullptr;
    QStringList triggered;
};

// The tolerance applies to each channel separately and is inclusive; alpha is ignored.
bool near(const QColor& actual, const QColor& expected, int tolerance)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

} // namespace

TEST_F(PromptOverlayTest, EnterActsEscapeCancelsAndNeitherClosesThePrompt)
{
    overlay->showPrompt(threeButtons());
    EXPECT_EQ(focused(), overlay->buttons().front());

    press(Qt::Key_Return);
    // The keypad key is a different key code from Return and carries its own modifier, so it needs
    // its own press. Together the three presses give save, save, cancel.
    press(Qt::Key_Enter, Qt::KeypadModifier);
    press(Qt::Key_Escape);
    EXPECT_EQ(triggered, QStringList({"save", "save", "cancel"}));
    EXPECT_TRUE(overlay->isShowing()); // the owner decides when it closes

    // Enter acts on the button the user tabbed to.
    triggered.clear();
    press(Qt::Key_Tab);
    press(Qt::Key_Return);
    EXPECT_EQ(triggered, QStringList({"discard"}));
}

TEST_F(PromptOverlayTest, ClickingAButtonTriggersOnlyThatButton)
{
    overlay->showPrompt(threeButtons());
    clickAt(overlay->buttons().at(1));
    EXPECT_EQ(triggered, QStringList({"discard"}));
}

TEST_F(PromptOverlayTest, WhileBusyNothingTriggersAndFocusStaysInTheCard)
{
    overlay->showPrompt(threeButtons());
    press(Qt::Key_Tab); // focus on the second button
    overlay->setBusy(true);
    for (QAbstractButton* button : overlay->buttons()) EXPECT_FALSE(button->isEnabled());
    // Qt moves focus away from a widget that becomes disabled. The card itself has to take it, or
    // later keys could land on the host's widgets.
    EXPECT_TRUE(focused() == overlay->card())
        << "focus went to " << (focused() ? qPrintable(focused()->metaObject()->className()) : "nothing");

    press(Qt::Key_Return);
    press(Qt::Key_Escape);
    press(Qt::Key_Tab);
    for (QAbstractButton* button : overlay->buttons()) clickAt(button);
    EXPECT_TRUE(triggered.isEmpty());
    EXPECT_EQ(focused(), overlay->card());

    overlay->setBusy(false);
    EXPECT_EQ(focused(), overlay->buttons().at(1)); // where the user left it
    press(Qt::Key_Return);
    EXPECT_EQ(triggered, QStringList({"discard"}));
}

TEST_F(PromptOverlayTest, TheBackdropSwallowsPointerInputAimedAtTheHost)
{
    int underClicks = 0;
    QObject::connect(under, &QPushButton::clicked, [&underClicks] { ++underClicks; });
    overlay->showPrompt(threeButtons());
    // Guards the premise of the test: if the card covered the button's centre, the click would hit
    // the card and prove nothing about the backdrop.
    ASSERT_FALSE(overlay->card()->geometry().contains(under->geometry().center()));

    clickAt(under);
    clickAt(field);
    clickAt(overlay->card(), QPoint(30, 30)); // the card's own background
    EXPECT_EQ(underClicks, 0);
    EXPECT_TRUE(triggered.isEmpty());
    EXPECT_TRUE(focusIsOnACardButton());

    // The same click reaches the button once the prompt is gone.
    overlay->closePrompt();
    clickAt(under);
    EXPECT_EQ(underClicks, 1);
}

TEST_F(PromptOverlayTest, KeyboardFocusAndShortcutsStayInsideTheCard)
{
    int shortcutHits = 0;
    // A QShortcut has window context by default, so without the prompt blocking it, it would fire
    // while any widget of the host has focus.
    auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+S")), host.get());
    QObject::connect(shortcut, &QShortcut::activated, [&shortcutHits] { ++shortcutHits; });
    overlay->showPrompt(threeButtons());

    QSet<QWidget*> visited;
    // Even steps press Tab twice and odd steps go back and forward again. Counting buttons from 0
    // and wrapping after the last, the steps end on 2, 2, 1, 1, 0, 0, 2, so all three are visited
    // and both directions cross the ends.
    for (int step = 0; step < 7; ++step) {
        press(step % 2 == 0 ? Qt::Key_Tab : Qt::Key_Backtab, step % 2 == 0 ? Qt::NoModifier : Qt::ShiftModifier);
        press(Qt::Key_Tab);
        ASSERT_TRUE(focusIsOnACardButton()) << "step " << step;
        visited.insert(focused());
    }
    EXPECT_EQ(visited.size(), 3);

    // Focus moved by code to a widget underneath comes straight back.
    field->setFocus();
    EXPECT_TRUE(focusIsOnACardButton());
    // Typing proves where keys really go: had the field kept focus, it would now contain a letter.
    press(Qt::Key_A);
    EXPECT_TRUE(field->text().isEmpty());

    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(shortcutHits, 0);

    // Closing gives the focus back to where it was, and the window's shortcuts work again.
    overlay->closePrompt();
    EXPECT_EQ(focused(), field);
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(shortcutHits, 1);
}

TEST_F(PromptOverlayTest, TheCardIsCentredAndAsWideAsTheRuleAllows)
{
    overlay->showPrompt(threeButtons());
    struct Case {
        int hostWidth;
        int cardWidth;
    };
    // The expected width is the host width less 36, capped at 680: 500 gives 464, 1200 hits the
    // cap, 716 is the first width to reach it, and 715 falls one short at 679. Resizing while the
    // prompt is open also checks that the overlay follows its host.
    for (const Case& c : {Case{500, 464}, Case{1200, 680}, Case{716, 680}, Case{715, 679}}) {
        host->resize(c.hostWidth, 600);
        EXPECT_EQ(overlay->geometry(), host->rect()) << c.hostWidth;
        const QRect card = overlay->card()->geometry();
        EXPECT_EQ(card.width(), c.cardWidth) << c.hostWidth;
        // One pixel of slack, because QRect::center() rounds to whole pixels when the sizes differ
        // in parity.
        EXPECT_LE(std::abs(card.center().x() - host->rect().center().x()), 1) << c.hostWidth;
        EXPECT_LE(std::abs(card.center().y() - host->rect().center().y()), 1) << c.hostWidth;
        // Equally wide buttons, right-aligned inside the 24-pixel margin, none spilling out.
        const QList<QAbstractButton*> buttons = overlay->buttons();
        for (QAbstractButton* button : buttons) EXPECT_EQ(button->width(), buttons.front()->width()) << c.hostWidth;
        // QRect::right() is left + width - 1, hence the extra 1: a 464-pixel card ends its last
        // button at 439.
        EXPECT_EQ(buttons.back()->geometry().right(), card.width() - 24 - 1) << c.hostWidth;
        EXPECT_GE(buttons.front()->geometry().left(), 24) << c.hostWidth;
        EXPECT_LE(buttons.back()->geometry().bottom(), card.height() - 24) << c.hostWidth;
    }
}

TEST_F(PromptOverlayTest, AnActionMayReplaceOrCloseThePromptFromInside)
{
    QSignalSpy shown(overlay, &PromptOverlay::shown);
    QSignalSpy closed(overlay, &PromptOverlay::closed);
    PromptContent second;
    second.title = QStringLiteral("second title");
    second.buttons.push_back({QStringLiteral("ok"), [this] { triggered.append("ok"); }});
    second.buttons.push_back({QStringLiteral("back"), [this] {
                                  triggered.append("back");
                                  overlay->closePrompt();
                              }});

    // The first content's actions replace it; they capture state the replacement destroys.
    PromptContent first = threeButtons();
    auto marker = std::make_shared<QString>(QStringLiteral("captured"));
    // The action keeps using its captures after showPrompt has replaced the content it belongs to.
    // This holds only if the overlay keeps the running action alive until it returns, instead of
    // calling it in place from storage that the replacement clears.
    first.buttons[0].action = [this, second, marker] {
        overlay->showPrompt(second);
        triggered.append(*marker); // still alive after its own content was replaced
    };

    for (const bool byMouse : {true, false}) {
        triggered.clear();
        overlay->showPrompt(first);
        if (byMouse)
            clickAt(overlay->buttons().front());
        else
            press(Qt::Key_Return);
        // deleteLater() takes effect only when its event is delivered. Flushing those events here
        // makes old widgets really go away before the labels and buttons are inspected.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(triggered, QStringList({"captured"}));
        EXPECT_TRUE(visibleLabels().contains("second title")) << visibleLabels().join('|').toStdString();
        EXPECT_FALSE(visibleLabels().contains("first title"));
        ASSERT_EQ(overlay->buttons().size(), 2);
        EXPECT_EQ(focused(), overlay->buttons().front());

        press(Qt::Key_Escape); // the new last button closes from inside its action
        EXPECT_EQ(triggered, QStringList({"captured", "back"}));
        EXPECT_FALSE(overlay->isShowing());
        EXPECT_FALSE(overlay->isVisible());
        EXPECT_EQ(focused(), field);
    }
    // One shown and one closed per opening, however often the content changed.
    EXPECT_EQ(shown.count(), 2);
    EXPECT_EQ(closed.count(), 2);
    overlay->closePrompt();
    EXPECT_EQ(closed.count(), 2);
}

TEST_F(PromptOverlayTest, PaintsTheBackdropBlendAndTheActingGradient)
{
    overlay->showPrompt(threeButtons());
    const QImage image = host->grab().toImage();

    const QColor backdrop(10, 12, 16);
    // Backdrop at 42 percent over the host colour: red is 10 * 0.42 + 244 * 0.58 = 145.72, rounded
    // to 146.
    const auto blend = [&](int over, int under) { return qRound(over * 0.42 + under * 0.58); };
    const QColor expected(blend(backdrop.red(), kHostBackground.red()),
                          blend(backdrop.green(), kHostBackground.green()),
                          blend(backdrop.blue(), kHostBackground.blue()));
    // Sampled 5 pixels in from the bottom-right corner, where only the backdrop lies over the
    // host.
    const QColor corner = image.pixelColor(host->width() - 5, host->height() - 5);
    EXPECT_TRUE(near(corner, expected, 2)) << corner.name().toStdString() << " vs " << expected.name().toStdString();

    QAbstractButton* acting = overlay->buttons().front();
    // Near the left edge at mid-height, away from the centre of the button; the wider tolerance of
    // 8 allows for the gradient already shifting at that point.
    const QPoint inButton = acting->mapTo(host.get(), QPoint(5, acting->height() / 2));
    const QColor fill = image.pixelColor(inButton);
    EXPECT_TRUE(near(fill, QColor(0x76, 0x68, 0xc8), 8)) << fill.name().toStdString();

    // A plain button is drawn on the sheet colour, which follows the colour mode.
    overlay->setColors(QColor(0x2b, 0x2e, 0x2a), QColor(0xe7, 0xe7, 0xe1), QColor(0x9c, 0xa0, 0x96),
                       QColor(0x3c, 0x40, 0x39));
    const QImage dark = host->grab().toImage();
    QAbstractButton* plain = overlay->buttons().back();
    EXPECT_TRUE(
        near(dark.pixelColor(plain->mapTo(host.get(), QPoint(5, plain->height() / 2))), QColor(0x2b, 0x2e, 0x2a), 2));
    EXPECT_TRUE(near(dark.pixelColor(overlay->card()->mapTo(host.get(), QPoint(20, 60))), QColor(0x2b, 0x2e, 0x2a), 2));
}

// Needs no fixture, since the loader only returns bytes. Lucide icons draw with currentColor, so
// its absence shows that no stroke was left unconverted. Refusal is an empty result, and the list
// covers a well-formed but unknown name, path separators, a file suffix, capitals and a doubled
// hyphen.
TEST(PromptSymbol, LoadsPlainIconNamesOnlyAndRecoloursThemWhite)
{
    const QByteArray svg = whiteLucideSvg(QStringLiteral("triangle-alert"));
    ASSERT_FALSE(svg.isEmpty());
    EXPECT_TRUE(svg.contains("stroke=\"#ffffff\""));
    EXPECT_FALSE(svg.contains("currentColor"));
    // The name becomes part of a path: anything but a bare icon name is refused.
    for (const char* name : {"", "no-such-icon-here", "../icons/triangle-alert", "triangle-alert.svg", "/etc/passwd",
                             "Triangle-Alert", "triangle--alert"})
        EXPECT_TRUE(whiteLucideSvg(QString::fromLatin1(name)).isEmpty()) << name;
}
