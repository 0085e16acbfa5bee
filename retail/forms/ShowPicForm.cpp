/*
 * Decodes the picture bytes once and shows them in a label, scaled anew from the full-size image
 * on each resize.
 */
#include "ShowPicForm.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

TFormShowPic::TFormShowPic(QWidget *owner, const QByteArray &picture) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormShowPic"));
    setWindowTitle(QStringLiteral("浏览图片"));
    m_image = QImage::fromData(picture);
    auto *layout = new QVBoxLayout(this);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Image1"));
    m_label->setAlignment(Qt::AlignCenter);
    // Without this fixed minimum the label would ask for the pixmap's size and the window could
    // not shrink.
    m_label->setMinimumSize(200, 150);
    layout->addWidget(m_label, 1);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("btClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(800, 600);
    scale();
}

void TFormShowPic::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    scale();
}

void TFormShowPic::scale()
{
    // Bytes that do not decode leave the label empty.
    if (m_image.isNull())
        return;
    // An 800 x 400 picture fills a 400 x 400 label as 400 x 200.
    m_label->setPixmap(QPixmap::fromImage(m_image).scaled(m_label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
