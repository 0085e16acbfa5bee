#include "forms/ShowPicForm.h"

#include "DataModule.h"

#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

TFormShowPic::TFormShowPic(QWidget *owner, const QByteArray &picture, bool reviewedStamp) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormShowPic"));
    setWindowTitle(QStringLiteral("浏览图片"));
    m_image = QImage::fromData(picture);
    if (reviewedStamp)
        m_image = Stamped(m_image);
    auto *layout = new QVBoxLayout(this);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Image1"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setMinimumSize(200, 150);
    layout->addWidget(m_label, 1);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("btClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    const IniFile *ini = FormDM ? FormDM->DefaultIni.get() : nullptr;
    resize(OpeningSize(ini ? ini->ReadInteger(objectName(), QStringLiteral("width"), 0) : 0,
                       ini ? ini->ReadInteger(objectName(), QStringLiteral("height"), 0) : 0));
    if (owner)
        move(owner->window()->geometry().center() - rect().center());
    scale();
}

QSize TFormShowPic::OpeningSize(int storedWidth, int storedHeight)
{
    return {storedWidth >= 512 ? storedWidth : 512, storedHeight >= 445 ? storedHeight : 445};
}

void TFormShowPic::done(int result)
{
    if (IniFile *ini = FormDM ? FormDM->DefaultIni.get() : nullptr) {
        ini->WriteInteger(objectName(), QStringLiteral("width"), width());
        ini->WriteInteger(objectName(), QStringLiteral("height"), height());
    }
    QDialog::done(result);
}

void TFormShowPic::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    scale();
}

void TFormShowPic::scale()
{
    if (m_image.isNull())
        return;
    m_label->setPixmap(QPixmap::fromImage(m_image).scaled(m_label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QImage TFormShowPic::Stamped(const QImage &picture)
{
    if (picture.isNull())
        return picture;
    QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int side = qMax(40, qMin(image.width(), image.height()) / 3);
    const QRect box(image.width() - side - side / 8, image.height() - side - side / 8, side, side);
    const QColor red(200, 20, 20);
    p.setPen(QPen(red, qMax(2, side / 20)));
    p.drawEllipse(box);
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setBold(true);
    font.setPixelSize(qMax(10, side / 4));
    p.setFont(font);
    p.drawText(box, Qt::AlignCenter, QStringLiteral("已审核"));
    return image;
}
