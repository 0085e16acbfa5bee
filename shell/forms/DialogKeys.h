#pragma once
// The keyboard of the session dialogs: Enter on a button presses it, elsewhere it moves on
// (DMForm::EnterAsTab); Escape presses the dialog's cancel button.

#include <QObject>

class QAbstractButton;
class QDialog;

class DialogKeys : public QObject {
public:
    /// Watches every child control of `dialog`; `cancel` (may be null) is pressed by Escape.
    DialogKeys(QDialog *dialog, QAbstractButton *cancel);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QDialog *m_dialog;
    QAbstractButton *m_cancel;
};
