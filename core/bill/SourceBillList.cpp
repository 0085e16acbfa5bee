/*
 * Builds and runs the queries behind the source-bill picker. The constructor fixes one permitted
 * header table, and listing() and numberSearch() turn the user's filters into SQL text with bound
 * parameters without touching the database. run() executes such a condition into the caller's row
 * set, from which chosen() reads the ID of the current row. describeColumns() prepares the fields
 * and titles of a list from the column catalogue. Both it and run() finish with hideCosts(), so
 * the operator's cost right decides the visibility of the amounts on either path.
 */
#include "SourceBillList.h"

#include "BillGridDataSet.h"
#include "CodeLookups.h"
#include "DataModule.h"
#include "Rights.h"

#include <stdexcept>

namespace {

const QString kSection = QStringLiteral("Public");
const QString kLimitKey = QStringLiteral("LIMIT_WLDW");

// The tables whose totals are cost figures.
const QStringList kCostTables{"DHD_ZB", "SHD_ZB", "YSD_ZB", "RKD_ZB", "THD_ZB", "BSD_ZB",
                              "BYD_ZB", "LLD_ZB", "DBD_ZB", "PDD_ZB", "BHD_ZB"};

} // namespace

SourceBillList::SourceBillList(const QString &department, const QString &partner, const QString &sourceTable,
                               int mode)
    : m_department(department.isEmpty() ? QStringLiteral("%") : department), m_partner(partner),
      m_table(sourceTable.toUpper()), m_mode(mode)
{
    // The table name is joined into the SQL as text, since an identifier cannot be bound, so only
    // names from this list may pass. The list is upper case and the comparison is case-sensitive,
    // which is why m_table is upper-cased first: "dbd_zb" is accepted as "DBD_ZB".
    if (!SourceTables().contains(m_table))
        throw std::invalid_argument("source bills: unknown table " + sourceTable.toStdString());
}

const QStringList &SourceBillList::SourceTables()
{
    // The purchase receipt also takes over acceptances.
    static const QStringList tables{"DHD_ZB", "SHD_ZB", "YSD_ZB", "RKD_ZB", "XDD_ZB", "XSD_ZB",
                                    "BHD_ZB", "DBD_ZB", "GSP_YHJH_ZB", "GSP_JCJH_ZB"};
    return tables;
}

QString SourceBillList::caption(const QString &suffix) { return QStringLiteral("参考单据") + QStringLiteral(" - ") + suffix; }

QString SourceBillList::departmentColumn() const
{
    return m_table == QLatin1String("DBD_ZB") ? QStringLiteral("DCBMBM") : QStringLiteral("BMBM");
}

QString SourceBillList::departmentLabel() const
{
    return m_table == QLatin1String("DBD_ZB") ? QStringLiteral("调出部门：") : QStringLiteral("部门：");
}

void SourceBillList::departments(RowSetModel &list) const
{
    DMForm::OpenDepartments(list, true, true, QStringLiteral("ALL"));
}

void SourceBillList::describeColumns(RowSetModel &list, const QString &table, const QStringList &columns)
{
    const Db::Rows catalogue = FormDM->MainConnection.select(
        QStringLiteral("select MC,LX,KD,XSW,SM from GG_TB_MX where upper(TableName)=? order by XH"), {table.toUpper()});
    // The result points into `catalogue`, so it is valid only while that row set lives; null means
    // the catalogue does not describe the column.
    const auto described = [&catalogue](const QString &name) -> const Db::Row * {
        for (const Db::Row &r : catalogue)
            if (r.text(QStringLiteral("MC")).compare(name, Qt::CaseInsensitive) == 0)
                return &r;
        return nullptr;
    };
    QStringList wanted = columns;
    // The whole catalogue is taken only when the caller names no columns and the list has none. A
    // list that already has fields gets just its missing titles below.
    if (wanted.isEmpty() && list.fieldCount() == 0)
        for (const Db::Row &r : catalogue)
            wanted << r.text(QStringLiteral("MC")).toUpper();
    bool changed = false;
    for (const QString &c : wanted)
        if (!list.field(c)) {
            DataField f = CatalogueField(c.toUpper(), described(c));
            f.readOnly = true;
            list.addField(f);
            changed = true;
        }
    for (int i = 0; i < list.fieldCount(); ++i) {
        DataField &f = list.fieldAt(i);
        if (!f.label.isEmpty())
            continue;
        if (const Db::Row *r = described(f.name)) {
            f.label = r->text(QStringLiteral("SM")).trimmed();
            changed = true;
        }
    }
    // hideCosts() stands first because `||` would skip it once `changed` is true, leaving the
    // amounts of newly added fields at their default visibility.
    if (hideCosts(list, table) || changed)
        list.fieldsChanged();
}

bool SourceBillList::limitPartnerRemembered() { return FormDM->DefaultIni->ReadBool(kSection, kLimitKey, false); }

void SourceBillList::rememberLimitPartner(bool on) { FormDM->DefaultIni->WriteBool(kSection, kLimitKey, on); }

SqlCondition SourceBillList::listing(const QDate &from, const QDate &to, const QString &department,
                                     bool limitPartner, bool unreferencedOnly) const
{
    const Db::Dialect &d = FormDM->MainConnection.dialect();
    // Parameters are bound by position, so every condition added below must append its text and
    // its values together. Both days count in full: 1 to 3 March runs from the 1st at 00:00:00 to
    // the 3rd at 23:59:59.
    SqlCondition q{QStringLiteral("select * from ") + m_table + QStringLiteral(" where RQ between ? and ? and SH=?"),
                   {from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"),
                    to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"), QStringLiteral("T")}};
    const QString column = departmentColumn();
    if (department != QLatin1String("%")) {
        // A prefix match, so a department takes in those whose codes extend its own: "01" also
        // finds "0102".
        q += {QStringLiteral(" and ") + d.likeCaseless(column), {Db::escapeLike(department) + QStringLiteral("%")}};
    } else {
        const ScopeClause scope = DMForm::DepartmentScopeClause(column, QStringLiteral("and"));
        SqlCondition s{scope.clause, {}};
        for (const QVariant &v : scope.params)
            s.params << v;
        q += s;
    }
    if (!m_partner.isEmpty() && limitPartner)
        q += {QStringLiteral(" and DWBM=?"), {m_partner}};
    // A null YY counts as unreferenced, just like "F".
    if (unreferencedOnly)
        q += {QStringLiteral(" and (YY is null or YY=?)"), {QStringLiteral("F")}};
    // Goes in last, since no condition may follow the order clause.
    q.text += QStringLiteral(" order by RQ,ID");
    return q;
}

SqlCondition SourceBillList::numberSearch(const QString &prefix) const
{
    const Db::Dialect &d = FormDM->MainConnection.dialect();
    return {QStringLiteral("select * from ") + m_table + QStringLiteral(" where ") + d.likeCaseless(QStringLiteral("ID")),
            {Db::escapeLike(prefix) + QStringLiteral("%")}};
}

void SourceBillList::run(RowSetModel &list, const SqlCondition &query) const
{
    list.load(FormDM->MainConnection.select(query.text, query.params));
    if (hideCosts(list, m_table))
        list.fieldsChanged();
}

bool SourceBillList::hideCosts(RowSetModel &list, const QString &table)
{
    // Callers of describeColumns() may pass tables outside SourceTables(), so this list is the
    // wider one in places. For a table not in it, such as XSD_ZB, field visibility stays
    // untouched.
    if (!kCostTables.contains(table.toUpper()))
        return false;
    const bool seesCost = !DMForm::LacksOtherRight(false, QStringLiteral("SEE_CB"));
    for (const char *name : {"ZJE", "ZSE", "ZHJ"})
        if (DataField *f = list.field(QString::fromLatin1(name)))
            f->visible = seesCost;
    // True means a cost table was handled, even if none of the amount fields is present or
    // changed.
    return true;
}

QString SourceBillList::chosen(const RowSetModel &list)
{
    if (!list.isOpen() || list.currentRow() < 0 || list.currentRow() >= list.rowCount())
        return {};
    return list.value(list.currentRow(), QStringLiteral("ID")).toString();
}
