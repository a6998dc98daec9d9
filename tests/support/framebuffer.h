// The screen as an X server holds it: Xvfb started with -fbdir keeps its screen in an XWD file
// (Xvfb_screen0), the one witness of what a window shows there (a picture of the root window
// is black wherever one window lies over another).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

// The screen from the XWD file: 32 bits a pixel, as Xvfb writes a 24-bit screen; a null image
// when the file holds none.
inline QImage FramebufferImage(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray b = f.readAll();
    auto word = [&](int i) {
        const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + 4 * i;
        return (quint32{p[0]} << 24) | (quint32{p[1]} << 16) | (quint32{p[2]} << 8) | p[3];
    };
    if (b.size() < 100) return {};
    const quint32 header = word(0), width = word(4), height = word(5), byteOrder = word(7),
                  bpp = word(11), line = word(12), colours = word(19);
    const qsizetype start = header + 12 * colours;
    if (bpp != 32 || b.size() < start + qsizetype(line) * height) return {};
    QImage img(int(width), int(height), QImage::Format_RGB32);
    for (quint32 y = 0; y < height; ++y)
        for (quint32 x = 0; x < width; ++x) {
            const auto* p =
                reinterpret_cast<const unsigned char*>(b.constData() + start + y * line + 4 * x);
            const quint32 v = byteOrder ? (quint32{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3]
                                        : (quint32{p[3]} << 24) | (p[2] << 16) | (p[1] << 8) | p[0];
            img.setPixel(int(x), int(y), 0xff000000u | (v & 0xffffffu));
        }
    return img;
}
