#pragma once
// The password sign-off ("密码签字"): an employee of a department and post confirms a step of a
// bill (GSP acceptance, review, quality records) by typing their own password. The candidates
// are the employees in use of the departments beginning with the prefix whose post contains the
// post; each is offered with their code, so two employees of one name are two choices and each
// signs with their own password.

#include <QString>
#include <QStringList>

#include <vector>

class PasswordSignOff {
public:
    struct Signer {
        QString code; ///< BM of BM_YG
        QString name; ///< MC
        /// What the list shows: the name, followed by the code in brackets when another candidate
        /// has the same name.
        QString caption;
    };

    /// Reads the candidates in code order. A department prefix of "%" takes every department.
    /// Database errors reach the caller.
    PasswordSignOff(const QString &departmentPrefix, const QString &post);

    const std::vector<Signer> &signers() const { return m_signers; }
    QStringList captions() const;
    /// The candidate chosen at the start: the session's operator (by code, else the last one of
    /// the operator's name), else the only candidate; -1 for none.
    int preselected() const { return m_preselected; }

    enum class Result { Signed, NoSigner, WrongPassword };
    /// Checks the password of candidate `index` (-1: none chosen) against the stored digest.
    /// A missing choice warns "请先填写[操作员]！", a wrong password "密码错,请重新填写！" (caption
    /// "提示："). On success the signer's code and name are kept.
    Result sign(int index, const QString &password);

    QString signerCode() const { return m_code; }
    QString signerName() const { return m_name; }

private:
    QString m_departmentPrefix;
    std::vector<Signer> m_signers;
    int m_preselected = -1;
    QString m_code, m_name;
};

namespace DMForm {

/// True when `typed` is the password stored as `stored` (a digest, or the plain text an older
/// database kept). `upgrade` becomes true when a plain text matched, so the caller stores the
/// typed password's digest in its place.
bool StoredPasswordMatches(const QString &stored, const QString &typed, bool &upgrade);

/// True when `typed` is the password stored as `stored` (MM of BM_YG): the MD5 digest of the
/// typed text compared with the stored digest; a password that an older database holds as plain
/// text is compared as text and, when it matches, replaced by its digest on the employee's row.
bool EmployeePasswordMatches(const QString &employeeCode, const QString &stored, const QString &typed);

} // namespace DMForm
