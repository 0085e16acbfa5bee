#pragma once
// "关于本软件": the product title, the version and the maker.

#include <QDialog>

class QLabel;
class QPushButton;

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget *parent = nullptr);

    /// The maker's web address shown in `lbWeb`.
    static QString WebAddress();
    /// The maker's telephone text (an installation setting).
    static QString Telephone();

public slots:
    /// Opens the web address with the desktop's default program.
    void lbWebClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *lbTitle = nullptr;
    QLabel *lbVer = nullptr;
    QLabel *lbWeb = nullptr;
    QLabel *lbMessage = nullptr;
    QPushButton *btOK = nullptr;
};
