#!/usr/bin/env bash
# Makes kotopal.ico (the program's and the installer's icon) from assets/icon.svg: the sizes
# Explorer, the taskbar and the Start menu ask for, each a PNG inside the .ico. Needs the Linux
# Qt (qt6-base-dev, qt6-svg-dev) and g++; run it again when the icon changes.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat >"$work/make_icon.cpp" <<'CPP'
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    const int sizes[] = {16, 20, 24, 32, 40, 48, 64, 128, 256};
    QList<QByteArray> pngs;
    for (int s : sizes) {
        QImage image(s, s, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p);
        p.end();
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        image.save(&b, "PNG");
        pngs << b.data();
    }
    QByteArray ico;
    auto u16 = [&](quint16 v) { v = qToLittleEndian(v); ico.append(reinterpret_cast<char *>(&v), 2); };
    auto u32 = [&](quint32 v) { v = qToLittleEndian(v); ico.append(reinterpret_cast<char *>(&v), 4); };
    u16(0); u16(1); u16(quint16(pngs.size()));
    quint32 offset = 6 + 16 * pngs.size();
    for (int i = 0; i < pngs.size(); ++i) {
        ico.append(char(sizes[i] >= 256 ? 0 : sizes[i]));
        ico.append(char(sizes[i] >= 256 ? 0 : sizes[i]));
        ico.append(char(0)); ico.append(char(0));
        u16(1); u16(32); u32(quint32(pngs[i].size())); u32(offset);
        offset += pngs[i].size();
    }
    for (const QByteArray &png : pngs)
        ico += png;
    QFile out(QString::fromLocal8Bit(argv[2]));
    return out.open(QIODevice::WriteOnly) && out.write(ico) == ico.size() ? 0 : 1;
}
CPP
g++ -std=c++17 -fPIC -o "$work/make_icon" "$work/make_icon.cpp" \
  $(pkg-config --cflags --libs Qt6Gui Qt6Svg)
QT_QPA_PLATFORM=offscreen "$work/make_icon" "$here/../../assets/icon.svg" "$here/kotopal.ico"
echo "wrote $here/kotopal.ico"
