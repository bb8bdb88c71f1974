// Spelling benchmark: a 1 MB note of English paragraphs (one word in thirty misspelled) in a
// 900 x 700 view. How long the marks of the visible page take after opening and after a scroll,
// and what attaching the marks adds to one typed character, beside a plain text layout of the
// same page measured in the same run.

#include "ui/editor/spelling/dictionary_files.h"
#include "ui/editor/spelling/hunspell_spell_checker.h"
#include "ui/editor/widgets/spelling/spelling_marks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace nivora::bench {
namespace {

constexpr int kRuns = 9;
constexpr double kPageGoalMs = 16.0;

const char* const kWords[] = {
    "the", "of", "and", "to", "in", "is", "was", "that", "for", "with", "as", "on", "by", "this", "from", "which",
    "people", "history", "between", "government", "important", "through", "different", "following", "although",
    "development", "information", "necessary", "experience", "particular", "understand", "relationship", "question",
    "community", "especially", "environment", "knowledge", "language", "literature", "mountain", "ordinary",
    "political", "probably", "remember", "scientific", "situation", "structure", "therefore", "traditional",
    "village", "weather", "without", "writing", "yesterday", "beautiful", "character", "describe", "direction",
    "education", "everything", "foreign", "garden", "hospital", "industry", "journey", "kitchen", "machine",
    "national", "original", "possible", "quickly", "receive", "separate", "temperature", "usually", "various",
    "whether", "because", "before", "during", "often", "their", "there", "would", "could", "should", "about",
};

// Swaps two inner letters: "receive" -> "recieve".
std::string misspelled(std::string word)
{
    if (word.size() >= 4) std::swap(word[1], word[2]);
    else word += word.back();
    return word;
}

QString oneMegabyteNote()
{
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kWords) - 1);
    std::string text;
    text.reserve(1 << 20);
    int words = 0;
    while (text.size() < (1u << 20)) {
        std::string paragraph;
        const int length = 60 + int(random() % 60);
        for (int i = 0; i < length; ++i) {
            std::string word = kWords[pick(random)];
            if (++words % 30 == 0) word = misspelled(word);
            if (i == 0) word[0] = char(std::toupper(word[0]));
            paragraph += word;
            paragraph += i + 1 == length ? ".\n" : (i % 11 == 10 ? ", " : " ");
        }
        text += paragraph;
    }
    return QString::fromStdString(text);
}

double ms(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

// The median of the runs: one figure a shared machine cannot push around much.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct View {
    explicit View(QTextDocument& document)
    {
        edit.setDocument(&document);
        edit.resize(900, 700);
        edit.show();
        QApplication::processEvents();
    }
    QTextEdit edit;
};

// Lays out the text of the blocks shown from `from` to `to` afresh, as a plain text layout would.
double plainPageLayout(const QTextEdit& edit, int from, int to)
{
    QElapsedTimer clock;
    clock.start();
    const qreal width = edit.viewport()->width();
    for (QTextBlock block = edit.document()->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        QTextLayout layout(block.text(), edit.font());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) line.setLineWidth(width);
        layout.endLayout();
    }
    return ms(clock.nsecsElapsed());
}

// The page's marks with empty caches: a fresh SpellingMarks over the view.
double freshMarks(QTextEdit& edit, const SpellChecker& checker, int* count = nullptr)
{
    auto marks = std::make_unique<SpellingMarks>(edit, &checker);
    QElapsedTimer clock;
    clock.start();
    marks->refreshNow();
    const double figure = ms(clock.nsecsElapsed());
    if (count) *count = int(marks->selections().size());
    return figure;
}

// Types characters at a place on the page, each followed by the event-loop turn that repaints.
double typedCharacter(QTextEdit& edit, int position)
{
    QTextCursor cursor(edit.document());
    cursor.setPosition(position);
    std::vector<double> figures;
    for (int i = 0; i < 40; ++i) {
        QElapsedTimer clock;
        clock.start();
        cursor.insertText(i % 2 ? "e" : " ");
        edit.viewport()->repaint();
        QApplication::processEvents();
        figures.push_back(ms(clock.nsecsElapsed()));
    }
    return median(figures);
}

void printPage(const char* what, double figure, double baseline)
{
    std::printf("  %-40s %8.2f ms   goal %5.1f ms   %5.2f  %-4s  (= %5.2f x L)\n", what, figure, kPageGoalMs,
                figure / kPageGoalMs, figure <= kPageGoalMs ? "PASS" : "OVER", figure / baseline);
}

int run()
{
    std::printf("Spelling benchmark (median of %d runs; ratio = figure / goal)\n", kRuns);
    QElapsedTimer loading;
    loading.start();
    const std::optional<DictionaryFiles> files = findDictionary("en", dictionaryFolders());
    std::unique_ptr<SpellChecker> checker = files ? HunspellSpellChecker::open(*files) : nullptr;
    if (!checker) {
        std::printf("  no Hunspell dictionary for English: nothing to measure\n");
        return 0;
    }
    std::printf("  dictionary %s loaded in %.1f ms (no goal; once per language)\n", qPrintable(files->name),
                ms(loading.nsecsElapsed()));

    QTextDocument document;
    document.setPlainText(oneMegabyteNote());
    std::printf("  note: %lld characters in %d paragraphs\n", (long long)document.characterCount(),
                document.blockCount());
    View view(document);
    QTextEdit& edit = view.edit;

    const auto pageRange = [&] {
        const QRect area = edit.viewport()->rect();
        return std::make_pair(edit.cursorForPosition(area.topLeft()).position(),
                              edit.cursorForPosition(area.bottomRight()).position());
    };
    auto [from, to] = pageRange();
    std::vector<double> baseline, opened, again;
    int count = 0;
    for (int i = 0; i < kRuns; ++i) {
        baseline.push_back(plainPageLayout(edit, from, to));
        opened.push_back(freshMarks(edit, *checker, &count));
    }
    const double layoutFigure = median(baseline);
    std::printf("  baseline L: plain QTextLayout of the page's text  %8.2f ms\n", layoutFigure);
    printPage("visible page marks after opening", median(opened), layoutFigure);
    std::printf("  (%d marks on the page)\n", count);

    // A page the marks have not seen, then the same page once more with warm caches.
    SpellingMarks marks(edit, checker.get());
    marks.refreshNow();
    std::vector<double> scrolled, cached;
    for (int i = 0; i < kRuns; ++i) {
        edit.verticalScrollBar()->setValue(edit.verticalScrollBar()->maximum() * (i + 1) / (kRuns + 2));
        QApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        marks.refreshNow();
        scrolled.push_back(ms(clock.nsecsElapsed()));
        clock.restart();
        marks.refreshNow();
        cached.push_back(ms(clock.nsecsElapsed()));
    }
    std::tie(from, to) = pageRange();
    const double scrolledBaseline = plainPageLayout(edit, from, to);
    printPage("page marks after a scroll", median(scrolled), scrolledBaseline);
    printPage("the same page again (cached)", median(cached), scrolledBaseline);

    // Typing: the same place with and without marks attached; the marks' check waits for the
    // pause, so a character must cost what it costs without them.
    const int position = (from + to) / 2;
    std::vector<double> without, with;
    for (int i = 0; i < 3; ++i) {
        marks.setEnabled(false);
        without.push_back(typedCharacter(edit, position));
        marks.setEnabled(true);
        marks.refreshNow();
        QObject::connect(&marks, &SpellingMarks::marksChanged, &edit,
                         [&] { edit.setExtraSelections(marks.selections()); });
        edit.setExtraSelections(marks.selections());
        with.push_back(typedCharacter(edit, position));
        QObject::disconnect(&marks, &SpellingMarks::marksChanged, &edit, nullptr);
        edit.setExtraSelections({});
    }
    const double plain = median(without);
    const double marked = median(with);
    std::printf("  typed character without marks (baseline T)   %8.2f ms\n", plain);
    std::printf("  typed character with marks shown             %8.2f ms   added %+.2f ms   (= %5.2f x T; goal ~1)\n",
                marked, marked - plain, marked / plain);
    return 0;
}

} // namespace
} // namespace nivora::bench

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return nivora::bench::run();
}
