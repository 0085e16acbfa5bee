#pragma once
// "密码签字": an employee of a department and post signs a step of a bill with their own
// password. On OK the caller reads the signer's code and name.

#include "PasswordSignOff.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;

class TFormSign : public QDialog {
    Q_OBJECT
public:
    /// Lists the employees of the departments beginning with `departmentPrefix` ("%" all) whose
    /// post contains `post`. Throws Db::Error when they cannot be read.
    TFormSign(QWidget *owner, const QString &departmentPrefix, const QString &post);
    ~TFormSign() override;

    /// BM and MC of the employee who signed; empty unless the dialog ended with OK.
    QString signerCode() const { return m_rules.signerCode(); }
    QString signerName() const { return m_rules.signerName(); }

    QComboBox *ComboBox_User = nullptr;
    QLineEdit *Edit_Password = nullptr;
    QPushButton *btSure = nullptr;
    QPushButton *btExit = nullptr;

public slots:
    void btSureClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PasswordSignOff m_rules;
};

namespace BLL_2 {

/// The password sign-off ("密码签字") of an employee of the departments beginning with
/// `departmentPrefix` whose post contains `post`, over the active window. Returns false, with the
/// signer's code and name, when it ends with OK; true when it was cancelled (the caller stops).
/// Throws Db::Error when the employees cannot be read.
bool SignOff(QString &employeeCode, QString &employeeName, const QString &departmentPrefix, const QString &post);
/// The same sign-off in the form the bill rules take it: true, with the signer's code and name,
/// when it ends with OK; false when it was cancelled, or after "签字失败！原因：…" when the
/// employees cannot be read.
bool SignedBy(const QString &departmentPrefix, const QString &post, QString &employeeCode, QString &employeeName);

} // namespace BLL_2
