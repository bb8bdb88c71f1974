// Image conversion, colour reduction and the gallery's ZIP, against baselines measured in the
// same run on the same data:
//   J  libjpeg-turbo's djpeg + cjpeg -quality 80 of the same 40-megapixel JPEG
//   Q  pngquant (default speed) of the same 12-megapixel transparent PNG
//   M  memcpy of the ZIP's bytes into a fresh buffer plus zlib's CRC-32 of them
// Goals: convertToJpeg <= 1.5 J (when the first scale fits), convertTransparentPng with
// colour reduction <= 1 Q, buildZip <= 3 M, peak memory of the JPEG conversion <= 3 x the
// picture's RGBA size (measured in a fresh process: image_bench --jpeg-peak FILE).

#include "bench/bench_support.h"
#include "ui/images/image_encode.h"
#include "ui/images/image_conversion.h"
#include "ui/images/image_data_url.h"
#include "ui/images/zip_writer.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

using namespace nivora;
using namespace nivora::bench;

namespace {

// Every failure in this program except a failed peak measurement ends here, with exit status 2.
// std::exit does not unwind the stack, so the callers' local objects get no destructor call.
// Because it never returns, code after a failed check can rely on the checked value.
[[noreturn]] void abortBench(const std::string& what)
{
    std::fprintf(stderr, "image_bench: %s\n", what.c_str());
    std::exit(2);
}

double ms(double seconds)
{
    return seconds * 1000.0;
}

// Both figure and goal are in seconds and become milliseconds only for printing. The ratio needs a
// goal above zero: 0.45 s against 0.60 s prints 0.75 and PASS, and a figure equal to the goal also
// passes.
void printRow(const char* operation, double figure, const char* formula, double goal, const std::string& note)
{
    std::printf("  %-26s %9.1f ms   goal %-22s %9.1f ms   %5.2f  %s  %s\n", operation, ms(figure), formula, ms(goal),
                figure / goal, figure <= goal ? "PASS" : "OVER", note.c_str());
}

// The bench's own inputs; a failure here is a broken bench, not a figure.
QByteArray encodedOrAbort(QByteArray bytes, const char* format)
{
    if (bytes.isEmpty()) abortBench(std::string("cannot encode ") + format);
    return bytes;
}

void writeFile(const std::string& path, const QByteArray& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.constData(), bytes.size());
    // A failed open leaves the stream in its failed state and makes the write do nothing, so one
    // test here covers both.
    if (!out) abortBench("cannot write " + path);
}

// A file that cannot be opened yields an empty array and no error, so callers have to notice the
// emptiness themselves.
QByteArray readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return QByteArray(text.data(), qsizetype(text.size()));
}

// The time is wall-clock time and includes starting the shell and the tools. A non-zero status
// aborts, so a failed tool can never pass for a fast baseline.
double runCommand(const std::string& command)
{
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) abortBench("command failed: " + command);
    return secondsSince(start);
}

bool haveTool(const char* name)
{
    // "command -v" is answered by the shell itself and returns 0 only when the name resolves. Its
    // output is discarded to keep the report clear.
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// A photograph stand-in: smooth gradients and soft shapes with a little grain.
QImage photograph(int width, int height, bool transparent)
{
    // Both formats hold 32 bits per pixel, which is what allows a scan line to be written as QRgb.
    // ARGB32 stores colour not multiplied by alpha, matching what qRgba produces.
    QImage image(width, height, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    std::mt19937 random(42);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double fy = double(y) / height;
        for (int x = 0; x < width; ++x) {
            const double fx = double(x) / width;
            // One grain value from -4 to 4 is drawn per pixel and added to all three channels, so
            // it varies brightness and hardly hue. The fixed seed gives the same picture in every
            // run.
            const int grain = int(random() % 9) - 4;
            const double wave = 40.0 * std::sin(fx * 9.0 + fy * 4.0) * std::cos(fy * 7.0);
            const int r = std::clamp(int(60 + 150 * fx + wave) + grain, 0, 255);
            const int g = std::clamp(int(40 + 170 * fy - wave / 2) + grain, 0, 255);
            const int b = std::clamp(int(120 + 80 * (1 - fx) * fy + wave / 3) + grain, 0, 255);
            int a = 255;
            if (transparent) {
                const double dx = fx - 0.5, dy = fy - 0.5;
                // Alpha falls with distance from the centre: full up to about 0.17, about a fifth
                // at the middle of an edge (1.4 - 2.4 x 0.5 = 0.2), and zero from about 0.58, so
                // the corners vanish. The formula runs past both ends, hence the clamp.
                a = std::clamp(int(255 * (1.4 - 2.4 * std::sqrt(dx * dx + dy * dy))), 0, 255);
            }
            line[x] = qRgba(r, g, b, a);
        }
    }
    return image;
}

// Gives the running executable's path whatever argv[0] or the working directory says. On failure
// the result is empty instead of an exception, and the child command in benchJpeg then fails and
// is reported there.
std::string selfPath()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

// Runs in the child that benchJpeg starts. Standard output carries just the two KiB figures that
// the parent scans; errors go to standard error with status 1.
int jpegPeak(const std::string& file)
{
    const QByteArray source = readFile(file);
    // Taken after the file is loaded, so the compressed source counts as part of the starting
    // level and not of the conversion.
    const long before = peakResidentKiB();
    const Result<ImageConversion> jpeg = convertToJpeg({"p.jpg", "image/jpeg", source}, 80);
    const long after = peakResidentKiB();
    if (!jpeg) {
        std::fprintf(stderr, "%s\n", jpeg.error().c_str());
        return 1;
    }
    std::printf("%ld %ld\n", before, after);
    return 0;
}

// The source is encoded once, written out and read back, so the tools and convertToJpeg work on
// identical bytes. A failed memory measurement only prints a line and returns, letting the later
// benchmarks run.
void benchJpeg(const ScratchFolder& scratch)
{
    const int width = 8000, height = 5000;
    const std::string source = scratch.file("photo.jpg");
    writeFile(source, encodedOrAbort(nivora::encodeJpeg(photograph(width, height, false), 92), "jpeg"));
    const QByteArray bytes = readFile(source);
    std::printf("\n40-megapixel photograph-like JPEG (%d x %d, %.1f MB source)\n", width, height,
                bytes.size() / 1048576.0);

    const std::string ppm = scratch.file("photo.ppm");
    const std::string out = scratch.file("out.jpg");
    const double baseline = bestOf(3, [&](int) {
        return runCommand("djpeg -outfile '" + ppm + "' '" + source + "' && cjpeg -quality 80 -outfile '" + out + "' '"
                          + ppm + "'");
    });
    std::printf("  baseline J (djpeg + cjpeg -quality 80, through a file): %.1f ms\n", ms(baseline));

    std::int64_t stored = 0;
    std::string dataUrl;
    const double figure = bestOf(3, [&](int) {
        const auto start = Clock::now();
        const Result<ImageConversion> jpeg = convertToJpeg({"p.jpg", "image/jpeg", bytes}, 80);
        // The clock stops before the result is checked and copied, so neither is counted.
        const double seconds = secondsSince(start);
        if (!jpeg) abortBench(jpeg.error());
        stored = jpeg->size;
        dataUrl = jpeg->dataUrl;
        return seconds;
    });
    // The 1.5 J goal holds only when the first scale fits. Decoding the stored picture, outside
    // the timing, shows this: any size other than 8000 x 5000 is marked "(scaled)" in the row.
    const std::optional<QByteArray> storedBytes = decodeDataUrl(dataUrl);
    const bool oneScale = storedBytes && QImage::fromData(*storedBytes).size() == QSize(width, height);
    printRow("convertToJpeg q80", figure, "1.5 x J", 1.5 * baseline,
             "stored " + std::to_string(stored / 1024) + " KB" + (oneScale ? "" : " (scaled)"));

    // A peak never falls, so the conversions already run in this process would hide the cost of
    // another one; a new process starts low. The single quotes keep paths with spaces in one
    // argument.
    FILE* pipe = popen(("'" + selfPath() + "' --jpeg-peak '" + source + "'").c_str(), "r");
    long before = -1, after = -1;
    const int read = pipe ? std::fscanf(pipe, "%ld %ld", &before, &after) : 0;
    // The order matters: a null pipe is never closed, and an open one is closed, which waits for
    // the child, before the scanned count is judged.
    if (!pipe || pclose(pipe) != 0 || read != 2) {
        std::printf("  peak memory: the measuring process failed\n");
        return;
    }
    // 4 x 8000 x 5000 is 160,000,000 bytes, about 152.6 MB as printed, so the goal is about 457.8
    // MB.
    const double rgba = 4.0 * width * height;
    // The child reports KiB; the factor turns them into bytes to match rgba.
    const double increase = (after - before) * 1024.0;
    std::printf("  %-26s %9.1f MB   goal %-22s %9.1f MB   %5.2f  %s\n", "conversion peak memory", increase / 1048576.0,
                "3 x RGBA size", 3 * rgba / 1048576.0, increase / (3 * rgba), increase <= 3 * rgba ? "PASS" : "OVER");
}

void benchQuantize(const ScratchFolder& scratch)
{
    const int width = 4000, height = 3000;
    const std::string source = scratch.file("transparent.png");
    writeFile(source, encodedOrAbort(nivora::encodePng(photograph(width, height, true)), "png"));
    const QByteArray bytes = readFile(source);
    std::printf("\n12-megapixel transparent PNG (%d x %d, %.1f MB)\n", width, height, bytes.size() / 1048576.0);

    const std::string out = scratch.file("quantized.png");
    // Without --force pngquant refuses to overwrite the first run's output, and the second run
    // would abort the bench.
    const double baseline = bestOf(
        2, [&](int) { return runCommand("pngquant --force --output '" + out + "' '" + source + "'"); });
    std::printf("  baseline Q (pngquant, default speed): %.1f ms, %.1f MB\n", ms(baseline),
                readFile(out).size() / 1048576.0);

    std::int64_t stored = 0;
    const double figure = bestOf(2, [&](int) {
        const auto start = Clock::now();
        const auto png = convertTransparentPng({"t.png", "image/png", bytes}, true);
        const double seconds = secondsSince(start);
        // The result has two layers: an error, or success holding an empty optional. Either would
        // leave nothing to measure, so both abort.
        if (!png || !png->has_value()) abortBench("transparent PNG not converted");
        stored = (*png)->size;
        return seconds;
    });
    printRow("convertTransparentPng 256", figure, "1 x Q", baseline,
             "stored " + std::to_string(stored / 1024) + " KB, decode + median cut + PNG");
}

// Random bytes stand in for JPEG data, which hardly compresses either. Entries of 2,000,000 bytes
// are added until the total reaches 50,000,000, which makes 25.
void benchZip()
{
    std::mt19937 random(9);
    std::vector<ZipEntry> entries;
    qsizetype total = 0;
    for (int i = 0; total < 50 * 1000 * 1000; ++i) {
        QByteArray bytes(2 * 1000 * 1000, Qt::Uninitialized);
        for (char& c : bytes) c = char(random());
        total += bytes.size();
        entries.push_back({"image_" + std::to_string(i) + ".jpg", std::move(bytes)});
    }
    std::printf("\nZIP of %zu images, %.1f MB\n", entries.size(), total / 1e6);

    // The copy goes to a fresh buffer each run, as the ZIP's bytes do: first-touch page faults
    // of 50 MB cost far more than the copy itself on a busy machine. A reused buffer is shown
    // for reference.
    std::uint32_t crcSink = 0;
    // The clock starts before the allocation, so an empty buffer pays for its memory within the
    // figure, while one already of the right size skips that step.
    auto copyAndCrc = [&](QByteArray& copy) {
        const auto start = Clock::now();
        if (copy.size() != total) copy = QByteArray(total, Qt::Uninitialized);
        qsizetype at = 0;
        for (const ZipEntry& entry : entries) {
            std::memcpy(copy.data() + at, entry.bytes.constData(), std::size_t(entry.bytes.size()));
            // Folding the checksums into a value that is printed later keeps their results in use.
            crcSink ^= std::uint32_t(
                ::crc32_z(0, reinterpret_cast<const Bytef*>(entry.bytes.constData()), std::size_t(entry.bytes.size())));
            at += entry.bytes.size();
        }
        return secondsSince(start);
    };
    const double baseline = bestOf(5, [&](int) {
        // Declared outside the timed function, so freeing the buffer is not counted; the ZIP in
        // the buildZip run below is likewise freed after its clock stops.
        QByteArray fresh;
        return copyAndCrc(fresh);
    });
    QByteArray reused(total, Qt::Uninitialized);
    // An untimed pass touches the pages of the reused buffer, leaving no first-touch faults for
    // the warm figure.
    copyAndCrc(reused);
    const double warm = bestOf(5, [&](int) { return copyAndCrc(reused); });
    std::printf("  baseline M (memcpy to a fresh buffer + CRC-32 of the same bytes): %.1f ms; to a reused buffer "
                "%.1f ms (crc %08x)\n",
                ms(baseline), ms(warm), crcSink);

    qsizetype zipSize = 0;
    const double figure = bestOf(5, [&](int) {
        const auto start = Clock::now();
        const Result<QByteArray> zip = buildZip(entries);
        const double seconds = secondsSince(start);
        if (!zip) abortBench(zip.error());
        zipSize = zip->size();
        return seconds;
    });
    printRow("buildZip", figure, "3 x M", 3 * baseline, std::to_string(zipSize) + " bytes");
}

} // namespace

int main(int argc, char** argv)
{
    // Handled before anything is printed or any tool is looked for: the parent expects two numbers
    // first, and the child needs none of the tools.
    if (argc == 3 && std::string(argv[1]) == "--jpeg-peak") return jpegPeak(argv[2]);
    for (const char* tool : {"djpeg", "cjpeg", "pngquant"})
        if (!haveTool(tool))
            abortBench(std::string("baseline tool missing: ") + tool
                       + " (Debian packages libjpeg-turbo-progs, pngquant)");

    std::printf("Image benchmark (best of several runs; ratio = figure / goal)\n");
    // Holds the files the first two benchmarks exchange with the tools, so it has to outlive both
    // calls.
    ScratchFolder scratch;
    benchJpeg(scratch);
    benchQuantize(scratch);
    benchZip();
    return 0;
}
