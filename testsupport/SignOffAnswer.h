#pragma once
// Answers the password sign-off ("密码签字") that comes up next, as the employee at the desk does:
// its only candidate signs with `password`; an empty password cancels. For the window tests whose
// button opens the sign-off.

#include "forms/SignForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace vmtest {

inline void AnswerSignOff(const char *password)
{
    QTimer::singleShot(0, [password] {
        auto *dialog = qobject_cast<TFormSign *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->Edit_Password->setText(QString::fromUtf8(password));
        if (*password)
            dialog->btSure->click();
        if (dialog->isVisible())
            dialog->btExit->click();
    });
}

} // namespace vmtest
