// Renders the start window's picture from its SVG for the usual scale factors, at build time:
//   render_start_picture START.SVG OUTPUT-FOLDER
// writes the pixels of one picture per scale factor, named as the program looks them up.
#include "shell/FormdaiPicture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

using namespace kotopal;

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: render_start_picture START.SVG OUTPUT-FOLDER\n");
        return 2;
    }
    const QString svg = QString::fromLocal8Bit(argv[1]);
    const QDir out(QString::fromLocal8Bit(argv[2]));
    if (!QFileInfo(svg).isFile() || !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "render_start_picture: cannot read %s or write into %s\n", argv[1],
                     argv[2]);
        return 1;
    }
    for (const int percent : kPrerenderedScales) {
        const QImage image = renderStartPicture(svg, kStartPictureSize, percent / 100.0);
        const QString file =
            out.filePath(QFileInfo(prerenderedStartPictureName(percent)).fileName());
        QFile f(file);
        const qsizetype bytes = qsizetype(image.width()) * image.height() * 4;
        bool written = !image.isNull() && image.bytesPerLine() == image.width() * 4
                       && f.open(QIODevice::WriteOnly);
        written =
            written && f.write(reinterpret_cast<const char *>(image.constBits()), bytes) == bytes;
        if (!written) {
            std::fprintf(stderr, "render_start_picture: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
