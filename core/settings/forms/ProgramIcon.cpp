/*
 * Paints the icon anew at each size from proportions of that size, instead of scaling one picture.
 */
#include "forms/ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace DMForm {

QIcon ProgramIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = size;
        QPainterPath tile;
        tile.addRoundedRect(QRectF(0.5, 0.5, s - 1, s - 1), s * 0.18, s * 0.18);
        p.fillPath(tile, QColor(0x1b, 0x8a, 0x4b));
        // At size 32 the bars are 7.04 by 23.04 and start 4.48 from the edge, which centres the
        // cross.
        const qreal arm = s * 0.22, reach = s * 0.72, edge = (s - reach) / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF((s - arm) / 2, edge, arm, reach));
        p.drawRect(QRectF(edge, (s - arm) / 2, reach, arm));
        // Painting has to end before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace DMForm
