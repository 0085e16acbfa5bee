/*
 * Searches the bill header tables by a filter and opens the found bills one after another for
 * auditing or its reversal. The `layouts` table is the centre: it decides which kinds are offered,
 * which columns a list has and whether the department and partner filters apply. `Computed` fills
 * columns that are derived from codes in the row, and `HiddenColumn` tells which ones the operator
 * may not see. `SearchStatement` adds each condition together with its parameters, and `Search`
 * runs the result after checking the right to see the bill kind. `RunBatch` works on rows that
 * carry ID and SH, as `Search` returns them.
 */
#include "BillFinder.h"

#include "DataModule.h"
#include "OpenDJForm.h"
#include "Rights.h"

#include <QHash>

namespace BillFinder {

namespace {

Db::Connection &db() { return FormDM->MainConnection; }

const QString kRKD = QStringLiteral("RQ ID SHMC BMMC DWMC ZSL ZJE ZSE ZHJ TJE YJS XJS EJS WJS ZZK JSFSMC JBRMC ZDR SHR "
                                    "PZH ZDZK FKQZ PJLXMC PJHM BZ");
const QString kCLD = QStringLiteral("RQ ID SHMC BMMC CKMC YPBM YPMC YPGG JXMC SCCJ SCPH YXQZ JLDW SL JBRMC ZDR SHR BZ");

// Maps a header table to its column names in display order, separated by blanks. The map is built
// once, on the first call. A new bill kind needs an entry here to appear in `Kinds`, and new
// column names need one in `labels`, or the raw name is shown.
const QHash<QString, QString> &layouts()
{
    static const QHash<QString, QString> l = [] {
        QHash<QString, QString> h;
        h["RKD_ZB"] = kRKD;
        h["XSD_ZB"] = "RQ ID SHMC BMMC DWMC SFZH ZSL ZJE ZSE ZHJ TJE YJS XJS EJS WJS ZZK ZCB ZML JSFSMC JBRMC ZDR SHR QDR "
                      "PZH ZDZK SKQZ PJLXMC PJHM JQH BZ";
        h["DHD_ZB"] = "RQ ID SHMC ZZMC BMMC DWMC ZSL ZJE ZSE ZHJ YJS EJS WJS JBRMC DHDD LXR LXDH HTH ZDR SHR BZ";
        // `replace` changes the string in place, so a copy of the shared layout is edited. Here
        // only the due-date column differs, because a return brings money in.
        h["THD_ZB"] = QString(kRKD).replace("FKQZ", "SKQZ");
        // The blank in " BZ" anchors the match to the whole last column name, and JQH is inserted
        // before it.
        h["XTD_ZB"] = QString(kRKD).replace(" BZ", " JQH BZ");
        h["XDD_ZB"] = "RQ ID SHMC BMMC DWMC ZSL ZJE YJS EJS WJS JBRMC ZDR SHR BZ";
        for (const char *t : {"BSD_ZB", "BYD_ZB", "PDD_ZB"})
            h[t] = "RQ ID SHMC BMMC CKMC ZSL ZJE JBRMC ZDR SHR PZH BZ";
        h["CLD_ZB"] = kCLD;
        h["ASS_ZB"] = QString(kCLD).replace(" SCPH YXQZ", "");
        h["DBD_ZB"] = "RQ ID SHMC QRMC YSMC DCBMMC DCCKMC DRBMMC DRCKMC ZSL ZJE ZCE JBRMC ZDR SHR QRR PZH BZ";
        h["TZD_ZB"] = "RQ ID SHMC BMMC CKMC ZJE JBRMC ZDR SHR PZH BZ";
        h["TJD_ZB"] = "RQ ID SHMC BMMC JBRMC ZDR SHR BZ";
        h["CXD_ZB"] = "RQ ID SHMC BMMC SSSJ1 SSSJ2 JBRMC ZDR SHR BZ";
        for (const char *t : {"FKD_ZB", "SKD_ZB"})
            h[t] = "RQ ID SHMC BMMC DWMC ZJE TJE EJS WJS JSFSMC BJMC JBRMC ZDR SHR PZH BZ";
        h["HXD_ZB"] = "RQ ID SHMC LXMC BMMC DWMC ZJE JBRMC ZDR SHR PZH BZ";
        for (const char *t : {"SRD_ZB", "ZCD_ZB"})
            h[t] = "RQ ID SHMC BMMC DWMC ZJE EJS WJS JSFSMC JBRMC ZDR SHR PZH BZ";
        h["ZZD_ZB"] = "RQ ID SHMC ZC_KMQC ZR_KMQC JE ZPH BMMC JBRMC ZDR SHR PZH BZ";
        h["FSD_ZB"] = "RQ ID SHMC ZJE JSFSMC BMMC JBRMC ZDR SHR PZH BZ";
        h["TXD_ZB"] = "RQ ID SHMC KMQC ZJE BMMC JBRMC ZDR SHR PZH BZ";
        h["CZD_ZB"] = "RQ ID SHMC BMMC DWMC JE ZS HJ JSFSMC JBRMC ZDR SHR PZH BZ";
        for (const char *t : {"ORD_ZB", "OCD_ZB"})
            h[t] = "RQ ID SHMC LXMC BMMC CKMC DWMC ZSL ZJE JBRMC ZDR SHR BZ";
        h["BHD_ZB"] = "RQ ID SHMC BMMC ZSL ZJE JBRMC ZDR SHR ID_XDD BZ";
        h["DFD_ZB"] = "RQ ID SHMC BMMC DWMC DXJF JBRMC ZDR SHR BZ";
        h["JBD_ZB"] = "ID SJ BMMC JBR GBR SL1 XJ1 SL2 XJ2 SL3 XJ3 CSJE YYJE QXJE BBYE BZ";
        h["SHD_ZB"] = "RQ ID SHMC BMMC DWMC YSDW YSGJ FHDD QYSJ DHSJ SHTX_JL YSGJ_JL DHYP_JL ZSL ZJE ZSE ZHJ JBRMC ZDR "
                      "SHR BZ";
        h["YSD_ZB"] = "RQ ID SHMC BMMC DWMC ZSL ZJE ZSE ZHJ JBRMC ZDR SHR BZ";
        return h;
    }();
    return l;
}

// Default captions by column name; `Label` overrides those whose meaning depends on the table.
const QHash<QString, QString> &labels()
{
    static const QHash<QString, QString> l{
        {"RQ", "单据日期"},     {"ID", "单据编号"},     {"SHMC", "单据状态"},   {"BMMC", "部门"},
        {"DWMC", "往来单位"},   {"ZSL", "总数量"},      {"ZJE", "总金额"},      {"ZSE", "总税额"},
        {"ZHJ", "总合计"},      {"TJE", "调减额"},      {"YJS", "应结算"},      {"XJS", "本次现付"},
        {"EJS", "已结算"},      {"WJS", "未结算"},      {"ZZK", "总折扣"},      {"ZCB", "总成本"},
        {"ZML", "总毛利"},      {"JSFSMC", "结算方式"}, {"JBRMC", "经办人"},    {"ZDR", "制单人"},
        {"SHR", "审核人"},      {"QDR", "签单人"},      {"PZH", "凭证号"},      {"ZDZK", "整单折扣"},
        {"FKQZ", "付款期至"},   {"SKQZ", "收款期至"},   {"PJLXMC", "票据类型"}, {"PJHM", "票据号码"},
        {"JQH", "机器号"},      {"BZ", "备注"},         {"SFZH", "身份证号"},   {"ZZMC", "整单终止"},
        {"DHDD", "到货地点"},   {"LXR", "联系人"},      {"LXDH", "联系电话"},   {"HTH", "合同号"},
        {"CKMC", "仓库"},       {"YPBM", "药品编码"},   {"YPMC", "药品名称"},   {"YPGG", "规格"},
        {"JXMC", "剂型"},       {"SCCJ", "生产厂家"},   {"SCPH", "生产批号"},   {"YXQZ", "有效期至"},
        {"JLDW", "单位"},       {"SL", "数量"},         {"QRMC", "收货状态"},   {"YSMC", "验收状态"},
        {"DCBMMC", "调出部门"}, {"DCCKMC", "调出仓库"}, {"DRBMMC", "调入部门"}, {"DRCKMC", "调入仓库"},
        {"ZCE", "总差额"},      {"QRR", "收货人"},      {"SSSJ1", "开始时间"},  {"SSSJ2", "结束时间"},
        {"BJMC", "预付款"},     {"LXMC", "核销类型"},   {"ZC_KMQC", "转出科目"}, {"ZR_KMQC", "转入科目"},
        {"JE", "金额"},         {"ZPH", "支票号"},      {"KMQC", "科目"},       {"ZS", "赠送"},
        {"HJ", "合计"},         {"ID_XDD", "销售订单号"}, {"DXJF", "兑现积分"}, {"SJ", "时间"},
        {"JBR", "交班人"},      {"GBR", "接班人"},      {"SL1", "笔数1"},       {"XJ1", "现金1"},
        {"SL2", "笔数2"},       {"XJ2", "现金2"},       {"SL3", "笔数3"},       {"XJ3", "现金3"},
        {"CSJE", "初始金额"},   {"YYJE", "营业金额"},   {"QXJE", "取现金额"},   {"BBYE", "本班余额"},
        {"YSDW", "运输单位"},   {"YSGJ", "运输工具"},   {"FHDD", "发货地点"},   {"QYSJ", "启运时间"},
        {"DHSJ", "到货时间"},   {"SHTX_JL", "收货提醒记录"}, {"YSGJ_JL", "运输工具记录"}, {"DHYP_JL", "到货药品记录"},
    };
    return l;
}

// The part before the underscore, under which the bill rights are looked up: "RKD_ZB" gives "RKD".
QString module(const QString &table) { return table.section(QLatin1Char('_'), 0, 0); }

// Compares case-sensitively with whole names. `table` may also be a column name, as in
// `IsComputed` and `HiddenColumn`.
bool in(const QString &table, std::initializer_list<const char *> kinds)
{
    for (const char *k : kinds)
        if (table == QLatin1String(k))
            return true;
    return false;
}

} // namespace

// Offers a kind only if it is registered in GG_TB_ZB, has a layout and its table exists in the
// connected database, so a database without some module simply shows fewer kinds.
std::vector<Kind> Kinds()
{
    std::vector<Kind> out;
    for (const Db::Row &r : db().select(QStringLiteral("select TableName,BillName from GG_TB_ZB where BillName<>'' and "
                                                       "TableName<>'CFD_ZB' order by ID"))) {
        // The layout keys are upper case and the lookup is case-sensitive.
        const QString table = r.text("TableName").toUpper();
        if (layouts().contains(table) && db().tableExists(table))
            out.push_back({table, r.text("BillName")});
    }
    return out;
}

// An unknown table gives an empty list, and with it `HasDepartment` and `HasPartner` give false.
QStringList Columns(const QString &table)
{
    return layouts().value(table).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString Label(const QString &table, const QString &column)
{
    // The same column holds a supplier or a customer depending on the bill; tables in neither
    // group keep the neutral caption from `labels`.
    if (column == QLatin1String("DWMC")) {
        if (in(table, {"RKD_ZB", "THD_ZB", "DHD_ZB", "SHD_ZB", "YSD_ZB"}))
            return QStringLiteral("供货商");
        if (in(table, {"XSD_ZB", "XTD_ZB", "XDD_ZB"}))
            return QStringLiteral("客户");
    }
    if (column == QLatin1String("LXMC") && table == QLatin1String("ORD_ZB"))
        return QStringLiteral("入库类型");
    if (column == QLatin1String("LXMC") && table == QLatin1String("OCD_ZB"))
        return QStringLiteral("出库类型");
    if (column == QLatin1String("BJMC") && table == QLatin1String("SKD_ZB"))
        return QStringLiteral("预收款");
    // A column without a caption falls back to its own name.
    return labels().value(column, column);
}

bool IsComputed(const QString &column)
{
    return in(column, {"SHMC", "ZZMC", "PJLXMC", "QRMC", "YSMC", "BJMC", "LXMC"});
}

// Gives the display text of a derived column from the raw codes in `row`. The result is an invalid
// QVariant when the column is not derived or when its source PJLX or LX is absent from the row.
QVariant Computed(const QString &table, const QString &column, const Db::Row &row)
{
    // A column that is absent counts as not set, so a row without SH reads as waiting for audit.
    auto flag = [&](const char *name) { return row.has(name) && row.text(name) == QLatin1String("T"); };
    static const QHash<QString, QString> sources{{"PJLXMC", "PJLX"}, {"LXMC", "LX"}};
    if (!IsComputed(column) || (sources.contains(column) && !row.has(sources.value(column))))
        return {};
    // JBD_ZB has no audit state to show; it passes all the tests below and ends at the empty
    // result.
    if (column == QLatin1String("SHMC") && table != QLatin1String("JBD_ZB"))
        return flag("SH") ? QStringLiteral("已审核") : QStringLiteral("待审核");
    if (column == QLatin1String("ZZMC"))
        return flag("ZZ") ? QStringLiteral("是") : QStringLiteral("否");
    if (column == QLatin1String("PJLXMC")) {
        static const QStringList kinds{QStringLiteral("收据"), QStringLiteral("普通发票"), QStringLiteral("增值税发票")};
        const QVariant v = row.value("PJLX");
        // A missing invoice type stays blank instead of turning into 0, the first kind. A number
        // outside the list also gives blank text, since `value` returns an empty string there.
        return v.isNull() || v.toString().isEmpty() ? QString() : kinds.value(v.toInt());
    }
    if (column == QLatin1String("QRMC"))
        return flag("QR") ? QStringLiteral("已收货") : QStringLiteral("待收货");
    if (column == QLatin1String("YSMC"))
        return flag("YS") ? QStringLiteral("已验收") : QStringLiteral("待验收");
    if (column == QLatin1String("BJMC"))
        return flag("BJ") ? QStringLiteral("是") : QStringLiteral("否");
    if (column == QLatin1String("LXMC")) {
        // NULL converts to 0 and so reads as the first type of the table.
        const int lx = row.value("LX").toInt();
        if (table == QLatin1String("ORD_ZB"))
            return lx == 0 ? QStringLiteral("借入") : QStringLiteral("还回");
        if (table == QLatin1String("OCD_ZB"))
            return lx == 0 ? QStringLiteral("借出") : QStringLiteral("归还");
        // The remaining table with this column is HXD_ZB, where LX is the position in this list: 3
        // gives "应收冲应收".
        static const QStringList kinds{QStringLiteral("预收冲应收"), QStringLiteral("预付冲应付"), QStringLiteral("应收冲应付"),
                                       QStringLiteral("应收冲应收"), QStringLiteral("应付冲应付")};
        return kinds.value(lx);
    }
    return {};
}

bool HiddenColumn(const QString &table, const QString &column)
{
    // The difference column of DBD_ZB has a right of its own, so it is decided before the cost
    // right is looked at and is unaffected by it.
    if (table == QLatin1String("DBD_ZB") && column == QLatin1String("ZCE"))
        return DMForm::LacksOtherRight(false, QStringLiteral("SEE_CE"));
    const bool noCost = DMForm::LacksOtherRight(false, QStringLiteral("SEE_CB"));
    if (!noCost)
        return false;
    // In a sales bill the amounts are selling prices and stay visible; only cost and gross profit
    // are withheld.
    if (table == QLatin1String("XSD_ZB"))
        return column == QLatin1String("ZCB") || column == QLatin1String("ZML");
    // For these kinds the amounts are stated at cost, so the totals, tax, discount and settlement
    // columns go together; leaving one visible would let the others be worked out.
    if (in(table, {"DHD_ZB", "SHD_ZB", "YSD_ZB", "RKD_ZB", "THD_ZB", "BSD_ZB", "BYD_ZB", "DBD_ZB", "PDD_ZB", "BHD_ZB"}))
        return in(column, {"ZJE", "ZSE", "ZHJ", "TJE", "YJS", "XJS", "EJS", "WJS", "ZCE", "ZZK"});
    return false;
}

bool HasDepartment(const QString &table) { return Columns(table).contains(QStringLiteral("BMMC")); }

// Lists the kinds without drugs, so a new table counts as having them unless it is added here.
// `SearchStatement` then expects either YPBM in the header or a matching _MX table with that
// column.
bool HasDrug(const QString &table)
{
    return !in(table, {"FKD_ZB", "SKD_ZB", "HXD_ZB", "CZD_ZB", "SRD_ZB", "ZCD_ZB", "ZZD_ZB", "FSD_ZB", "TXD_ZB", "DFD_ZB",
                       "JBD_ZB"});
}

bool HasPartner(const QString &table) { return Columns(table).contains(QStringLiteral("DWMC")); }

// Builds the query with positional placeholders, so each clause must append its parameters at the
// moment its text is added. Filters the bill kind does not support are ignored rather than
// refused. The alias Z lets the subqueries refer to the header row.
SqlCondition SearchStatement(const QString &table, const Filter &f)
{
    const Db::Dialect &d = db().dialect();
    SqlCondition s;
    // A table name cannot be bound as a parameter, so it goes through `checkedIdent` before it
    // enters the text.
    s.text = QStringLiteral("select * from ") + d.checkedIdent(table) + QStringLiteral(" Z where RQ between ? and ?");
    s.params << f.from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00")
             << f.to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    // Matches a code and everything below it in the hierarchy: "01" becomes "01%" and also finds
    // "0102". Wildcards inside the code itself are escaped, so they match literally.
    auto below = [&](const QString &column, const QString &code) {
        s.text += QStringLiteral("\nand ") + column + QStringLiteral(" like ? escape '\\'");
        s.params << Db::escapeLike(code) + QLatin1Char('%');
    };
    // A transfer has a giving and a receiving department, each with its own filter; "%" leaves
    // that side open. If both are set, a bill must meet both.
    if (table == QLatin1String("DBD_ZB")) {
        if (f.department != QLatin1String("%"))
            below(QStringLiteral("DCBMBM"), f.department);
        if (f.department2 != QLatin1String("%"))
            below(QStringLiteral("DRBMBM"), f.department2);
    } else if (HasDepartment(table)) {
        const ScopeClause scope = DMForm::DepartmentChoiceClause(QStringLiteral("BMBM"), f.department);
        s.text += QLatin1Char('\n') + scope.clause;
        s.params += scope.params;
    }
    // Keeps the underscore, so the name of the line table follows by adding "MX": "RKD_ZB" gives
    // "RKD_", then "RKD_MX".
    const QString prefix = table.left(table.indexOf(QLatin1Char('_')) + 1);
    // CLD and ASS bills concern one drug, stored in the header itself, so their drug filters test
    // the header row instead of a line table.
    const bool headerDrug = prefix == QLatin1String("CLD_") || prefix == QLatin1String("ASS_");
    const QString lines = d.checkedIdent(prefix + QStringLiteral("MX"));
    if (HasDrug(table) && !f.drug.isEmpty()) {
        // `exists` rather than a join keeps a bill to one row even when several of its lines hold
        // the drug.
        s.text += headerDrug ? QStringLiteral("\nand YPBM=?")
                             : QStringLiteral("\nand exists(select 1 from ") + lines + QStringLiteral(" where YPBM=? and ID=Z.ID)");
        s.params << f.drug;
    }
    // Both "%" and an empty text mean no category. Otherwise the code also covers its
    // subcategories, and the drug's category is looked up in BM_YP because the bill stores only
    // the drug code.
    if (HasDrug(table) && f.category != QLatin1String("%") && !f.category.isEmpty()) {
        s.text += headerDrug ? QStringLiteral("\nand exists(select 1 from BM_YP where LB like ? escape '\\' and BM=Z.YPBM)")
                             : QStringLiteral("\nand exists(select 1 from ") + lines
                    + QStringLiteral(" M,BM_YP Y where M.YPBM=Y.BM and Y.LB like ? escape '\\' and M.ID=Z.ID)");
        s.params << Db::escapeLike(f.category) + QLatin1Char('%');
    }
    if (HasPartner(table) && !f.partner.isEmpty()) {
        s.text += QStringLiteral("\nand DWBM=?");
        s.params << f.partner;
    }
    // States other than 1 and 2 add nothing, so audited and unaudited bills are listed together.
    if (f.state == 1)
        s.text += QStringLiteral("\nand SH='T'");
    else if (f.state == 2)
        s.text += QStringLiteral("\nand SH='F'");
    if (!f.condition.isEmpty()) {
        // The brackets keep an "or" inside the free condition from undoing the date, department
        // and other limits before it.
        s.text += QStringLiteral("\nand (") + f.condition.text + QLatin1Char(')');
        s.params += f.condition.params;
    }
    s.text += QStringLiteral("\norder by RQ,ID");
    return s;
}

// False means the right is lacking and `rows` is untouched; a search that finds nothing returns
// true with empty rows. Database errors pass through to the caller.
bool Search(const QString &table, const Filter &filter, Db::Rows &rows)
{
    if (DMForm::LacksBillRight(module(table), QStringLiteral("See")))
        return false;
    const SqlCondition s = SearchStatement(table, filter);
    rows = db().select(s.text, s.params);
    return true;
}

// Opens each bill that is still in the starting state and returns the IDs whose state did not
// change. Mode 1 starts from unaudited bills, mode 2 from audited ones; any other mode, or one of
// the four excluded tables, does nothing and returns an empty list.
QStringList RunBatch(const QString &table, const Db::Rows &rows, int mode, const Opener &open)
{
    QStringList unchanged;
    if (in(table, {"ZZD_ZB", "CZD_ZB", "BHD_ZB", "JBD_ZB"}) || (mode != 1 && mode != 2))
        return unchanged;
    const QString from = mode == 1 ? QStringLiteral("F") : QStringLiteral("T");
    // Success messages stay off for the run, also when it ends early.
    struct Quiet {
        // `was` is initialised before the constructor body runs, so it holds the caller's setting,
        // which the destructor restores even when an exception leaves the loop.
        bool was = FormDM->AuditSuccessPrompt;
        Quiet() { FormDM->AuditSuccessPrompt = false; }
        ~Quiet() { FormDM->AuditSuccessPrompt = was; }
    } quiet;
    const QString sql = QStringLiteral("select SH from ") + db().dialect().checkedIdent(table) + QStringLiteral(" where ID=?");
    // Runs from the last row to the first, so with rows ordered by date the latest bill comes
    // first, and the returned IDs are in that order too.
    for (auto r = rows.rbegin(); r != rows.rend(); ++r) {
        // Tests the state in the list as it was read. With mode 1 and the rows F, T, F, the middle
        // bill is skipped and does not appear in the result either.
        if (r->text("SH") != from)
            continue;
        const QString id = r->text("ID");
        // A caller may supply its own way of opening a bill; without one, the regular bill form is
        // used.
        if (open)
            open(table, id, mode);
        else
            OpenDJForm::OpenBillByKind(table, id, mode);
        // The row in `rows` is a snapshot, so the outcome is read from the database again. A bill
        // the operator closed without auditing still has the old state and is reported.
        if (db().scalar(sql, {id}).toString() == from)
            unchanged << id;
    }
    return unchanged;
}

} // namespace BillFinder
