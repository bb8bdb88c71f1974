// The print preview with its real web engine: the page it holds, its look, the colours the page
// mixes (on engines without color-mix()), and the PDFs it makes.

#include "ui/export/widgets/preview/print_preview.h"

#include "tests/export/export_test_support.h"
#include "tests/support/ui/widget_application.h"
#include "ui/export/print_preview_page.h"
#include "ui/export/printable_page.h"
#include "ui/export/widgets/preview/page_view.h"

#include <QAbstractButton>
#include <QColor>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <optional>

using namespace nivora;
using nivora::exporttest::node;

namespace {

// Milliseconds allowed for an answer from the engine. It is a ceiling, not a delay: the waits end
// as soon as the answer arrives.
constexpr int kEngineWait = 30000;

// Turns the engine's asynchronous toHtml into a plain return value by running the event loop until
// the callback has fired. The optional tells "no answer yet" from an empty page; a timeout fails
// the test and gives an empty string.
QString pageOf(QWebEnginePage* page)
{
    std::optional<QString> html;
    page->toHtml([&html](const QString& text) { html = text; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return html.has_value(); }, kEngineWait));
    return html.value_or(QString());
}

// Works like pageOf, for a script's result. The script runs in the application world, which sees
// the page's document but keeps its own JavaScript variables. The optional is needed because a
// script may rightly answer with an invalid QVariant.
QVariant evaluate(QWebEnginePage* page, const QString& script)
{
    std::optional<QVariant> result;
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&result](const QVariant& v) { result = v; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, kEngineWait));
    return result.value_or(QVariant());
}

// Call it straight after starting a load, before the event loop runs again: the spy sees only
// signals sent after it was made. The result is false on a timeout and when the signal itself
// reports failure.
bool waitForLoad(PageView* view)
{
    QSignalSpy loaded(view, &PageView::pageLoaded);
    return loaded.wait(kEngineWait) && loaded.first().first().toBool();
}

const char* kParagraphs = R"({"type":"doc","content":[
    {"type":"paragraph","content":[{"type":"text","text":"Line one of the body."}]},
    {"type":"paragraph","content":[{"type":"text","text":"Line two of the body."}]},
    {"type":"paragraph","content":[{"type":"text","text":"Line three of the body."}]}]})";

// Two table rows, so that an odd and an even one can be checked, and a quotation. They belong to
// the node with the chatgpt theme, whose accent the colour cases look up.
const char* kQuoteAndTable = R"({"type":"doc","content":[
    {"type":"blockquote","content":[{"type":"paragraph","content":[{"type":"text","text":"Quoted words"}]}]},
    {"type":"table","content":[
      {"type":"tableRow","content":[{"type":"tableCell","content":[{"type":"paragraph","content":[{"type":"text","text":"r1"}]}]}]},
      {"type":"tableRow","content":[{"type":"tableCell","content":[{"type":"paragraph","content":[{"type":"text","text":"r2"}]}]}]}]}]})";

// Four nodes in four themes; the Claude node holds a Gemini child, so a nested section must
// take its own colours, not its parent's.
Project themedProject()
{
    // No theme is set here; the tests expect the accent #6b7280 for this node.
    OutlineNode plain = node("a", std::nullopt, 0, "Alpha plain", kParagraphs);
    OutlineNode chat = node("b", std::nullopt, 1, "Bravo chatgpt", kQuoteAndTable);
    chat.theme = "chatgpt";
    chat.tags = {"first tag"};
    OutlineNode claude = node("c", std::nullopt, 2, "Charlie claude", kParagraphs);
    claude.theme = "claude";
    OutlineNode gemini = node("d", std::string("c"), 0, "Delta gemini", kParagraphs);
    gemini.theme = "gemini";
    // The name holds characters that matter in markup and in file names. It must come back
    // unchanged as the title, while the PDF name has two of them replaced.
    return exporttest::project("Themes <&'>", {plain, chat, claude, gemini});
}

// A preview over a visible host, with its services replaced by recorders: offered PDFs and
// messages land in vectors that the tests read.
struct Rig {
    Rig()
    {
        host.resize(1000, 700);
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
        PrintPreviewServices services;
        // Gives back the source text except for one label in English. The language is read at each
        // call, so a change shows once the preview asks again, through retranslate().
        services.translate = [this](const QString& s) { return language == "en" && s == QStringLiteral("閉じる") ? QStringLiteral("Close") : s; };
        services.offerPdf = [this](const QString& name, const QByteArray& bytes) { offered.push_back({name, bytes}); };
        services.showMessage = [this](const QString& text) { messages.push_back(text); };
        // The host is passed as the parent and deletes the preview, hence the plain pointer.
        preview = new PrintPreview(&host, services);
    }

    // Follows the path of a command: build the page from the project, hand it over, wait for the
    // load. The result is false if the page did not load.
    bool open(const Project& project, ExportScope scope = ExportScope::Whole)
    {
        PrintPreviewPage page = printPreviewPage(project, scope);
        preview->showPage(QString::fromStdString(page.subjectName), std::move(page.html),
                          QString::fromStdString(page.pdfFileName));
        return waitForLoad(preview->pageView());
    }

    // First among the members, because the host widget below needs the application object.
    bool appReady = (nivora::testing::widgetApplication(), true);
    QString language = "ja";
    QWidget host;
    PrintPreview* preview = nullptr;
    std::vector<std::pair<QString, QByteArray>> offered;
    std::vector<QString> messages;
};

// --- reading a PDF back -------------------------------------------------------------------

QString run(const QString& program, const QStringList& arguments)
{
    // Runs a tool to its end and returns what it printed. Failures are recorded without stopping
    // the caller, which then works on whatever output there was. The PDF checks need pdftoppm and
    // pdftotext on the search path.
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Every page of the PDF as an image, at 100 dpi.
std::vector<QImage> pagesOf(const QString& pdf, const QString& folder)
{
    // pdftoppm adds a dash, the page number and .png to this base, which is the pattern the
    // listing below asks for. The folder must hold no page images from an earlier run, or they
    // would be counted too.
    const QString base = folder + QStringLiteral("/page");
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"), pdf, base});
    std::vector<QImage> pages;
    // pdftoppm pads the numbers to one width, so sorting by name gives page order. The common
    // pixel format lets the colour test treat all images alike.
    for (const QFileInfo& file : QDir(folder).entryInfoList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name))
        pages.push_back(QImage(file.filePath()).convertToFormat(QImage::Format_RGB32));
    return pages;
}

// The accent mixed with transparent at `transparentPercent`, laid over the paper.
QColor mixedOverPaper(const char* accent, double transparentPercent)
{
    // For #6b7280 at 58 % the alpha is 0.42. Red becomes 107 * 0.42 + 253 * 0.58 = 191.68, rounded
    // to 192; green becomes 194 and blue 198, so the colour looked for is #c0c2c6.
    const QColor a(QString::fromLatin1(accent));
    const QColor paper(QStringLiteral("#fdfcf9"));
    const double alpha = 1.0 - transparentPercent / 100.0;
    const auto channel = [&](int c, int p) { return int(std::lround(c * alpha + p * (1.0 - alpha))); };
    return QColor(channel(a.red(), paper.red()), channel(a.green(), paper.green()), channel(a.blue(), paper.blue()));
}

// The longest vertical run of pixels within `tolerance` of `colour`, over all columns.
int longestVerticalRun(const QImage& image, const QColor& colour, int tolerance = 8)
{
    // The tolerance holds for each channel by itself and leaves room for rasterising: with an
    // expected red of 192, values from 184 to 200 pass.
    const auto near = [&](QRgb p) {
        return std::abs(qRed(p) - colour.red()) <= tolerance && std::abs(qGreen(p) - colour.green()) <= tolerance
               && std::abs(qBlue(p) - colour.blue()) <= tolerance;
    };
    int best = 0;
    for (int x = 0; x < image.width(); ++x) {
        int run = 0;
        for (int y = 0; y < image.height(); ++y) {
            // One pixel outside the tolerance starts the count again, so the result is an unbroken
            // line. Letters and edges that happen to match give short runs, a section's rule a
            // long one.
            run = near(image.pixel(x, y)) ? run + 1 : 0;
            best = std::max(best, run);
        }
    }
    return best;
}

// The PDF holds the page: its text has every title, and its pages show each node's left rule
// in its accent mixed 58 % towards transparent over the paper. Without color-mix() and without
// the fallback there would be no rule at all; the unmixed accent would be another colour.
void expectThePage(const QString& pdfPath, const QString& folder)
{
    // The dash sends the text to standard output, where run() picks it up.
    const QString text = run(QStringLiteral("pdftotext"), {pdfPath, QStringLiteral("-")});
    for (const char* title : {"Themes <&'>", "Alpha plain", "Bravo chatgpt", "Charlie claude", "Delta gemini", "first tag"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(title))) << title << " not in:\n" << text.toStdString();

    const std::vector<QImage> pages = pagesOf(pdfPath, folder);
    // Guards pages.front() below. An ASSERT leaves only this function, so the calling test goes on
    // after it.
    ASSERT_FALSE(pages.empty());
    for (const char* accent : {"#6b7280", "#3aa179", "#c96a43", "#4c7edb"}) {
        const QColor expected = mixedOverPaper(accent, 58);
        int longest = 0;
        // A rule may lie on any page or be split between two, so the longest piece over all pages
        // counts.
        for (const QImage& page : pages) longest = std::max(longest, longestVerticalRun(page, expected));
        // At 100 dpi, 40 pixels are 0.4 inch of unbroken rule.
        EXPECT_GE(longest, 40) << accent << " rule, expected " << expected.name().toStdString();
    }
    // The first page starts with the first node and its rule.
    EXPECT_GE(longestVerticalRun(pages.front(), mixedOverPaper("#6b7280", 58)), 40);
}

} // namespace

TEST(PrintPreview, ShowsTheExactPageOverTheWholeHostAndOnlyItsCloseButtonCloses)
{
    Rig rig;
    // The preview exists from construction but stays hidden until it gets a page.
    EXPECT_FALSE(rig.preview->isVisible());
    EXPECT_FALSE(rig.preview->isOpen());

    const Project project = themedProject();
    ASSERT_TRUE(rig.open(project));
    const std::string expected = projectToHtml(exportSubject(project, ExportScope::Whole));
    EXPECT_TRUE(rig.preview->isVisible());
    EXPECT_EQ(rig.preview->geometry(), rig.host.rect());
    EXPECT_EQ(std::string(rig.preview->pageView()->html()), expected);
    EXPECT_EQ(rig.preview->subjectName(), QStringLiteral("Themes <&'>"));
    EXPECT_EQ(rig.preview->pageView()->accessibleName(), QStringLiteral("印刷プレビュー"));
    EXPECT_EQ(rig.preview->printButton()->text(), QStringLiteral("PDF出力/印刷"));
    EXPECT_EQ(rig.preview->savePdfButton()->text(), QStringLiteral("PDFを保存"));
    EXPECT_EQ(rig.preview->closeButton()->text(), QStringLiteral("閉じる"));
    EXPECT_EQ(rig.preview->pageView()->title(), QStringLiteral("Themes <&'>"));

    // The engine's document is the page as written: the same as a plain page made from the same
    // text (the colour fallback adds a style sheet, never markup).
    QWebEnginePage reference(rig.preview->pageView()->page()->profile());
    // The spy is in place before setHtml starts the load it waits for.
    QSignalSpy referenceLoaded(&reference, &QWebEnginePage::loadFinished);
    // setHtml is enough for the reference because this page is far below its 2 MB limit.
    reference.setHtml(QString::fromStdString(expected));
    ASSERT_TRUE(referenceLoaded.wait(kEngineWait));
    const QString shown = pageOf(rig.preview->pageView()->page());
    // Both sides are written out by the engine, so its own tidying of the markup affects them
    // equally. The source text could not be compared with it directly.
    EXPECT_EQ(shown, pageOf(&reference));
    // Without this, two reads that both gave an empty string would count as equal.
    EXPECT_TRUE(shown.contains(QStringLiteral("Charlie claude")));

    // The layer follows the host; no key closes it.
    rig.host.resize(820, 640);
    EXPECT_EQ(rig.preview->geometry(), rig.host.rect());
    // The web view hands keyboard input to an inner widget, its focus proxy, so the keys are sent
    // there when there is one.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Backspace})
        QTest::keyClick(rig.preview->pageView()->focusProxy() ? rig.preview->pageView()->focusProxy() : rig.preview, key);
    EXPECT_TRUE(rig.preview->isVisible());

    // A language change re-labels it.
    rig.language = "en";
    // Changing the language alone leaves the labels as they are; this call fetches them again.
    rig.preview->retranslate();
    EXPECT_EQ(rig.preview->closeButton()->text(), QStringLiteral("Close"));

    QTest::mouseClick(rig.preview->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(rig.preview->isVisible());
    EXPECT_FALSE(rig.preview->isOpen());
    // Closing must drop the page as well as hide the layer, so no old text remains.
    EXPECT_TRUE(rig.preview->pageView()->html().empty());
    EXPECT_TRUE(rig.preview->pageText().isEmpty());
}

TEST(PrintPreview, AnotherCommandReplacesThePageAndASingleNodeHasNoRule)
{
    Rig rig;
    ASSERT_TRUE(rig.open(themedProject()));
    Project project = themedProject();
    // The node scope takes its subject from the selection, here the claude node.
    project.selectedId = "c";
    ASSERT_TRUE(rig.open(project, ExportScope::Node));
    EXPECT_EQ(rig.preview->subjectName(), QStringLiteral("Charlie claude"));
    EXPECT_EQ(std::string(rig.preview->pageView()->html()), projectToHtml(exportSubject(project, ExportScope::Node)));
    // Asks for the computed style, so it checks what the style sheet yields and not how it is
    // written. querySelector reads the first section.
    EXPECT_EQ(evaluate(rig.preview->pageView()->page(),
                       QStringLiteral("getComputedStyle(document.querySelector('section')).borderLeftStyle"))
                  .toString(),
              QStringLiteral("none"));
}

TEST(PrintPreview, TheEngineShowsTheColoursThePageMixes)
{
    Rig rig;
    ASSERT_TRUE(rig.open(themedProject()));
    QWebEnginePage* page = rig.preview->pageView()->page();
    // Whether this engine knows color-mix() itself: either way the colours below must hold.
    const bool native = evaluate(page, QStringLiteral("CSS.supports('color','color-mix(in srgb, red, blue)')")).toBool();
    // Adds to any failure below whether the engine mixed the colours itself or the fallback did.
    SCOPED_TRACE(native ? "native color-mix()" : "fallback colours");

    struct Case {
        const char* what;
        const char* selector;
        const char* property;
        const char* accent;
        double alpha;
    };
    // A section's style attribute ends with its accent, so the selector finds a section by its own
    // colour, nested or not. The alpha is what the mix leaves: 58 % transparent gives 0.42. The
    // odd row has no background, hence alpha 0.
    const Case cases[] = {
        {"plain rule", "section[style$='#6b7280']", "borderLeftColor", "#6b7280", 0.42},
        {"chatgpt rule", "section[style$='#3aa179']", "borderLeftColor", "#3aa179", 0.42},
        {"claude rule", "section[style$='#c96a43']", "borderLeftColor", "#c96a43", 0.42},
        {"nested gemini rule", "section[style$='#4c7edb']", "borderLeftColor", "#4c7edb", 0.42},
        {"tag chip", "section[style$='#3aa179'] > .tags > span", "backgroundColor", "#3aa179", 0.12},
        {"quotation", "section[style$='#3aa179'] blockquote", "backgroundColor", "#3aa179", 0.06},
        {"even table row", "section[style$='#3aa179'] tr:nth-child(2)", "backgroundColor", "#3aa179", 0.08},
        {"odd table row", "section[style$='#3aa179'] tr:nth-child(1)", "backgroundColor", "#000000", 0.0},
    };
    for (const Case& c : cases) {
        // The selectors contain single quotes, so the script puts them in double quotes.
        const QString script = QStringLiteral("getComputedStyle(document.querySelector(\"%1\")).%2")
                                   .arg(QLatin1String(c.selector), QLatin1String(c.property));
        const QString value = evaluate(page, script).toString();
        // Takes the numbers from between the brackets: "rgba(58, 161, 121, 0.42)" gives four
        // parts, the last being the alpha. The "rgb(...)" form gives three and means opaque, so
        // alpha is 1 below.
        const QStringList parts = value.mid(value.indexOf('(') + 1).chopped(1).split(QLatin1Char(','));
        // Must stop here on any other form, since parts[0] to parts[2] are read below.
        ASSERT_GE(parts.size(), 3) << c.what << ": " << value.toStdString();
        const QColor accent(QString::fromLatin1(c.accent));
        const double alpha = parts.size() == 4 ? parts[3].trimmed().toDouble() : 1.0;
        // An 8-bit alpha moves in steps of 1/255, about 0.004, so 0.006 allows for one step of
        // rounding.
        EXPECT_NEAR(alpha, c.alpha, 0.006) << c.what << ": " << value.toStdString();
        // A fully transparent colour shows none of its channels, so the black in that row is not
        // compared.
        if (c.alpha == 0.0) continue;
        EXPECT_NEAR(parts[0].trimmed().toDouble(), accent.red(), 1.0) << c.what << ": " << value.toStdString();
        EXPECT_NEAR(parts[1].trimmed().toDouble(), accent.green(), 1.0) << c.what << ": " << value.toStdString();
        EXPECT_NEAR(parts[2].trimmed().toDouble(), accent.blue(), 1.0) << c.what << ": " << value.toStdString();
    }
}

TEST(PrintPreview, PrintingToAPdfFileThroughTheDialogWritesThePage)
{
    Rig rig;
    ASSERT_TRUE(rig.open(themedProject()));
    QTemporaryDir folder;
    const QString pdfPath = folder.filePath(QStringLiteral("printed.pdf"));

    bool dialogSeen = false;
    QTimer poll;
    // The dialog is modal and the click does not return while it is open, so it has to be answered
    // from a timer that runs inside its event loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        // Stopped first, so that the dialog is answered once.
        poll.stop();
        dialogSeen = true;
        // Print to a file: the dialog's file field, then its accept button.
        QLineEdit* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        // The field is filled where the dialog has one.
        if (file) file->setText(pdfPath);
        // Sets the target on the printer too; Qt switches to PDF output for a name ending in .pdf.
        dialog->printer()->setOutputFileName(pdfPath);
        dialog->accept();
    });
    // Must run before the click, which blocks until the dialog has been answered.
    poll.start(50);
    QSignalSpy finished(rig.preview, &PrintPreview::outputFinished);
    QTest::mouseClick(rig.preview->printButton(), Qt::LeftButton);
    ASSERT_TRUE(dialogSeen);
    // The output may finish during the click or afterwards, so a signal already caught counts too.
    ASSERT_TRUE(finished.count() > 0 || finished.wait(kEngineWait));
    EXPECT_TRUE(finished.first().first().toBool());
    EXPECT_TRUE(rig.messages.empty());
    EXPECT_FALSE(rig.preview->isBusy());
    // The page images go into the same folder; printed.pdf does not match their name pattern.
    expectThePage(pdfPath, folder.path());
}

TEST(PrintPreview, CancellingThePrintDialogPrintsNothing)
{
    Rig rig;
    ASSERT_TRUE(rig.open(themedProject()));
    // This single shot may fire before the dialog is the active window and then does nothing. The
    // repeating timer below catches the dialog in that case.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) dialog->reject();
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) dialog->reject();
    });
    poll.start(50);
    QSignalSpy finished(rig.preview, &PrintPreview::outputFinished);
    QTest::mouseClick(rig.preview->printButton(), Qt::LeftButton);
    EXPECT_FALSE(rig.preview->isBusy());
    // Waits out the full half second to show that no output ends late; passing therefore takes
    // that long.
    EXPECT_FALSE(finished.wait(500));
}

TEST(PrintPreview, SavePdfOffersThePagesPdfUnderTheSubjectsName)
{
    Rig rig;
    ASSERT_TRUE(rig.open(themedProject()));
    QSignalSpy finished(rig.preview, &PrintPreview::outputFinished);
    QTest::mouseClick(rig.preview->savePdfButton(), Qt::LeftButton);
    // The click returns while the PDF is still being made: the preview is busy and its print
    // button is off until outputFinished.
    EXPECT_TRUE(rig.preview->isBusy());
    EXPECT_FALSE(rig.preview->printButton()->isEnabled());
    ASSERT_TRUE(finished.wait(kEngineWait));
    EXPECT_TRUE(rig.preview->printButton()->isEnabled());
    ASSERT_EQ(rig.offered.size(), 1u);
    // The angle brackets become underscores, while the ampersand and the apostrophe stay.
    EXPECT_EQ(rig.offered[0].first, QStringLiteral("Themes _&'_.pdf"));
    // PDF data begins with this signature, so an empty or foreign result fails here, before the
    // tools read it.
    EXPECT_TRUE(rig.offered[0].second.startsWith("%PDF-"));

    QTemporaryDir folder;
    const QString pdfPath = folder.filePath(QStringLiteral("saved.pdf"));
    QFile file(pdfPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(rig.offered[0].second);
    // Closing flushes the data to disk, where the external tools open it by path.
    file.close();
    expectThePage(pdfPath, folder.path());
}

// Where the engine lacks color-mix() the page is held back until its colours are known; every
// page must be shown after its load, whatever its style holds.
TEST(PrintPreview, EveryPageIsShownOnceLoaded)
{
    Rig rig;
    struct Case {
        const char* what;
        std::string html;
    };
    // The last two mixes are ones the fallback cannot work out. A page must not stay hidden
    // because of them.
    const Case cases[] = {
        {"the page of a project", projectToHtml(exportSubject(themedProject(), ExportScope::Whole))},
        {"no style at all", "<!doctype html><html><body><p>Plain words</p></body></html>"},
        {"a mix in a space the fallback does not compute",
         "<!doctype html><html><head><style>p{border-left:4px solid color-mix(in oklab,red,blue)}</style></head>"
         "<body><p style=\"--x:1\">Plain words</p></body></html>"},
        {"a mix of a colour no engine knows",
         "<!doctype html><html><head><style>p{color:color-mix(in srgb,nonsense,blue)}</style></head>"
         "<body><p>Plain words</p></body></html>"},
    };
    for (const Case& c : cases) {
        // Goes straight to the page view, since these pages are bare text without a project,
        // subject or file name.
        rig.preview->pageView()->showHtml(c.html);
        ASSERT_TRUE(waitForLoad(rig.preview->pageView())) << c.what;
        QWebEnginePage* page = rig.preview->pageView()->page();
        // A root element that is still hidden by display would answer "none" here. The height
        // below shows that the content is laid out as well.
        EXPECT_EQ(evaluate(page, QStringLiteral("getComputedStyle(document.documentElement).display")).toString(),
                  QStringLiteral("block"))
            << c.what;
        EXPECT_GT(evaluate(page, QStringLiteral("document.body.getBoundingClientRect().height")).toDouble(), 0) << c.what;
        // The view must return the text it was given, with nothing of the fallback added.
        EXPECT_EQ(std::string(rig.preview->pageView()->html()), c.html) << c.what;
    }
}

// A page far over the 2 MB a data address may hold (a big picture in a note) arrives whole.
TEST(PrintPreview, APageOfManyMegabytesArrivesWhole)
{
    Rig rig;
    std::string source = "data:image/png;base64,";
    source.reserve(source.size() + (6 << 20));
    // 6 << 20 is 6,291,456 characters. The step of 7 visits all 64 letters in each block of 64,
    // and i / 64 shifts the next block by one: i = 0 gives A, i = 1 gives H, i = 64 gives B. A
    // lost or swapped piece would therefore show.
    for (int i = 0; i < (6 << 20); ++i) source += "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[(i * 7 + i / 64) % 64];
    const std::string body = R"({"type":"doc","content":[{"type":"clipboardImage","attrs":{"src":")" + source + R"("}}]})";
    const Project project = exporttest::project(
        "Big", {node("a", std::nullopt, 0, "Picture", body.c_str()), node("b", std::nullopt, 1, "After the picture")});
    ASSERT_TRUE(rig.open(project));
    QWebEnginePage* page = rig.preview->pageView()->page();
    // getAttribute returns the text as written. The data need not be a real picture, since only
    // this text is compared.
    EXPECT_EQ(evaluate(page, QStringLiteral("document.querySelector('img').getAttribute('src')")).toString().toStdString(),
              source);
    // The second heading stands behind the picture, so the markup after the long value has arrived
    // too.
    EXPECT_EQ(evaluate(page, QStringLiteral("document.querySelectorAll('h2')[1].textContent")).toString(),
              QStringLiteral("After the picture"));
    EXPECT_EQ(rig.preview->pageText().size(), static_cast<qsizetype>(rig.preview->pageView()->html().size()));
}

// The output buttons wait for the page: a print or PDF made before it has loaded would catch it
// half-way (or, where the colours are computed first, not shown at all). A page replaced while it
// loads: they come on once, when the newer page is there.
TEST(PrintPreview, TheOutputButtonsWaitForThePageShownLast)
{
    Rig rig;
    // Gets one entry each time the print button comes on, telling whether the engine was still
    // loading at that moment.
    std::vector<bool> loadingWhenEnabled;
    struct Watch : QObject {
        std::function<void()> changed;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Qt sends this event after the state has changed, for switching on and off alike, so
            // the callback asks the button which it was.
            if (event->type() == QEvent::EnabledChange) changed();
            // False lets the event go on to the button; the watch only listens.
            return false;
        }
    } watch;
    watch.changed = [&] {
        if (rig.preview->printButton()->isEnabled())
            loadingWhenEnabled.push_back(rig.preview->pageView()->page()->isLoading());
    };
    // Installed after the callback is set, because calling an empty std::function throws.
    rig.preview->printButton()->installEventFilter(&watch);

    std::string many;
    // The 40,000 paragraphs make the first load long, so that the second page can arrive in the
    // middle of it.
    for (int i = 0; i < 40000; ++i) many += "<p>Paragraph " + std::to_string(i) + " of many words to lay out</p>";
    const std::string first = "<!doctype html><html><body>" + many + "</body></html>";
    // Made before showPage, so the start of the first load cannot be missed.
    QSignalSpy started(rig.preview->pageView(), &QWebEngineView::loadStarted);
    rig.preview->showPage(QStringLiteral("First"), first, QStringLiteral("first.pdf"));
    EXPECT_FALSE(rig.preview->printButton()->isEnabled());
    EXPECT_FALSE(rig.preview->savePdfButton()->isEnabled());
    // The first page is on its way when the second replaces it.
    ASSERT_TRUE(started.wait(kEngineWait));
    rig.preview->showPage(QStringLiteral("Second"), projectToHtml(exportSubject(themedProject(), ExportScope::Whole)),
                          QStringLiteral("second.pdf"));
    EXPECT_FALSE(rig.preview->printButton()->isEnabled());

    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.preview->printButton()->isEnabled(); }, kEngineWait));
    EXPECT_TRUE(rig.preview->savePdfButton()->isEnabled());
    // Exactly one entry, and it is false: the buttons came on once, after loading. Coming on for
    // the replaced first page would add a second entry.
    EXPECT_EQ(loadingWhenEnabled, std::vector<bool>{false});
    EXPECT_EQ(rig.preview->pageView()->title(), QStringLiteral("Themes <&'>"));

    // Clicked while the page loads, they do nothing.
    rig.preview->showPage(QStringLiteral("First"), first, QStringLiteral("first.pdf"));
    QSignalSpy finished(rig.preview, &PrintPreview::outputFinished);
    // click() does nothing on a disabled button, and the buttons are off because the page has just
    // been replaced.
    rig.preview->savePdfButton()->click();
    EXPECT_FALSE(rig.preview->isBusy());
    // Waiting for the page gives a wrongly started output time to show itself before the counts
    // are checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.preview->printButton()->isEnabled(); }, kEngineWait));
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(rig.offered.empty());
}

