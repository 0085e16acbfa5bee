/*
 * Builds the conditions, default values and row filters behind the partner and code pick-lists.
 * For partners, the operator's rights give a PartnerKinds, InitialPartnerKind picks the opening
 * kind from it, and the kind number then steers both the SQL condition and the values of a new
 * row. The unpaged lists work differently: their rows are read once, and a LoadedRowFilter built
 * from a caption table tests them in memory. Rights, settings and the connection are taken from
 * the global FormDM, so it must exist before any query or rights check here runs.
 */
#include "CodePickListRules.h"

#include "CodeLookups.h"
#include "CodeRules.h"
#include "DataModule.h"
#include "ListFilters.h"
#include "Rights.h"

#include <stdexcept>

namespace CodePickLists {

namespace {

Db::Connection &db() { return FormDM->MainConnection; }

const QString kAll = QStringLiteral("全部");

// One entry of a filter combo. The caption is UTF-8 and the field name Latin-1, which is why the
// two are converted differently below.
struct CaptionFields {
    const char *caption;
    const char *field;
    bool prefix;
};

// Sorts the columns chosen by the caption into prefix and contained ones. With kCodeTableFields,
// "名称" gives MC as the sole contained field, while "全部" gives BM as prefix and MC and JP as
// contained. A caption that is not in the table selects no column, so a non-empty text then
// matches no row.
template <size_t N>
LoadedRowFilter filterOf(const CaptionFields (&items)[N], const QString &caption, const QString &text)
{
    LoadedRowFilter f;
    f.text = text;
    for (const CaptionFields &c : items) {
        if (caption != kAll && caption != QString::fromUtf8(c.caption))
            continue;
        (c.prefix ? f.prefixFields : f.containedFields) << QString::fromLatin1(c.field);
    }
    return f;
}

template <size_t N>
QStringList itemsOf(const CaptionFields (&items)[N])
{
    // "全部" comes first and is not in the tables; filterOf treats it as a special case.
    QStringList out{kAll};
    for (const CaptionFields &c : items)
        out << QString::fromUtf8(c.caption);
    return out;
}

const CaptionFields kCodeTableFields[] = {{"编码", "BM", true}, {"名称", "MC", false}, {"简拼", "JP", false}};
const CaptionFields kManufacturerFields[] = {
    {"编码", "BM", true}, {"名称", "MC", false}, {"地址", "DZ", false}, {"电话", "DH", false}, {"简拼", "JP", false}};
// Unlike the other two tables, the code is searched as contained text: "12" finds employee 0012,
// but would not find code 0012 in a code table.
const CaptionFields kEmployeeFields[] = {
    {"编码", "BM", false}, {"名称", "MC", false}, {"登录名称", "DLMC", false}};

} // namespace

// ---- partner kinds ---------------------------------------------------------------------------

PartnerKinds PartnerKindsOfOperator()
{
    PartnerKinds k;
    k.enabled[1] = !DMForm::LacksOtherRight(false, QStringLiteral("SEE_GHS"));
    // One right covers both distributors (2) and members (3), so it is asked once.
    const bool members = !DMForm::LacksOtherRight(false, QStringLiteral("HY_SEE"));
    k.enabled[2] = members;
    k.enabled[3] = members;
    k.enabled[4] = true;
    return k;
}

int InitialPartnerKind(const QString &kind, const PartnerKinds &kinds)
{
    // With "GHS", suppliers refused and members allowed, the result is 3; with both refused it is
    // 4. Kind 4 is returned without a test because PartnerKindsOfOperator enables it for
    // everybody.
    if (kind != QStringLiteral("KH") && kinds.isEnabled(1))
        return 1;
    return kinds.isEnabled(3) ? 3 : 4;
}

SqlCondition PartnerListCondition(int dwlx, const QString &category, const QString &deptCode,
                                  const QString &filterCaption, const QString &filterText)
{
    // This first part has no leading "and"; whatever is appended after it must bring its own.
    SqlCondition c{QStringLiteral("DWLX=?"), {dwlx}};
    c += DMForm::CodeLikeCondition(QStringLiteral("LB"), category.isEmpty() ? DMForm::kAllCode : category);
    c += SqlCondition{QStringLiteral(" and QY_FLAG='T'"), {}};
    if (!deptCode.isEmpty() && deptCode != DMForm::kAllCode) {
        // A named department replaces the operator's scope clause. The scope is looked at just for
        // an empty or "%" department, and not for suppliers.
        c += DMForm::CodeLikeCondition(QStringLiteral("LLBM"), deptCode);
    } else if (dwlx != 1 && DMForm::LacksOtherRight(false, QStringLiteral("SEE_ALL_HY"))) {
        const ScopeClause scope = DMForm::DepartmentScopeClause(QStringLiteral("LLBM"), QStringLiteral("and"));
        c += SqlCondition{scope.clause, scope.params};
    }
    const SqlCondition filter = BLL_1::PartnerFilterClause(filterCaption, filterText, QString(), 0);
    if (!filter.isEmpty())
        c += SqlCondition{QStringLiteral(" and (") + filter.text + QLatin1Char(')'), filter.params};
    return c;
}

void InitNewPartner(RowSet &rows, int row, int dwlx, const QString &code, const QString &category)
{
    const TSessionOperator &op = FormDM->SessionOperator;
    rows.setValue(row, QStringLiteral("BM"), code);
    rows.setValue(row, QStringLiteral("LB"), category);
    rows.setValue(row, QStringLiteral("DH"), QString(""));
    rows.setValue(row, QStringLiteral("SJ"), QString(""));
    rows.setValue(row, QStringLiteral("LLBM"), op.Department);
    rows.setValue(row, QStringLiteral("DWLX"), dwlx);
    rows.setValue(row, QStringLiteral("XYTS"), 360);
    rows.setValue(row, QStringLiteral("DJRQ"), FormDM->WorkDate);
    rows.setValue(row, QStringLiteral("QY_FLAG"), QStringLiteral("T"));
    rows.setValue(row, QStringLiteral("LLR"), op.Code);
    // Members take price, discount and both flags from the top level, so they must leave before
    // the "F" defaults below overwrite those flags. Suppliers and distributors get the flags but
    // no price or discount.
    if (dwlx == 3) {
        QString level, price, sb, sj, discount;
        BLL_1::TopMemberLevel(level, price, sb, sj, discount);
        rows.setValue(row, QStringLiteral("HYJB"), level);
        rows.setValue(row, QStringLiteral("SYJG"), price);
        rows.setValue(row, QStringLiteral("SYZK"), discount);
        rows.setValue(row, QStringLiteral("SB_FLAG"), sb);
        rows.setValue(row, QStringLiteral("SJ_FLAG"), sj);
        return;
    }
    rows.setValue(row, QStringLiteral("SB_FLAG"), QStringLiteral("F"));
    rows.setValue(row, QStringLiteral("SJ_FLAG"), QStringLiteral("F"));
    if (dwlx == 4) {
        rows.setValue(row, QStringLiteral("SYZK"), QStringLiteral("100"));
        rows.setValue(row, QStringLiteral("SYJG"), QStringLiteral("零售价"));
    }
}

// ---- the unpaged lists -----------------------------------------------------------------------

bool LoadedRowFilter::accepts(const RowSet &rows, int row) const
{
    // Has to come before the loops: a filter without columns would otherwise refuse every row even
    // when nothing was typed.
    if (text.isEmpty())
        return true;
    for (const QString &f : prefixFields)
        if (rows.value(row, f).toString().startsWith(text, Qt::CaseInsensitive))
            return true;
    for (const QString &f : containedFields)
        if (rows.value(row, f).toString().contains(text, Qt::CaseInsensitive))
            return true;
    return false;
}

LoadedRowFilter CodeTableFilter(const QString &caption, const QString &text)
{
    return filterOf(kCodeTableFields, caption, text);
}
QStringList CodeTableFilterItems() { return itemsOf(kCodeTableFields); }

LoadedRowFilter ManufacturerFilter(const QString &caption, const QString &text)
{
    return filterOf(kManufacturerFields, caption, text);
}
QStringList ManufacturerFilterItems() { return itemsOf(kManufacturerFields); }

LoadedRowFilter EmployeeFilter(const QString &caption, const QString &text)
{
    return filterOf(kEmployeeFields, caption, text);
}
QStringList EmployeeFilterItems() { return itemsOf(kEmployeeFields); }

LoadedRowFilter DiseaseFilter(const QString &text)
{
    // The braces fill the struct in its declared order: prefix fields, contained fields, text.
    // Reordering the members would silently swap the two kinds of match.
    return {{QStringLiteral("BM")}, {QStringLiteral("MC"), QStringLiteral("JP")}, text};
}

LoadedRowFilter OtherVendorFilter(const QString &text)
{
    return {{QStringLiteral("spbh")}, {QStringLiteral("spmch"), QStringLiteral("jixing"), QStringLiteral("shpgg")}, text};
}

QHash<QString, int> CodeTableFieldSizes(const QString &table)
{
    QHash<QString, int> sizes;
    // Keys are upper-cased here, so callers must look a column up in upper case. If a column is
    // recorded twice, the row read last wins.
    db().forEach(QStringLiteral("select MC,KD from GG_TB_MX where TableName=?"), {Db::checkedIdentifier(table)},
                 [&](const Db::Row &r) { sizes.insert(r.text(QStringLiteral("MC")).toUpper(), r.integer(QStringLiteral("KD"))); });
    return sizes;
}

Db::Rows EmployeeRows(const QString &deptPrefix)
{
    SqlCondition sql{QStringLiteral("select * from BM_YG where QY_FLAG='T'"), {}};
    // Without the setting, deptPrefix is ignored and all employees in use are returned. The order
    // clause has to follow this condition.
    if (FormDM->GlobalSettings.Limit_YG)
        sql += DMForm::CodeLikeCondition(QStringLiteral("BMBM"), deptPrefix);
    sql.text += QStringLiteral(" order by BM");
    return db().select(sql.text, sql.params);
}

Db::Rows OtherVendorRows() { return db().select(QStringLiteral("select * from SK_YPXX order by spbh")); }

// ---- auxiliary accounting item ---------------------------------------------------------------

AuxItemKind AuxKind(const QString &kind)
{
    // LookupAuxItem puts the table name straight into its SQL text, so it must stay one of these
    // literals and never come from input.
    if (kind == QStringLiteral("BM"))
        return {QStringLiteral("部门"), QStringLiteral("BM_BM")};
    if (kind == QStringLiteral("YG"))
        return {QStringLiteral("员工"), QStringLiteral("BM_YG")};
    if (kind == QStringLiteral("DW"))
        return {QStringLiteral("往来单位"), QStringLiteral("BM_WLDW")};
    return {};
}

bool LookupAuxItem(const QString &kind, const QString &code, QString &name)
{
    const AuxItemKind k = AuxKind(kind);
    // An unknown kind shows as an empty table name. On every false return, name keeps the value
    // the caller gave it.
    if (k.table.isEmpty() || code.isEmpty())
        return false;
    const Db::Row r = db().first(QStringLiteral("select BM,MC from ") + k.table + QStringLiteral(" where BM=?"), {code});
    if (r.count() == 0)
        return false;
    name = r.text(QStringLiteral("MC"));
    return true;
}

// ---- several matching partners ---------------------------------------------------------------

} // namespace CodePickLists
