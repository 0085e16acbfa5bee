#pragma once
// The picture viewer: one picture, scaled to the window, closed with Esc or 关闭.

#include <QDialog>
#include <QImage>

class QLabel;

class TFormShowPic : public QDialog {
    Q_OBJECT
public:
    TFormShowPic(QWidget *owner, const QByteArray &picture);
    const QImage &image() const { return m_image; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void scale();
    QImage m_image;
    QLabel *m_label;
};
