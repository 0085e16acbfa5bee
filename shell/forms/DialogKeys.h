#pragma once
// The keyboard of the session dialogs: Enter on a push button presses it, elsewhere (check boxes
// included) it moves on (DMForm::EnterAsTab); Escape presses the dialog's cancel button.

#include <QObject>

class QAbstractButton;
class QDialog;
class QFormLayout;
class QPushButton;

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

/// The layout of the small session dialogs: the labelled fields above, the two buttons at the
/// right below them, the dialog at its natural size; `cancel` rejects it and answers Escape.
void LayOutSessionDialog(QDialog *dialog, QFormLayout *fields, QPushButton *ok, QPushButton *cancel);
