// Spelling benchmark: a 1 MB note of English paragraphs (one word in thirty misspelled) in a
// 900 x 700 view. How long the marks of the visible page take after opening and after a scroll,
// and what attaching the marks adds to one typed character, beside a plain text layout of the
// same page measured in the same run.

#include "ui/editor/spelling/dictionary_files.h"
#include "ui/editor/spelling/hunspell_spell_checker.h"
#include "ui/editor/widgets/spelling/spelling_marks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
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
    "the",         "of",         "and",        "to",           "in",          "is",          "was",
    "that",        "for",        "with",       "as",           "on",          "by",          "this",
    "from",        "which",      "people",     "history",      "between",     "government",  "important",
    "through",     "different",  "following",  "although",     "development", "information", "necessary",
    "experience",  "particular", "understand", "relationship", "question",    "community",   "especially",
    "environment", "knowledge",  "language",   "literature",   "mountain",    "ordinary",    "political",
    "probably",    "remember",   "scientific", "situation",    "structure",   "therefore",   "traditional",
    "village",     "weather",    "without",    "writing",      "yesterday",   "beautiful",   "character",
    "describe",    "direction",  "education",  "everything",   "foreign",     "garden",      "hospital",
    "industry",    "journey",    "kitchen",    "machine",      "national",    "original",    "possible",
    "quickly",     "receive",    "separate",   "temperature",  "usually",     "various",     "whether",
    "because",     "before",     "during",     "often",        "their",       "there",       "would",
    "could",       "should",     "about",
};

// Swaps the second and third letters: "receive" -> "rceeive".
std::string misspelled(std::string word)
{
    if (word.size() >= 4)
        std::swap(word[1], word[2]);
    else
        word += word.back();
    return word;
}

// Plain lower-case stems of the dictionary, so that a page holds as many different words as a
// real one (a small vocabulary would only measure the word cache).
std::vector<std::string> dictionaryWords(const QString& wordFile)
{
    std::vector<std::string> words;
    QFile file(wordFile);
    if (!file.open(QIODevice::ReadOnly)) return words;
    file.readLine(); // the count
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        const QByteArray word = line.left(line.indexOf('/') < 0 ? line.size() : line.indexOf('/'));
        if (word.size() >= 3 && std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
            words.push_back(word.toStdString());
    }
    return words;
}

QString oneMegabyteNote(const std::vector<std::string>& rare)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kWords) - 1);
    std::uniform_int_distribution<std::size_t> pickRare(0, rare.empty() ? 0 : rare.size() - 1);
    std::string text;
    text.reserve(1 << 20);
    int words = 0;
    while (text.size() < (1u << 20)) {
        std::string paragraph;
        const int length = 60 + int(random() % 60);
        for (int i = 0; i < length; ++i) {
            std::string word = !rare.empty() && random() % 2 ? rare[pickRare(random)] : kWords[pick(random)];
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

// Types characters at a place on the page, each followed by the event-loop turn that repaints,
// then takes them out again.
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
    // The paragraph as it was, so that every configuration types into the same text.
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    QApplication::processEvents();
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
    document.setPlainText(oneMegabyteNote(dictionaryWords(files->wordFile)));
    std::printf("  note: %lld characters in %d paragraphs\n", (long long)document.characterCount(),
                document.blockCount());
    View view(document);
    QTextEdit& edit = view.edit;

    // The page as the view shows it: the first and the last character drawn.
    const auto pageRange = [&] {
        const QRect area = edit.viewport()->rect().adjusted(8, 8, -8, -8);
        return std::make_pair(edit.cursorForPosition(area.topLeft()).position(),
                              edit.cursorForPosition(area.bottomRight()).position());
    };
    auto [from, to] = pageRange();
    std::printf("  first page: characters %d to %d\n", from, to);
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

    // Typing: the same place without marks, with the marks attached (their check waits for the
    // pause) and with their underlines shown.
    const int position = (from + to) / 2;
    std::vector<double> bare, attached, shown;
    marks.setEnabled(false);
    typedCharacter(edit, position); // warm-up: the paragraph's first relayout and the glyph caches
    for (int i = 0; i < 5; ++i) {
        marks.setEnabled(false);
        bare.push_back(typedCharacter(edit, position));
        marks.setEnabled(true);
        marks.refreshNow();
        attached.push_back(typedCharacter(edit, position));
        marks.refreshNow();
        edit.setExtraSelections(marks.selections());
        shown.push_back(typedCharacter(edit, position));
        edit.setExtraSelections({});
    }
    const double plain = median(bare);
    std::printf("  typed character, no marks (baseline T)       %8.2f ms\n", plain);
    std::printf("  typed character, marks attached             %8.2f ms   added %+.2f ms   (= %5.2f x T; goal ~1)\n",
                median(attached), median(attached) - plain, median(attached) / plain);
    std::printf(
        "  typed character, %2d underlines drawn        %8.2f ms   added %+.2f ms   (= %5.2f x T; Qt's drawing)\n",
        int(marks.selections().size()), median(shown), median(shown) - plain, median(shown) / plain);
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
