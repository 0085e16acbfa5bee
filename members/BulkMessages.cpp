#include "BulkMessages.h"

#include "CalendarExchange.h"
#include "DataModule.h"
#include "IniFile.h"
#include "ListFilters.h"
#include "PagedList.h"

#include <QRegularExpression>

namespace BulkMessages {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

bool isMobileStart(const QString &piece)
{
    return S("[13][14][15][16][17][18][19]").contains(S("[") + piece.left(2) + S("]")) && piece.size() >= 2;
}

SqlCondition categoryClause(const Group &g, const QString &alias)
{
    if (g.code == QLatin1String("*") || g.code.isEmpty())
        return {};
    return {S(" and ") + alias + S("LB like ?"), {g.code + S("%")}};
}

} // namespace

QString GroupCaption(int kind, int alertDays)
{
    switch (kind) {
    case 1: return S("供货商");
    case 2: return S("经销商");
    case 3: return S("VIP会员");
    case 4: return S("普通客户");
    case 5: return S("会员级别");
    case 6: return S("会员生日提醒") + S("(提前") + QString::number(alertDays) + S("天)");
    default: return S("会员卡到期提醒");
    }
}

QString GroupRight(int kind) { return kind == 1 ? S("SEE_GHS") : S("HY_SEE"); }

int CategoryKind(int kind) { return kind <= 4 ? kind : 3; }

Db::Rows Children(Db::Connection &db, const Group &node)
{
    if (node.kind == 5)
        return node.code == QLatin1String("*") ? db.select(S("select BM,MC from BM_HYJB where QY_FLAG='T' order by BM")) : Db::Rows();
    return db.select(S("select BM,MC from BM_DWLB where LX=? and FL=? and QY_FLAG='T' order by BM"), {CategoryKind(node.kind), node.code});
}

int AlertDays()
{
    if (!FormDM->DefaultIni)
        return 0;
    bool ok = false;
    const int days = FormDM->DefaultIni->ReadString(S("Public"), S("Birthdy_Alert_Days"), S("0")).trimmed().toInt(&ok);
    return ok ? days : 0;
}

SqlCondition GroupCondition(const Group &g, const QDate &workDate, int alertDays)
{
    SqlCondition c;
    switch (g.kind) {
    case 1:
    case 2:
    case 3:
    case 4:
        c = {S("DWLX=?"), {QString::number(g.kind)}};
        c += categoryClause(g, QString());
        break;
    case 5:
        c = {S("DWLX='3'"), {}};
        if (g.code != QLatin1String("*"))
            c += SqlCondition{S(" and HYJB=?"), {g.code}};
        break;
    case 6: {
        const QDate day = workDate.addDays(alertDays);
        c = {S("DWLX='3'"), {}};
        c += categoryClause(g, QString());
        c += SqlCondition{S(" and (SR like ? or SR like ?)"),
                          {S("%") + CalendarExchange::LunarDateString(day).right(4), S("%") + day.toString(S("yyyy-MM-dd")).right(5)}};
        break;
    }
    default:
        c = {S("B.DWLX='3'"), {}};
        c += categoryClause(g, S("B."));
        c += SqlCondition{S(" and C.YXQZ<?"), {QDateTime(workDate, QTime())}};
    }
    return c;
}

QList<QPair<QString, QString>> ConditionColumns()
{
    return {{S("LJXF"), S("累计消费")},        {S("LJJF"), S("累计积分")}, {S("SYJF"), S("剩余积分")},
            {S("DJRQ"), S("登记日期")},        {S("ZJXFRQ"), S("最近一次消费日期")},
            {S("YPMC"), S("曾经购买过的药品")}};
}

SqlCondition ConditionClause(const QList<Condition> &conditions, bool cards)
{
    SqlCondition out;
    const QString alias = cards ? S("B.") : QString();
    for (const Condition &c : conditions) {
        const QString value = c.value.trimmed();
        if (value.isEmpty())
            continue;
        QString op = c.op;
        if (op != QLatin1String("=") && op != QLatin1String(">") && op != QLatin1String("<"))
            continue;
        bool known = false;
        for (const auto &col : ConditionColumns())
            known = known || col.first == c.column;
        if (!known)
            continue;
        if (c.column == QLatin1String("YPMC")) {
            out += SqlCondition{S(" and ") + alias + S("BM in (select Z.DWBM from XSD_ZB Z,XSD_MX M where Z.ID=M.ID and Z.DWBM=")
                                    + (cards ? S("B") : S("BM_WLDW")) + S(".BM and M.YPMC like ?)"),
                                {S("%") + value + S("%")}};
        } else if (c.column.contains(QLatin1String("RQ"))) {
            const QDate d = QDate::fromString(value, S("yyyy-MM-dd")).isValid() ? QDate::fromString(value, S("yyyy-MM-dd"))
                                                                                  : QDate::fromString(value, S("yyyy/M/d"));
            if (d.isValid())
                out += SqlCondition{S(" and ") + alias + c.column + op + S("?"), {QDateTime(d, QTime())}};
        } else {
            bool ok = false;
            const double number = value.toDouble(&ok);
            if (ok)
                out += SqlCondition{S(" and ") + alias + c.column + op + S("?"), {number}};
        }
    }
    return out;
}

Db::Rows ListPage(const ListRequest &r, const QDate &workDate, int alertDays, int &pageCount, int &recordCount)
{
    const bool cards = r.group.kind == 7;
    SqlCondition where = GroupCondition(r.group, workDate, alertDays);
    where += ConditionClause(r.conditions, cards);
    if (cards) {
        SqlCondition all{S("(") + where.text + S(") and B.QY_FLAG='T'"), where.params};
        // The card's own columns are those of C; "全部" searches both tables.
        const bool cardColumn = r.filterCaption == S("卡号") || r.filterCaption == S("状态");
        SqlCondition filter = BLL_1::PartnerFilterClause(r.filterCaption, r.filterText, cardColumn ? S("C") : S("B"),
                                                         cardColumn ? 1 : 0);
        if (r.filterCaption == S("全部") && !filter.isEmpty())
            for (const QString &caption : {S("卡号"), S("状态")}) {
                const SqlCondition more = BLL_1::PartnerFilterClause(caption, r.filterText, S("C"), 1);
                filter += SqlCondition{S(" or ") + more.text, more.params};
            }
        if (!filter.isEmpty())
            all += SqlCondition{S(" and (") + filter.text + S(")"), filter.params};
        return BLL_1::OpenPagedQuery(S("HY_CARD C inner join BM_WLDW B on C.KHBM=B.BM"), S("C.CARD"),
                                     S("C.CARD,B.BM,B.MC,B.DZ,B.DH,B.SJ,B.XB,B.SR,B.JWBS,B.DJRQ,C.FKRQ,C.YXQZ,B.ZJXFRQ"), all,
                                     r.pageSize, r.page, pageCount, recordCount);
    }
    where += SqlCondition{S(" and QY_FLAG='T'"), {}};
    const SqlCondition filter = BLL_1::PartnerFilterClause(r.filterCaption, r.filterText, QString(), 2);
    if (!filter.isEmpty())
        where += SqlCondition{S(" and (") + filter.text + S(")"), filter.params};
    return BLL_1::OpenPagedQuery(S("BM_WLDW"), S("BM"), S("BM,MC,XB,SR,DZ,DH,SJ,LJXF,LJJF,DXJF,SYJF,JWBS,DJRQ,ZJXFRQ"), where,
                                 r.pageSize, r.page, pageCount, recordCount);
}

QString MobileOf(const Db::Row &row)
{
    const QString text = row.text(S("SJ")) + S(" ") + row.text(S("DH"));
    for (const QString &piece : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString p = piece.trimmed();
        if (isMobileStart(p))
            return p;
    }
    return {};
}

QStringList Categories(Db::Connection &db)
{
    QStringList out;
    for (const Db::Row &r : db.select(S("select MC from SMS_LB order by ID")))
        out << r.text(S("MC"));
    return out;
}

void AddCategory(Db::Connection &db, const QString &name)
{
    if (name.trimmed().isEmpty())
        return;
    Db::Transaction t(db);
    const int id = db.scalar(S("select coalesce(max(ID),0)+1 from SMS_LB")).toInt();
    db.exec(S("insert into SMS_LB(ID,MC) values(?,?)"), {id, name.trimmed().left(20)});
    t.commit();
}

void DeleteCategory(Db::Connection &db, const QString &name)
{
    Db::Transaction t(db);
    db.exec(S("delete from SMS_ZB where LB=?"), {name});
    db.exec(S("delete from SMS_LB where MC=?"), {name});
    t.commit();
}

void AddTemplate(Db::Connection &db, const QString &text, const QString &category, const QString &author)
{
    Db::Transaction t(db);
    const int id = db.scalar(S("select coalesce(max(ID),0)+1 from SMS_ZB")).toInt();
    db.exec(S("insert into SMS_ZB(ID,NR,ZZ,LB) values(?,?,?,?)"), {id, text.left(255), author.left(10), category.left(20)});
    t.commit();
}

QString ChosenText(const QString &text, bool withCompany)
{
    if (!withCompany)
        return text;
    const TGlobalSettings &g = FormDM->GlobalSettings;
    return text + S("  ") + g.DWJC + S(" 地址：") + g.DZ + S(" 电话：") + g.DH + S("。");
}

} // namespace BulkMessages
