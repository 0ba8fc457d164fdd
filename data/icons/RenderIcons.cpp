// Build-time only: renders the program's SVG icons into PNG pixmaps of the
// sizes the windows and the tray use, so the program itself needs neither
// QtSvg nor an image plugin for them.
//   dayledger_render_icons <output folder> <size,size,...> <icon.svg>...
// writes <output folder>/<icon>-<size>.png for every icon and size.

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <output folder> <size,size,...> <icon.svg>...\n", argv[0]);
        return 2;
    }
    // No display on a build machine.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QDir output(QString::fromLocal8Bit(argv[1]));
    const QStringList sizes = QString::fromLocal8Bit(argv[2]).split(QLatin1Char(','));
    for (int i = 3; i < argc; ++i) {
        const QString source = QString::fromLocal8Bit(argv[i]);
        QSvgRenderer renderer(source);
        if (!renderer.isValid()) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        for (const QString& text : sizes) {
            const int size = text.toInt();
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter);
            painter.end();
            const QString file = output.filePath(QFileInfo(source).completeBaseName() + QLatin1Char('-') +
                                                 text + QStringLiteral(".png"));
            if (size <= 0 || !image.save(file, "PNG")) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                return 1;
            }
        }
    }
    return 0;
}
