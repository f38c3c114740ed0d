// Renders one SVG drawing to a PNG (or ICO) image of a given size, for the embedded art of the program.
//
//   veltro_svgrender IN.svg OUT.png WIDTH HEIGHT [FROM=TO ...]
//
// Each FROM=TO pair replaces a text of the SVG source before it is drawn, so the normal, hover and focused states of
// one drawing come from one source that differs only by its accent colours. The drawing keeps its aspect ratio and
// is centred in the image; the rest stays transparent.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s IN.svg OUT.png WIDTH HEIGHT [FROM=TO ...]\n", argv[0]);
        return 2;
    }
    const QString in = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    const int width = QByteArray(argv[3]).toInt();
    const int height = QByteArray(argv[4]).toInt();
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "svgrender: bad size %s x %s\n", argv[3], argv[4]);
        return 2;
    }

    QFile file(in);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "svgrender: cannot read %s\n", argv[1]);
        return 1;
    }
    QByteArray source = file.readAll();
    for (int i = 5; i < argc; ++i) {
        const QByteArray pair(argv[i]);
        const qsizetype eq = pair.indexOf('=');
        if (eq <= 0) {
            std::fprintf(stderr, "svgrender: bad replacement '%s'\n", argv[i]);
            return 2;
        }
        const QByteArray from = pair.left(eq);
        if (!source.contains(from)) {
            std::fprintf(stderr, "svgrender: '%s' does not occur in %s\n", from.constData(), argv[1]);
            return 1;
        }
        source.replace(from, pair.mid(eq + 1));
    }

    QSvgRenderer renderer(source);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "svgrender: %s is not a valid drawing\n", argv[1]);
        return 1;
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QSizeF drawing = renderer.viewBoxF().size();
        const double scale = qMin(width / drawing.width(), height / drawing.height());
        const QSizeF size = drawing * scale;
        renderer.render(&painter,
                        QRectF((width - size.width()) / 2, (height - size.height()) / 2, size.width(), size.height()));
    }
    QImageWriter writer(out);
    if (!writer.write(image)) {
        std::fprintf(stderr, "svgrender: cannot write %s: %s\n", argv[2], qPrintable(writer.errorString()));
        return 1;
    }
    return 0;
}
