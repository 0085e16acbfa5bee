#pragma once
// The picture viewer: one picture, scaled to the window, closed with Esc or 关闭; a reviewed
// prescription's picture carries the stamp "已审核", drawn in memory (no file is written). The
// window opens at the size it last had on this computer (Default.ini [FormShowPic] width and
// height), at least 512 x 445, centred over its owner, and stores its size when it closes.

#include <QDialog>
#include <QImage>

class QLabel;

class TFormShowPic : public QDialog {
    Q_OBJECT
public:
    TFormShowPic(QWidget *owner, const QByteArray &picture, bool reviewedStamp = false);
    /// The picture with the stamp "已审核" in its lower right corner.
    static QImage Stamped(const QImage &picture);
    const QImage &image() const { return m_image; }
    /// The opening size from the stored one (absent keys read as 0).
    static QSize OpeningSize(int storedWidth, int storedHeight);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void done(int result) override;

private:
    void scale();
    QImage m_image;
    QLabel *m_label;
};
