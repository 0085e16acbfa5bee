#pragma once
// Pictures for the suites that store, send or show one, as a scanner or camera would give them.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

namespace vmtest {

/// A plain `fill` JPEG of `width` by `height`.
inline QByteArray Jpeg(int width, int height, const QColor &fill = Qt::white)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

} // namespace vmtest
