// Image gallery benchmark: a project of 200 photographs (about 50 MB of JPEG bytes) opened in the
// gallery. Figures are set against decoding one thumbnail, measured in this run.
//
//   gallery_bench                 the whole table
//   gallery_bench --peak          (internal) opens the gallery, scrolls to the end and prints
//                                 "<baseline KiB> <peak KiB>" for a fresh process

#include "bench/bench_state.h"
#include "bench/bench_support.h"

#include "ui/images/image_data_url.h"
#include "ui/images/widgets/gallery/gallery_list.h"
#include "ui/images/widgets/gallery/gallery_row.h"
#include "ui/images/widgets/gallery/gallery_thumbnail.h"
#include "ui/images/widgets/gallery/gallery_thumbnails.h"
#include "ui/images/widgets/gallery/image_gallery.h"
#include "ui/shell/widgets/gallery/gallery_binding.h"

#include <QApplication>
#include <QBuffer>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace nivora::bench {
namespace {

constexpr int kImages = 200;
constexpr int kDistinctPictures = 8;
constexpr int kRuns = 5;
constexpr double kOpenGoalSeconds = 0.300;
constexpr double kMemoryGoal = 1.5;

class NoDownloads : public DownloadOffer {
public:
    DownloadOutcome offerDownload(const QString&, const QByteArray&, const QString&) override
    {
        return DownloadOutcome::Cancelled;
    }
};

// A photograph-like picture: smooth gradients under fine grain, which JPEG cannot squeeze much,
// so 1000 × 750 at quality 88 gives roughly a quarter of a megabyte.
QByteArray photograph(int seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> grain(-22, 22);
    QImage image(1000, 750, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int r = std::clamp(int(128 + 100 * std::sin((x + seed * 37) / 97.0)) + grain(random), 0, 255);
            const int g = std::clamp(int(128 + 100 * std::cos((y + seed * 11) / 71.0)) + grain(random), 0, 255);
            const int b = std::clamp(int((x + y + seed * 5) % 256) + grain(random), 0, 255);
            line[x] = qRgb(r, g, b);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 88);
    return bytes;
}

struct Pictures {
    std::vector<QByteArray> jpegs;
    std::vector<std::string> urls;
};

const Pictures& pictures()
{
    static const Pictures made = [] {
        Pictures p;
        for (int i = 0; i < kDistinctPictures; ++i) {
            p.jpegs.push_back(photograph(i + 1));
            p.urls.push_back(makeDataUrl("image/jpeg", p.jpegs.back()));
        }
        return p;
    }();
    return made;
}

// 200 nodes, one photograph each (the eight pictures in turn), saved as photos.nvx.
Project galleryProject(std::int64_t* imageBytes, std::int64_t* urlBytes)
{
    const Pictures& p = pictures();
    std::vector<OutlineNode> nodes;
    *imageBytes = 0;
    *urlBytes = 0;
    for (int i = 0; i < kImages; ++i) {
        const int which = i % kDistinctPictures;
        boost::json::object attrs{{"src", p.urls[which]}, {"mimeType", "image/jpeg"}};
        boost::json::object image{{"type", "clipboardImage"}, {"attrs", std::move(attrs)}};
        boost::json::object doc{{"type", "doc"}, {"content", boost::json::array{std::move(image)}}};
        OutlineNode node;
        node.id = "n" + std::to_string(i);
        node.title = "写真 " + std::to_string(i + 1);
        node.orderIndex = i;
        node.body = makeBody(std::move(doc));
        nodes.push_back(std::move(node));
        *imageBytes += p.jpegs[which].size();
        *urlBytes += std::int64_t(p.urls[which].size());
    }
    Project project;
    project.id = "photos";
    project.name = "写真";
    project.filePath = "/tmp/photos.nvx";
    project.selectedId = nodes.front().id;
    project.nodes = NodeList(std::move(nodes));
    return project;
}

struct Rig {
    explicit Rig(Project project) : owner({std::move(project)})
    {
        host.resize(1280, 800);
        host.show();
        QTest::qWaitForWindowExposed(&host);
        binding = std::make_unique<GalleryBinding>(&host, GalleryBinding::Services{owner.state, owner.dialogs, downloads});
    }

    BenchState owner;
    NoDownloads downloads;
    QWidget host;
    std::unique_ptr<GalleryBinding> binding;
};

// The rows inside the list's viewport.
std::vector<GalleryRow*> rowsOnScreen(ImageGallery& gallery)
{
    std::vector<GalleryRow*> rows;
    GalleryList* list = gallery.list();
    const QRect viewport(QPoint(0, list->verticalScrollBar()->value()), list->viewport()->size());
    for (GalleryRow* row : list->madeRows())
        if (row && row->geometry().intersects(viewport)) rows.push_back(row);
    return rows;
}

// Until every row on screen shows its thumbnail; then the gallery is painted.
void untilScreenPainted(ImageGallery& gallery)
{
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const std::vector<GalleryRow*> rows = rowsOnScreen(gallery);
        const bool ready = !rows.empty() && std::all_of(rows.begin(), rows.end(), [](GalleryRow* row) {
            return !row->thumbnail()->image().isNull();
        });
        if (ready) break;
    }
    gallery.repaint();
}

void closeGallery(Rig& rig)
{
    if (ImageGallery* gallery = rig.binding->gallery()) gallery->dismiss();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

double openToFirstScreen(Rig& rig)
{
    const auto start = Clock::now();
    rig.binding->open();
    untilScreenPainted(*rig.binding->gallery());
    const double seconds = secondsSince(start);
    closeGallery(rig);
    return seconds;
}

// Scrolls page by page to the end, each page shown with its thumbnails.
double scrollThrough(ImageGallery& gallery)
{
    QScrollBar* bar = gallery.list()->verticalScrollBar();
    const auto start = Clock::now();
    while (bar->value() < bar->maximum()) {
        bar->setValue(std::min(bar->maximum(), bar->value() + bar->pageStep()));
        untilScreenPainted(gallery);
    }
    return secondsSince(start);
}

// Resets the peak resident size to the current one where the kernel allows it.
bool resetPeak()
{
    FILE* file = std::fopen("/proc/self/clear_refs", "w");
    if (!file) return false;
    const bool ok = std::fputs("5", file) >= 0;
    return std::fclose(file) == 0 && ok;
}

long currentResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

int peak()
{
    std::int64_t imageBytes = 0;
    std::int64_t urlBytes = 0;
    Rig rig(galleryProject(&imageBytes, &urlBytes));
    QCoreApplication::processEvents();
    const long baseline = currentResidentKiB();
    const bool reset = resetPeak();
    rig.binding->open();
    ImageGallery& gallery = *rig.binding->gallery();
    untilScreenPainted(gallery);
    scrollThrough(gallery);
    gallery.thumbnails().waitForIdle();
    // A rename at the end: the list is rebuilt from the changed project.
    GalleryRow* last = gallery.list()->row(kImages - 1);
    QTest::keyClicks(last->nameField(), "x");
    std::printf("%ld %ld %d\n", baseline, peakResidentKiB(), reset ? 1 : 0);
    return 0;
}

std::string selfPath(const char* argv0)
{
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(argv0) : exe.string();
}

int runAll(const char* argv0)
{
    std::int64_t imageBytes = 0;
    std::int64_t urlBytes = 0;
    Rig rig(galleryProject(&imageBytes, &urlBytes));
    std::printf("Image gallery: %d photographs, %.1f MB of JPEG bytes (%.1f MB as data URLs)\n", kImages,
                imageBytes / 1e6, urlBytes / 1e6);

    // Baselines: one thumbnail decoded at its size, and one picture decoded whole.
    const QByteArray& one = pictures().jpegs.front();
    const QSize box(GalleryThumbnail::kWidth, GalleryThumbnail::kHeight);
    const double thumbnail = bestOf(kRuns * 4, [&](int) {
        const auto start = Clock::now();
        const QImage image = decodeThumbnail(one, box);
        if (image.isNull()) std::exit(2);
        return secondsSince(start);
    });
    const double whole = bestOf(kRuns, [&](int) {
        const auto start = Clock::now();
        const QImage image = QImage::fromData(one);
        if (image.isNull()) std::exit(2);
        return secondsSince(start);
    });
    std::printf("  %-52s %9.2f ms\n", "baseline: one thumbnail decoded at 84 x 70", thumbnail * 1e3);
    std::printf("  %-52s %9.2f ms   %6.1f x baseline\n", "one picture decoded whole", whole * 1e3, whole / thumbnail);

    // (a) Opening until the first screen of thumbnails is painted, each run with a cold cache.
    std::vector<double> opens;
    for (int i = 0; i < kRuns; ++i) opens.push_back(openToFirstScreen(rig));
    const double open = median(opens);
    std::printf("  %-52s %9.2f ms   %6.1f x baseline   goal <= %.0f ms: %s\n",
                "open until the first screen is painted (median)", open * 1e3, open / thumbnail,
                kOpenGoalSeconds * 1e3, open <= kOpenGoalSeconds ? "PASS" : "OVER");

    // (b) Scrolling page by page to the end, each page painted with its thumbnails.
    rig.binding->open();
    ImageGallery& gallery = *rig.binding->gallery();
    untilScreenPainted(gallery);
    const int pages = std::max(1, gallery.list()->verticalScrollBar()->maximum()
                                      / std::max(1, gallery.list()->verticalScrollBar()->pageStep()));
    const double scroll = scrollThrough(gallery);
    std::printf("  %-52s %9.2f ms   %6.1f x baseline   (%d pages, %.1f ms a page)\n",
                "scroll to the end, every page painted", scroll * 1e3, scroll / thumbnail, pages,
                scroll * 1e3 / pages);

    // What a page costs: painting the whole gallery once, and making the rows of one page.
    const double paint = bestOf(kRuns, [&](int) {
        const auto start = Clock::now();
        gallery.repaint();
        return secondsSince(start);
    });
    std::printf("  %-52s %9.2f ms   %6.1f x baseline\n", "  of which: one paint of the gallery", paint * 1e3,
                paint / thumbnail);
    closeGallery(rig);
    rig.binding->open();
    ImageGallery& fresh = *rig.binding->gallery();
    untilScreenPainted(fresh);
    const auto countRows = [&fresh] {
        return std::count_if(fresh.list()->madeRows().begin(), fresh.list()->madeRows().end(),
                             [](GalleryRow* row) { return row != nullptr; });
    };
    const auto madeBefore = countRows();
    const auto makeStart = Clock::now();
    QScrollBar* bar = fresh.list()->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    const double making = secondsSince(makeStart);
    const auto made = std::max<long>(1, countRows() - madeBefore);
    std::printf("  %-52s %9.2f ms   %6.1f x baseline   (%ld rows, %.2f ms a row)\n",
                "  of which: making the rows of a jump to the middle", making * 1e3, making / thumbnail, long(made),
                making * 1e3 / made);
    closeGallery(rig);
    rig.binding->open();
    ImageGallery& shown = *rig.binding->gallery();
    untilScreenPainted(shown);

    // (c) One keystroke in a name field: booked, the list rebuilt from the project, painted.
    GalleryRow* row = shown.list()->row(kImages - 1);
    QLineEdit* field = row->nameField();
    const double keystroke = bestOf(kRuns, [&](int) {
        const auto start = Clock::now();
        QTest::keyClick(field, Qt::Key_A);
        shown.repaint();
        return secondsSince(start);
    });
    std::printf("  %-52s %9.2f ms   %6.1f x baseline\n", "one keystroke in a name field, shown", keystroke * 1e3,
                keystroke / thumbnail);
    closeGallery(rig);

    // (d) Peak memory of the open gallery, in a fresh process: the resident size before opening
    // against the peak after opening, scrolling through every thumbnail and one rename.
    const std::string command = "QT_QPA_PLATFORM=offscreen '" + selfPath(argv0) + "' --peak";
    FILE* pipe = popen(command.c_str(), "r");
    long baseline = -1;
    long peakKiB = -1;
    int reset = 0;
    if (!pipe || std::fscanf(pipe, "%ld %ld %d", &baseline, &peakKiB, &reset) != 3) {
        std::fprintf(stderr, "gallery_bench: the peak run failed\n");
        return 2;
    }
    pclose(pipe);
    const double galleryBytes = double(peakKiB - baseline) * 1024.0;
    const double ratio = galleryBytes / double(imageBytes);
    std::printf("  %-52s %9.1f MB   (peak %ld KiB - resident %ld KiB before opening; %s)\n",
                "peak memory of the open gallery", galleryBytes / 1e6, peakKiB, baseline,
                reset ? "peak reset through /proc/self/clear_refs before opening"
                      : "peak of the whole process, so at most this");
    std::printf("  %-52s %9.2f x      goal <= %.1f x: %s   (%.2f x the data URLs' bytes)\n",
                "  against the project's image bytes", ratio, kMemoryGoal, ratio <= kMemoryGoal ? "PASS" : "OVER",
                galleryBytes / double(urlBytes));
    return 0;
}

} // namespace
} // namespace nivora::bench

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 2 && std::string_view(argv[1]) == "--peak") return nivora::bench::peak();
    if (argc != 1) {
        std::fprintf(stderr, "usage: %s\n", argv[0]);
        return 2;
    }
    return nivora::bench::runAll(argv[0]);
}
