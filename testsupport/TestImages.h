#pragma once
// Pictures for the suites that store, send or show one, as a scanner or camera would give them.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

namespace vmtest {

/// A plain `fill` picture of `width` by `height` in `format` ("JPG", "PNG").
inline QByteArray Picture(int width, int height, const QColor &fill, const char *format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

/// A plain `fill` JPEG of `width` by `height`.
inline QByteArray Jpeg(int width, int height, const QColor &fill = Qt::white)
{
    return Picture(width, height, fill, "JPG");
}

} // namespace vmtest
