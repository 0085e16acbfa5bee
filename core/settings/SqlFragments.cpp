// The SQL fragments that differ between the database kinds, and statements whose error comes
// back as text.
#include "SqlFragments.h"

#include "DataModule.h"

namespace BLL_2 {

QString SqlNowFunction() { return FormDM->dialect().now(); }

QString SqlDateRange(const QDate &from, const QDate &to)
{
    // The same text serves both kinds: SQLite compares the stored "yyyy-MM-dd HH:mm:ss" texts,
    // PostgreSQL reads the literals as timestamps.
    const QString f = QStringLiteral("yyyy-MM-dd");
    return QLatin1Char('\'') + from.toString(f) + QStringLiteral(" 00:00:00' and '") + to.toString(f)
           + QStringLiteral(" 23:59:59'");
}

QString WhereFromCondition(const QString &condition)
{
    QString rest = condition.trimmed();
    // Only the word "and": a condition that starts with a column such as ANDJ keeps it.
    if (rest.startsWith(QLatin1String("and"), Qt::CaseInsensitive)
        && (rest.size() == 3 || rest.at(3).isSpace() || rest.at(3) == QLatin1Char('(')))
        rest = rest.mid(3).trimmed();
    if (rest.isEmpty())
        return {};
    return QStringLiteral(" where ") + rest;
}

bool ExecSqlCatch(const QString &sql, QString &errorText)
{
    return FormDM->MainConnection.tryExec(sql, &errorText);
}

bool ExecOnConnectionCatch(const QString &sql, QString &errorText)
{
    return FormDM->MainConnection.tryExec(sql, &errorText);
}

} // namespace BLL_2
