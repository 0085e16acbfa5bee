/*
 * Builds the SQL, labels and settings key for listing certificates that have run out or soon will;
 * no query is run here. A record keeps its expiry texts side by side in columns, so the statement
 * takes one select per certificate and joins them with union all, turning columns into rows. Both
 * scopes yield the same seven field names, which the result columns then refer to. WarningDays
 * turns typed text into the number of days that sets the upper date.
 */
#include "CertificateWarnings.h"

namespace Gsp {

namespace {

// The index is the number in the XQ column's name, not the position in the list: the entry with 0
// reads XQ0 although it stands tenth.
struct Certificate {
    int index;
    const char *name;
};

// The partners' certificates in the order of the union.
const Certificate kPartnerCertificates[] = {
    {1, "药品生产/经营许可证"}, {2, "GSP/GMP认证证书"}, {3, "工商营业执照"}, {4, "消毒产品生产企业卫生许可证"},
    {5, "食品生产许可证"}, {6, "质量保证协议书"}, {7, "法人授权委托书"}, {8, "医疗器械生产/经营许可证"},
    {9, "蛋白同化制剂、肽类激素批发经营批准文件"}, {0, "食品流通许可证"}, {10, "企业年度报告"},
};
const Certificate kDepartmentCertificates[] = {{1, "药品经营许可证"}, {2, "GSP认证证书"}, {3, "工商营业执照"}};

// Appends each value together with its question mark, so the parameters stay in the order of the
// text.
SqlCondition condition(const QString &column, bool expired, const QString &today, const QString &limit)
{
    // The marker texts must go first: an empty text sorts before any date and would otherwise
    // count as expired.
    SqlCondition c{column + QStringLiteral("<>'长期' and ") + column + QStringLiteral("<>'-' and ") + column
                       + QStringLiteral("<>'' and ") + column + QStringLiteral(" is not null"),
                   {}};
    // Only today bounds the expired list; the limit is not used here.
    if (expired) {
        c.text += QStringLiteral(" and ") + column + QStringLiteral("<?");
        c.params << today;
    } else {
        // The upper end is open: with 30 days, an expiry 29 days ahead is listed and one 30 days
        // ahead is not. With 0 days both bounds are equal and nothing matches.
        c.text += QStringLiteral(" and ") + column + QStringLiteral(">=? and ") + column + QStringLiteral("<?");
        c.params << today << limit;
    }
    return c;
}

} // namespace

SqlCondition CertificateWarningStatement(WarningScope scope, bool expired, int days, const QDate &today)
{
    // Zero-padded year, month and day make the text order the same as the date order.
    const QString from = today.toString(QStringLiteral("yyyy-MM-dd"));
    const QString limit = today.addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
    QStringList parts;
    Db::Params params;
    // The members of the union go without brackets: the file kind takes none around them.
    const auto add = [&](const QString &head, const QString &column, const QString &tail) {
        // Text and parameters grow in step, since the marks are positional across the whole union.
        const SqlCondition c = condition(column, expired, from, limit);
        parts << head + c.text + tail;
        params += c.params;
    };
    if (scope == WarningScope::Partners) {
        for (const auto &[alias, table] : {std::pair{"F", "GSP_FirstEnterprise"}, std::pair{"C", "GSP_Customer"}})
            for (const Certificate &c : kPartnerCertificates) {
                // Alias F and index 3 give F.XQ3; the alias keeps the column apart from those of
                // BM_WLDW.
                const QString column = QLatin1String(alias) + QStringLiteral(".XQ%1").arg(c.index);
                add(QStringLiteral("select W.BM,W.MC,W.DZ,W.DH,W.LXR,'") + QString::fromUtf8(c.name) + QStringLiteral("' as ZJLX,")
                        + column + QStringLiteral(" as ZJXQ from BM_WLDW W,") + QLatin1String(table) + QLatin1Char(' ')
                        + QLatin1String(alias) + QStringLiteral(" where W.BM=") + QLatin1String(alias) + QStringLiteral(".DWBM and "),
                    column, QString());
            }
    } else {
        // ZLFZR is renamed to LXR so that departments fit the partners' columns.
        for (const Certificate &c : kDepartmentCertificates) {
            const QString column = QStringLiteral("XQ%1").arg(c.index);
            add(QStringLiteral("select BM,MC,DZ,DH,ZLFZR as LXR,'") + QString::fromUtf8(c.name) + QStringLiteral("' as ZJLX,") + column
                    + QStringLiteral(" as ZJXQ from BM_BM where QY_FLAG='T' and "),
                column, QString());
        }
    }
    return {parts.join(QStringLiteral(" union all ")), params};
}

int WarningDays(const QString &text)
{
    bool ok = false;
    // Surrounding blanks are allowed: " 30 " gives 30, while "3.5" or a number too large for int
    // gives 0. A negative number passes as it is.
    const int days = text.trimmed().toInt(&ok);
    return ok ? days : 0;
}

std::vector<ReportFrame::Column> CertificateWarningColumns(WarningScope scope)
{
    using ReportFrame::Column;
    // The names must equal the column names and aliases of the selects; only the label of LXR
    // depends on the scope.
    return {Column{QStringLiteral("BM"), QStringLiteral("编码"), FieldKind::Text, 20, 12},
            Column{QStringLiteral("MC"), QStringLiteral("名称"), FieldKind::Text, 100, 28},
            Column{QStringLiteral("DZ"), QStringLiteral("地址"), FieldKind::Text, 255, 30},
            Column{QStringLiteral("DH"), QStringLiteral("电话"), FieldKind::Text, 50, 14},
            Column{QStringLiteral("LXR"), scope == WarningScope::Partners ? QStringLiteral("联系人") : QStringLiteral("质量负责人"),
                   FieldKind::Text, 50, 12},
            Column{QStringLiteral("ZJLX"), QStringLiteral("证件类型"), FieldKind::Text, 100, 28},
            Column{QStringLiteral("ZJXQ"), QStringLiteral("证件效期"), FieldKind::Text, 20, 12}};
}

QString WarningDaysKey(WarningScope scope)
{
    return scope == WarningScope::Partners ? QStringLiteral("Certificates_Alert_Days_QY")
                                           : QStringLiteral("Certificates_Alert_Days_BM");
}

} // namespace Gsp
