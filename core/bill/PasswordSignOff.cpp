/*
 * Offers the employees who may sign a step and checks the chosen one's password. The constructor
 * reads the candidates once and works out their captions and the preselected one. sign() goes back
 * to the database for the chosen code, so the list serves for choosing and the fresh row for
 * deciding. The password comparison lies in the two DMForm functions at the end, which also
 * replace a plain-text password by its digest after a match.
 */
#include "PasswordSignOff.h"

#include "BusinessHelpers.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "MD5.h"

#include <QHash>
#include <QRegularExpression>

namespace {

Db::Connection &db() { return FormDM->MainConnection; }

/// The employees in use of the departments under the prefix ("%" every department). A stopped
/// employee signs nothing, as they log in nowhere.
SqlCondition departmentCondition(const QString &prefix)
{
    // The text opens with "where", so callers add further conditions with " and ", and their
    // parameters in the order of the placeholders.
    SqlCondition c = DMForm::CodeLikeCondition(QStringLiteral("BMBM"), prefix, QStringLiteral("where"));
    c.text += QStringLiteral(" and QY_FLAG='T'");
    return c;
}

} // namespace

PasswordSignOff::PasswordSignOff(const QString &departmentPrefix, const QString &post)
    : m_departmentPrefix(departmentPrefix)
{
    // escapeLike keeps a % or _ inside the post literal; the outer % signs let it stand anywhere
    // in GW.
    SqlCondition where = departmentCondition(departmentPrefix);
    where += SqlCondition{QStringLiteral(" and ") + db().dialect().likeCaseless(QStringLiteral("GW")),
                          {QStringLiteral("%") + Db::escapeLike(post) + QStringLiteral("%")}};
    QHash<QString, int> nameCount;
    db().forEach(QStringLiteral("select BM,MC from BM_YG") + where.text + QStringLiteral(" order by BM"), where.params,
                 [&](const Db::Row &row) {
                     Signer s{row.text(QStringLiteral("BM")), row.text(QStringLiteral("MC")), {}};
                     ++nameCount[s.name];
                     m_signers.push_back(s);
                 });
    const TSessionOperator &session = FormDM->SessionOperator;
    int byName = -1;
    for (int i = 0; i < int(m_signers.size()); ++i) {
        Signer &s = m_signers[size_t(i)];
        // Needs the complete count, since a namesake may come later in code order. Two candidates
        // called X with codes 001 and 007 show as X(001) and X(007).
        s.caption = nameCount.value(s.name) > 1 ? s.name + QLatin1Char('(') + s.code + QLatin1Char(')') : s.name;
        if (s.code == session.Code && m_preselected < 0)
            m_preselected = i;
        if (s.name == session.Name)
            byName = i;
    }
    if (m_preselected < 0)
        m_preselected = byName;
    if (m_preselected < 0 && m_signers.size() == 1)
        m_preselected = 0;
}

QStringList PasswordSignOff::captions() const
{
    QStringList list;
    for (const Signer &s : m_signers)
        list << s.caption;
    return list;
}

PasswordSignOff::Result PasswordSignOff::sign(int index, const QString &password)
{
    // Any index outside the list, not just -1, gives an empty code and ends as NoSigner.
    const QString chosen = index >= 0 && index < int(m_signers.size()) ? m_signers[size_t(index)].code : QString();
    if (BLL_2::CheckFilled(chosen, QStringLiteral("操作员")))
        return Result::NoSigner;
    // The chosen employee's own row, still under the department prefix.
    SqlCondition where = departmentCondition(m_departmentPrefix);
    where += SqlCondition{QStringLiteral(" and BM=?"), {chosen}};
    // An employee stopped or moved to another department since the list was read yields no row
    // here and is answered like a wrong password.
    const Db::Row row = db().first(QStringLiteral("select BM,MC,MM from BM_YG") + where.text, where.params);
    const bool matches = row.count() > 0
                         && DMForm::EmployeePasswordMatches(chosen, row.text(QStringLiteral("MM")), password);
    if (!matches) {
        FormDM->prompter().warn(QStringLiteral("密码错,请重新填写！"), BLL_2::kCheckCaption);
        return Result::WrongPassword;
    }
    m_code = row.text(QStringLiteral("BM"));
    m_name = row.text(QStringLiteral("MC"));
    return Result::Signed;
}

namespace DMForm {

bool StoredPasswordMatches(const QString &stored, const QString &typed, bool &upgrade)
{
    static const QRegularExpression digestForm(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    upgrade = false;
    // Text of 32 hex digits is taken as a digest and never compared as plain text, so a row is
    // upgraded once and takes this branch afterwards. Hex letters may be stored in either case.
    if (digestForm.match(stored).hasMatch())
        return stored.compare(MD5::Md5Hex(typed), Qt::CaseInsensitive) == 0;
    // An older database kept the password as it was typed.
    upgrade = stored == typed;
    return upgrade;
}

bool EmployeePasswordMatches(const QString &employeeCode, const QString &stored, const QString &typed)
{
    bool upgrade = false;
    if (!StoredPasswordMatches(stored, typed, upgrade))
        return false;
    if (upgrade)
        db().exec(QStringLiteral("update BM_YG set MM=? where BM=?"), {MD5::Md5Hex(typed), employeeCode});
    return true;
}

} // namespace DMForm
