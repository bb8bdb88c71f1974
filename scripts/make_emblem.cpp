// Draws the program's emblem, an owl-like mark in the accent colour, as a 186 × 182 PNG.
// Run once when the emblem changes; the result is committed and compiled in:
//   g++ -std=c++20 -fPIC make_emblem.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/make_emblem
//   QT_QPA_PLATFORM=offscreen /tmp/make_emblem ../ui/i18n/documents/emblem.png

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_emblem OUTPUT.png\n");
        return 2;
    }
    QGuiApplication app(argc, argv);

    const QColor accent("#667964");
    const QColor wash("#dfe6dc");
    QImage image(186, 182, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Body with two ear tufts.
    QPainterPath body;
    body.moveTo(93, 34);
    body.lineTo(128, 28);
    body.lineTo(146, 6);
    body.cubicTo(160, 40, 166, 70, 164, 104);
    body.cubicTo(160, 150, 130, 176, 93, 176);
    body.cubicTo(56, 176, 26, 150, 22, 104);
    body.cubicTo(20, 70, 26, 40, 40, 6);
    body.lineTo(58, 28);
    body.closeSubpath();
    p.fillPath(body, accent);

    // Facial disc and eyes.
    p.setPen(Qt::NoPen);
    p.setBrush(wash);
    p.drawEllipse(QPointF(64, 76), 28, 28);
    p.drawEllipse(QPointF(122, 76), 28, 28);
    p.setBrush(accent.darker(160));
    p.drawEllipse(QPointF(68, 78), 12, 12);
    p.drawEllipse(QPointF(118, 78), 12, 12);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(72, 73), 4, 4);
    p.drawEllipse(QPointF(122, 73), 4, 4);

    // Beak.
    QPainterPath beak;
    beak.moveTo(84, 100);
    beak.lineTo(102, 100);
    beak.lineTo(93, 120);
    beak.closeSubpath();
    p.fillPath(beak, QColor("#c48756"));

    // Breast feathers.
    p.setPen(QPen(wash, 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 3 - row; ++col) {
            const double x = 70 + col * 23 + row * 11.5;
            const double y = 134 + row * 16;
            p.drawArc(QRectF(x - 9, y - 6, 18, 12), 200 * 16, 140 * 16);
        }
    }
    p.end();
    return image.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
