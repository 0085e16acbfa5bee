#include "Rights.h"

#include "DataModule.h"
#include "Database.h"

#include <QRegularExpression>
#include <QStringList>

#include <stdexcept>

RightsList::RightsList(const QString &text)
{
    for (QString part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        part = part.trimmed();
        if (part.size() >= 2 && part.startsWith(QLatin1Char('\'')) && part.endsWith(QLatin1Char('\'')))
            part = part.mid(1, part.size() - 2);
        if (part.isEmpty() || m_entries.contains(part))
            continue;
        m_entries.insert(part);
        m_ordered << part;
    }
}

QStringList RightsList::entries() const { return m_ordered; }

namespace DMForm {

namespace {

bool isAdmin() { return FormDM->SessionOperator.LoginName == QLatin1String("admin"); }

struct BillAction {
    const char *action;
    char digit;
    const char *rightName;
};

// The digits of QX_DJ and the names the refusal shows.
constexpr BillAction kBillActions[] = {
    {"See", '1', "查看权"},   {"Add", '2', "新增权"},   {"Delete", '3', "删除权"},
    {"Export", '4', "导出权"}, {"Print", '5', "打印权"}, {"OK", '6', "审核权"},
    {"Not OK", '7', "反审权(取消审核权)"},
};

} // namespace

bool LacksOtherRight(bool showMessage, const QString &rightKey)
{
    const TSessionOperator &s = FormDM->SessionOperator;
    if (isAdmin())
        return false;
    if (RightsList(s.QX_QT).contains(rightKey))
        return false;
    if (showMessage) {
        const QString name = FormDM->MainConnection
                                 .scalar(QStringLiteral("select MC from GG_QX where ZJF=?"), {rightKey})
                                 .toString();
        FormDM->prompter().warn(QStringLiteral("对不起，您没有[") + name + QStringLiteral("]！\r\r")
                                    + QStringLiteral("请在[系统维护->权限设置->其它]中设置！"),
                                QStringLiteral("提示："));
    }
    return true;
}

bool LacksPosRight(const QString &code, const QString &functionName)
{
    const TSessionOperator &s = FormDM->SessionOperator;
    if (s.LoginName.compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0)
        return false;
    if (RightsList(s.QX_CD).contains(code))
        return false;
    FormDM->prompter().warn(QStringLiteral("对不起，您没有[") + functionName + QStringLiteral("]权！\r\r")
                                + QStringLiteral("请在[系统维护->权限设置->菜单->前台]中设置！"),
                            QStringLiteral("提示："));
    return true;
}

bool LacksBillRight(const QString &module, const QString &action)
{
    if (isAdmin())
        return false;
    const QString kind = module.section(QLatin1Char('_'), 0, 0);
    const BillAction *found = nullptr;
    for (const BillAction &a : kBillActions)
        if (action == QLatin1String(a.action))
            found = &a;
    if (!found) {
        FormDM->prompter().warn(QStringLiteral("权限错误！"), QStringLiteral("提示："));
        return true;
    }
    if (RightsList(FormDM->SessionOperator.QX_DJ).contains(kind + QLatin1Char(found->digit)))
        return false;
    FormDM->prompter().warn(QStringLiteral("对不起，您没有该单据的[") + QString::fromUtf8(found->rightName)
                                + QStringLiteral("]！\r\r请在[系统维护->权限设置->单据]中设置！"),
                            QStringLiteral("提示："));
    return true;
}

ScopeClause DepartmentScopeClause(const QString &fieldName, const QString &prefix)
{
    // Both come from the calling code; refusing anything else keeps them from ever carrying SQL.
    static const QRegularExpression field(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*\\.)?[A-Za-z_][A-Za-z0-9_]*$"));
    if (!field.match(fieldName).hasMatch())
        throw std::invalid_argument("department scope: invalid field name " + fieldName.toStdString());
    if (prefix.compare(QLatin1String("and"), Qt::CaseInsensitive) != 0
        && prefix.compare(QLatin1String("where"), Qt::CaseInsensitive) != 0)
        throw std::invalid_argument("department scope: invalid prefix " + prefix.toStdString());

    ScopeClause out;
    if (isAdmin())
        return out;
    const QStringList departments = RightsList(FormDM->SessionOperator.QX_BM).entries();
    const QString head = QLatin1Char(' ') + prefix + QLatin1Char(' ') + fieldName;
    if (departments.isEmpty()) {
        out.clause = head + QStringLiteral("=''");
        return out;
    }
    QStringList marks;
    for (const QString &d : departments) {
        marks << QStringLiteral("?");
        out.params << d;
    }
    // '%' and 'ALL' mark rows meant for every department; they stay visible.
    out.clause = head + QStringLiteral(" in (") + marks.join(QLatin1Char(',')) + QStringLiteral(",'%','ALL')");
    return out;
}

ScopeClause DepartmentChoiceClause(const QString &fieldName, const QString &chosen)
{
    ScopeClause out = DepartmentScopeClause(fieldName, QStringLiteral("and"));
    if (!chosen.isEmpty() && chosen != QLatin1String("%")) {
        out.clause += QStringLiteral(" and ") + fieldName + QStringLiteral(" like ? escape '\\'");
        out.params << Db::escapeLike(chosen) + QLatin1Char('%');
    }
    return out;
}

} // namespace DMForm
