#pragma once
// The modal box for long texts: a caption, a prompt line and a scrollable body.

#include <QDialog>

class QLabel;
class QPushButton;
class QTextEdit;

class TFormShowMessage : public QDialog {
    Q_OBJECT
public:
    TFormShowMessage(QWidget *owner, const QString &caption, const QString &prompt, const QString &body);

    QLabel *Label1;
    QTextEdit *RichEdit1;
    QPushButton *btOK;
};
