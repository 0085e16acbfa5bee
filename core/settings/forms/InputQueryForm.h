#pragma once
// The one-line prompt of DMForm::InputText: a label, an edit box and 确定/取消. Mode 1 masks the
// characters (passwords); mode 2 has no way to cancel, the OK button standing in the cancel
// button's place.

#include "Prompter.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFormInputQuery : public QDialog {
    Q_OBJECT
public:
    TFormInputQuery(const QString &caption, const QString &prompt, const QString &value, TextMode mode,
                    QWidget *parent = nullptr);

    QString text() const;
    TextMode mode() const { return m_mode; }

    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *btOK = nullptr;
    QPushButton *btCanel = nullptr;

public slots:
    /// Without a cancel button the prompt closes only through OK.
    void reject() override;

protected:
    /// Enter in an empty box confirms nothing.
    void keyPressEvent(QKeyEvent *event) override;

private:
    TextMode m_mode;
};
